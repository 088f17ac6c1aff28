// CKPNode: what every element has (background, cursor, tip, alpha, the framework
// switches), the frame tree's operations and control activation; each kind's own
// properties are in its KPNode<Part>.cpp. Setters only store state (and re-lay
// out where size may change); none raises a change event.
#include "kp/KPNode.h"
#include "kp/KPWebElement.h"

#include "com/Bstr.h"
#include "core/Clock.h"
#include "win/WindowManager.h"

#include <algorithm>

namespace kp {

// Holds the state and tree operations shared by every kind of node. Switches end up as named
// values in m_options, while background, cursor, tip and alpha have their own fields. The tree
// methods check a request first and leave the linking to AttachTo and DetachFromParent.
// ActivateControl records the focused element in the enclosing window node, which is where native
// key messages look for their target.
HRESULT CKPNode::SetOption(const char* name, LONG_PTR value)
{
    m_options[name] = value;
    return S_OK;
}

// Stores a switch of several values under one key per value: SetOption245(3, 7) sets "Option245.a"
// to 3 and "Option245.b" to 7.
HRESULT CKPNode::SetOptionParts(const char* name, std::initializer_list<LONG_PTR> values)
{
    char part = 'a';
    for (LONG_PTR v : values)
        m_options[std::string(name) + '.' + part++] = v;
    return S_OK;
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
    // The caller gets a reference of its own and must release it. With no background the result is
    // null and S_FALSE.
    if (*ppResource)
        (*ppResource)->AddRef();
    return m_background ? S_OK : S_FALSE;
}

STDMETHODIMP CKPNode::SetCursor(BSTR bstrCursor)
{
    // Null selects the arrow, so m_cursor is not left at its former value.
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
    // Clamped before it is narrowed to a byte below: 300 becomes 255, where a bare cast would wrap
    // it to 44.
    m_alpha = std::clamp<LONG>(nAlpha, 0, 255);
    if (IsWindow() && m_window.hwnd)
        SetLayeredWindowAttributes(m_window.hwnd, 0, static_cast<BYTE>(m_alpha), 2);
    return S_OK;
}

STDMETHODIMP CKPNode::Invalidate(BOOL)
{
    // Nothing is drawn here; the call is only recorded. Refresh also requests a layout.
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
    return SetOption("ContainerOption", v);
}
STDMETHODIMP CKPNode::SetLayoutOption(BOOL v)
{
    return SetOption("LayoutOption", v);
}
STDMETHODIMP CKPNode::SetIntOption(LONG v)
{
    return SetOption("IntOption", v);
}
STDMETHODIMP CKPNode::SetIntOptionB(LONG v)
{
    return SetOption("IntOptionB", v);
}
STDMETHODIMP CKPNode::SetFrameOption(BOOL v)
{
    return SetOption("FrameOption", v);
}
STDMETHODIMP CKPNode::SetExtraOption(BOOL v)
{
    return SetOption("ExtraOption", v);
}
STDMETHODIMP CKPNode::SetFrameFlag(LONG v)
{
    return SetOption("FrameFlag", v);
}
STDMETHODIMP CKPNode::SetOption94(BOOL v)
{
    return SetOption("Option94", v);
}
STDMETHODIMP CKPNode::SetOption143(BOOL v)
{
    return SetOption("Option143", v);
}
STDMETHODIMP CKPNode::SetOption151(BOOL v)
{
    return SetOption("Option151", v);
}
STDMETHODIMP CKPNode::SetOption182(BOOL v)
{
    return SetOption("Option182", v);
}
STDMETHODIMP CKPNode::SetOption245(LONG a, LONG b)
{
    return SetOptionParts("Option245", {a, b});
}

// Tree of frames --------------------------------------------------------------------------------

STDMETHODIMP CKPNode::AddChild(IKPFrame* pChild, LONG nIndex)
{
    CKPNode* child = From(pChild);
    // A window element can't be a child, and neither a non-frame nor a destroyed node can be a
    // parent.
    if (!child || child == this || child->IsWindow() || !IsFrame() || m_destroyed)
        return E_INVALIDARG;
    // Refuses a child that is an ancestor of this node. If A holds B, B.AddChild(A) walks from B
    // to A and stops; linking them would make a ring, and the walks up m_parent would never end.
    for (CKPNode* a = this; a; a = a->m_parent)
        if (a == child)
            return E_INVALIDARG;
    // A web element can have a failure waiting for this operation. It is taken before the attach,
    // so a failed call leaves the tree as it was.
    if (child->Web())
        if (HRESULT hr = child->Web()->TakeFailure(web::FailOp::AddChild); FAILED(hr))
            return hr;
    child->AttachTo(this, nIndex);
    return S_OK;
}

STDMETHODIMP CKPNode::RemoveChild(IKPFrame* pChild)
{
    CKPNode* child = From(pChild);
    // Removing a node that isn't a direct child changes nothing and still counts as success under
    // SUCCEEDED.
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
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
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
    // Outside a window there is no focus to take, and only the option below is set.
    if (CKPNode* w = WindowNode())
        w->m_window.focusElement = this;
    SetOption("Activated", 1);
    return S_OK;
}

} // namespace kp
