// Headless window manager: see WindowManager.h.
#include "win/WindowManager.h"

#include "core/Clock.h"
#include "log/Recording.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

struct Window
{
    HWND h = nullptr;
    std::u16string cls, text;
    DWORD style = 0, exStyle = 0;
    HWND parent = nullptr; // child windows
    HWND owner = nullptr;  // top-level windows
    RECT rect;             // top-level: screen; child: parent's client coordinates
    RECT restoreRect;      // the rectangle before a maximise
    bool hasRestoreRect = false;
    std::map<std::u16string, HANDLE> props;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    LONG id = 0;
    HICON iconBig = nullptr, iconSmall = nullptr; // WM_SETICON; not owned
    bool destroying = false;
};

struct Hook
{
    HHOOK handle;
    int id;
    HOOKPROC proc;
};

struct State
{
    std::recursive_mutex mutex;
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> zorder; // top-level windows, top first
    std::vector<HWND> creation;
    std::map<std::u16string, WNDCLASSEXW> classes;
    uintptr_t nextHandle = 0x10010;
    HWND foreground = nullptr, active = nullptr, focus = nullptr, capture = nullptr;
    POINT cursor;
    std::map<int, bool> keys;
    LPARAM extraInfo = 0;
    std::vector<win::MonitorConfig> monitors;
    std::vector<Hook> hooks;
    uintptr_t nextHook = 0x20010;
    std::vector<win::CallRecord> calls;
    std::vector<win::MessageRecord> messages;
    size_t pendingPosted = 0;
    // The hooks being walked by the current message, for CallNextHookEx.
    std::vector<Hook> hookChain;
};

State& S()
{
    static State* s = new State; // never destroyed: windows may outlive static destructors
    return *s;
}

using Lock = std::lock_guard<std::recursive_mutex>;

std::vector<win::MonitorConfig> DefaultMonitors()
{
    win::MonitorConfig m;
    m.rcMonitor = RECT{0, 0, 1920, 1080};
    m.rcWork = RECT{0, 0, 1920, 1040};
    m.primary = true;
    return {m};
}

std::vector<win::MonitorConfig>& MonitorList()
{
    auto& s = S();
    if (s.monitors.empty())
        s.monitors = DefaultMonitors();
    return s.monitors;
}

Window* W(HWND h)
{
    auto& s = S();
    auto it = s.windows.find(h);
    return it == s.windows.end() ? nullptr : it->second.get();
}

bool IsTop(const Window* w)
{
    return w && !(w->style & WS_CHILD) && !w->parent;
}

void Log(const char* fn, HWND h, std::vector<LONG_PTR> args = {}, std::u16string text = {})
{
    // A long-running host must not grow the logs without end.
    auto& calls = S().calls;
    if (calls.size() >= 200000)
        calls.erase(calls.begin(), calls.begin() + 100000);
    auto& messages = S().messages;
    if (messages.size() >= 200000)
        messages.erase(messages.begin(), messages.begin() + 100000);
    S().calls.push_back(win::CallRecord{fn, h, std::move(args), std::move(text)});
    records::Keep(S().calls);
}

std::u16string Str(LPCWSTR p)
{
    return p ? std::u16string(p) : std::u16string();
}

