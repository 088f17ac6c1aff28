// CPlayerTipsWindow: the translucent bar over the bottom of the player that
// tells the user something: a toast that hides itself after a while, or a
// steady tips (possibly with a link in its text and up to two action buttons)
// that stays until closed; it also carries the long-press speed indicator with
// its first-use hint. The tips proxy owns two of these (plain members) and
// decides which request goes where.
// Threads: UI thread, except the auto-hide deadline of the scheduler path (the
// remote switch "IsAsioSchedulerTimerEnable"), which waits on this window's own
// scheduler thread and hands each tick back through the UI-thread hop; every
// such job holds only the window's weak life token.
#pragma once

#include "com/ComPtr.h"
#include "com/Variant.h"
#include "controlbar/IPlayerTipsInfoProvider.h"
#include "controlbar/UIThreadTask.h"
#include "hostapi/MediaCtrl.h"
#include "kp/KP.h"
#include "module/AsioScheduler.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPRichStatic.h"
#include "toolkit/RVKPWindow.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/core/noncopyable.hpp>

#include <memory>
#include <string>

namespace ui {
class UIPlayerTipsWnd;
}

class CPlayerTipsWindow : public CRVKPWindow, private boost::noncopyable
{
public:
    // Window timers.
    static constexpr UINT kTimerAutoHide = 101;
    static constexpr UINT kTimerSelfClose = 133;
    static constexpr UINT kTimerSpeedHint = 136;

    // The provider is the player's and outlives the window (kept unowned).
    explicit CPlayerTipsWindow(IPlayerTipsInfoProvider* pInfoProvider);
    ~CPlayerTipsWindow() override;

    // Builds the window once under the parent frame: 1 on success or when
    // already built, 0 when the layout cannot be made.
    int Create(IKPFrame* pParentFrame);
    using CRVKPWindow::Create;

    // Stores and lays out a steady tips (not shown yet). A null or empty text does nothing.
    void SetSteadyTips(int nType, LPCWSTR pszTips, const VARIANT* pvFirst, const VARIANT* pvSecond);
    void SetSteadyTips(int nType, const std::u16string& strTips, const VARIANT* pvFirst,
                       const VARIANT* pvSecond)
    {
        SetSteadyTips(nType, strTips.c_str(), pvFirst, pvSecond);
    }
    // Shows or hides the stored steady tips.
    void ShowPersistentTips(BOOL bShow);
    // Shows a toast for nMilliseconds; when it runs out, the stored steady tips come back.
    void ShowAutoHideTips(LPCWSTR pszTips, int nType, int nMilliseconds);
    void ShowAutoHideTips(const std::u16string& strTips, int nType, int nMilliseconds)
    {
        ShowAutoHideTips(strTips.c_str(), nType, nMilliseconds);
    }
    // Hides the window and forgets the steady tips and the toast's timer.
    void Close() override;
    // Close only when nType is the stored steady type: 0 then, else nType.
    int CloseTypeTips(int nType);
    // Hides the toast; the steady tips stay stored.
    void HidePlayerTipsWindow();
    // The player hides its tips for a while: the toast ends, the steady tips stay stored.
    void HideForAWhile();
    // Shows the stored steady tips again, over a shown owner only.
    void ShowSteadyTipsAgain();
    void InternalShow(BOOL bShow);
    void HideSpeedHint();

    // Set by the proxy.
    void SetTipsMode(int nMode); // 0 bottom left, 1 centred, 2 centred low
    void SetSmallMode(BOOL bSmall);
    void SetBottomOffset(int nOffset);
    void SetRightPanelIsShow(BOOL bShow);
    void SetOwnerElement(IKPFrame* pOwner);
    void UpdatePosition();

    // Removes the window's own listeners; the element goes with the base.
    void Destroy() override;
    HRESULT OnTimer(UINT nTimerId) override;

    // State.
    int GetTipsMode() const { return m_nTipsMode; }
    int GetCurrentType() const { return m_nCurrentType; }
    int GetSteadyType() const { return m_nSteadyType; }
    const std::u16string& GetSteadyText() const { return m_strSteadyTips; }
    const std::u16string& GetAutoHideText() const { return m_strAutoHideTips; }
    BOOL IsSmallMode() const { return m_bSmallMode; }
    int GetBottomOffset() const { return m_nBottomOffset; }
    BOOL IsCouponTips() const { return m_bCoupon; }
    HWND GetOwnerWindow() const { return m_hOwner; }

private:
    void BuildSteadyContent(const std::u16string& strTips);
    void BuildLinkText(const std::u16string& strTips);
    void BuildToastText(const std::u16string& strTips);
    CComPtr<IKPFont> CreateTipsFont() const;
    void ReportDefinitionTips();
    void ReportExposure();
    bool IsOwnerShown() const;
    BOOL IsOwnerIconic() const;

    void OnAutoHideTick(unsigned nGeneration);
    void StopAutoHide();
    void SetShowAutoHideTimer(int nMilliseconds);
    void KillShowAutoHideTimer();
    // Scheduler thread.
    static void OnAsyncWaitShowAutoHideTimer(const boost::system::error_code& ec,
                                             nu_async::WeakLifeToken wpToken, int nMilliseconds,
                                             unsigned nGeneration, CPlayerTipsWindow* pThis);
    static void ArmDeadline(nu_async::WeakLifeToken wpToken, int nMilliseconds, unsigned nGeneration,
                            CPlayerTipsWindow* pThis);

    HRESULT OnBtn1Click(INRData* pData);
    HRESULT OnBtn2Click(INRData* pData);
    HRESULT OnCloseClick(INRData* pData);
    HRESULT OnLinkClick(INRData* pData);
    void OpenFeedbackPage();

    int m_nBottomOffset = 0;
    BOOL m_bSmallMode = FALSE;
    int m_nTipsMode = 0;
    int m_nCurrentType = 0;
    int m_nSteadyType = 0;
    std::u16string m_strSteadyTips;
    std::u16string m_strAutoHideTips;
    CComVariant m_vSteadyFirst;
    CComVariant m_vSteadySecond;
    CComPtr<IKPFrame> m_spOwnerElement;
    CComPtr<IKPFrame> m_spPanel;
    CRVKPRichStatic m_linkTips;
    CRVKPFrame m_frmSpeed;
    CRVKPFrame m_frmSpeedHint;
    CComPtr<IKPPicture> m_spSpeedIcon;
    CRVKPButton m_btn1;
    CRVKPButton m_btn2;
    CRVKPButton m_btnClose;
    std::u16string m_strFirstUseMarker;
    BOOL m_bHintStarted = FALSE;
    CKPEventListenerHelper<CPlayerTipsWindow> m_tipsEvents;
    CComPtr<ICtrl> m_spMediaCtrl;
    IPlayerTipsInfoProvider* m_pInfoProvider = nullptr;
    bool m_bCoupon = false;
    HWND m_hOwner = nullptr; // m_hParent in the traces
    BOOL m_bRightPanelShow = FALSE;
    std::shared_ptr<ui::UIPlayerTipsWnd> m_spUIPlayerTipsWnd;
    std::shared_ptr<UtilYR::Base::AsioScheduler> m_spScheduler;
    std::shared_ptr<boost::asio::io_context> mService;
    std::unique_ptr<boost::asio::steady_timer> mTimer;
    // Counts arms and cancels of the auto-hide on the UI thread, so a tick that
    // was already queued for an earlier toast cannot end a newer one.
    unsigned m_nAutoHideGeneration = 0;
    nu_async::CUIThreadTask m_lifeToken;
};
