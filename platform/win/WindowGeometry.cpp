// Window-manager stand-in: showing, hiding, enabling, moving and sizing windows; their rectangles, placement
// and stacking.
#include "win/WindowGeometry.h"
#include "win/WindowState.h"

#include "core/Clock.h"

using namespace win::wm;

// Returns whether the window was visible before, not whether the call worked, so FALSE is also the
// answer for showing a hidden window. SetVisible, Send and MoveResize can lead to the window being
// destroyed; after them h is looked up again with W before w or the window is used further.
BOOL ShowWindow(HWND h, int cmd)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    Log("ShowWindow", h, {cmd});
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    bool activate = false;
    switch (cmd) {
    case SW_HIDE:
        SetVisible(w, false);
        if (W(h))
            ActivateNext(h);
        return was;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // Only the style and the message mark a minimised window: rect keeps its normal size,
        // which the restore below relies on, and WS_VISIBLE is set.
        w->style |= WS_MINIMIZE;
        SetVisible(w, true);
        if (W(h)) {
            Send(h, WM_SIZE, SIZE_MINIMIZED, 0);
            if (W(h))
                ActivateNext(h);
        }
        return was;
    case SW_MAXIMIZE: {
        // Saved only on the way into the maximised state. A second SW_MAXIMIZE would otherwise
        // store the work area as the rectangle to return to.
        if (!(w->style & WS_MAXIMIZE)) {
            w->restoreRect = w->rect;
            w->hasRestoreRect = true;
        }
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        SetVisible(w, true);
        if (!W(h))
            return was;
        MONITORINFO mi;
        GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
        MoveResize(w, mi.rcWork);
        activate = true;
        break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL: {
        // Both bits are read before they are cleared, since they decide how the window comes back:
        // a maximised one moves to its saved rectangle, a minimised one already has its size and
        // is only told of it.
        bool wasMax = w->style & WS_MAXIMIZE;
        bool wasMin = w->style & WS_MINIMIZE;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        SetVisible(w, true);
        if (!W(h))
            return was;
        if (wasMax && w->hasRestoreRect)
            MoveResize(w, w->restoreRect);
        else if (wasMin)
            Send(h, WM_SIZE, SIZE_RESTORED, MakeLong(Width(w->rect), Height(w->rect)));
        activate = true;
        break;
    }
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        SetVisible(w, true);
        break;
    default: // SW_SHOW and the rest
        SetVisible(w, true);
        activate = true;
        break;
    }
    // Child windows and those with WS_EX_NOACTIVATE are shown without taking activation.
    if (activate && W(h) && IsTop(W(h)) && !(W(h)->exStyle & WS_EX_NOACTIVATE))
        Activate(h);
    return was;
}

BOOL IsWindowVisible(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    // A window counts as visible only when its whole parent chain is, so a child with WS_VISIBLE
    // in a hidden parent gives FALSE.
    for (; w; w = W(w->parent))
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

BOOL IsIconic(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND h, BOOL enable)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    Log("EnableWindow", h, {enable});
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    // True only when the state changes: a disabled window (TRUE) being enabled (TRUE), or an
    // enabled one (FALSE) being disabled (FALSE). Repeating the present state sends no WM_ENABLE.
    if (wasDisabled == (enable ? TRUE : FALSE)) {
        Send(h, WM_ENABLE, enable ? 1 : 0, 0);
        if (!enable && S().focus == h)
            S().focus = nullptr;
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Works in a fixed order: stacking, then position and size, then showing or hiding, then
// activation. Each step can be switched off or on by flags, and the window is looked up again
// between the later steps because it may be gone.
BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    Log("SetWindowPos", h,
        {static_cast<LONG_PTR>(reinterpret_cast<intptr_t>(after)), x, y, cx, cy,
         static_cast<LONG_PTR>(flags)});
    // Only top-level windows are stacked here. The topmost style is changed before PlaceInZOrder
    // runs, so the placing sees the new style.
    if (!(flags & SWP_NOZORDER) && IsTop(w)) {
        if (after == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (after == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        PlaceInZOrder(w, after, !(flags & SWP_NOOWNERZORDER));
    }
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE))
        r = Span(x, y, Width(r), Height(r));
    // Starts from the corner chosen above. A 200 x 100 window at 10,20 with SWP_NOMOVE and a size
    // of 300 x 150 becomes 10,20,310,170.
    if (!(flags & SWP_NOSIZE))
        r = Span(r.left, r.top, cx, cy);
    MoveResize(w, r);
    if (!W(h))
        return TRUE;
    if (flags & SWP_SHOWWINDOW)
        SetVisible(W(h), true);
    if (W(h) && (flags & SWP_HIDEWINDOW)) {
        SetVisible(W(h), false);
        if (W(h))
            ActivateNext(h);
    }
    // A hidden window is not activated, even without SWP_NOACTIVATE.
    if (W(h) && !(flags & SWP_NOACTIVATE) && IsTop(W(h)) && (W(h)->style & WS_VISIBLE))
        Activate(h);
    return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    Log("MoveWindow", h, {x, y, width, height});
    MoveResize(w, Span(x, y, width, height));
    return TRUE;
}

BOOL GetWindowRect(HWND h, RECT* rect)
{
    // Sizes the UI framework still owes (its deferred layout) are settled first.
    core::RunBeforeIdle();
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !rect)
        return FALSE;
    RECT r = w->rect;
    // rect is relative to the parent, so each ancestor's corner is added: a child at 5,5 in a
    // panel at 10,20 in a window at 100,100 starts at 115,125.
    for (Window* p = W(w->parent); p; p = W(p->parent))
        OffsetRect(&r, p->rect.left, p->rect.top);
    *rect = r;
    return TRUE;
}

