#include "cinema/KinohallPlayerScreen.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWindows.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "cinema/KinohallCtrlTopBar.h"
#include "cinema/KinohallMovieList.h"
#include "cinema/KinohallNavigation.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerChrome.h"
#include "cinema/KinohallPlayerPages.h"
#include "cinema/KinohallPlayerParts.h"
#include "cinema/KinohallPlayerPlayback.h"
#include "cinema/KinohallPlayerWindow.h"
#include "cinema/ctrlbar/KinohallCtrlWndBottom.h"
#include "cinema/ctrlbar/KinohallCtrlWndTop.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "controlbar/PlayerTipsWindowProxy.h"
#include "module/ReportStatistic.h"
#include "module/SharedServices.h"
#include "settings/VideoInfoKind.h"
#include "win/RegisteredMessages.h"

using namespace player_parts;
using namespace kinohall_player_timer;

CKinohallPlayerScreen::CKinohallPlayerScreen(CKinohallPlayer* pPlayer) : m_pPlayer(pPlayer) {}

CKinohallPlayerScreen::~CKinohallPlayerScreen() = default;

CKinohallPlayerWindow& CKinohallPlayerScreen::Wnd() const
{
    return m_pPlayer->Window();
}

CKinohallPlayerChrome& CKinohallPlayerScreen::Chrome() const
{
    return m_pPlayer->Chrome();
}

CKinohallPlayerPages& CKinohallPlayerScreen::Pages() const
{
    return m_pPlayer->Pages();
}

CKinohallPlayerPlayback& CKinohallPlayerScreen::Playback() const
{
    return m_pPlayer->Playback();
}

const PlayerFrames& CKinohallPlayerScreen::Frames() const
{
    return m_pPlayer->Window().Frames();
}