// Saturating: the rectangles callers pass may reach the ends of the 32-bit range.
LONG Clamp32(int64_t v)
{
    return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
LONG Width(const RECT& r)
{
    return Clamp32(static_cast<int64_t>(r.right) - r.left);
}
LONG Height(const RECT& r)
{
    return Clamp32(static_cast<int64_t>(r.bottom) - r.top);
}
RECT Span(int x, int y, int cx, int cy)
{
    return RECT{x, y, Clamp32(static_cast<int64_t>(x) + std::max(cx, 0)),
                Clamp32(static_cast<int64_t>(y) + std::max(cy, 0))};
}

LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool posted)
{
    WNDPROC proc = nullptr;
    {
        Lock lock(S().mutex);
        Window* w = W(h);
        if (!w)
            return 0;
        S().messages.push_back(win::MessageRecord{h, msg, wp, lp, posted});
        records::Keep(S().messages);
        proc = w->proc;
    }
    return proc ? proc(h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT Send(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
{
    return Deliver(h, msg, wp, lp, false);
}

LPARAM MakeLong(LONG lo, LONG hi)
{
    uint32_t v = (static_cast<uint32_t>(lo) & 0xFFFFu) | ((static_cast<uint32_t>(hi) & 0xFFFFu) << 16);
    return static_cast<LPARAM>(v);
}

void PlaceInZOrder(Window* w, HWND after)
{
    auto& z = S().zorder;
    z.erase(std::remove(z.begin(), z.end(), w->h), z.end());
    bool topmost = w->exStyle & WS_EX_TOPMOST;
    auto bandEnd = [&]() {
        return std::find_if(z.begin(), z.end(), [](HWND o) { return !(W(o)->exStyle & WS_EX_TOPMOST); });
    };
    if (after == HWND_BOTTOM) {
        z.push_back(w->h);
    } else if (after && after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST && W(after)) {
        auto it = std::find(z.begin(), z.end(), after);
        z.insert(it == z.end() ? z.end() : it + 1, w->h);
    } else {
        // Top of the window's band.
        z.insert(topmost ? z.begin() : bandEnd(), w->h);
    }
    // Keep the topmost band above the others.
    std::stable_partition(z.begin(), z.end(), [](HWND o) { return (W(o)->exStyle & WS_EX_TOPMOST) != 0; });
}

HWND RootOf(HWND h)
{
    Window* w = W(h);
    while (w && w->parent)
        w = W(w->parent);
    return w ? w->h : nullptr;
}

void Activate(HWND h)
{
    auto& s = S();
    HWND old = s.active;
    if (old == h)
        return;
    s.active = h;
    s.foreground = h;
    if (old && W(old))
        Send(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(h)));
    if (h && W(h)) {
        Send(h, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(old)));
        if (!s.focus || RootOf(s.focus) != h)
            SetFocus(h);
    }
}

// After the active window hides or goes away: its owner, else the next shown window.
void ActivateNext(HWND gone)
{
    auto& s = S();
    if (s.active != gone && s.foreground != gone)
        return;
    Window* w = W(gone);
    HWND next = nullptr;
    if (w && w->owner && IsWindowVisible(w->owner))
        next = w->owner;
    if (!next)
        for (HWND o : s.zorder)
            if (o != gone && IsWindowVisible(o) && !(W(o)->style & WS_MINIMIZE)) {
                next = o;
                break;
            }
    s.active = nullptr;
    s.foreground = nullptr;
    if (w)
        Send(gone, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(next)));
    if (next)
        Activate(next);
}

void MoveResize(Window* w, const RECT& r)
{
    RECT old = w->rect;
    w->rect = r;
    HWND h = w->h;
    if (old == r)
        return;
    Send(h, WM_WINDOWPOSCHANGED, 0, 0);
    if (!W(h))
        return;
    if (old.left != r.left || old.top != r.top)
        Send(h, WM_MOVE, 0, MakeLong(r.left, r.top));
    if (W(h) && (Width(old) != Width(r) || Height(old) != Height(r))) {
        WPARAM type = (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Send(h, WM_SIZE, type, MakeLong(Width(r), Height(r)));
    }
}

void SetVisible(Window* w, bool visible)
{
    bool was = (w->style & WS_VISIBLE) != 0;
    if (was == visible)
        return;
    if (visible)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    Send(w->h, WM_SHOWWINDOW, visible ? 1 : 0, 0);
}

const win::MonitorConfig* MonitorByHandle(HMONITOR m)
{
    auto& mons = MonitorList();
    uintptr_t v = reinterpret_cast<uintptr_t>(m);
    if (v < 0x7000 || v >= 0x7000 + mons.size())
        return nullptr;
    return &mons[v - 0x7000];
}

HMONITOR MonitorHandle(size_t index)
{
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x7000 + index));
}

size_t PrimaryIndex()
{
    auto& mons = MonitorList();
    for (size_t i = 0; i < mons.size(); ++i)
        if (mons[i].primary)
            return i;
    return 0;
}

const win::MonitorConfig& PrimaryMonitor()
{
    return MonitorList()[PrimaryIndex()];
}

