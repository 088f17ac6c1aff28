// Window-manager stand-in: window classes, creating and destroying windows.
#include "win/WindowLifetime.h"
#include "win/WindowState.h"

#include <algorithm>

using namespace win::wm;

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    // A class needs a name, since the name is its key; a name already registered fails below and
    // keeps the earlier class.
    if (!wc || !wc->lpszClassName)
        return 0;
    Lock lock(S().mutex);
    std::u16string name = wc->lpszClassName;
    if (S().classes.count(name))
        return 0;
    S().classes[name] = *wc;
    Log("RegisterClassExW", nullptr, {}, name);
    // The count is taken after the insertion, so the first class gets 0xC001 and success is not 0.
    return static_cast<ATOM>(0xC000 + S().classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    Lock lock(S().mutex);
    // Windows already created keep working, because CreateWindowExW copied the procedure into
    // them.
    return className && S().classes.erase(className) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param)
{
    Lock lock(S().mutex);
    auto& s = S();
    // An unknown parent fails the call, whereas an unregistered class does not: the window then
    // takes no procedure from a class.
    if (parent && parent != HWND_MESSAGE && !W(parent))
        return nullptr;
    auto w = std::make_unique<Window>();
    w->h = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 0x10;
    w->cls = Str(className);
    w->text = Str(windowName);
    w->style = style;
    w->exStyle = exStyle;
    if (parent == HWND_MESSAGE)
        parent = nullptr;
    // The one parent argument has two meanings: the parent of a WS_CHILD window, the owner of any
    // other.
    if (style & WS_CHILD)
        w->parent = parent;
    else
        w->owner = parent;
    w->rect = Span(x, y, width, height);
    // As in Win32, a child window passes its control id in the menu argument.
    w->id = static_cast<LONG>(reinterpret_cast<uintptr_t>(menu));
    auto cls = s.classes.find(w->cls);
    if (cls != s.classes.end())
        w->proc = cls->second.lpfnWndProc;
    HWND h = w->h;
    // Moving the unique_ptr into the map does not move the Window itself, so raw stays valid.
    Window* raw = w.get();
    s.windows[h] = std::move(w);
    s.creation.push_back(h);
    if (IsTop(raw))
        PlaceInZOrder(raw, HWND_TOP);
    Log("CreateWindowExW", h,
        {static_cast<LONG_PTR>(exStyle), static_cast<LONG_PTR>(style), x, y, width, height}, raw->cls);
    // The procedure may destroy the window while it handles WM_CREATE. From here on the window is
    // looked up again by handle, raw is not used, and the caller gets null if it is gone.
    Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(param));
    if (W(h) && (style & WS_VISIBLE) && IsTop(W(h)) && !(exStyle & WS_EX_NOACTIVATE))
        Activate(h);
    return W(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND h)
{
    Lock lock(S().mutex);
    auto& s = S();
    Window* w = W(h);
    // A second call during destruction, for example from the window's own WM_DESTROY handler,
    // reports success and does nothing more.
    if (!w || w->destroying)
        return w ? TRUE : FALSE;
    Log("DestroyWindow", h);
    w->destroying = true;
    // Owned windows and children go first, as on Windows.
    std::vector<HWND> dependants;
    // Handles are collected first because each nested DestroyWindow erases from s.windows, which
    // could invalidate this loop's iterator. The nested calls also lock again, so the lock has to
    // be re-entrant.
    for (auto& [o, ow] : s.windows)
        if (o != h && (ow->owner == h || ow->parent == h))
            dependants.push_back(o);
    for (HWND d : dependants)
        DestroyWindow(d);
    if (s.capture == h)
        ReleaseCapture();
    if (w->style & WS_VISIBLE)
        w->style &= ~WS_VISIBLE;
    ActivateNext(h);
    if (s.focus == h)
        s.focus = nullptr;
    // The record stays in the map until both messages have been handled, so handlers can still
    // read its properties and longs, though IsWindow already says FALSE.
    Send(h, WM_DESTROY);
    Send(h, WM_NCDESTROY);
    s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), h), s.zorder.end());
    s.creation.erase(std::remove(s.creation.begin(), s.creation.end(), h), s.creation.end());
    // Checked after the messages, since a handler may have changed these fields while it ran.
    if (s.foreground == h)
        s.foreground = nullptr;
    if (s.active == h)
        s.active = nullptr;
    if (s.focus == h)
        s.focus = nullptr;
    s.windows.erase(h);
    return TRUE;
}

BOOL IsWindow(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w && !w->destroying ? TRUE : FALSE;
}