void CKinohallPlayerScreen::OnPlayerFullScreen(const VARIANT* pValue)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnPlayerFullScreen";
    if (!pValue || pValue->vt != VT_BOOL)
        return;
    const bool bEnter = pValue->boolVal != VARIANT_FALSE;
    if (bEnter) {
        SetHidden(Frames().topCtrlContainer, TRUE);
        SetHidden(Frames().topNavigationFrame, TRUE);
        if (Frames().mainContainer)
            Frames().mainContainer->SetMargin(0, 0, 0, 0);
        ShowSingleWndTips(FALSE);
        Chrome().HideSideButtonUnlessHovered();
        SetHidden(Frames().bottomCtrlContainer, TRUE);
        if (Chrome().GetCtrlWndBottom()) {
            Chrome().GetCtrlWndBottom()->SetCtrlFloating(TRUE);
            Chrome().GetCtrlWndBottom()->m_bFullScreen = TRUE;
        }
        Chrome().GetTipsProxy()->Show(FALSE);

        Trace(1, fn, logwriter::FormatPrintf(u"[%s]开始全屏", fn));
        ::GetWindowRect(Wnd().GetHWND(), &m_rcWindowed);
        if (Wnd().GetKPWnd()) {
            Wnd().GetKPWnd()->SetFrameMargins(0, 0, 0, 0);
            Wnd().GetKPWnd()->SetOverlayFlag(1);
        }
        m_bRightPanelBeforeFullScreen = IsVisibleFrame(Frames().rightPanelWrapper) ? TRUE : FALSE;
        Chrome().ShowRightPanel(SW_HIDE);
        m_shadowWnd.ShowShadow(false);

        RECT rc = base::GetFullScreenRect(Wnd().GetHWND());
        SetWindowLongW(Wnd().GetHWND(), GWL_STYLE,
                       static_cast<LONG>(WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX));
        ::SetParent(Wnd().GetHWND(), GetDesktopWindow());
        if (GetFocus() != Wnd().GetHWND())
            SetFocus(Wnd().GetHWND());
        SetWindowPos(Wnd().GetHWND(), HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOSENDCHANGING | SWP_SHOWWINDOW);
        SetActiveWindow(Wnd().GetHWND());
        SetForegroundWindow(Wnd().GetHWND());
        BringWindowToTop(Wnd().GetHWND());
        SetFocus(Wnd().GetHWND());
        InvalidateRect(Wnd().GetHWND(), nullptr, TRUE);

        if (m_nPlacement == 1)
            m_nPlacement = 2;
        Chrome().ShowCtrlBars(SW_HIDE);
        if (Chrome().GetCtrlWndTop())
            Chrome().GetCtrlWndTop()->SetFullScreenMode(0);
        VARIANT v1 = ZeroI4(), v2 = ZeroI4();
        Chrome().GetTipsProxy()->ShowTips(2, u"已切换至全屏，按ESC退出全屏", &v1, &v2, 1);
        Chrome().GetTipsProxy()->Show(TRUE);
        if (Chrome().GetCtrlWndBottom())
            Chrome().GetCtrlWndBottom()->ShowWindow(SW_HIDE);
        Chrome().OnFullScreenChanged(true);
        if (Pages().GetMovieList())
            Pages().GetMovieList()->ShowWindow(SW_HIDE);
    } else {
        SetHidden(Frames().topCtrlContainer, FALSE);
        SetHidden(Frames().topNavigationFrame, FALSE);
        if (Frames().mainContainer)
            Frames().mainContainer->SetMargin(30, 0, 30, 30);
        Chrome().OnFullScreenChanged(false);
        Wnd().EraseTimer(kHideCtrlBars);
        if (Chrome().GetCtrlWndBottom()) {
            Chrome().GetCtrlWndBottom()->SetCtrlFloating(TRUE);
            Chrome().GetCtrlWndBottom()->m_bFullScreen = FALSE;
        }
        VARIANT v1 = ZeroI4(), v2 = ZeroI4();
        Chrome().GetTipsProxy()->ShowTips(2, u"已退出全屏", &v1, &v2, 1);
        Trace(1, fn, logwriter::FormatPrintf(u"[%s]退出全屏", fn));

        if (Wnd().GetKPWnd()) {
            Wnd().GetKPWnd()->SetOverlayFlag(0);
            Wnd().GetKPWnd()->SetFrameMargins(m_rcFrameMargins.left, m_rcFrameMargins.top,
                                              m_rcFrameMargins.right, m_rcFrameMargins.bottom);
        }
        SetWindowPos(Wnd().GetHWND(), HWND_NOTOPMOST, m_rcWindowed.left, m_rcWindowed.top,
                     m_rcWindowed.right - m_rcWindowed.left, m_rcWindowed.bottom - m_rcWindowed.top,
                     SWP_NOSENDCHANGING | SWP_SHOWWINDOW);
        m_shadowWnd.ShowShadow(true);
        if (m_bTopMost)
            ToggleTopMost();
        if (Chrome().GetCtrlWndTop()) {
            Chrome().GetCtrlWndTop()->SetFullScreenMode(4);
            Chrome().GetCtrlWndTop()->ShowWindow(SW_HIDE);
        }
        if (m_bRightPanelBeforeFullScreen)
            Chrome().ShowRightPanel(SW_SHOWNOACTIVATE);
        Chrome().PlaceSideButton();
        Chrome().ShowCtrlBars(SW_SHOWNOACTIVATE);
        if (Chrome().GetCtrlWndBottom())
            Chrome().GetCtrlWndBottom()->ShowWindow(SW_SHOWNOACTIVATE);
        InvalidateRect(Wnd().GetHWND(), nullptr, TRUE);
        Chrome().UpdateTipsOffset(Chrome().GetCtrlWndBottom() && Chrome().GetCtrlWndBottom()->IsVisible());
    }
    if (Chrome().GetCtrlWndBottom())
        Chrome().GetCtrlWndBottom()->HidePopups();

    static const UINT uFullScreenMsg = RegisterWindowMessageW(u"WM_FULLSCREEN");
    if (HWND hDaemon = base::GetNuvaroDaemonWnd())
        PostMessageW(hDaemon, uFullScreenMsg, bEnter ? 1 : 0, 0);
}

void CKinohallPlayerScreen::ExitFullWindow()
{
    Trace(1, u"CKinohallPlayer::ExitFullWindow",
          u"[CKinohallPlayer::ExitFullWindow]响应NuvaroDlg来退出全屏,");
    if (IsFullScreen()) {
        Chrome().GetTipsProxy()->Close();
        Playback().ExecMediaCommand(MediaCtrlCmd::LeaveFullScreen);
    }
}

