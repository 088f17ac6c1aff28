// CKPNode: the stack and dock panels (IKPStackPanel, IKPDockPanel).
#include "kp/KPNode.h"

namespace kp {

// Keeps the arrangement settings of stack and dock panels and asks for a new layout after a
// change. Orientation and spacing belong to the panel, while a dock side is stored in the child's
// own geometry. The methods that take a child accept only a direct child of this panel.
STDMETHODIMP CKPNode::SetOrientation(LONG nOrientation)
{
    m_panel.orientation = nOrientation ? 1 : 0;
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetOrientation(LONG* pnOrientation)
{
    return OutValue(pnOrientation, m_panel.orientation);
}

STDMETHODIMP CKPNode::SetChildOrder(IKPFrame* pChild, LONG nIndex)
{
    CKPNode* child = From(pChild);
    if (!child || child->m_parent != this)
        return E_INVALIDARG;
    // Attaching a child again to the parent it already has is how it moves to another index.
    child->AttachTo(this, nIndex);
    return S_OK;
}

STDMETHODIMP CKPNode::SetSpacing(LONG nSpacing)
{
    m_panel.spacing = nSpacing;
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetDock(IKPFrame* pChild, LONG nSide)
{
    CKPNode* child = From(pChild);
    if (!child || child->m_parent != this)
        return E_INVALIDARG;
    child->m_geo.dock = nSide;
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetDock(IKPFrame* pChild, LONG* pnSide)
{
    CKPNode* child = From(pChild);
    if (!pnSide)
        return E_POINTER;
    // On this failure *pnSide is left unwritten.
    if (!child || child->m_parent != this)
        return E_INVALIDARG;
    *pnSide = child->m_geo.dock;
    return S_OK;
}

} // namespace kp
