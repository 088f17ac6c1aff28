// CKPNode: the font resource kind (IKPFont).
#include "kp/KPNode.h"

namespace kp {

// Stores the size, weight and face name of a font resource in m_fontRes and hands them back
// unchanged. Values are not range checked, and these three setters request no layout, so text
// already measured is not measured again by the call itself. The single double argument keeps this
// SetSize apart from the element's SetSize(LONG, LONG).
STDMETHODIMP CKPNode::SetSize(double dPoints)
{
    m_fontRes.size = dPoints;
    return S_OK;
}

STDMETHODIMP CKPNode::GetSize(double* pdPoints)
{
    return OutValue(pdPoints, m_fontRes.size);
}

STDMETHODIMP CKPNode::SetWeight(LONG nWeight)
{
    m_fontRes.weight = nWeight;
    return S_OK;
}

STDMETHODIMP CKPNode::GetWeight(LONG* pnWeight)
{
    return OutValue(pnWeight, m_fontRes.weight);
}

STDMETHODIMP CKPNode::SetFaceName(BSTR bstrFace)
{
    m_fontRes.faceName = FromBstr(bstrFace);
    return S_OK;
}

STDMETHODIMP CKPNode::GetFaceName(BSTR* pbstrFace)
{
    return OutBstr(m_fontRes.faceName, pbstrFace);
}

STDMETHODIMP CKPNode::SetFontOption(LONG v)
{
    // Kept through the node's general option store under this name, not in m_fontRes.
    return SetOption("FontOption", v);
}

STDMETHODIMP CKPNode::SetOption67(BOOL v)
{
    return SetOption("Option67", v);
}

} // namespace kp
