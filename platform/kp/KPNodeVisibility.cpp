// CKPNode: hidden, shown and enabled, for elements and window elements alike.
#include "kp/KPNode.h"

#include "win/WindowManager.h"

namespace kp {

// Manages the hidden and enabled flags and answers whether a node can be seen. A window element's
// visibility goes through its native window; any other element keeps a flag, sends itself a
// message on a change and has its parent laid out again.
STDMETHODIMP CKPNode::SetHidden(BOOL bHidden)
{
    // Reduced to TRUE or FALSE so that the comparison below works: 2 and 1 both mean hidden.
    bHidden = bHidden ? TRUE : FALSE;
    if (IsWindow())
        return ShowWindow(bHidden ? SW_HIDE : SW_SHOWNOACTIVATE);
    if (m_hidden == bHidden)
        return S_OK;
    m_hidden = bHidden;
    tagBaseArg a;
    a.uMsg = KPMsg_VisibleChanged;
    msg::SetWord(&a, 1, bHidden);
    Deliver(&a, nullptr);
    if (m_parent)
        m_parent->RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetHidden(BOOL* pbHidden)
{
    if (!pbHidden)
        return E_POINTER;
    if (IsWindow())
        *pbHidden = m_window.hwnd ? (::IsWindowVisible(m_window.hwnd) ? FALSE : TRUE) : m_hidden;
    else
        *pbHidden = m_hidden;
    return S_OK;
}

// Walks up until the first window, whose native visibility decides. A hidden node on the way, or
// no window at all, gives false.
bool CKPNode::ShownInTree() const
{
    for (const CKPNode* n = this; n; n = n->m_parent) {
        if (n->IsWindow())
            return n->m_window.hwnd && ::IsWindowVisible(n->m_window.hwnd);
        if (n->m_hidden)
            return false;
    }
    return false;
}

STDMETHODIMP CKPNode::GetVisible(BOOL* pbVisible)
{
    if (!pbVisible)
        return E_POINTER;
    if (IsWindow()) {
        *pbVisible = m_window.hwnd && ::IsWindowVisible(m_window.hwnd) ? TRUE : FALSE;
        return S_OK;
    }
    // Only this node's own flag and the window count here. For a shown label in a hidden panel of
    // a visible window this gives TRUE, while GetActualVisible gives FALSE.
    CKPNode* w = WindowNode();
    *pbVisible = !m_hidden && w && w->m_window.hwnd && ::IsWindowVisible(w->m_window.hwnd) ? TRUE : FALSE;
    return S_OK;
}

STDMETHODIMP CKPNode::GetActualVisible(BOOL* pbVisible)
{
    return OutValue(pbVisible, ShownInTree() ? TRUE : FALSE);
}

STDMETHODIMP CKPNode::OnBeforeHide()
{
    RecordCall(this, "OnBeforeHide");
    return S_OK;
}

STDMETHODIMP CKPNode::SetEnabled(BOOL bEnabled)
{
    bEnabled = bEnabled ? TRUE : FALSE;
    if (m_enabled == bEnabled)
        return S_OK;
    m_enabled = bEnabled;
    if (IsWindow() && m_window.hwnd)
        EnableWindow(m_window.hwnd, bEnabled);
    // A disabled element must not stay pressed or keep receiving keys. A window element that is
    // its own focus is left alone.
    if (!bEnabled) {
        m_pressed = false;
        if (CKPNode* w = WindowNode(); w && w->m_window.focusElement == this && w != this)
            w->m_window.focusElement = nullptr;
    }
    tagBaseArg a;
    a.uMsg = KPMsg_EnabledChanged;
    msg::SetWord(&a, 1, bEnabled);
    Deliver(&a, nullptr);
    return S_OK;
}

STDMETHODIMP CKPNode::GetEnabled(BOOL* pbEnabled)
{
    return OutValue(pbEnabled, m_enabled);
}
} // namespace kp
