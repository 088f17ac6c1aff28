// Stand-in of the image I/O library's stream: a read-only stream over a file
// opened by its UTF-8 path. What callers rely on: seek with origins 0 (start),
// 1 (current) and 2 (end) giving the new position, read giving the byte count.
// One stream per caller thread; not shared.
#pragma once

#include <cstdint>

struct ZinStub;

// Null when the file cannot be opened; mode 0 is read-only (the only mode).
ZinStub* zinCreateStub(const char* utf8Path, int mode);
void zinDeleteStub(ZinStub* stub);
// 0 on success; negative for a null stream, a bad origin or a position outside the file.
int zinStubSeek(ZinStub* stub, int64_t offset, int origin, int64_t* newPosition);
// 0 on success (also at end of file, with *read = 0).
int zinStubRead(ZinStub* stub, void* buffer, uint32_t size, uint32_t* read);
