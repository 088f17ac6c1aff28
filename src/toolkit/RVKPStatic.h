// CRVKPStatic: wrapper over one framework Static element found by name. Holds
// one reference; every operation does nothing (or returns an empty value) while
// unbound. Releasing never destroys the element. UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/NRComPtr.h"

#include <string>

class CRVKPStatic
{
public:
    CRVKPStatic() = default;
    CRVKPStatic(const CRVKPStatic&) = delete;
    CRVKPStatic& operator=(const CRVKPStatic&) = delete;

    BOOL BindByName(IKPElement* pParent, LPCWSTR pszName);
    // Releases the element without destroying it.
    void Detach();
    void SetText(LPCWSTR pszText);
    void SetTipText(LPCWSTR pszText);
    bool Show(int nCmdShow);
    void SetTextMaxWidth(LONG cx);

    IKPStatic* GetElement() const { return m_pStatic; }

private:
    ATL::CNRComPtr<IKPStatic> m_pStatic;
};
