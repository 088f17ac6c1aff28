/*
 * Holds one process-wide major version, 10 until replaced, readable from any thread.
 */
#include "toolkit/OsVersion.h"

#include <atomic>

namespace toolkit {
namespace {
std::atomic<DWORD> g_major{10};
}
DWORD GetOsVersion()
{
    return g_major;
}
void SetOsVersionForTests(DWORD dwMajor)
{
    g_major = dwMajor;
}
} // namespace toolkit
