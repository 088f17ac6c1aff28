// CKPNode: the colour resource kind (IKPColor); Draw also paints an image resource.
#include "kp/KPNode.h"

#include "com/Bstr.h"

namespace kp {

// Stores the colour and shape values of a colour resource and paints colour or image resources
// onto a canvas supplied by the caller. The colour and shape setters only write m_colorRes,
// without requesting a layout; Draw reads the colour from there when it is next called.
STDMETHODIMP CKPNode::SetColor(DWORD argb)
{
    m_colorRes.argb = argb;
    return S_OK;
}

STDMETHODIMP CKPNode::GetColor(DWORD* pArgb)
{
    return OutValue(pArgb, m_colorRes.argb);
}

STDMETHODIMP CKPNode::SetShapeWidth(LONG cx)
{
    m_colorRes.shapeWidth = cx;
    return S_OK;
}

STDMETHODIMP CKPNode::SetShapeHeight(LONG cy)
{
    m_colorRes.shapeHeight = cy;
    return S_OK;
}

STDMETHODIMP CKPNode::SetShapeStyle(LONG nStyle)
{
    m_colorRes.shapeStyle = nStyle;
    return S_OK;
}

STDMETHODIMP CKPNode::SetOption68(BOOL v)
{
    return SetOption("Option68", v);
}

STDMETHODIMP CKPNode::Draw(IKPCanvas* pCanvas, const RECT* pRect)
{
    // Checked before the kind, so a null argument gives E_POINTER even on a node that cannot be
    // drawn.
    if (!pCanvas || !pRect)
        return E_POINTER;
    if (m_kind == Kind::Color)
        return pCanvas->FillRect(pRect, m_colorRes.argb);
    if (m_kind == Kind::Image) {
        // The BSTR copy lives until the return, which covers the DrawImage call.
        CComBSTR path(m_image.path.c_str());
        return pCanvas->DrawImage(path, pRect, 255);
    }
    return E_NOTIMPL;
}

} // namespace kp
