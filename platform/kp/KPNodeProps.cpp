// CKPNode: properties of the controls, panels, menus and resources (the web
// elements' live in KPWebElement.cpp). Setters only store state (and re-lay out where size may change);
// none raises a change event.
#include "kp/KPNode.h"
#include "kp/KPWebElement.h"

#include "com/Bstr.h"
#include "core/Clock.h"
#include "win/WindowManager.h"

#include <algorithm>

namespace kp {

void CKPNode::SetOption(const char* name, LONG_PTR value)
{
    m_options[name] = value;
}

// Background, cursor, tooltip, alpha ----------------------------------------------------------------

STDMETHODIMP CKPNode::SetBackground(IKPElement* pResource)
{
    m_background = pResource;
    return S_OK;
}

STDMETHODIMP CKPNode::GetBackground(IKPElement** ppResource)
{
    if (!ppResource)
        return E_POINTER;
    *ppResource = m_background.Get();
    if (*ppResource)
        (*ppResource)->AddRef();
    return m_background ? S_OK : S_FALSE;
}

STDMETHODIMP CKPNode::SetCursor(BSTR bstrCursor)
{
    m_cursor = bstrCursor ? FromBstr(bstrCursor) : u"arrow";
    return S_OK;
}

STDMETHODIMP CKPNode::SetCursorByName(LPCWSTR pszCursor)
{
    m_cursor = pszCursor ? std::u16string(pszCursor) : u"arrow";
    return S_OK;
}

STDMETHODIMP CKPNode::SetToolTip(BSTR bstrTip)
{
    m_toolTip = FromBstr(bstrTip);
    return S_OK;
}

STDMETHODIMP CKPNode::SetAlpha(LONG nAlpha)
{
    m_alpha = std::clamp<LONG>(nAlpha, 0, 255);
    if (IsWindow() && m_hwnd)
        SetLayeredWindowAttributes(m_hwnd, 0, static_cast<BYTE>(m_alpha), 2);
    return S_OK;
}

STDMETHODIMP CKPNode::Invalidate(BOOL)
{
    RecordCall(this, "Invalidate");
    return S_OK;
}

STDMETHODIMP CKPNode::Refresh()
{
    RecordCall(this, "Refresh");
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetHostsNativeWindow(BOOL bHosts)
{
    m_hostsNative = bHosts;
    return S_OK;
}

// Framework switches.
STDMETHODIMP CKPNode::SetContainerOption(BOOL v)
{
    return SetOption("ContainerOption", v), S_OK;
}
STDMETHODIMP CKPNode::SetLayoutOption(BOOL v)
{
    return SetOption("LayoutOption", v), S_OK;
}
STDMETHODIMP CKPNode::SetIntOption(LONG v)
{
    return SetOption("IntOption", v), S_OK;
}
STDMETHODIMP CKPNode::SetIntOptionB(LONG v)
{
    return SetOption("IntOptionB", v), S_OK;
}
STDMETHODIMP CKPNode::SetFrameOption(BOOL v)
{
    return SetOption("FrameOption", v), S_OK;
}
STDMETHODIMP CKPNode::SetExtraOption(BOOL v)
{
    return SetOption("ExtraOption", v), S_OK;
}
STDMETHODIMP CKPNode::SetFrameFlag(LONG v)
{
    return SetOption("FrameFlag", v), S_OK;
}
STDMETHODIMP CKPNode::SetOption94(BOOL v)
{
    return SetOption("Option94", v), S_OK;
}
STDMETHODIMP CKPNode::SetOption143(BOOL v)
{
    return SetOption("Option143", v), S_OK;
}
STDMETHODIMP CKPNode::SetOption151(BOOL v)
{
    return SetOption("Option151", v), S_OK;
}
STDMETHODIMP CKPNode::SetOption182(BOOL v)
{
    return SetOption("Option182", v), S_OK;
}
STDMETHODIMP CKPNode::SetOption245(LONG a, LONG b)
{
    SetOption("Option245.a", a);
    SetOption("Option245.b", b);
    return S_OK;
}

// Tree of frames --------------------------------------------------------------------------------

STDMETHODIMP CKPNode::AddChild(IKPFrame* pChild, LONG nIndex)
{
    CKPNode* child = From(pChild);
    if (!child || child == this || child->IsWindow() || !IsFrame() || m_destroyed)
        return E_INVALIDARG;
    for (CKPNode* a = this; a; a = a->m_parent)
        if (a == child)
            return E_INVALIDARG;
    if (child->Web())
        if (HRESULT hr = child->Web()->TakeFailure(web::FailOp::AddChild); FAILED(hr))
            return hr;
    child->AttachTo(this, nIndex);
    return S_OK;
}

STDMETHODIMP CKPNode::RemoveChild(IKPFrame* pChild)
{
    CKPNode* child = From(pChild);
    if (!child || child->m_parent != this)
        return S_FALSE;
    if (child->Web())
        if (HRESULT hr = child->Web()->TakeFailure(web::FailOp::RemoveChild); FAILED(hr))
            return hr;
    child->DetachFromParent();
    return S_OK;
}

STDMETHODIMP CKPNode::GetChildCount(LONG* pnCount)
{
    return OutValue(pnCount, static_cast<LONG>(m_children.size()));
}

STDMETHODIMP CKPNode::GetChild(LONG nIndex, IKPFrame** ppChild)
{
    if (!ppChild)
        return E_POINTER;
    *ppChild = nullptr;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_children.size())
        return E_INVALIDARG;
    return m_children[nIndex]->Face()->QueryInterface(reinterpret_cast<IKPFrame**>(ppChild));
}

STDMETHODIMP CKPNode::GetParent(IKPFrame** ppParent)
{
    if (!ppParent)
        return E_POINTER;
    *ppParent = nullptr;
    if (!m_parent)
        return S_FALSE;
    return m_parent->Face()->QueryInterface(ppParent);
}

STDMETHODIMP CKPNode::GetRootFrame(IKPFrame** ppRoot)
{
    if (!ppRoot)
        return E_POINTER;
    *ppRoot = nullptr;
    return RootNode()->Face()->QueryInterface(ppRoot);
}

STDMETHODIMP CKPNode::GetPopupPart(IKPPopupPart** ppPart)
{
    if (!ppPart)
        return E_POINTER;
    *ppPart = nullptr; // no standard control of the stand-in pops up a part
    return S_FALSE;
}

STDMETHODIMP CKPNode::ActivateControl()
{
    if (CKPNode* w = WindowNode())
        w->m_focusElement = this;
    SetOption("Activated", 1);
    return S_OK;
}

// Menus ------------------------------------------------------------------------------------------------

STDMETHODIMP CKPNode::SetOption368(LONG v)
{
    return SetOption("Option368", v), S_OK;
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
    for (auto& c : m_children)
        h += c->m_separator ? 9 : 30;
    m_geo.position = POINT{x, y};
    m_geo.declared = SIZE{m_geo.hasWidth ? m_geo.declared.cx : 130, std::max<LONG>(h, 1)};
    m_geo.hasWidth = m_geo.hasHeight = true;
    Realise();
    ApplyWindowRectFromElement();
    ShowWindow(SW_SHOWNOACTIVATE);
    return S_OK;
}

STDMETHODIMP CKPNode::Dismiss()
{
    if (m_hwnd)
        ::ShowWindow(m_hwnd, SW_HIDE);
    return S_OK;
}

STDMETHODIMP CKPNode::SetIcon(BSTR bstrPath)
{
    m_icon = FromBstr(bstrPath);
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
    return SetOption("ItemFlag", nFlag), S_OK;
}

STDMETHODIMP CKPNode::SetSubMenu(IKPMenu* pSubMenu)
{
    m_subMenu = pSubMenu;
    return S_OK;
}

STDMETHODIMP CKPNode::SetSeparator(BOOL bSeparator)
{
    m_separator = bSeparator != FALSE;
    return S_OK;
}

// Images ---------------------------------------------------------------------------------

} // namespace kp