int64_t Distance(const RECT& r, POINT p)
{
    int64_t x = p.x, y = p.y;
    int64_t dx = x < r.left ? r.left - x : (x >= r.right ? x - r.right + 1 : 0);
    int64_t dy = y < r.top ? r.top - y : (y >= r.bottom ? y - r.bottom + 1 : 0);
    return dx + dy;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Windows

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    if (!wc || !wc->lpszClassName)
        return 0;
    Lock lock(S().mutex);
    std::u16string name = wc->lpszClassName;
    if (S().classes.count(name))
        return 0;
    S().classes[name] = *wc;
    Log("RegisterClassExW", nullptr, {}, name);
    return static_cast<ATOM>(0xC000 + S().classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    Lock lock(S().mutex);
    return className && S().classes.erase(className) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE, LPVOID param)
{
    Lock lock(S().mutex);
    auto& s = S();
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
    if (style & WS_CHILD)
        w->parent = parent;
    else
        w->owner = parent;
    w->rect = Span(x, y, width, height);
    w->id = static_cast<LONG>(reinterpret_cast<uintptr_t>(menu));
    auto cls = s.classes.find(w->cls);
    if (cls != s.classes.end())
        w->proc = cls->second.lpfnWndProc;
    HWND h = w->h;
    Window* raw = w.get();
    s.windows[h] = std::move(w);
    s.creation.push_back(h);
    if (IsTop(raw))
        PlaceInZOrder(raw, HWND_TOP);
    Log("CreateWindowExW", h,
        {static_cast<LONG_PTR>(exStyle), static_cast<LONG_PTR>(style), x, y, width, height}, raw->cls);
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
    if (!w || w->destroying)
        return w ? TRUE : FALSE;
    Log("DestroyWindow", h);
    w->destroying = true;
    // Owned windows and children go first, as on Windows.
    std::vector<HWND> dependants;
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
    Send(h, WM_DESTROY);
    Send(h, WM_NCDESTROY);
    s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), h), s.zorder.end());
    s.creation.erase(std::remove(s.creation.begin(), s.creation.end(), h), s.creation.end());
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

LRESULT DefWindowProcW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_SYSCOMMAND:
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
    return proc ? proc(h, msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT SendMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    {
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
        if (h && !W(h))
            return FALSE;
        S().pendingPosted++;
    }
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
            for (auto it = S().hooks.rbegin(); it != S().hooks.rend(); ++it)
                if (it->id == WH_GETMESSAGE)
                    chain.push_back(*it);
        }
        if (!chain.empty()) {
            auto saved = S().hookChain;
            S().hookChain = chain;
            chain.front().proc(HC_ACTION, PM_REMOVE, reinterpret_cast<LPARAM>(&m));
            S().hookChain = saved;
        }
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

// ---------------------------------------------------------------------------------------------
// Visibility, state, geometry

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
        w->style |= WS_MINIMIZE;
        SetVisible(w, true);
        if (W(h)) {
            Send(h, WM_SIZE, SIZE_MINIMIZED, 0);
            if (W(h))
                ActivateNext(h);
        }
        return was;
    case SW_MAXIMIZE: {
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

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    Log("SetWindowPos", h,
        {static_cast<LONG_PTR>(reinterpret_cast<intptr_t>(after)), x, y, cx, cy,
         static_cast<LONG_PTR>(flags)});
    if (!(flags & SWP_NOZORDER) && IsTop(w)) {
        if (after == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (after == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        PlaceInZOrder(w, after);
    }
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE))
        r = Span(x, y, Width(r), Height(r));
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
    for (Window* p = W(w->parent); p; p = W(p->parent))
        OffsetRect(&r, p->rect.left, p->rect.top);
    *rect = r;
    return TRUE;
}

BOOL GetClientRect(HWND h, RECT* rect)
{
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
    if (wp->showCmd == SW_SHOWNORMAL || wp->showCmd == SW_RESTORE) {
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        MoveResize(w, r);
        if (W(h))
            ShowWindow(h, SW_SHOWNORMAL);
    } else {
        ShowWindow(h, static_cast<int>(wp->showCmd));
    }
    return TRUE;
}

