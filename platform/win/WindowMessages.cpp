// Window-manager stand-in: the default window procedure, sending and posting messages.
#include "win/WindowMessages.h"
#include "win/WindowState.h"

#include "core/Clock.h"

#include <algorithm>

using namespace win::wm;

LRESULT DefWindowProcW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_SYSCOMMAND:
        // Win32 uses the low four bits of wParam internally, so they are masked off: 0xF032
        // becomes 0xF030, SC_MAXIMIZE.
        switch (wp & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(h, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(h, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(h, SW_RESTORE);
            break;
        case SC_CLOSE:
            // Sent to the window and not turned into a DestroyWindow here, so that its own
            // procedure can refuse to close.
            SendMessageW(h, WM_CLOSE, 0, 0);
            break;
        }
        return 0;
    case WM_SETTEXT: {
        Lock lock(S().mutex);
        if (Window* w = W(h))
            w->text = Str(reinterpret_cast<LPCWSTR>(lp));
        return TRUE;
    }
    case WM_SETICON: {
        Lock lock(S().mutex);
        Window* w = W(h);
        // ICON_SMALL2 is 2 and is refused: it can be asked for but has no slot of its own. On
        // success the earlier icon is returned to the caller.
        if (!w || wp > ICON_BIG)
            return 0;
        HICON& slot = wp == ICON_BIG ? w->iconBig : w->iconSmall;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lp);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
        Lock lock(S().mutex);
        Window* w = W(h);
        if (!w)
            return 0;
        HICON icon = wp == ICON_BIG ? w->iconBig : w->iconSmall;
        // ICON_SMALL2: the small icon, or the big one standing in for it.
        if (wp == ICON_SMALL2 && !icon)
            icon = w->iconBig;
        return reinterpret_cast<LRESULT>(icon);
    }
    }
    return 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // A null procedure falls back to the default one, so a subclass can pass on whatever it saved.
    return proc ? proc(h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT SendMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    {
        // The inner scope ends this lock before Deliver runs the window procedure. A message to an
        // unknown window is logged but not delivered.
        Lock lock(S().mutex);
        Log("SendMessageW", h, {static_cast<LONG_PTR>(msg), static_cast<LONG_PTR>(wp), lp});
        if (!W(h))
            return 0;
    }
    return Deliver(h, msg, wp, lp, false);
}

BOOL PostMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    {
        Lock lock(S().mutex);
        Log("PostMessageW", h, {static_cast<LONG_PTR>(msg), static_cast<LONG_PTR>(wp), lp});
        // A null window is allowed: hooks see such a message, and it is dropped after them unless
        // one fills in hwnd.
        if (h && !W(h))
            return FALSE;
        S().pendingPosted++;
    }
    // The values are captured now and used when the loop runs the task, so anything lp points to
    // must live until then.
    core::PostTask([h, msg, wp, lp] {
        MSG m;
        std::vector<Hook> chain;
        {
            Lock lock(S().mutex);
            S().pendingPosted--;
            m.hwnd = h;
            m.message = msg;
            m.wParam = wp;
            m.lParam = lp;
            m.pt = S().cursor;
            // Newest hook first. Copying the entries lets a hook procedure unhook itself without
            // disturbing the running chain.
            for (auto it = S().hooks.rbegin(); it != S().hooks.rend(); ++it)
                if (it->id == WH_GETMESSAGE)
                    chain.push_back(*it);
        }
        if (!chain.empty()) {
            // Saved and restored because a hook may pump the loop, and the nested message then
            // sets up its own chain.
            auto saved = S().hookChain;
            S().hookChain = chain;
            // Hooks receive a pointer to m, and delivery below reads m again, so their changes to
            // the message or its target take effect.
            chain.front().proc(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&m));
            S().hookChain = saved;
        }
        // The window may have been destroyed since the message was posted, or by a hook.
        if (m.hwnd && IsWindow(m.hwnd))
            Deliver(m.hwnd, m.message, m.wParam, m.lParam, true);
    });
    return TRUE;
}

LPARAM GetMessageExtraInfo()
{
    Lock lock(S().mutex);
    return S().extraInfo;
}
