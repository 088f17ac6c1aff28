/*
 * Tears down a balloon's timer, text and elements in a fixed order; its timer callback only
 * reports success.
 */
#include "toolkit/RVKPBubbleTip.h"

CRVKPBubbleTip::CRVKPBubbleTip() : m_eventHelper(this) {}

CRVKPBubbleTip::~CRVKPBubbleTip()
{
    // Goes first, because a reference held by the timer would not keep this object alive.
    NRTimer::EraseTimerCallback(this, 0);
    m_strTip.clear();
    // The pop-up goes before the window that owns it.
    m_pPopup.Release();
    m_pArrowFrame.Release();
    m_pOwnerWnd.Release();
}

HRESULT CRVKPBubbleTip::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (riid != IidOf<IUnknown>() && riid != IidOf<INRTimerCallback>())
        return E_NOINTERFACE;
    *ppv = static_cast<INRTimerCallback*>(this);
    return S_OK;
}

HRESULT CRVKPBubbleTip::OnTimer(UINT)
{
    return S_OK;
}
