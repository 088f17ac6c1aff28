// CPlayerSettingMainFrame: page 0 of the settings float window, the rows the
// panel shows when it opens: the speed groups, the bullet-comment row, the
// placeholders the float window builds its sections into, and the loop,
// multi-window, skip, picture-enhancement and remembered-size switches. It
// reads their values from the host configuration, the business services and
// the media control, follows the control's notices, and reports every click.
// A member of the float window. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "controlbar/CtrlEvent.h"
#include "controlbar/KinohallCtrlEvent.h"
#include "module/StatReportContext.h"
#include "settings/HotKeyPlaySpeedRadioButtonGroup.h"
#include "settings/PlaySpeedRadioButtonGroup.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPImageStatic.h"

class PlayerSettingMainFrameCallback
{
public:
    virtual void OnSwitchPage(int nPageType) = 0;

protected:
    ~PlayerSettingMainFrameCallback() = default;
};

class CPlayerSettingMainFrame : public CRVKPFrame, public CCtrlEvent, public CKinohallCtrlEvent
{
public:
    CPlayerSettingMainFrame();
    ~CPlayerSettingMainFrame() override;

    void SetPlayerType(LONG lType) { m_lPlayerType = lType; }
    void SetCallback(PlayerSettingMainFrameCallback* pCallback) { m_pCallback = pCallback; }
    BOOL Create(IKPElement* pContainer);
    void Show(BOOL bShow);
    void Refresh();
    void SetVideoRowsEnabled(BOOL bEnabled);

    // Switch handlers.
    HRESULT OnSingleRepeatClick(INRData* pData);
    HRESULT OnMultiWindowClick(INRData* pData);
    HRESULT OnSkipHeadTailClick(INRData* pData);
    HRESULT OnSuperResolutionClick(INRData* pData);
    HRESULT OnRecordWndSizeClick(INRData* pData);
    HRESULT OnDanmuSettingClick(INRData* pData);

    // Media-control notices (both sinks).
    void OnEnableChanged(UINT uCtrlId, LONG lEnable) override;
    void OnCheckChanged(UINT uCtrlId, LONG lState) override;
    void OnVisibilityChanged(UINT uCtrlId, LONG lVisible) override;
    void OnNuvaroPlayerGetVInfo(BSTR bstrText) override;
    void OnNuvaroPlayerStatus(LONG lStatus) override;
    void OnSuperResolutionDisabled() override;
    void OnSuperResolutionChanged(BSTR bstrName, VARIANT_BOOL bOn) override;

    CPlaySpeedRadioButtonGroup& PlaySpeedGroup() { return m_playSpeed; }
    CHotKeyPlaySpeedRadioButtonGroup& HotKeyGroup() { return m_hotKeySpeed; }
    ICtrl* GetMediaCtrl() const { return m_spCtrl; }

    // Per-video values of the current video information; 0 without one.
    static LONG GetCurrentVideoFormatCount();
    static LONG GetCurrentVideoHeadTime();
    static LONG GetCurrentVideoTailTime();

private:
    void RefreshSuperResolution();
    void RefreshLoopRow();
    bool IsDanmuSettingAvailable();
    void UpdateSkipTips();
    void ReportSwitchElement(IKPButton* pSwitch, LPCWSTR pszTitle, LPCWSTR pszStatus);
    void ReapplySpeedEnabled();
    void Advise();
    void Unadvise();

    CKPEventListenerHelper<CPlayerSettingMainFrame> m_listener;
    PlayerSettingMainFrameCallback* m_pCallback = nullptr;
    CRVKPFrame m_rowSuperResolution;
    CRVKPButton m_btnSuperResolution;
    CRVKPFrame m_rowPlaySpeed;
    CPlaySpeedRadioButtonGroup m_playSpeed;
    CRVKPFrame m_rowHotKeySpeed;
    CHotKeyPlaySpeedRadioButtonGroup m_hotKeySpeed;
    CRVKPFrame m_rowDanmu;
    CRVKPButton m_btnDanmu;
    CRVKPFrame m_rowWindowSize;
    CRVKPFrame m_rowLongPress;
    CRVKPFrame m_rowLoop;
    CRVKPButton m_btnLoop;
    CRVKPFrame m_rowMultiWindow;
    CRVKPButton m_btnMultiWindow;
    CRVKPFrame m_rowSkip;
    CRVKPButton m_btnSkip;
    CRVKPButton m_btnSkipDisable;
    CRVKPImageStatic m_tipSkip;
    CRVKPFrame m_rowRecordWndSize;
    CRVKPButton m_btnRecordWndSize;
    CComPtr<ICtrl> m_spCtrl;
    LONG m_lPlayerType = 1;
    StatReportContext m_report;
};
