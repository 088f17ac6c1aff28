#include "YRChannelBase/CurrentThread.h"

#include <cstring>
#include <pthread.h>

namespace UtilYR::CurrentThread {

void SetThreadName(const char* pszName)
{
    if (!pszName)
        return;
    char name[16] = {};
    std::strncpy(name, pszName, sizeof(name) - 1);
    pthread_setname_np(pthread_self(), name);
}

std::string GetThreadName()
{
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0)
        return {};
    return name;
}

} // namespace UtilYR::CurrentThread
