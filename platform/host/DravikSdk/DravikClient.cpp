/*
 * Keeps one process-wide text behind a mutex; both are never freed, so calls during process exit
 * still find them.
 */
#include "DravikSdk/DravikClient.h"

#include <mutex>

namespace {

std::mutex& Lock()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

std::string& Value()
{
    static std::string* s = new std::string;
    return *s;
}

} // namespace

std::string DravikClient::GetA3()
{
    std::lock_guard lock(Lock());
    return Value();
}

void DravikClient::SetA3(const std::string& strA3)
{
    std::lock_guard lock(Lock());
    Value() = strA3;
}
