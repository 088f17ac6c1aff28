// Window-manager stand-in: the foreground and active window, keyboard focus, mouse capture, the cursor
// position and key states.
#include "win/WindowFocus.h"
#include "win/WindowState.h"

using namespace win::wm;

HWND GetForegroundWindow()
{
    Lock lock(S().mutex);
    return S().foreground;
}

BOOL SetForegroundWindow(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    Log("SetForegroundWindow", h);
    // A child cannot be foreground itself: its root is raised and activated in its place.
    HWND root = RootOf(h);
    PlaceInZOrder(W(root), HWND_TOP);
    Activate(root);
    return TRUE;
}

HWND GetActiveWindow()
{
    Lock lock(S().mutex);
    return S().active;
}

HWND SetActiveWindow(HWND h)
{
    Lock lock(S().mutex);
    HWND old = S().active;
    if (h && !W(h))
        return nullptr;
    Log("SetActiveWindow", h);
    // A null handle gives activation up, and ActivateNext picks a successor to the old window.
    if (h)
        Activate(RootOf(h));
    else
        ActivateNext(old);
    return old;
}

HWND GetFocus()
{
    Lock lock(S().mutex);
    return S().focus;
}

HWND SetFocus(HWND h)
{
    Lock lock(S().mutex);
    auto& s = S();
    HWND old = s.focus;
    if (h && (!W(h) || (W(h)->style & WS_DISABLED)))
        return nullptr;
    Log("SetFocus", h);
    if (old == h)
        return old;
    // Stored before any message goes out, so a WM_KILLFOCUS handler that calls GetFocus already
    // sees the new window.
    s.focus = h;
    if (old && W(old))
        Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (h && W(h)) {
        HWND root = RootOf(h);
        if (s.active != root && IsTop(W(root)))
            Activate(root);
        // The messages and the activation above may have destroyed h or moved the focus on;
        // WM_SETFOCUS goes out only if h still holds it.
        if (W(h) && s.focus == h)
            Send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetCapture()
{
    Lock lock(S().mutex);
    return S().capture;
}

HWND SetCapture(HWND h)
{
    Lock lock(S().mutex);
    HWND old = S().capture;
    if (!W(h))
        return old;
    Log("SetCapture", h);
    // The new holder is stored before the old one is told, so GetCapture in its handler gives h. A
    // window that captures again gets no message.
    S().capture = h;
    if (old && old != h && W(old))
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
    return old;
}

BOOL ReleaseCapture()
{
    Lock lock(S().mutex);
    HWND old = S().capture;
    Log("ReleaseCapture", old);
    // Cleared before the message, for the same reason as in SetCapture. With no capture held the
    // call still succeeds.
    S().capture = nullptr;
    if (old && W(old))
        Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

BOOL GetCursorPos(POINT* pt)
{
    Lock lock(S().mutex);
    if (!pt)
        return FALSE;
    *pt = S().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    Lock lock(S().mutex);
    Log("SetCursorPos", nullptr, {x, y});
    S().cursor = POINT{x, y};
    return TRUE;
}

SHORT GetAsyncKeyState(int vk)
{
    Lock lock(S().mutex);
    auto it = S().keys.find(vk);
    // As a SHORT, 0x8000 is negative, so both "< 0" and "& 0x8000" detect a key that is down. A
    // key with no entry counts as up, and the low bit is never set.
    return it != S().keys.end() && it->second ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int vk)
{
    return GetAsyncKeyState(vk);
}
