// Registered window messages: RegisterWindowMessageW over one process-wide
// name table, so every module of the host gets the same id for a name (names
// compare without regard to case). Ids count up from 0xC000 and are never
// given back. Thread-safe.
#pragma once

#include "com/Types.h"

#include <string>

// 0 for a null or empty name (ERROR_INVALID_PARAMETER) or when the id range is used up.
UINT RegisterWindowMessageW(LPCWSTR lpString);

namespace win {
// The name registered for id, empty when none (tests, traces).
std::u16string RegisteredMessageName(UINT id);
} // namespace win
