// Stand-in of the host channel library's thread helpers: names the calling
// thread as debuggers and profilers show it (at most 15 bytes on Linux).
#pragma once

#include <string>

namespace UtilYR::CurrentThread {

void SetThreadName(const char* pszName);
// The calling thread's name as the system reports it.
std::string GetThreadName();

} // namespace UtilYR::CurrentThread
