// CRVKPCheckBox: wrapper over one framework CheckButton element found by name. Holds
// one reference; every operation does nothing (or returns an empty value) while
// unbound. Releasing never destroys the element. UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/NRComPtr.h"

#include <string>

class CRVKPCheckBox
{
public:
    CRVKPCheckBox() = default;
    CRVKPCheckBox(const CRVKPCheckBox&) = delete;
    CRVKPCheckBox& operator=(const CRVKPCheckBox&) = delete;

    BOOL BindByName(IKPElement* pParent, LPCWSTR pszName);
    // Releases the element without destroying it.
    void Detach();
    void SetText(LPCWSTR pszText);
    // The element's name; null without element (the caller frees it).
    BSTR GetName() const;
    bool Show(int nCmdShow);
    // Removes the element from its tree.
    void Destroy();

    IKPCheckButton* GetElement() const { return m_pCheckBtn; }

private:
    ATL::CNRComPtr<IKPCheckButton> m_pCheckBtn;
};
