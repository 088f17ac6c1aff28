// CRVKPImageStatic: wrapper over one framework ImageStatic element found by name. Holds
// one reference; every operation does nothing (or returns an empty value) while
// unbound. Releasing never destroys the element. UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/NRComPtr.h"

#include <string>

class CRVKPImageStatic
{
public:
    CRVKPImageStatic() = default;
    CRVKPImageStatic(const CRVKPImageStatic&) = delete;
    CRVKPImageStatic& operator=(const CRVKPImageStatic&) = delete;

    BOOL BindByName(IKPElement* pParent, LPCWSTR pszName);
    // Releases the element without destroying it.
    void Detach();
    void SetImage(LPCWSTR pszPath);
    void SetHidden(BOOL bHidden);
    void SetMargin(LONG left, LONG top, LONG right, LONG bottom);
    void SetTipText(LPCWSTR pszText);

    IKPImageStatic* GetElement() const { return m_pImage; }

private:
    ATL::CNRComPtr<IKPImageStatic> m_pImage;
};
