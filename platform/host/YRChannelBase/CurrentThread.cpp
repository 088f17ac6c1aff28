#include "YRChannelBase/CurrentThread.h"

#include "core/Utf.h"
#include "win/KernelObject.h"
#include "win/ThreadInfo.h"

#include <pthread.h>

namespace UtilYR::CurrentThread {

void SetThreadName(const char* pszName)
{
    if (!pszName)
        return;
    // The Win32 stand-in names the thread for debuggers and profilers alike.
    ::SetThreadDescription(::GetCurrentThread(), core::FromUtf8(pszName).c_str());
}

std::string GetThreadName()
{
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0)
        return {};
    return name;
}

} // namespace UtilYR::CurrentThread
