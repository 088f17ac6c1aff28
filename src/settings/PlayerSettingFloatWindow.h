// CPlayerSettingFloatWindow: the settings panel that opens above the settings
// button of the player's control bar: a tool pop-up without activation, owned
// by the control-bar window, holding the title bar, the main page, the
// bullet-comment page and the sections built into the main page's
// placeholders. It opens after the pointer has stayed on the button for 100 ms,
// closes on its 50 ms check once the pointer has left button and panel (not
// while a slider in it holds the mouse), stands above the button, and relays
// the host's language and progress notices. A member of the cinema's main
// control frame. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/MainPlayer.h"
#include "hostapi/MediaCtrl.h"
#include "module/HostNoticeLink.h"
#include "settings/PlayerSettingBrightSettingFrame.h"
#include "settings/PlayerSettingDanmuSettingFrame.h"
#include "settings/PlayerSettingLanguageSettingFrame.h"
#include "settings/PlayerSettingLongPressPlaySpeedRateFrame.h"
#include "settings/PlayerSettingMainFrame.h"
#include "settings/PlayerSettingScaleSettingFrame.h"
#include "settings/PlayerSettingTitleFrame.h"
#include "settings/PlayerSettingWindowSizeModeSettingFrame.h"
#include "toolkit/RVKPWindow.h"

#include <string>

class CPlayerSettingFloatWindow : public CRVKPWindow,
                                  public PlayerSettingTitleFrameCallback,
                                  public PlayerSettingMainFrameCallback
{
public:
    static constexpr UINT kTimerOpen = 1;
    static constexpr UINT kTimerHoverCheck = 2;
    static constexpr UINT kOpenDelayMs = 100;
    static constexpr UINT kHoverCheckMs = 50;

    // Subscribes to the host notices the window relays.
    CPlayerSettingFloatWindow();
    ~CPlayerSettingFloatWindow() override;

    void SetPlayerType(LONG lType);
    void Create(HWND hWndParent) override;
    void SetOwnerButton(IKPElement* pButton);
    void Show();
    void Hide();
    void UpdatePosition();
    BOOL IsCursorInside();
    void SwitchPage(int nPageType);
    HRESULT OnTimer(UINT nTimerId) override;

    // PlayerSettingTitleFrameCallback
    void OnReturn() override;
    void OnReset() override;
    // PlayerSettingMainFrameCallback
    void OnSwitchPage(int nPageType) override;

    // IObserver (through the notice link)
    HRESULT Observe(const std::u16string& strName, const std::u16string& strValue);

    int GetPageType() const { return m_nPageType; }
    LONG GetPlayerType() const { return m_lPlayerType; }
    CPlayerSettingMainFrame& MainPage() { return m_mainPage; }
    CPlayerSettingDanmuSettingFrame& DanmuPage() { return m_danmuPage; }
    CPlayerSettingLanguageSettingFrame& LanguagePage() { return m_languagePage; }
    CHostNoticeLink& NoticeLink() { return m_noticeLink; }
    ICtrl* GetMediaCtrl() const { return m_spCtrl; }

private:
    void SetTitleOfPage(int nPageType);
    RECT OwnerRect() const;
    bool HoldsMouse() const;

    CComPtr<ICtrl> m_spCtrl;
    CHostNoticeLink m_noticeLink;
    CComPtr<IKPElement> m_spOwnerButton;
    CComPtr<IKPFrame> m_spLanguageRow;
    CComPtr<IMainPlayer> m_spMainPlayer;
    int m_nPageType = 0;
    CPlayerSettingTitleFrame m_titleFrame;
    CPlayerSettingMainFrame m_mainPage;
    CPlayerSettingDanmuSettingFrame m_danmuPage;
    CPlayerSettingScaleSettingFrame m_scalePage;
    CPlayerSettingBrightSettingFrame m_brightPage;
    CPlayerSettingLanguageSettingFrame m_languagePage;
    CPlayerSettingWindowSizeModeSettingFrame m_windowSizePage;
    CPlayerSettingLongPressPlaySpeedRateFrame m_longPressPage;
    LONG m_lPlayerType = 1;
    bool m_bMainPlayerTried = false;
};