BOOL UpdateWindow(HWND h)
{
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
    Log("SetLayeredWindowAttributes", h,
        {static_cast<LONG_PTR>(colorKey), alpha, static_cast<LONG_PTR>(flags)});
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Longs, text, relations

LONG GetWindowLongW(HWND h, int index)
{
    return static_cast<LONG>(GetWindowLongPtrW(h, index));
}

LONG SetWindowLongW(HWND h, int index, LONG value)
{
    if (index == GWL_HWNDPARENT)
        return static_cast<LONG>(SetWindowLongPtrW(
            h, index, static_cast<LONG_PTR>(static_cast<uintptr_t>(static_cast<uint32_t>(value)))));
    return static_cast<LONG>(SetWindowLongPtrW(h, index, value));
}

LONG_PTR GetWindowLongPtrW(HWND h, int index)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_ID:
        return w->id;
    case GWL_USERDATA:
        return w->userData;
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    }
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND h, int index, LONG_PTR value)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return 0;
    Log("SetWindowLongW", h, {index, value});
    LONG_PTR old = GetWindowLongPtrW(h, index);
    // Style changes are announced before and after, as on Windows; the window may amend the new style.
    STYLESTRUCT change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
    bool isStyle = index == GWL_STYLE || index == GWL_EXSTYLE;
    if (isStyle) {
        Send(h, WM_STYLECHANGING, static_cast<WPARAM>(static_cast<LONG_PTR>(index)),
             reinterpret_cast<LPARAM>(&change));
        w = W(h);
        if (!w)
            return old;
        value = static_cast<LONG_PTR>(static_cast<LONG>(change.styleNew));
    }
    switch (index) {
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE: {
        bool wasTop = w->exStyle & WS_EX_TOPMOST;
        w->exStyle = static_cast<DWORD>(value);
        if (wasTop != ((w->exStyle & WS_EX_TOPMOST) != 0) && IsTop(w))
            PlaceInZOrder(w, HWND_TOP);
        break;
    }
    case GWL_HWNDPARENT: {
        HWND owner = reinterpret_cast<HWND>(value);
        // A window cannot own itself or be owned through a loop.
        for (HWND o = owner; o; o = W(o) ? W(o)->owner : nullptr)
            if (o == h)
                return old;
        w->owner = W(owner) ? owner : nullptr;
        break;
    }
    case GWL_ID:
        w->id = static_cast<LONG>(value);
        break;
    case GWL_USERDATA:
        w->userData = value;
        break;
    case GWL_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    }
    if (isStyle)
        Send(h, WM_STYLECHANGED, static_cast<WPARAM>(static_cast<LONG_PTR>(index)),
             reinterpret_cast<LPARAM>(&change));
    return old;
}

int GetWindowTextW(HWND h, LPWSTR buffer, int maxCount)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !buffer || maxCount <= 0)
        return 0;
    int n = std::min<int>(static_cast<int>(w->text.size()), maxCount - 1);
    std::copy(w->text.begin(), w->text.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

int GetWindowTextLengthW(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w ? static_cast<int>(w->text.size()) : 0;
}

BOOL SetWindowTextW(HWND h, LPCWSTR text)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    w->text = Str(text);
    Log("SetWindowTextW", h, {}, w->text);
    return TRUE;
}

int GetClassNameW(HWND h, LPWSTR buffer, int maxCount)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !buffer || maxCount <= 0)
        return 0;
    int n = std::min<int>(static_cast<int>(w->cls.size()), maxCount - 1);
    std::copy(w->cls.begin(), w->cls.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    Lock lock(S().mutex);
    for (HWND h : S().zorder) {
        Window* w = W(h);
        if ((!className || w->cls == className) && (!windowName || w->text == windowName))
            return h;
    }
    return nullptr;
}

HWND GetParent(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return nullptr;
    if (w->parent)
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND h, HWND newParent)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || (newParent && !W(newParent)))
        return nullptr;
    Log("SetParent", h, {static_cast<LONG_PTR>(reinterpret_cast<intptr_t>(newParent))});
    HWND old = w->parent;
    auto& z = S().zorder;
    w->parent = newParent;
    if (newParent) {
        w->style = (w->style | WS_CHILD) & ~WS_POPUP;
        z.erase(std::remove(z.begin(), z.end(), h), z.end());
    } else {
        w->style &= ~WS_CHILD;
        PlaceInZOrder(w, HWND_TOP);
    }
    return old;
}

HWND GetWindow(HWND h, UINT cmd)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return nullptr;
    auto& z = S().zorder;
    auto it = std::find(z.begin(), z.end(), h);
    switch (cmd) {
    case GW_OWNER:
        return w->owner;
    case GW_CHILD:
        for (HWND c : S().creation)
            if (W(c)->parent == h)
                return c;
        return nullptr;
    case GW_HWNDFIRST:
        return z.empty() ? nullptr : z.front();
    case GW_HWNDLAST:
        return z.empty() ? nullptr : z.back();
    case GW_HWNDNEXT:
        return it != z.end() && it + 1 != z.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != z.end() && it != z.begin() ? *(it - 1) : nullptr;
    }
    return nullptr;
}

HWND GetAncestor(HWND h, UINT flags)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return nullptr;
    if (flags == GA_PARENT)
        return w->parent;
    HWND root = RootOf(h);
    if (flags == GA_ROOTOWNER)
        while (W(root) && W(root)->owner)
            root = W(root)->owner;
    return root;
}

