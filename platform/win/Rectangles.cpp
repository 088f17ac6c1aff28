// Window-manager stand-in: rectangle and point helpers.
#include "win/Rectangles.h"
#include "win/WindowState.h"

#include <algorithm>

using namespace win::wm;

BOOL PtInRect(const RECT* r, POINT p)
{
    // The right and bottom edges lie outside, so a point at x == right belongs to the neighbour
    // that starts there.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom ? TRUE : FALSE;
}

BOOL IsRectEmpty(const RECT* r)
{
    // Null and inverted rectangles count as empty too.
    return !r || r->right <= r->left || r->bottom <= r->top ? TRUE : FALSE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b)
{
    if (!out || !a || !b)
        return FALSE;
    // Built in a local first, so out may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch end here: 0..10 and 10..20 give left 10, right 10.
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
    // An empty input must not stretch the result; with both empty, out gets b and the answer is
    // FALSE.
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
    // Negative values shrink and may invert: 0..10 with dx -6 becomes 6..4, which IsRectEmpty
    // reports as empty.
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
    // Two null pointers are not equal.
    return a && b && *a == *b ? TRUE : FALSE;
}