void CKinohallPlayerScreen::ShowPlayer(BOOL bShow)
{
    if (!bShow) {
        Chrome().GetTipsProxy()->Close();
        Wnd().ShowWindow(SW_MINIMIZE);
        Wnd().ShowWindow(SW_HIDE);
        m_shadowWnd.ShowShadow(false);
        Chrome().ShowCtrlBars(SW_HIDE);
        Chrome().HideSideButtonUnlessHovered();
        return;
    }
    if (Playback().GetInternalPlayState() == PlayStatus::Stopped)
        return;
    if (Wnd().GetKPWnd())
        Wnd().ShowWindow(SW_SHOWNOACTIVATE);
    if (m_shadowWnd.GetKPWnd())
        m_shadowWnd.ShowShadow(true);
    Chrome().ShowCtrlBars(SW_SHOWNOACTIVATE);
    Chrome().HideSideButtonUnlessHovered();
}

void CKinohallPlayerScreen::HideTemporarily(BOOL bHide)
{
    if (bHide) {
        if (Wnd().GetKPWnd())
            Wnd().GetKPWnd()->OnBeforeHide();
        Wnd().ShowWindow(SW_HIDE);
        m_shadowWnd.ShowShadow(false);
        Chrome().ShowCtrlBars(SW_HIDE);
        Chrome().GetTipsProxy()->Show(FALSE);
        Chrome().HideSideButtonUnlessHovered();
        if (Chrome().GetCtrlWndBottom())
            Chrome().GetCtrlWndBottom()->ShowWindow(SW_HIDE);
        return;
    }
    // A stopped programme comes back only for the kind-2 video information.
    const bool bShow =
        Playback().GetInternalPlayState() == PlayStatus::Playing ||
        Playback().GetInternalPlayState() == PlayStatus::Paused ||
        (Playback().GetInternalPlayState() == PlayStatus::Stopped && GetCurrentVideoInfoKind() == 2);
    if (!bShow)
        return;
    Wnd().ShowWindow(SW_SHOW);
    Chrome().ShowCtrlBars(SW_SHOWNOACTIVATE);
    Chrome().ShowSideButton();
    Chrome().GetTipsProxy()->Show(TRUE);
    if (Chrome().GetCtrlWndBottom())
        Chrome().GetCtrlWndBottom()->ShowWindow(SW_SHOWNOACTIVATE);
}

void CKinohallPlayerScreen::ShowSingleWndTips(BOOL bShow)
{
    if (!IsFullScreen() && Chrome().GetTopBar())
        Chrome().GetTopBar()->ShowSingleWndTips(bShow);
}

void CKinohallPlayerScreen::LightOnForAWhile()
{
    LightOn();
    Wnd().EraseTimer(kLightOff);
    Wnd().SetTimeout(kLightOff, 5000);
}

