// CRVKPBubbleTip: a balloon meant to point at a window's notification-area
// icon. Nothing here creates its pop-up or arms its timer: it is constructed
// empty and destroyed, and only its lifetime matters. UI thread only.
#pragma once

#include "core/NRTimer.h"
#include "kp/KP.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/NRComPtr.h"

#include <string>

class CRVKPBubbleTip : public INRTimerCallback
{
public:
    CRVKPBubbleTip();
    virtual ~CRVKPBubbleTip();
    CRVKPBubbleTip(const CRVKPBubbleTip&) = delete;
    CRVKPBubbleTip& operator=(const CRVKPBubbleTip&) = delete;

    // INRTimerCallback (the object is owned by its holder: counting does nothing)
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    using INRTimerCallback::QueryInterface;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnTimer(UINT nTimerId) override;

private:
    CKPEventListenerHelper<CRVKPBubbleTip> m_eventHelper;
    ATL::CNRComPtr<IKPPopupWin> m_pPopup;
    ATL::CNRComPtr<IKPFrame> m_pArrowFrame;
    ATL::CNRComPtr<IKPWnd> m_pOwnerWnd;
    std::u16string m_strTip;
};
