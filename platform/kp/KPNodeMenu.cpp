// CKPNode: menus (a pop-up window element sized to its items), their items and
// list controls.
#include "kp/KPNode.h"

#include "win/WindowManager.h"

#include <algorithm>

namespace kp {

// Builds a pop-up menu out of ordinary nodes. CreateItem makes a detached item, AddItem makes it a
// child of the menu, and TrackPopupMenu adds up the children's heights and shows the menu's native
// window at the given point. Dismiss only hides that window, so the next opening reuses it. The
// item setters just store state or named options.
STDMETHODIMP CKPNode::SetOption368(LONG v)
{
    return SetOption("Option368", v);
}

STDMETHODIMP CKPNode::SetMenuOption(LONG nIndex, BOOL bValue)
{
    SetOption(("MenuOption" + std::to_string(nIndex)).c_str(), bValue);
    return S_OK;
}

STDMETHODIMP CKPNode::CreateItem(IKPMenuItem** ppItem)
{
    if (!ppItem)
        return E_POINTER;
    *ppItem = nullptr;
    if (m_kind != Kind::MenuEx)
        return E_NOTIMPL;
    auto item = Create(Kind::MenuItem);
    return item->QueryInterface(ppItem);
}

STDMETHODIMP CKPNode::AddItem(IKPMenuItem* pItem)
{
    CKPNode* item = From(pItem);
    if (!item || item->m_kind != Kind::MenuItem)
        return E_INVALIDARG;
    item->AttachTo(this, -1);
    return S_OK;
}

// Separators are children too, so they count as items.
STDMETHODIMP CKPNode::GetItemCount(LONG* pnCount)
{
    return OutValue(pnCount, static_cast<LONG>(m_children.size()));
}

STDMETHODIMP CKPNode::SetWidth(LONG cx)
{
    m_geo.declared.cx = cx;
    m_geo.hasWidth = true;
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::TrackPopupMenu(UINT nFlags, LONG x, LONG y)
{
    if (m_kind != Kind::MenuEx)
        return E_NOTIMPL;
    RecordCall(this, "TrackPopupMenu", static_cast<LONG_PTR>(nFlags));
    // The menu's native pop-up opens at the point, sized to its items.
    LONG h = 0;
    // Three plain items and one separator give 3 * 30 + 9 = 99.
    for (auto& c : m_children)
        h += c->m_menu.separator ? 9 : 30;
    m_geo.position = POINT{x, y};
    // A width from SetWidth wins over the default 130. An empty menu sums to 0 and is raised to 1,
    // so the window never gets a zero height.
    m_geo.declared = SIZE{m_geo.hasWidth ? m_geo.declared.cx : 130, std::max<LONG>(h, 1)};
    m_geo.hasWidth = m_geo.hasHeight = true;
    // Realise uses the geometry only when it creates the window; a menu opened before is moved and
    // resized by the call after it.
    Realise();
    ApplyWindowRectFromElement();
    ShowWindow(SW_SHOWNOACTIVATE);
    return S_OK;
}

STDMETHODIMP CKPNode::Dismiss()
{
    if (m_window.hwnd)
        ::ShowWindow(m_window.hwnd, SW_HIDE);
    return S_OK;
}

STDMETHODIMP CKPNode::SetIcon(BSTR bstrPath)
{
    m_menu.icon = FromBstr(bstrPath);
    return S_OK;
}

STDMETHODIMP CKPNode::SetIconBox(LONG cx, LONG cy)
{
    SetOption("IconBox.cx", cx);
    SetOption("IconBox.cy", cy);
    return S_OK;
}

STDMETHODIMP CKPNode::SetItemFlag(LONG nFlag)
{
    return SetOption("ItemFlag", nFlag);
}

STDMETHODIMP CKPNode::SetSubMenu(IKPMenu* pSubMenu)
{
    m_menu.subMenu = pSubMenu;
    return S_OK;
}

STDMETHODIMP CKPNode::SetSeparator(BOOL bSeparator)
{
    m_menu.separator = bSeparator != FALSE;
    return S_OK;
}

} // namespace kp