void CKinohallPlayerScreen::SwitchTopMost(BOOL bTop)
{
    m_bTopMost = bTop;
    if (bTop && GetFocus() != Wnd().GetHWND())
        SetFocus(Wnd().GetHWND());
    Trace(1, u"CKinohallPlayer::SwitchTopMost",
          logwriter::FormatPrintf(u"[CKinohallPlayer::SwitchTopMost]是否置顶：%d", static_cast<int>(bTop)));
    SetWindowPos(Wnd().GetHWND(), bTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CKinohallPlayerScreen::ToggleTopMost()
{
    DWORD dwExStyle = static_cast<DWORD>(GetWindowLongW(Wnd().GetHWND(), GWL_EXSTYLE));
    SwitchTopMost((dwExStyle & WS_EX_TOPMOST) ? FALSE : TRUE);
}

void CKinohallPlayerScreen::LightOn()
{
    if (Chrome().GetTopBar())
        Chrome().GetTopBar()->SetLightPicHidden(FALSE);
    SetHidden(Frames().closeLightMask, TRUE);
}

void CKinohallPlayerScreen::LightOff()
{
    if (Chrome().GetTopBar())
        Chrome().GetTopBar()->SetLightPicHidden(TRUE);
    SetHidden(Frames().closeLightMask, FALSE);
}

BOOL CKinohallPlayerScreen::Minimize()
{
    if (Chrome().GetCtrlWndTop())
        Chrome().GetCtrlWndTop()->ShowWindow(SW_HIDE);
    if (Chrome().GetCtrlWndBottom())
        Chrome().GetCtrlWndBottom()->ShowWindow(SW_HIDE);
    Chrome().GetTipsProxy()->Show(FALSE);
    Chrome().HideSideButtonUnlessHovered();
    Wnd().ShowWindow(SW_MINIMIZE);
    HWND hMain = business::GetNuvaroDlgHwnd();
    if (hMain && ::IsWindowVisible(hMain))
        SetFocus(hMain);
    if (Wnd().GetModel())
        Wnd().GetModel()->OnKinohallMinimize(Playback().GetInternalPlayState());
    return TRUE;
}

void CKinohallPlayerScreen::ReadCoverThreshold()
{
    // The installation's "nuvaro.ini" is the configuration's store kind 1.
    m_nCoverThreshold = static_cast<int>(GetConfigInt(u"PlayerCover", u"ThresholdTime", 600, 1));
}

void CKinohallPlayerScreen::OnAwakenClick()
{
    DWORD dwExStyle = static_cast<DWORD>(GetWindowLongW(Wnd().GetHWND(), GWL_EXSTYLE));
    if (dwExStyle & WS_EX_TOPMOST) {
        if (Chrome().GetTopBar())
            Chrome().GetTopBar()->SetTopmostChecked(FALSE);
        Playback().ExecMediaCommand(MediaCtrlCmd::TopMostOff);
    }
    if (Wnd().GetModel())
        Wnd().GetModel()->WhenCloseKinohallDlg(FALSE);
}

void CKinohallPlayerScreen::OnCheckPlayerPos()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnCheckPlayerPos";
    if (ZX_IsCoverByOtherWindow(Wnd().GetHWND())) {
        m_nCoverTime += 5;
        Trace(1, fn, logwriter::FormatPrintf(u"[%s]be covered by other wnd,covertime:%d", fn, m_nCoverTime));
    } else {
        m_nCoverTime = 0;
    }
    if (m_nCoverTime >= m_nCoverThreshold) {
        if (Wnd().GetWin7Feature()) {
            Trace(1, fn, logwriter::FormatPrintf(u"[%s]set BlinkBlink", fn));
            Wnd().GetWin7Feature()->Blink();
        }
        m_nCoverTime = 0;
    }
}

BOOL CKinohallPlayerScreen::IsFullScreen()
{
    VARIANT_BOOL bFull = VARIANT_FALSE;
    return (Playback().GetPlayCtrl() && SUCCEEDED(Playback().GetPlayCtrl()->IsFullScreen(&bFull)) &&
            bFull == VARIANT_TRUE)
               ? TRUE
               : FALSE;
}

void CKinohallPlayerScreen::SetMaximizedState(BOOL bMaximized)
{
    if (Chrome().GetCtrlWndTop())
        Chrome().GetCtrlWndTop()->SetMaximized(bMaximized);
    if (Chrome().GetTopBar())
        Chrome().GetTopBar()->SetMaxChecked(bMaximized);
    m_bMaximized = bMaximized;
}

void CKinohallPlayerScreen::OnFullScreenNotice(LONG lFullScreen)
{
    m_bFullScreen = lFullScreen ? TRUE : FALSE;
    if (Chrome().GetCtrlWndBottom())
        Chrome().GetCtrlWndBottom()->m_bFullScreen = m_bFullScreen;
    const bool bBarShown = Chrome().GetCtrlWndBottom() && Chrome().GetCtrlWndBottom()->IsVisible();
    Chrome().GetTipsProxy()->SetBottomOffset((bBarShown || !m_bFullScreen) ? 40 : 0);
    Chrome().GetTipsProxy()->UpdatePosition();
}

void CKinohallPlayerScreen::OnCaptionDoubleClick(BOOL* pbHandled, BOOL* pbContinue)
{
    if (Chrome().GetTopBar()) {
        Chrome().GetTopBar()->SetMaxChecked(Chrome().GetTopBar()->IsMaxChecked() ? FALSE : TRUE);
        Chrome().GetTopBar()->OnMaxClick();
    }
    if (pbHandled)
        *pbHandled = TRUE;
    if (pbContinue)
        *pbContinue = FALSE;
}

void CKinohallPlayerScreen::OnActivate(tagBaseArg* pArg)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnKPMsg_Activate";
    LONG bActivate = kp::msg::Flag(pArg);
    HWND hPrevious = kp::msg::OtherWindow(pArg);
    Trace(1, fn,
          logwriter::FormatPrintf(u"[%s] bActivate=%d, hWndPrevious=%d", fn, static_cast<int>(bActivate),
                                  static_cast<int>(reinterpret_cast<uintptr_t>(hPrevious))));
    if (!bActivate)
        return;
    Trace(1, fn,
          logwriter::FormatPrintf(u"[%s] business::SetNuvaroTopWindow playerdlg Wnd().GetHWND()=%d", fn,
                                  static_cast<int>(reinterpret_cast<uintptr_t>(Wnd().GetHWND()))));
    BOOL bMenuState = FALSE;
    if (!Playback().IsClosedByUser()) {
        // Coming from one of the player's own windows keeps the menu state off.
        bool bOwn = !hPrevious || hPrevious == Wnd().GetHWND() ||
                    hPrevious == HostHwndOf(Chrome().GetSideButtonWnd()) ||
                    hPrevious == m_shadowWnd.GetHWND() ||
                    (Chrome().GetCtrlWndTop() && hPrevious == Chrome().GetCtrlWndTop()->GetHWND()) ||
                    (Chrome().GetCtrlWndBottom() && hPrevious == Chrome().GetCtrlWndBottom()->GetHWND());
        for (HWND hTips : Chrome().GetTipsProxy()->GetTipsWindows())
            bOwn = bOwn || (hTips && hPrevious == hTips);
        bMenuState = bOwn ? FALSE : TRUE;
    }
    SetXPMenuState(bMenuState);
    if (IsFullScreen())
        SetXPMenuState(FALSE);
    business::SetNuvaroTopWindow(Wnd().GetHWND());
}

