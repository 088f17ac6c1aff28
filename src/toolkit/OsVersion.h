// The major version of the system the host runs on, as the host's base library
// reports it (10 on this platform unless a test sets another).
#pragma once

#include "com/Types.h"

namespace toolkit {
DWORD GetOsVersion();
void SetOsVersionForTests(DWORD dwMajor);
} // namespace toolkit