HWND GetTopWindow(HWND h)
{
    Lock lock(S().mutex);
    if (!h)
        return S().zorder.empty() ? nullptr : S().zorder.front();
    return GetWindow(h, GW_CHILD);
}

HWND GetDesktopWindow()
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10000));
}

BOOL IsChild(HWND parent, HWND h)
{
    Lock lock(S().mutex);
    if (!parent)
        return FALSE;
    for (Window* w = W(h); w; w = W(w->parent))
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lp)
{
    std::vector<HWND> list;
    {
        Lock lock(S().mutex);
        list = S().zorder;
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lp))
            break;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp)
{
    std::vector<HWND> list;
    {
        Lock lock(S().mutex);
        for (HWND h : S().creation)
            if (IsChild(parent, h))
                list.push_back(h);
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lp))
            break;
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND h, DWORD* processId)
{
    bool ok = IsWindow(h);
    if (processId)
        *processId = ok ? static_cast<DWORD>(getpid()) : 0;
    return ok ? 1 : 0;
}

HWND WindowFromPoint(POINT pt)
{
    core::RunBeforeIdle();
    Lock lock(S().mutex);
    for (HWND h : S().zorder) {
        RECT r;
        if (IsWindowVisible(h) && !(W(h)->exStyle & WS_EX_TRANSPARENT) && GetWindowRect(h, &r) &&
            PtInRect(&r, pt)) {
            HWND best = h;
            for (bool found = true; found;) {
                found = false;
                for (HWND c : S().creation)
                    if (W(c)->parent == best && IsWindowVisible(c) && GetWindowRect(c, &r) &&
                        PtInRect(&r, pt)) {
                        best = c;
                        found = true;
                    }
            }
            return best;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Properties

BOOL SetPropW(HWND h, LPCWSTR name, HANDLE data)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !name)
        return FALSE;
    Log("SetPropW", h, {reinterpret_cast<LONG_PTR>(data)}, name);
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
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND h, LPCWSTR name)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w || !name)
        return nullptr;
    Log("RemovePropW", h, {}, name);
    auto it = w->props.find(name);
    if (it == w->props.end())
        return nullptr;
    HANDLE v = it->second;
    w->props.erase(it);
    return v;
}

// ---------------------------------------------------------------------------------------------
// Activation, focus, capture, cursor, keys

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
    s.focus = h;
    if (old && W(old))
        Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    if (h && W(h)) {
        HWND root = RootOf(h);
        if (s.active != root && IsTop(W(root)))
            Activate(root);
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
    return it != S().keys.end() && it->second ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int vk)
{
    return GetAsyncKeyState(vk);
}

// ---------------------------------------------------------------------------------------------
// Monitors

