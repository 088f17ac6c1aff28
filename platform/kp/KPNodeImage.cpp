// CKPNode: images of image statics, pictures, GIF animations and image resources.
#include "kp/KPNode.h"

#include "com/Bstr.h"

namespace kp {

// Images are kept as a path string rather than as decoded pixels: the setters turn a string or an
// image object into m_image.path, and DrawAlpha hands that path to the canvas. SetImage and
// SetImageObject also request a layout, while SetPath, SetSource and SetGray only store state. The
// numeric switches go through SetOption instead of m_image.
std::u16string ImagePathOf(IKPImage* image)
{
    if (!image)
        return {};
    CComBSTR path;
    image->GetPath(&path);
    return std::u16string(BstrView(path));
}

STDMETHODIMP CKPNode::SetImage(BSTR bstrPath)
{
    m_image.path = FromBstr(bstrPath);
    // NaturalSize measures image kinds from this path, so a box sized by its image is stale until
    // laid out again.
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::GetImage(BSTR* pbstrPath)
{
    return OutBstr(m_image.path, pbstrPath);
}

STDMETHODIMP CKPNode::SetImageObject(IKPImage* pImage)
{
    // A null object yields an empty path, which clears the image and makes its natural size 0 by
    // 0.
    m_image.path = ImagePathOf(pImage);
    RequestLayout();
    return S_OK;
}

STDMETHODIMP CKPNode::SetImageOption(LONG v)
{
    return SetOption("ImageOption", v);
}

STDMETHODIMP CKPNode::SetImageFlag(LONG v)
{
    return SetOption("ImageFlag", v);
}

STDMETHODIMP CKPNode::SetImageValue(LONG v)
{
    return SetOption("ImageValue", v);
}

STDMETHODIMP CKPNode::SetPicture(BSTR bstrPath)
{
    return SetImage(bstrPath);
}

STDMETHODIMP CKPNode::SetOption296(BOOL v)
{
    return SetOption("Option296", v);
}

STDMETHODIMP CKPNode::SetGifPath(BSTR bstrPath)
{
    return SetImage(bstrPath);
}

STDMETHODIMP CKPNode::Play(BOOL bPlay)
{
    return SetOption("Playing", bPlay);
}

STDMETHODIMP CKPNode::SetPath(BSTR bstrPath)
{
    m_image.path = FromBstr(bstrPath);
    return S_OK;
}

STDMETHODIMP CKPNode::GetPath(BSTR* pbstrPath)
{
    return OutBstr(m_image.path, pbstrPath);
}

STDMETHODIMP CKPNode::SetSource(IUnknown* pSource)
{
    m_image.source = pSource;
    CComPtr<IKPImage> image;
    // A null source, or one without IKPImage, leaves the previous path in place.
    if (pSource && SUCCEEDED(pSource->QueryInterface(&image)) && image)
        m_image.path = ImagePathOf(image);
    return S_OK;
}

STDMETHODIMP CKPNode::SetGray(BOOL bGray)
{
    m_image.gray = bGray;
    return S_OK;
}

STDMETHODIMP CKPNode::DrawAlpha(IKPCanvas* pCanvas, const RECT* pRect, LONG nAlpha)
{
    if (!pCanvas || !pRect)
        return E_POINTER;
    CComBSTR path(m_image.path.c_str());
    return pCanvas->DrawImage(path, pRect, nAlpha);
}

} // namespace kp
