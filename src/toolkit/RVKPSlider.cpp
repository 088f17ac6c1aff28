/*
 * Passes range and position between callers and a slider element that BindByName has found, adding
 * no range check of its own to the values.
 */
#include "toolkit/RVKPSlider.h"

#include "core/NRAssert.h"
#include "toolkit/UtilKP.h"

namespace {
constexpr const char16_t* kSource = u"RVKPSlider.cpp";
}

BOOL CRVKPSlider::BindByName(IKPElement* pParent, LPCWSTR pszName)
{
    if (!pParent) {
        NRAssert(u"pParent", kSource, 22);
        return FALSE;
    }
    CComPtr<IKPSlider> element;
    Util::KP::FindSlider(pParent, pszName, &element);
    if (!element) {
        NRAssert(u"m_pSlider", kSource, 26);
        return FALSE;
    }
    m_pSlider = element.p;
    return TRUE;
}

void CRVKPSlider::Detach()
{
    m_pSlider.Release();
}

void CRVKPSlider::SetRange(LONG nMin, LONG nMax)
{
    if (m_pSlider)
        m_pSlider->SetRange(nMin, nMax);
}

void CRVKPSlider::SetPos(LONG nPos)
{
    if (m_pSlider)
        m_pSlider->SetPos(nPos);
}

LONG CRVKPSlider::GetPos() const
{
    // Starting at 0 gives an unbound slider a defined answer, which callers cannot tell from a
    // real position of 0.
    LONG n = 0;
    if (m_pSlider)
        m_pSlider->GetPos(&n);
    return n;
}
