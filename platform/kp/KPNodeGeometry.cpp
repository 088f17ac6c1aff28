// CKPNode: the geometry operations of every element (size, position, margins,
// anchor, the rectangles it reads back after layout).
#include "kp/KPGeometry.h"
#include "kp/KPNode.h"

#include "com/Bstr.h"
#include "win/WindowManager.h"

namespace kp {

using namespace geometry;

namespace geometry {

// Turns anchor text into alignments, takes the geometry inputs of an element and reports its
// rectangles relative to parent, window and screen. Setters write m_geo and request a layout,
// while the rectangle getters first call EnsureLayout, which runs the pass from the root, and then
// convert m_geo.layout. Layout rectangles are relative to the parent and unscaled, so offsets are
// summed up to the window and DPI scaling comes afterwards. Window nodes differ: their position
// and size are also pushed to the native window.
void ParseAnchor(std::u16string_view a, unsigned char& h, unsigned char& v)
{
    struct Entry
    {
        std::u16string_view name;
        HAlign h;
        VAlign v;
    };
    // An edge after the comma stretches that axis: "TOPLEFT,RIGHT" is pinned left and right, so it
    // maps to HStretch with VTop. Matching is exact, so case, spaces and the order of the parts
    // matter.
    static constexpr Entry table[] = {
        {u"BOTTOMLEFT", HLeft, VBottom},
        {u"BOTTOMRIGHT", HRight, VBottom},
        {u"BOTTOMLEFT,RIGHT", HStretch, VBottom},
        {u"CENTER", HCenter, VCenter},
        {u"TOPCENTER", HCenter, VTop},
        {u"BOTTOMCENTER", HCenter, VBottom},
        {u"LEFTCENTER", HLeft, VCenter},
        {u"RIGHTCENTER", HRight, VCenter},
        {u"TOPCENTER,BOTTOM", HCenter, VStretch},
        {u"BOTTOMCENTER,TOP", HCenter, VStretch},
        {u"TOPCENTER,RIGHT", HStretch, VTop},
        {u"LEFTCENTER,RIGHT", HStretch, VCenter},
        {u"RIGHTCENTER,LEFT", HStretch, VCenter},
        {u"TOPLEFT", HLeft, VTop},
        {u"TOPRIGHT", HRight, VTop},
        {u"TOPLEFT,RIGHT", HStretch, VTop},
        {u"TOPLEFT,BOTTOM", HLeft, VStretch},
        {u"TOPRIGHT,BOTTOM", HRight, VStretch},
        {u"TOPLEFT,BOTTOMRIGHT", HStretch, VStretch},
    };
    // Set before the search so that empty or unknown text ends up as top left.
    h = HLeft;
    v = VTop;
    for (auto& e : table)
        if (a == e.name) {
            h = e.h;
            v = e.v;
            return;
        }
}

} // namespace geometry

RECT CKPNode::RectInWindowUnscaled()
{
    // A window is the origin of its own coordinates, so only its size is taken from the layout.
    if (IsWindow())
        return RECT{0, 0, W(m_geo.layout), H(m_geo.layout)};
    RECT r = m_geo.layout;
    // Adds each ancestor's offset and stops before the window, whose own position is not part of
    // window coordinates. An element at left 10 in a panel at left 20 gives 30.
    for (CKPNode* p = m_parent; p && !p->IsWindow(); p = p->m_parent)
        OffsetRect(&r, p->m_geo.layout.left, p->m_geo.layout.top);
    return r;
}

// Geometry setters -----------------------------------------------------------------------------

STDMETHODIMP CKPNode::SuspendLayout(BOOL bSuspend)
{
    RecordCall(this, "SuspendLayout", bSuspend);
    if (bSuspend) {
        // Calls nest: after two suspends, one resume leaves the depth at 1 and nothing is laid out
        // yet.
        ++m_suspendDepth;
    } else if (m_suspendDepth > 0) {
        // A resume without a matching suspend is ignored, so the depth cannot go negative.
        --m_suspendDepth;
        // Changes made while suspended are caught up here in one pass over the whole tree, and
        // only if something marked the root dirty.
        if (m_suspendDepth == 0 && RootNode()->m_layoutDirty && CanLayoutNow())
            RootNode()->RunLayout();
    }
    return S_OK;
}

STDMETHODIMP CKPNode::UpdateLayout(BOOL bForce)
{
    RecordCall(this, "UpdateLayout", bForce);
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::EnsureLayout()
{
    CKPNode* root = RootNode();
    // The second test covers a node that has not been through a pass although the root is clean.
    // Unlike GetSize, this does not ask CanLayoutNow first.
    if (root->m_layoutDirty || !m_geo.laidOut)
        root->RunLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetAutoWidth(BOOL bAuto)
{
    m_geo.autoWidth = bAuto;
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetAutoHeight(BOOL bAuto)
{
    m_geo.autoHeight = bAuto;
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetSize(LONG cx, LONG cy)
{
    // The same size again changes nothing to lay out (list items set theirs on every fill).
    if (!IsWindow() && m_geo.declared.cx == cx && m_geo.declared.cy == cy && m_geo.hasWidth == (cx >= 0) &&
        m_geo.hasHeight == (cy >= 0))
        return S_OK;
    // Stored before ApplyWindowRectFromElement, which takes no arguments and has to find the new
    // size in the node.
    m_geo.declared = SIZE{cx, cy};
    m_geo.hasWidth = cx >= 0;
    m_geo.hasHeight = cy >= 0;
    // Windows skip the early return above, so repeating the same size applies the rectangle again.
    if (IsWindow())
        ApplyWindowRectFromElement();
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetSize(SIZE* pSize)
{
    if (!pSize)
        return E_POINTER;
    CKPNode* root = RootNode();
    // If layout cannot run now, the code goes on with what it has, so the result may be from the
    // previous pass.
    if (root->m_layoutDirty && CanLayoutNow())
        root->RunLayout();
    if (m_geo.laidOut)
        *pSize = SIZE{W(m_geo.layout), H(m_geo.layout)};
    else if (m_geo.hasWidth && m_geo.hasHeight)
        *pSize = m_geo.declared;
    else {
        // Before the first layout, each undeclared side falls back to the natural size: a declared
        // width of 120 with a natural size of 80 by 16 gives 120 by 16.
        SIZE n = NaturalSize(-1, -1);
        *pSize = SIZE{m_geo.hasWidth ? m_geo.declared.cx : n.cx, m_geo.hasHeight ? m_geo.declared.cy : n.cy};
    }
    return S_OK;
}

STDMETHODIMP CKPNode::SetPosition(LONG x, LONG y)
{
    if (!IsWindow() && m_geo.position.x == x && m_geo.position.y == y)
        return S_OK;
    m_geo.position = POINT{x, y};
    // Moving a window does not rearrange its contents, so no layout is requested; any other node
    // needs one to be placed again.
    if (IsWindow())
        ApplyWindowRectFromElement();
    else
        RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetPosition(POINT* pPos)
{
    return OutValue(pPos, m_geo.position);
}

STDMETHODIMP CKPNode::SetMaxSize(LONG cx, LONG cy)
{
    m_geo.maxSize = SIZE{cx, cy};
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetMaxSize(SIZE* pSize)
{
    return OutValue(pSize, m_geo.maxSize);
}

STDMETHODIMP CKPNode::SetMinSize(LONG cx, LONG cy)
{
    m_geo.minSize = SIZE{cx, cy};
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetMinSize(SIZE* pSize)
{
    return OutValue(pSize, m_geo.minSize);
}

STDMETHODIMP CKPNode::SetMargin(LONG left, LONG top, LONG right, LONG bottom)
{
    const RECT& m = m_geo.margin;
    // Setting the same margins again returns early, which spares a layout request.
    if (m.left == left && m.top == top && m.right == right && m.bottom == bottom)
        return S_OK;
    m_geo.margin = RECT{left, top, right, bottom};
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetMargin(RECT* pMargin)
{
    return OutValue(pMargin, m_geo.margin);
}

STDMETHODIMP CKPNode::SetPadding(LONG left, LONG top, LONG right, LONG bottom)
{
    m_geo.padding = RECT{left, top, right, bottom};
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetPadding(RECT* pPadding)
{
    return OutValue(pPadding, m_geo.padding);
}

STDMETHODIMP CKPNode::SetAnchor(BSTR bstrAnchor)
{
    // The text is kept as given, so GetAnchor returns even a name ParseAnchor did not recognise.
    // Layout can use the two parsed values without reading the text again.
    m_geo.anchor = std::u16string(BstrView(bstrAnchor));
    ParseAnchor(m_geo.anchor, m_geo.hAlign, m_geo.vAlign);
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetAnchor(BSTR* pbstrAnchor)
{
    return OutValue(pbstrAnchor, SysAllocStringView(m_geo.anchor));
}

STDMETHODIMP CKPNode::CalcSize(LONG cx, LONG cy, SIZE* pSize)
{
    return OutValue(pSize, NaturalSize(cx, cy));
}

STDMETHODIMP CKPNode::GetLayoutRect(RECT* pRect)
{
    if (!pRect)
        return E_POINTER;
    EnsureLayout();
    *pRect = m_geo.layout;
    return S_OK;
}

STDMETHODIMP CKPNode::GetRectInWindowUnscaled(RECT* pRect)
{
    if (!pRect)
        return E_POINTER;
    EnsureLayout();
    *pRect = RectInWindowUnscaled();
    return S_OK;
}

STDMETHODIMP CKPNode::GetRectInHwndUnscaled(RECT* pRect)
{
    return GetRectInWindowUnscaled(pRect);
}

STDMETHODIMP CKPNode::GetRectInWindow(RECT* pRect)
{
    HRESULT hr = GetRectInWindowUnscaled(pRect);
    // Scaling only on success matters because a failed call may mean pRect is null.
    if (SUCCEEDED(hr))
        Util::KP::DPI::ScaleRECT(pRect);
    return hr;
}

STDMETHODIMP CKPNode::GetScreenRectUnscaled(RECT* pRect)
{
    if (!pRect)
        return E_POINTER;
    EnsureLayout();
    RECT r = RectInWindowUnscaled();
    CKPNode* w = WindowNode();
    if (w) {
        RECT wr{};
        if (w->m_window.hwnd && GetWindowRect(w->m_window.hwnd, &wr)) {
            // GetWindowRect works in pixels while r is unscaled, so the window's rectangle is
            // converted before the two are added. At a scale of 1.5, a window at 300 becomes 200,
            // and an element at 10 inside it lands at 210.
            Util::KP::DPI::UnscaleRECT(&wr);
            OffsetRect(&r, wr.left, wr.top);
        } else {
            // Without a native window rectangle, the position stored on the window node stands in;
            // it is already unscaled.
            OffsetRect(&r, w->m_geo.position.x, w->m_geo.position.y);
        }
    } else {
        CKPNode* root = RootNode();
        if (root != this)
            OffsetRect(&r, root->m_geo.layout.left, root->m_geo.layout.top);
    }
    *pRect = r;
    return S_OK;
}

STDMETHODIMP CKPNode::GetScreenRect(RECT* pRect)
{
    if (!pRect)
        return E_POINTER;
    EnsureLayout();
    RECT r = RectInWindowUnscaled();
    // Must come before the window offset is added, since that offset is already in pixels and
    // would otherwise be scaled twice. At 1.5, an element at 10 in a window at 300 gives 15 + 300
    // = 315.
    Util::KP::DPI::ScaleRECT(&r);
    CKPNode* w = WindowNode();
    RECT wr{};
    if (w && w->m_window.hwnd && GetWindowRect(w->m_window.hwnd, &wr))
        OffsetRect(&r, wr.left, wr.top);
    else if (w)
        OffsetRect(&r, Util::KP::DPI::ScaleX(w->m_geo.position.x),
                   Util::KP::DPI::ScaleX(w->m_geo.position.y));
    *pRect = r;
    return S_OK;
}

STDMETHODIMP CKPNode::SetBounds(const RECT* pRect)
{
    if (!pRect)
        return E_POINTER;
    // A rectangle of {10, 20, 110, 50} becomes position (10, 20) and size 100 by 30.
    m_geo.position = POINT{pRect->left, pRect->top};
    m_geo.declared = SIZE{W(*pRect), H(*pRect)};
    // Both sides count as declared whatever their sign, unlike in SetSize, where a negative value
    // leaves a side open.
    m_geo.hasWidth = m_geo.hasHeight = true;
    if (IsWindow())
        ApplyWindowRectFromElement();
    RequestLayout();
    return S_OK;
}

} // namespace kp
