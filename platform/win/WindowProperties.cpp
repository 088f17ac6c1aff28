// Window-manager stand-in: properties by name on a window.
#include "win/WindowProperties.h"
#include "win/WindowState.h"

using namespace win::wm;

BOOL SetPropW(HWND h, LPCWSTR name, HANDLE data)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !name)
        return FALSE;
    Log("SetPropW", h, {reinterpret_cast<LONG_PTR>(data)}, name);
    // Replaces an earlier value without releasing it; the caller stays responsible for what data
    // refers to.
    w->props[name] = data;
    return TRUE;
}

HANDLE GetPropW(HWND h, LPCWSTR name)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !name)
        return nullptr;
    auto it = w->props.find(name);
    // Null can also be a stored value, so it does not prove that the property is missing.
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND h, LPCWSTR name)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !name)
        return nullptr;
    // Logged before the lookup, so removing a property that was not set is recorded too.
    Log("RemovePropW", h, {}, name);
    auto it = w->props.find(name);
    if (it == w->props.end())
        return nullptr;
    HANDLE v = it->second;
    w->props.erase(it);
    return v;
}
