/*
 * Finds one check button by name and forwards calls to it while it is held. Detach and Destroy
 * differ: the first only drops the reference, the second takes the element out of its tree.
 */
#include "toolkit/RVKPCheckBox.h"

#include "core/NRAssert.h"
#include "toolkit/UtilKP.h"

namespace {
constexpr const char16_t* kSource = u"RVKPCheckBox.cpp";
}

BOOL CRVKPCheckBox::BindByName(IKPElement* pParent, LPCWSTR pszName)
{
    if (!pParent) {
        NRAssert(u"pParent", kSource, 23);
        return FALSE;
    }
    CComPtr<IKPCheckButton> element;
    Util::KP::FindCheckButton(pParent, pszName, &element);
    if (!element) {
        NRAssert(u"m_pCheckBtn", kSource, 27);
        return FALSE;
    }
    // Assigned only after a successful find, so a failed bind keeps the earlier element.
    m_pCheckBtn = element.p;
    return TRUE;
}

void CRVKPCheckBox::Detach()
{
    m_pCheckBtn.Release();
}

void CRVKPCheckBox::SetText(LPCWSTR pszText)
{
    if (!m_pCheckBtn)
        return;
    CComBSTR text(pszText);
    m_pCheckBtn->SetText(text);
}

BSTR CRVKPCheckBox::GetName() const
{
    if (!m_pCheckBtn)
        return nullptr;
    BSTR name = nullptr;
    m_pCheckBtn->GetName(&name);
    return name;
}

bool CRVKPCheckBox::Show(int nCmdShow)
{
    return m_pCheckBtn && SUCCEEDED(m_pCheckBtn->ShowWindow(nCmdShow));
}

void CRVKPCheckBox::Destroy()
{
    if (!m_pCheckBtn)
        return;
    // A second reference keeps the element alive during Remove; m_pCheckBtn itself stays set
    // afterwards.
    CComPtr<IKPCheckButton> btn = m_pCheckBtn.p;
    btn->Remove();
}
