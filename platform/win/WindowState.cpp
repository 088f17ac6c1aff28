// The window manager's records and shared steps: see WindowState.h.
#include "win/WindowState.h"

#include "log/Recording.h"

#include <algorithm>

namespace win::wm {

State& S()
{
    static State* s = new State; // never destroyed: windows may outlive static destructors
    return *s;
}

// The fallback is one primary 1920x1080 screen whose work area stops 40 pixels above the bottom
// edge.
std::vector<win::MonitorConfig> DefaultMonitors()
{
    win::MonitorConfig m;
    m.rcMonitor = RECT{0, 0, 1920, 1080};
    m.rcWork = RECT{0, 0, 1920, 1040};
    m.primary = true;
    return {m};
}

// Refills an empty list on each call, so callers can index element 0 without a check of their own.
std::vector<win::MonitorConfig>& MonitorList()
{
    auto& s = S();
    if (s.monitors.empty())
        s.monitors = DefaultMonitors();
    return s.monitors;
}

// The pointer belongs to S().windows and dies with its record. After sending a message, look the
// handle up again before using an earlier pointer, because a window procedure may destroy the
// window.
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

void Log(const char* fn, HWND h, std::vector<LONG_PTR> args, std::u16string text)
{
    // A long-running host must not grow the logs without end.
    auto& calls = S().calls;
    // At 200000 entries the older half goes in one erase, so the cost is paid once per 100000
    // calls. The message log that Deliver fills is trimmed here too.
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

// The subtraction is done in 64 bits: left -2147483648 and right 2147483647 give 4294967295, which
// Clamp32 turns into 2147483647 instead of a wrapped negative width.
LONG Width(const RECT& r)
{
    return Clamp32(static_cast<int64_t>(r.right) - r.left);
}

LONG Height(const RECT& r)
{
    return Clamp32(static_cast<int64_t>(r.bottom) - r.top);
}

// A negative cx or cy counts as 0, so right and bottom never fall before x and y.
RECT Span(int x, int y, int cx, int cy)
{
    return RECT{x, y, Clamp32(static_cast<int64_t>(x) + std::max(cx, 0)),
                Clamp32(static_cast<int64_t>(y) + std::max(cy, 0))};
}

LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp, bool posted)
{
    WNDPROC proc = nullptr;
    {
        // This lock covers the lookup and the log entry only. The procedure is copied out and
        // called after the scope ends, so this function holds no lock of its own while window code
        // runs.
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

LRESULT Send(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return Deliver(h, msg, wp, lp, false);
}

// Keeps the low 16 bits of each half, so negative coordinates survive as 16-bit values:
// MakeLong(-8, 20) gives 0x0014FFF8.
LPARAM MakeLong(LONG lo, LONG hi)
{
    uint32_t v = (static_cast<uint32_t>(lo) & 0xFFFFu) | ((static_cast<uint32_t>(hi) & 0xFFFFu) << 16);
    return static_cast<LPARAM>(v);
}

namespace {

// Follows the whole owner chain, so a window owned through another owned window counts too; the
// window itself is not tested.
bool OwnedBy(const Window* w, HWND owner)
{
    // Bounded by the window count, whatever the owner links hold.
    size_t steps = S().windows.size();
    for (HWND o = w->owner; o && steps--; o = W(o) ? W(o)->owner : nullptr)
        if (o == owner)
            return true;
    return false;
}

// A window owned by a top-most window stays in the top-most band, above its owner.
bool InTopmostBand(HWND h)
{
    size_t steps = S().windows.size();
    for (Window* w = W(h); w && steps--; w = w->owner ? W(w->owner) : nullptr)
        if (w->exStyle & WS_EX_TOPMOST)
            return true;
    return false;
}

} // namespace

// Removes the window and those it owns, picks a position in what is left, then puts them back
// together. With [B, C, A], B owned by C and C placed after A, the list shrinks to [A], grows to
// [A, C] and ends as [A, B, C].
void PlaceInZOrder(Window* w, HWND after, bool ownerOrder)
{
    auto& z = S().zorder;
    z.erase(std::remove(z.begin(), z.end(), w->h), z.end());
    // The windows it owns move with it, in their own order, just above it.
    std::vector<HWND> owned;
    if (ownerOrder)
        for (HWND o : z)
            if (W(o) && OwnedBy(W(o), w->h))
                owned.push_back(o);
    for (HWND o : owned)
        z.erase(std::remove(z.begin(), z.end(), o), z.end());
    bool topmost = InTopmostBand(w->h);
    auto bandEnd = [&]() {
        return std::find_if(z.begin(), z.end(), [](HWND o) { return !InTopmostBand(o); });
    };
    auto at = z.end();
    // The special handles only choose a position here; the band comes from WS_EX_TOPMOST on the
    // window or its owners, so that style must be set beforehand. A handle without a window record
    // is treated like a request for the top.
    if (after == HWND_BOTTOM) {
        at = z.end();
    } else if (after && after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST && W(after)) {
        auto it = std::find(z.begin(), z.end(), after);
        at = it == z.end() ? z.end() : it + 1;
    } else {
        // Top of the window's band.
        at = topmost ? z.begin() : bandEnd();
    }
    // An owned window never goes below its owner: it stops just above it.
    if (ownerOrder && w->owner) {
        // Placing a window owned by O at the bottom of [O, X] first gives the end; O lies before
        // that, so the position becomes O's own and the result is [window, O, X].
        auto owner = std::find(z.begin(), z.end(), w->owner);
        if (owner != z.end() && owner < at)
            at = owner;
    }
    at = z.insert(at, w->h);
    z.insert(at, owned.begin(), owned.end());
    // Keep the top-most band above the others.
    std::stable_partition(z.begin(), z.end(), [](HWND o) { return InTopmostBand(o); });
}

// Climbs parent links only, not owners, and gives null when the handle or a parent on the way has
// no record.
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
    // The new state is stored before any message goes out, so a procedure that asks during
    // WM_ACTIVATE sees it, and a nested call for the same window returns at once.
    s.active = h;
    s.foreground = h;
    if (old && W(old))
        Send(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(h)));
    if (h && W(h)) {
        Send(h, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(old)));
        // Read after WM_ACTIVATE, so focus that the procedure gave to the window or one of its
        // children is kept.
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
    // Cleared before Activate runs, which then finds no old window and does not send the leaving
    // one a second WA_INACTIVE.
    s.active = nullptr;
    s.foreground = nullptr;
    if (w)
        Send(gone, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(next)));
    if (next)
        Activate(next);
}

// The rectangle is stored first, then position, move and size messages follow in that order, the
// last two only if that part changed. Any of them may destroy the window, hence the lookups by
// handle before w is used again.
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
    // Sent after the style bit changes, so the procedure already sees the new visibility.
    Send(w->h, WM_SHOWWINDOW, visible ? 1 : 0, 0);
}

// Handles are 0x7000 plus the list index, so 0x7001 is the second monitor. Values outside the
// current list give null.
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

// Without a monitor marked primary the first one serves, which exists because MonitorList is never
// empty.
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

// Horizontal plus vertical steps to the nearest pixel inside, 0 when the point is within. Right
// and bottom are exclusive: for {0, 0, 1920, 1040}, the point (1930, -5) gives 11 + 5 = 16.
int64_t Distance(const RECT& r, POINT p)
{
    int64_t x = p.x, y = p.y;
    int64_t dx = x < r.left ? r.left - x : (x >= r.right ? x - r.right + 1 : 0);
    int64_t dy = y < r.top ? r.top - y : (y >= r.bottom ? y - r.bottom + 1 : 0);
    return dx + dy;
}

} // namespace win::wm