void CKinohallPlayerScreen::OnShowWindowMessage(tagBaseArg* pArg)
{
    LONG bShow = kp::msg::Flag(pArg);
    Trace(1, u"CKinohallPlayer::OnKPMsg_ShowWindow",
          logwriter::FormatPrintf(u"[CKinohallPlayer::OnKPMsg_ShowWindow] bShow=%d, uStatus=%d",
                                  static_cast<int>(bShow), static_cast<int>(kp::msg::Status(pArg))));
    if (!IsFullScreen() && Chrome().GetCtrlWndBottom())
        Chrome().GetCtrlWndBottom()->ShowWindow(
            (bShow && !Pages().IsLoadingShown() && !Pages().IsErrorShown()) ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (!bShow) {
        ShowSingleWndTips(FALSE);
        Chrome().GetTipsProxy()->Show(FALSE);
        if (Chrome().GetCtrlWndBottom())
            Chrome().GetCtrlWndBottom()->HidePopups();
        return;
    }
    Playback().RestoreSavedStateOnShow();
    if (Playback().GetInternalPlayState() == PlayStatus::Playing && Wnd().GetWin7Feature())
        Wnd().GetWin7Feature()->OnWindowShown(Wnd().GetHWND(), 1);
    if (m_shadowWnd.GetKPWnd())
        m_shadowWnd.ShowShadow(true);
    if (!IsFullScreen() && Chrome().GetCtrlWndBottom())
        Chrome().GetCtrlWndBottom()->UpdatePositionWhen(SW_SHOWNOACTIVATE);
    if (!Playback().IsShowingLoadingNextVideoFrame())
        Playback().ShowPlayCtrlWindow(SW_SHOWNOACTIVATE);
    business::SetNuvaroTopWindow(Wnd().GetHWND());
}

void CKinohallPlayerScreen::OnSysCommand(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                                         BOOL* pbContinue)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnKPMsg_SysCommand";
    LONG uCommand = kp::msg::SysCommand(pArg);
    Trace(1, fn, logwriter::FormatPrintf(u"[%s] uCommand = %d", fn, static_cast<int>(uCommand)));
    switch (uCommand & 0xFFF0) {
    case KP_SC_MINIMIZE:
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] SC_MINIMIZE", fn));
        if (Pages().GetNavigation())
            Pages().GetNavigation()->StopTimers();
        if (plResult)
            *plResult = Minimize();
        if (pbHandled)
            *pbHandled = TRUE;
        if (pbContinue)
            *pbContinue = FALSE;
        if (m_nPlacement == 2)
            m_nPlacement = 3;
        break;
    case KP_SC_MAXIMIZE:
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] SC_MAXIMIZE", fn));
        m_shadowWnd.ShowShadow(false);
        m_shadowWnd.ShowShadow(true);
        m_nPlacement = 1;
        m_wpNormal.length = 44;
        ::GetWindowRect(Wnd().GetHWND(), &m_wpNormal.rcNormalPosition);
        m_bMaximized = TRUE;
        ReportStatistic(u"player", u"", u"", u"player_maxmode", u"exposure", u"");
        break;
    case KP_SC_RESTORE:
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] SC_RESTORE", fn));
        m_bMaximized = FALSE;
        if (Pages().GetNavigation())
            Pages().GetNavigation()->StartCursorWatch();
        if (m_shadowWnd.GetKPWnd())
            m_shadowWnd.ShowShadow(true);
        Chrome().ShowCtrlBars(SW_SHOWNOACTIVATE);
        if (!IsFullScreen() && !Pages().IsLoadingShown() && !Pages().IsErrorShown() &&
            Chrome().GetCtrlWndBottom())
            Chrome().GetCtrlWndBottom()->ShowWindow(SW_SHOWNOACTIVATE);
        if (m_nPlacement == 1) {
            m_nPlacement = 0;
        } else if (m_nPlacement == 3) {
            m_nPlacement = 2;
        } else if (m_nPlacement == 2) {
            m_wpNormal.showCmd = SW_SHOWNORMAL;
            SetWindowPlacement(Wnd().GetHWND(), &m_wpNormal);
            m_nPlacement = 0;
        }
        break;
    default:
        break;
    }
    Chrome().GetTipsProxy()->UpdatePosition();
    if (Pages().GetMovieList())
        Pages().GetMovieList()->UpdatePosition();
}

