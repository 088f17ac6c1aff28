// Stand-in of the player-process client library's string allocator: texts that
// the player process hands over are allocated here and must be freed here.
// Every allocation is counted until freed, so tests see texts that were never
// given back. Thread-safe.
#pragma once

#include <cstddef>

extern "C" {
// A copy of the UTF-8 text (null for null).
char* AllocU8String(const char* text);
// Frees a text from AllocU8String; null and unknown pointers are ignored.
void FreeU8String(char* text);
}

namespace playeripccontrol {

// Texts allocated and not yet freed.
size_t LiveStringCount();
// Texts freed since the last reset.
size_t FreedStringCount();
void ResetCounts();

} // namespace playeripccontrol
