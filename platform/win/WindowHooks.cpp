// Window-manager stand-in: message hooks on posted messages.
#include "win/WindowHooks.h"
#include "win/WindowState.h"

#include <algorithm>

using namespace win::wm;

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD)
{
    Lock lock(S().mutex);
    if (!proc)
        return nullptr;
    // Handles are handed out in steps of 0x10 and the counter does not go back on unhooking, so a
    // stale handle does not match a newer hook.
    HHOOK h = reinterpret_cast<HHOOK>(S().nextHook);
    S().nextHook += 0x10;
    S().hooks.push_back(Hook{h, idHook, proc});
    Log("SetWindowsHookExW", nullptr, {idHook, reinterpret_cast<LONG_PTR>(h)});
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    Lock lock(S().mutex);
    auto& hooks = S().hooks;
    auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& x) { return x.handle == hook; });
    if (it == hooks.end())
        return FALSE;
    Log("UnhookWindowsHookEx", nullptr, {reinterpret_cast<LONG_PTR>(hook)});
    hooks.erase(it);
    return TRUE;
}

// Looks for the caller in the chain that PostMessageW sets up while hooks run. With the chain {B,
// A}, B's call runs A and A's call returns 0, as does a call from a hook outside the chain.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp)
{
    auto chain = S().hookChain;
    auto it = std::find_if(chain.begin(), chain.end(), [&](const Hook& x) { return x.handle == hook; });
    if (it == chain.end() || it + 1 == chain.end())
        return 0;
    return (it + 1)->proc(code, wp, lp);
}
