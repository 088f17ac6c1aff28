/*
 * Keeps one process-wide GUID string behind a mutex, which the setter replaces and the getter
 * copies into a caller's buffer.
 */
#include "NuvaroBase/UserGuid.h"

#include <cstring>
#include <mutex>

namespace base {
namespace {

std::mutex& GuidLock()
{
    static std::mutex s_lock;
    return s_lock;
}

std::string& Guid()
{
    static std::string s_guid = "5F0C2A9E-3B71-4D8A-9E26-7C41B0D3E815";
    return s_guid;
}

} // namespace

void GetUserGuid(char* pszBuffer, int nSize)
{
    if (!pszBuffer || nSize <= 0)
        return;
    std::lock_guard<std::mutex> guard(GuidLock());
    const std::string& guid = Guid();
    // Leaves room for the terminator: nSize 8 copies at most 7 characters and puts the null at
    // index 7.
    const size_t n = std::min(guid.size(), size_t(nSize - 1));
    std::memcpy(pszBuffer, guid.data(), n);
    pszBuffer[n] = '\0';
}

void SetUserGuid(const std::string& guid)
{
    std::lock_guard<std::mutex> guard(GuidLock());
    Guid() = guid;
}

} // namespace base
