// CKinohallMainPlayerCtrlFrame: drives the cinema's control bar
// ("frm_mainPlayerCtrlBar", carried by the bottom control window): play and
// pause, stop and full screen become media-control commands and reports, the
// media control's enable, check, text, visibility and full-screen notices
// reach the buttons, and the buttons are fitted to the bar's width by a
// CCtrlFrameMgr. The volume button, the definition window and the settings
// float window (opened from the settings button) are members. UI thread only.
#pragma once

#include "cinema/IKinohallCallback.h"
#include "com/ComPtr.h"
#include "controlbar/CtrlFrameMgr.h"
#include "controlbar/FormatSelectWnd.h"
#include "controlbar/KinohallCtrlEvent.h"
#include "controlbar/VolumeButton.h"
#include "kp/KP.h"
#include "module/StatReportContext.h"
#include "settings/PlayerSettingFloatWindow.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPStatic.h"

class CKinohallPlayer;

class CKinohallMainPlayerCtrlFrame : public CKinohallCtrlEvent
{
public:
    CKinohallMainPlayerCtrlFrame(IKinohallCallback* pCallback, int nSkinMode);
    ~CKinohallMainPlayerCtrlFrame() override;

    BOOL BindBar(IKPElement* pParent, LPCWSTR pszBarName);
    BOOL Destroy();
    void Relayout();
    void SetSkinMode(int nMode);
    void HidePopups();
    BOOL IsPopupOpen();
    BOOL IsBarVisible();
    void GetActiveElement(IKPElement** ppElement);
    BOOL IsInputFocused();

    // Media-control notices.
    void OnEnableChanged(UINT uCtrlId, LONG lEnable) override;
    void OnCheckChanged(UINT uCtrlId, LONG lState) override;
    void OnTextChanged(UINT uCtrlId, BSTR bstrText) override;
    void OnVisibilityChanged(UINT uCtrlId, LONG lVisible) override;
    void OnFullScreenChanged(LONG lFullScreen) override;

    IKPFrame* GetBar() const { return m_spBar; }
    CCtrlFrameMgr& GetFrameMgr() { return m_frameMgr; }
    IKinohallCtrl* GetMediaCtrl() const { return m_spMediaCtrl; }
    CVolumeButton& GetVolumeButton() { return m_btnVolume; }
    CFormatSelectWnd& GetFormatWnd() { return m_formatWnd; }
    CPlayerSettingFloatWindow& GetSettingWnd() { return m_settingWnd; }

private:
    HRESULT OnStopFaceChanged(INRData* pData);
    HRESULT OnPlayFaceChanged(INRData* pData);
    HRESULT OnFullScreenFaceChanged(INRData* pData);
    HRESULT OnPlayConfigEnter(INRData* pData);
    HRESULT OnPlayConfigLeave(INRData* pData);
    HRESULT OnVideoFormatEnter(INRData* pData);
    HRESULT OnVideoFormatLeave(INRData* pData);
    HRESULT OnTimer(UINT nTimerId);
    // The definition window stays while the cursor is over it or its button.
    void _CheckFormatHover();
    // The settings panel stays while the cursor is over it or its button, or while it holds the mouse.
    void _CheckSettingHover();
    void _EnsureSettingWnd();

    void _ReadPlayer();
    SIZE _GetPlayerArea();
    void _UpdateMargins(const SIZE& area);
    CRVKPButton* _ButtonOf(UINT uCtrlId);

    CComPtr<IKPFrame> m_spBar;
    CRVKPFrame m_frmCtrlBar;
    CComPtr<IKPWnd> m_spWnd;
    CRVKPButton m_btnStop;
    CRVKPButton m_btnPlay;
    CRVKPStatic m_staticTime;
    CRVKPButton m_btnPlayConfig;
    CRVKPButton m_btnVideoFormat;
    CRVKPButton m_btnFullScreen;
    CVolumeButton m_btnVolume;
    CFormatSelectWnd m_formatWnd;
    CPlayerSettingFloatWindow m_settingWnd;
    bool m_bSettingWndReady = false;
    CComPtr<IKPFrame> m_spBtnVolume;
    CKPEventListenerHelper<CKinohallMainPlayerCtrlFrame> m_listenerHelper;
    CNRTimerCallbackPtr<CKinohallMainPlayerCtrlFrame> m_spTimer;
    CComPtr<IKinohallCtrl> m_spMediaCtrl;
    CCtrlFrameMgr m_frameMgr;
    StatReportContext m_report;
    CKinohallPlayer* m_pPlayer = nullptr;
    int m_nSkinMode = 0;
    IKinohallCallback* m_pCallback = nullptr;
};
