/*
 * Only finds and holds a rich static element; callers do their work on it through GetElement after
 * BindByName has returned TRUE.
 */
#include "toolkit/RVKPRichStatic.h"

#include "core/NRAssert.h"
#include "toolkit/UtilKP.h"

namespace {
constexpr const char16_t* kSource = u"RVKPRichStatic.cpp";
}

BOOL CRVKPRichStatic::BindByName(IKPElement* pParent, LPCWSTR pszName)
{
    if (!pParent) {
        NRAssert(u"pParent", kSource, 138);
        return FALSE;
    }
    CComPtr<IKPRichStatic> element;
    Util::KP::FindRichStatic(pParent, pszName, &element);
    // Returning before the member is assigned keeps an earlier binding.
    if (!element) {
        NRAssert(u"m_pRichStaticEx", kSource, 142);
        return FALSE;
    }
    m_pRichStaticEx = element.p;
    return TRUE;
}

void CRVKPRichStatic::Detach()
{
    m_pRichStaticEx.Release();
}
