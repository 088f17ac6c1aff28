/*
 * Reads and changes the selection of a radio button group by item name, once BindByName has found
 * the group under its parent.
 */
#include "toolkit/RVKPRadioButton.h"

#include "core/NRAssert.h"
#include "toolkit/UtilKP.h"

namespace {
constexpr const char16_t* kSource = u"RVKPRadioButton.cpp";
}

BOOL CRVKPRadioButton::BindByName(IKPElement* pParent, LPCWSTR pszName)
{
    if (!pParent) {
        NRAssert(u"pParent", kSource, 22);
        return FALSE;
    }
    CComPtr<IKPRadioButtonGroup> element;
    Util::KP::FindRadioButtonGroup(pParent, pszName, &element);
    if (!element) {
        NRAssert(u"m_pRbg", kSource, 26);
        return FALSE;
    }
    m_pRbg = element.p;
    return TRUE;
}

void CRVKPRadioButton::Detach()
{
    m_pRbg.Release();
}

std::u16string CRVKPRadioButton::GetSelectedName() const
{
    if (!m_pRbg)
        return {};
    CComBSTR name;
    // The call's result is ignored, so a failed query looks to the caller like a group without a
    // selection.
    m_pRbg->GetSelectedName(&name);
    return name.Str();
}

void CRVKPRadioButton::SetSelectedName(LPCWSTR pszName)
{
    if (!m_pRbg)
        return;
    CComBSTR name(pszName);
    m_pRbg->SetSelectedName(name);
}
