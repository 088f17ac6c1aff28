// CKinohallCtrlTopBar: the cinema player's title bar outside full screen, the
// "Toolbar" frame in the player's "TopCtrlContainer": film library, pin,
// minimise, maximise/restore and close become media-control commands, window
// messages and reports; the bar switches between its loading and normal look
// and shows the single-window-mode tips under the film-library button.
// Maximise button state: 1 means the window is maximised, so the change to 1
// sends maximise (11201) and the change to 0 restore (11202), the same as the
// top control window. UI thread only.
#pragma once

#include "cinema/SingleWndModeTips.h"
#include "com/ComPtr.h"
#include "controlbar/KinohallCtrlEvent.h"
#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/RVKPFrame.h"

#include <memory>

class CKinohallPlayer;

class CKinohallCtrlTopBar : public CRVKPFrame, public CKinohallCtrlEvent
{
public:
    CKinohallCtrlTopBar();
    ~CKinohallCtrlTopBar() override;

    BOOL Create(IKPElement* pParent);
    void Destroy() override;
    void SetLoadingLook(BOOL bLoading);
    void SetLightPicHidden(BOOL bHidden);
    BOOL IsMaxChecked();
    void SetMaxChecked(BOOL bChecked);
    void SetTopmostChecked(BOOL bChecked);
    void OnMaxClick();
    void ShowSingleWndTips(BOOL bShow);
    void RepositionTips();

    CSingleWndModeTips* GetTips() const { return m_pTips.get(); }

private:
    HRESULT OnAwakenClick(INRData* pData);
    HRESULT OnTopmostChanged(INRData* pData);
    HRESULT OnMinClick(INRData* pData);
    HRESULT OnMaxChanged(INRData* pData);
    HRESULT OnCloseClick(INRData* pData);
    HRESULT OnTimer(UINT nTimerId);
    void _DestroyTips();
    // Sends the command to the media control and reports the click (action id and page report).
    void _Command(UINT uCommandId, DWORD dwActionId, LPCWSTR pszReportName);

    CComPtr<IKPButton> m_spBtnAwaken;
    CComPtr<IKPButton> m_spBtnTopmost;
    CComPtr<IKPButton> m_spBtnMin;
    CComPtr<IKPButton> m_spBtnMax;
    CComPtr<IKPButton> m_spBtnClose;
    CComPtr<IKPImageStatic> m_spLightPic;
    CComPtr<IKPImageStatic> m_spBgPic;
    std::unique_ptr<CSingleWndModeTips> m_pTips;
    CKPEventListenerHelper<CKinohallCtrlTopBar> m_listenerHelper;
    StatReportContext m_report;
    CNRTimerCallbackPtr<CKinohallCtrlTopBar> m_spTimer;
    CComPtr<IKinohallCtrl> m_spMediaCtrl;
    CKinohallPlayer* m_pPlayer = nullptr;
};
