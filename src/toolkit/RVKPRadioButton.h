// CRVKPRadioButton: wrapper over one framework RadioButtonGroup element found by name. Holds
// one reference; every operation does nothing (or returns an empty value) while
// unbound. Releasing never destroys the element. UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/NRComPtr.h"

#include <string>

class CRVKPRadioButton
{
public:
    CRVKPRadioButton() = default;
    CRVKPRadioButton(const CRVKPRadioButton&) = delete;
    CRVKPRadioButton& operator=(const CRVKPRadioButton&) = delete;

    BOOL BindByName(IKPElement* pParent, LPCWSTR pszName);
    // Releases the element without destroying it.
    void Detach();
    // The selected item's name; empty without element or selection.
    std::u16string GetSelectedName() const;
    void SetSelectedName(LPCWSTR pszName);

    IKPRadioButtonGroup* GetElement() const { return m_pRbg; }

private:
    ATL::CNRComPtr<IKPRadioButtonGroup> m_pRbg;
};