BOOL GetClientRect(HWND h, RECT* rect)
{
    // Runs before the lock is taken, so pending layout can change the sizes before they are read.
    core::RunBeforeIdle();
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !rect)
        return FALSE;
    *rect = RECT{0, 0, Width(w->rect), Height(w->rect)};
    return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* pt)
{
    // GetClientRect gives the full window size, with no frame taken off, so the client origin is
    // the window's own top-left corner. ScreenToClient undoes the same offset.
    RECT r;
    if (!pt || !GetWindowRect(h, &r))
        return FALSE;
    pt->x += r.left;
    pt->y += r.top;
    return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* pt)
{
    RECT r;
    if (!pt || !GetWindowRect(h, &r))
        return FALSE;
    pt->x -= r.left;
    pt->y -= r.top;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count)
{
    // Zero stands for the screen: a null handle, or one GetWindowRect fails on, leaves its
    // rectangle at 0,0.
    RECT a{}, b{};
    if (from)
        GetWindowRect(from, &a);
    if (to)
        GetWindowRect(to, &b);
    LONG dx = a.left - b.left, dy = a.top - b.top;
    for (UINT i = 0; pts && i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    // Packs the offset, x in the low word and y in the high word. From a window at 100,50 to one
    // at 30,20 the offset is 70,30 and the result 0x001E0046. The masks keep the sign bits of a
    // negative x out of y's half.
    return static_cast<int>((static_cast<uint32_t>(dx) & 0xFFFFu) |
                            ((static_cast<uint32_t>(dy) & 0xFFFFu) << 16));
}

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* wp)
{
    core::RunBeforeIdle();
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !wp)
        return FALSE;
    wp->length = sizeof(WINDOWPLACEMENT);
    wp->flags = 0;
    // Minimised is tested first, so a window with both bits set reports SW_SHOWMINIMIZED.
    wp->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                             : SW_SHOWNORMAL;
    wp->rcNormalPosition = (w->style & WS_MAXIMIZE) && w->hasRestoreRect ? w->restoreRect : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND h, const WINDOWPLACEMENT* wp)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !wp)
        return FALSE;
    const RECT& r = wp->rcNormalPosition;
    Log("SetWindowPlacement", h, {static_cast<LONG_PTR>(wp->showCmd), r.left, r.top, r.right, r.bottom});
    w->restoreRect = r;
    w->hasRestoreRect = true;
    // With both bits cleared here, the ShowWindow call below finds neither set, so it only shows
    // and activates the window and does not move it again.
    if (wp->showCmd == SW_SHOWNORMAL || wp->showCmd == SW_RESTORE) {
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        MoveResize(w, r);
        if (W(h))
            ShowWindow(h, SW_SHOWNORMAL);
    } else {
        // ShowWindow locks S().mutex again while this function holds it, so the mutex has to allow
        // locking twice by one thread.
        ShowWindow(h, static_cast<int>(wp->showCmd));
    }
    return TRUE;
}

BOOL UpdateWindow(HWND h)
{
    // Nothing is painted: this and the next two calls only tell whether the handle is a window.
    // Those two also accept null, which in Windows means all windows.
    return IsWindow(h);
}

BOOL InvalidateRect(HWND h, const RECT*, BOOL)
{
    return IsWindow(h) || !h;
}

BOOL RedrawWindow(HWND h, const RECT*, void*, UINT)
{
    return IsWindow(h) || !h;
}

BOOL BringWindowToTop(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    Log("BringWindowToTop", h);
    // A child is not restacked, but when it is visible its root is still activated.
    if (IsTop(w))
        PlaceInZOrder(w, HWND_TOP);
    if (w->style & WS_VISIBLE)
        Activate(RootOf(h));
    return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND h, DWORD colorKey, BYTE alpha, DWORD flags)
{
    Lock lock(S().mutex);
    if (!W(h))
        return FALSE;
    // The values are only logged; no window state changes.
    Log("SetLayeredWindowAttributes", h,
        {static_cast<LONG_PTR>(colorKey), alpha, static_cast<LONG_PTR>(flags)});
    return TRUE;
}