HMONITOR MonitorFromPoint(POINT pt, DWORD flags)
{
    Lock lock(S().mutex);
    auto& mons = MonitorList();
    size_t best = 0;
    int64_t bestDist = INT64_MAX;
    for (size_t i = 0; i < mons.size(); ++i) {
        int64_t d = Distance(mons[i].rcMonitor, pt);
        if (d == 0)
            return MonitorHandle(i);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    if (flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return MonitorHandle(PrimaryIndex());
    return MonitorHandle(best);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
    Lock lock(S().mutex);
    if (!rect)
        return nullptr;
    auto& mons = MonitorList();
    int64_t bestArea = 0;
    size_t best = SIZE_MAX;
    for (size_t i = 0; i < mons.size(); ++i) {
        RECT in;
        if (IntersectRect(&in, rect, &mons[i].rcMonitor)) {
            int64_t area = static_cast<int64_t>(Width(in)) * Height(in);
            if (area > bestArea) {
                bestArea = area;
                best = i;
            }
        }
    }
    if (best != SIZE_MAX)
        return MonitorHandle(best);
    if (flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return MonitorHandle(PrimaryIndex());
    // 64-bit: callers pass extreme rectangles (INT_MIN ... INT_MAX) too.
    POINT c{static_cast<LONG>((static_cast<int64_t>(rect->left) + rect->right) / 2),
            static_cast<LONG>((static_cast<int64_t>(rect->top) + rect->bottom) / 2)};
    return MonitorFromPoint(c, MONITOR_DEFAULTTONEAREST);
}

HMONITOR MonitorFromWindow(HWND h, DWORD flags)
{
    RECT r;
    if (!GetWindowRect(h, &r))
        return flags == MONITOR_DEFAULTTONULL ? nullptr
                                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (IsRectEmpty(&r)) {
        r.right = r.left + 1;
        r.bottom = r.top + 1;
    }
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info)
{
    Lock lock(S().mutex);
    const win::MonitorConfig* m = MonitorByHandle(monitor);
    if (!m || !info)
        return FALSE;
    info->rcMonitor = m->rcMonitor;
    info->rcWork = m->rcWork;
    info->dwFlags = m->primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* out, UINT)
{
    Lock lock(S().mutex);
    if (action == SPI_GETWORKAREA && out) {
        *static_cast<RECT*>(out) = PrimaryMonitor().rcWork;
        return TRUE;
    }
    return FALSE;
}

int GetSystemMetrics(int index)
{
    Lock lock(S().mutex);
    const RECT& r = PrimaryMonitor().rcMonitor;
    switch (index) {
    case SM_CXSCREEN:
        return Width(r);
    case SM_CYSCREEN:
        return Height(r);
    case SM_CMONITORS:
        return static_cast<int>(MonitorList().size());
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Hooks

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD)
{
    Lock lock(S().mutex);
    if (!proc)
        return nullptr;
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

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp)
{
    auto chain = S().hookChain;
    auto it = std::find_if(chain.begin(), chain.end(), [&](const Hook& x) { return x.handle == hook; });
    if (it == chain.end() || it + 1 == chain.end())
        return 0;
    return (it + 1)->proc(code, wp, lp);
}

// ---------------------------------------------------------------------------------------------
// Rectangles

BOOL PtInRect(const RECT* r, POINT p)
{
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom ? TRUE : FALSE;
}

BOOL IsRectEmpty(const RECT* r)
{
    return !r || r->right <= r->left || r->bottom <= r->top ? TRUE : FALSE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *out = RECT{};
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    if (IsRectEmpty(a))
        *out = *b;
    else if (IsRectEmpty(b))
        *out = *a;
    else
        *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    return !IsRectEmpty(out);
}

BOOL OffsetRect(RECT* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL SetRect(RECT* r, int left, int top, int right, int bottom)
{
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* r)
{
    return SetRect(r, 0, 0, 0, 0);
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && *a == *b ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Observation

namespace win {

const std::vector<CallRecord>& Calls()
{
    return S().calls;
}

std::vector<CallRecord> CallsOf(const std::string& function, HWND hwnd)
{
    Lock lock(S().mutex);
    std::vector<CallRecord> out;
    for (auto& c : S().calls)
        if (c.function == function && (!hwnd || c.hwnd == hwnd))
            out.push_back(c);
    return out;
}

void ClearCalls()
{
    Lock lock(S().mutex);
    S().calls.clear();
}

const std::vector<MessageRecord>& Messages()
{
    return S().messages;
}

void ClearMessages()
{
    Lock lock(S().mutex);
    S().messages.clear();
}

size_t PendingPostedCount()
{
    Lock lock(S().mutex);
    return S().pendingPosted;
}

void SetMonitors(const std::vector<MonitorConfig>& monitors)
{
    Lock lock(S().mutex);
    S().monitors = monitors.empty() ? DefaultMonitors() : monitors;
}

std::vector<MonitorConfig> Monitors()
{
    Lock lock(S().mutex);
    return MonitorList();
}

std::vector<HWND> ZOrder()
{
    Lock lock(S().mutex);
    return S().zorder;
}

std::vector<HWND> AllWindows()
{
    Lock lock(S().mutex);
    return S().creation;
}

size_t WindowCount()
{
    Lock lock(S().mutex);
    return S().windows.size();
}

std::u16string ClassName(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w ? w->cls : std::u16string();
}

std::u16string WindowText(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w ? w->text : std::u16string();
}

HWND Owner(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w ? w->owner : nullptr;
}

void SetKeyDown(int vk, bool down)
{
    Lock lock(S().mutex);
    S().keys[vk] = down;
}

void SetMessageExtraInfo(LPARAM value)
{
    Lock lock(S().mutex);
    S().extraInfo = value;
}

void ResetForTests()
{
    Lock lock(S().mutex);
    auto& s = S();
    while (!s.creation.empty())
        DestroyWindow(s.creation.front());
    s.hooks.clear();
    s.foreground = s.active = s.focus = s.capture = nullptr;
    s.cursor = POINT{};
    s.keys.clear();
    s.extraInfo = 0;
    s.monitors = DefaultMonitors();
    s.calls.clear();
    s.messages.clear();
}

} // namespace win
