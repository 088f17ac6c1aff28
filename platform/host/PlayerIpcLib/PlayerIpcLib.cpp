/*
 * Hands out heap copies of texts and records each pointer in a mutex-guarded set until it is
 * freed. Freeing consults that set first, so only recorded pointers reach delete[].
 */
#include "PlayerIpcLib/PlayerIpcLib.h"

#include <cstring>
#include <mutex>
#include <set>

namespace {

struct State
{
    std::mutex mutex;
    std::set<char*> live;
    size_t freed = 0;
};

State& GetState()
{
    static State* s = new State;
    return *s;
}

} // namespace

extern "C" __attribute__((visibility("default"))) char* AllocU8String(const char* text)
{
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.live.insert(copy);
    return copy;
}

extern "C" __attribute__((visibility("default"))) void FreeU8String(char* text)
{
    auto& s = GetState();
    {
        std::lock_guard lock(s.mutex);
        // Erasing before delete[] matters: once freed, the address could be handed to another
        // thread's allocation, whose new entry would then be confused with this one.
        if (!text || !s.live.erase(text))
            return;
        ++s.freed;
    }
    delete[] text;
}

namespace playeripccontrol {

size_t LiveStringCount()
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.live.size();
}

size_t FreedStringCount()
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    return s.freed;
}

void ResetCounts()
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    // Live pointers stay recorded, so texts allocated before a reset can still be freed.
    s.freed = 0;
}

} // namespace playeripccontrol
