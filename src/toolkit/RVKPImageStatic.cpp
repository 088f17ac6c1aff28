/*
 * Looks an image element up under a parent and forwards image, margin, visibility and tip changes
 * to it; the setters report nothing back, so BindByName is the one place where a caller learns of
 * failure.
 */
#include "toolkit/RVKPImageStatic.h"

#include "core/NRAssert.h"
#include "toolkit/UtilKP.h"

namespace {
constexpr const char16_t* kSource = u"RVKPImageStatic.cpp";
}

BOOL CRVKPImageStatic::BindByName(IKPElement* pParent, LPCWSTR pszName)
{
    if (!pParent) {
        NRAssert(u"pParent", kSource, 23);
        return FALSE;
    }
    CComPtr<IKPImageStatic> element;
    Util::KP::FindImageStatic(pParent, pszName, &element);
    // The lookup fills a local pointer first, so a failed rebind returns FALSE and leaves an
    // earlier binding in place.
    if (!element) {
        NRAssert(u"m_pImage", kSource, 27);
        return FALSE;
    }
    m_pImage = element.p;
    return TRUE;
}

void CRVKPImageStatic::Detach()
{
    m_pImage.Release();
}

void CRVKPImageStatic::SetImage(LPCWSTR pszPath)
{
    if (!m_pImage)
        return;
    CComBSTR path(pszPath);
    m_pImage->SetImage(path);
}

void CRVKPImageStatic::SetHidden(BOOL bHidden)
{
    if (m_pImage)
        m_pImage->SetHidden(bHidden);
}

void CRVKPImageStatic::SetMargin(LONG left, LONG top, LONG right, LONG bottom)
{
    if (m_pImage)
        m_pImage->SetMargin(left, top, right, bottom);
}

void CRVKPImageStatic::SetTipText(LPCWSTR pszText)
{
    if (m_pImage)
        Util::KP::SetTipText(m_pImage, pszText);
}
