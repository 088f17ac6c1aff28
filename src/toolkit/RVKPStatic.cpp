/*
 * Sets the text, tip, visibility and maximum text width of a static element found by BindByName;
 * text and tip go through the shared KP helpers, the rest straight to the element.
 */
#include "toolkit/RVKPStatic.h"

#include "core/NRAssert.h"
#include "toolkit/UtilKP.h"

namespace {
constexpr const char16_t* kSource = u"RVKPStatic.cpp";
}

BOOL CRVKPStatic::BindByName(IKPElement* pParent, LPCWSTR pszName)
{
    if (!pParent) {
        NRAssert(u"pParent", kSource, 25);
        return FALSE;
    }
    CComPtr<IKPStatic> element;
    Util::KP::FindStatic(pParent, pszName, &element);
    if (!element) {
        NRAssert(u"m_pStatic", kSource, 29);
        return FALSE;
    }
    m_pStatic = element.p;
    return TRUE;
}

void CRVKPStatic::Detach()
{
    m_pStatic.Release();
}

void CRVKPStatic::SetText(LPCWSTR pszText)
{
    if (m_pStatic)
        Util::KP::SetText(m_pStatic, pszText);
}

void CRVKPStatic::SetTipText(LPCWSTR pszText)
{
    if (m_pStatic)
        Util::KP::SetTipText(m_pStatic, pszText);
}

bool CRVKPStatic::Show(int nCmdShow)
{
    // The null test must stay first: it short-circuits the call, so an unbound wrapper yields
    // false.
    return m_pStatic && SUCCEEDED(m_pStatic->ShowWindow(nCmdShow));
}

void CRVKPStatic::SetTextMaxWidth(LONG cx)
{
    if (m_pStatic)
        m_pStatic->SetTextMaxWidth(cx);
}
