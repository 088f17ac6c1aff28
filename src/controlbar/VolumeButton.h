// CVolumeButton: the control bar's two-state volume button (state 1 = muted).
// A click sends the mute toggle to the media control of its player type and
// reports it; the host's mute state comes back as the button's check state;
// hovering the unmuted button opens the volume pop-up, which the button creates
// on the first hover and owns. Its media control is its own (ICtrlEventImpl).
// A member of the cinema's main control frame, which calls Init, SetSkin and,
// at its own end, DestroyVolumeWnd. The button element stays the layout's.
// UI thread only.
#pragma once

#include "controlbar/ICtrlEventImpl.h"
#include "kp/KP.h"
#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPButton.h"

#include <memory>

class CVolumeWnd;

class CVolumeButton : public ICtrlEventImpl
{
public:
    CVolumeButton();
    ~CVolumeButton() override;
    CVolumeButton(const CVolumeButton&) = delete;
    CVolumeButton& operator=(const CVolumeButton&) = delete;

    // Binds the button of that name under the element and advises the sink of the type.
    void Init(IKPElement* pElement, LPCWSTR pszName, LONG lPlayerType);
    // Both sinks: the host's mute state (control 11257).
    void OnCheckChanged(UINT uCtrlId, LONG lState) override;
    // The alternate image set.
    void SetSkin(BOOL bSkin);
    // Hides and deletes the pop-up.
    void DestroyVolumeWnd();
    BOOL IsVolumeWndVisible() const;

    CVolumeWnd* GetVolumeWnd() const { return m_pVolumeWnd.get(); }
    IKPButton* GetButton() const { return m_button.GetButton(); }
    BOOL GetSkin() const { return m_bSkin; }

    // The bottom control window's handle, set by the control frame before use.
    HWND m_hOwnerWnd = nullptr;

private:
    HRESULT OnMouseEnter(INRData* pData);
    HRESULT OnFaceChanged(INRData* pData);
    void ReportElement(LPCWSTR pszStatus);

    CRVKPButton m_button;
    std::unique_ptr<CVolumeWnd> m_pVolumeWnd;
    CKPEventListenerHelper<CVolumeButton> m_events;
    CComPtr<IKPElement> m_spPopupParent; // always null: the pop-up has no parent element
    StatReportContext m_report;
    LONG m_lPlayerType = 1;
    BOOL m_bSkin = FALSE;
};
