// CViewObserver: the IObserver a web view hands to the host's observer centre
// for its page; each notice goes to the owner's Observe. Lives inside its owner,
// so it counts no references. UI thread.
#pragma once

#include "hostapi/HostObserverCenter.h"
#include "module/UnknownEventImpl.h"

template <class Owner> class CViewObserver final : public IUnknownEventImpl<IObserver>
{
public:
    explicit CViewObserver(Owner* pOwner) : m_pOwner(pOwner) {}

    HRESULT Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL bFlag) override
    {
        return m_pOwner ? m_pOwner->Observe(bstrName, bstrValue, bFlag) : S_OK;
    }

    Owner* m_pOwner;
};
