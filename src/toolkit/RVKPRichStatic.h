// CRVKPRichStatic: wrapper over one framework RichStatic element found by name. Holds
// one reference; every operation does nothing (or returns an empty value) while
// unbound. Releasing never destroys the element. UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/NRComPtr.h"

#include <string>

class CRVKPRichStatic
{
public:
    CRVKPRichStatic() = default;
    CRVKPRichStatic(const CRVKPRichStatic&) = delete;
    CRVKPRichStatic& operator=(const CRVKPRichStatic&) = delete;

    BOOL BindByName(IKPElement* pParent, LPCWSTR pszName);
    // Releases the element without destroying it.
    void Detach();

    IKPRichStatic* GetElement() const { return m_pRichStaticEx; }

private:
    ATL::CNRComPtr<IKPRichStatic> m_pRichStaticEx;
};
