// Window-manager stand-in: window longs, texts and class names, and how windows relate: parent, owner,
// children, the window list.
#include "win/WindowRelations.h"
#include "win/WindowState.h"

#include "core/Clock.h"

#include <algorithm>
#include <unistd.h>

using namespace win::wm;

LONG GetWindowLongW(HWND h, int index)
{
    // Cuts the value to 32 bits, so a pointer kept in GWL_USERDATA needs GetWindowLongPtrW.
    return static_cast<LONG>(GetWindowLongPtrW(h, index));
}

LONG SetWindowLongW(HWND h, int index, LONG value)
{
    // A handle must be widened without its sign. On a 64-bit build 0x80000010 would otherwise
    // become 0xFFFFFFFF80000010 and match no window.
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
        // Going through LONG extends the sign: a WS_POPUP style comes back negative, so cast it to
        // DWORD before comparing.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_HWNDPARENT:
        // A parent hides the owner here, whereas writing GWL_HWNDPARENT changes the owner.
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

// Reads the old value, announces a style change, applies it and announces it again. Both the LONG
// and the LONG_PTR form are logged as "SetWindowLongW". A result of 0 can mean an unknown window
// or an old value of 0.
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
        // The procedure may have destroyed the window while handling the message, so the earlier
        // pointer cannot be used.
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
        // Restacking happens just when the topmost bit flips on a top-level window; other extended
        // styles leave the order as it is.
        bool wasTop = w->exStyle & WS_EX_TOPMOST;
        w->exStyle = static_cast<DWORD>(value);
        if (wasTop != ((w->exStyle & WS_EX_TOPMOST) != 0) && IsTop(w))
            PlaceInZOrder(w, HWND_TOP);
        break;
    }
    case GWL_HWNDPARENT: {
        // The walk up from the new owner ends at a window without one. If A owns B, making B the
        // owner of A visits B, then A, which is h, so nothing changes. GetAncestor relies on this,
        // since a loop of owners would keep it from ending.
        HWND owner = reinterpret_cast<HWND>(value);
        // A window cannot own itself or be owned through a loop.
        for (HWND o = owner; o; o = W(o) ? W(o)->owner : nullptr)
            if (o == h)
                return old;
        // An unknown handle clears the owner instead of failing.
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
    // maxCount includes the terminator: a text of 10 characters with maxCount 5 copies 4, puts the
    // zero at buffer[4] and returns 4.
    int n = std::min<int>(static_cast<int>(w->text.size()), maxCount - 1);
    std::copy(w->text.begin(), w->text.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

int GetWindowTextLengthW(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    // Without the terminator, so a buffer for GetWindowTextW needs one more.
    return w ? static_cast<int>(w->text.size()) : 0;
}

BOOL SetWindowTextW(HWND h, LPCWSTR text)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    if (!w)
        return FALSE;
    // Written straight into the record without sending WM_SETTEXT, so the window procedure does
    // not see the change.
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
    // Cut as in GetWindowTextW: with maxCount 1 the buffer gets just the terminator and the result
    // is 0.
    int n = std::min<int>(static_cast<int>(w->cls.size()), maxCount - 1);
    std::copy(w->cls.begin(), w->cls.begin() + n, buffer);
    buffer[n] = 0;
    return n;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    Lock lock(S().mutex);
    // Searches the stacking list, so child windows are not found and the uppermost match wins. A
    // null argument matches anything; otherwise the whole string must be equal.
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
    // An owned window without WS_POPUP gives null here, although GWL_HWNDPARENT would return its
    // owner.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Null is returned on failure but also when the window had no parent before.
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
        // The style bits, the parent field and the stacking list must change together: a child has
        // WS_CHILD and no place among the top-level windows.
        w->style = (w->style | WS_CHILD) & ~WS_POPUP;
        z.erase(std::remove(z.begin(), z.end(), h), z.end());
    } else {
        // WS_POPUP is not given back, so a popup that was made a child returns as a plain
        // top-level window.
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
    // A child window is not in this list, so it is the end iterator and the next and previous
    // queries return null.
    auto it = std::find(z.begin(), z.end(), h);
    switch (cmd) {
    case GW_OWNER:
        return w->owner;
    case GW_CHILD:
        // Children have no stacking order of their own here: the one created first is returned.
        for (HWND c : S().creation)
            if (W(c)->parent == h)
                return c;
        return nullptr;
    case GW_HWNDFIRST:
        // The ends of the whole top-level list, whichever window was passed.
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
    // Null for a top-level window; its owner does not count as a parent.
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
    // Null asks for the uppermost top-level window; a handle asks for that window's first child.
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
    // Climbs through parents and not owners, so descendants at any depth count but the window
    // itself does not.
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
        // The callback runs on a copy and outside this lock, so it may create or destroy windows.
        // Those destroyed meanwhile are skipped, and new ones are not visited.
        list = S().zorder;
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lp))
            break;
    // TRUE even when the callback stopped the enumeration early.
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp)
{
    std::vector<HWND> list;
    {
        Lock lock(S().mutex);
        // IsChild makes this cover all descendants and not just direct children, in order of
        // creation.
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
    // Live windows share thread id 1; 0 means that the window does not exist.
    return ok ? 1 : 0;
}

HWND WindowFromPoint(POINT pt)
{
    // Runs before the lock is taken and the list is read, so window changes it makes count in the
    // hit test.
    core::RunBeforeIdle();
    Lock lock(S().mutex);
    for (HWND h : S().zorder) {
        RECT r;
        // Windows with WS_EX_TRANSPARENT are passed over, so the point falls through to the
        // top-level window beneath. The search among children does not test this style.
        if (IsWindowVisible(h) && !(W(h)->exStyle & WS_EX_TRANSPARENT) && GetWindowRect(h, &r) &&
            PtInRect(&r, pt)) {
            HWND best = h;
            // Goes down one level per hit until a pass finds no child under the point: from
            // top-level A through child B to grandchild C. Once best has moved to a child, its
            // siblings no longer match, so of two overlapping siblings the one created first wins.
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