void CKinohallPlayerScreen::OnLocationChange()
{
    HMONITOR hMonitor = MonitorFromWindow(Wnd().GetHWND(), MONITOR_DEFAULTTONEAREST);
    if (hMonitor != m_hMonitor) {
        Trace(1, u"CKinohallPlayer::OnKPMsg_LocationChange",
              u"[CKinohallPlayer::OnKPMsg_LocationChange]Monitor Changed!");
        m_hMonitor = hMonitor;
        if (Playback().GetPlayCtrl())
            Playback().GetPlayCtrl()->SetMonitor(hMonitor);
    }
}

void CKinohallPlayerScreen::OnTopMostCommand()
{
    const bool bWasTop = static_cast<DWORD>(GetWindowLongW(Wnd().GetHWND(), GWL_EXSTYLE)) & WS_EX_TOPMOST;
    ToggleTopMost();
    VARIANT v1 = ZeroI4(), v2 = ZeroI4();
    Chrome().GetTipsProxy()->ShowTips(3, bWasTop ? u"取消在最前" : u"总在最前", &v1, &v2, 1);
}

bool CKinohallPlayerScreen::PostExitOnClose()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnUserClose";
    if (IsSingleWindowModeEnabled() && GetConfigDword(u"Setup", u"close_mode", 1, 0) == 0 && m_bCloseFully &&
        business::GetActivePlayerType() == 2) {
        Trace(1, fn, Fmt(u"[{}]Post Exit Message", fn));
        if (HWND hDaemon = base::GetNuvaroDaemonWnd())
            PostMessageW(hDaemon, WM_COMMAND, 111, 0);
        return true;
    }
    return false;
}
