// CRVKPSlider: wrapper over one framework Slider element found by name. Holds
// one reference; every operation does nothing (or returns an empty value) while
// unbound. Releasing never destroys the element. UI thread only.
#pragma once

#include "kp/KP.h"
#include "toolkit/NRComPtr.h"

#include <string>

class CRVKPSlider
{
public:
    CRVKPSlider() = default;
    CRVKPSlider(const CRVKPSlider&) = delete;
    CRVKPSlider& operator=(const CRVKPSlider&) = delete;

    BOOL BindByName(IKPElement* pParent, LPCWSTR pszName);
    // Releases the element without destroying it.
    void Detach();
    void SetRange(LONG nMin, LONG nMax);
    void SetPos(LONG nPos);
    LONG GetPos() const;

    IKPSlider* GetElement() const { return m_pSlider; }

private:
    ATL::CNRComPtr<IKPSlider> m_pSlider;
};
