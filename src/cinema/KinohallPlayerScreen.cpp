/*
 * Moves the player window between windowed, full-screen, maximised, minimised, hidden and topmost
 * states, and turns what the window routes here into those changes. Each change is announced
 * through Notify, so the other parts do their share at fixed points, before, between and after the
 * window calls. Play state and the full-screen answer come from Playback(); the window and its
 * shadow are driven here. The rectangle, topmost flag and placement number kept on the way into a
 * state are what the way out relies on, so entering and leaving must stay paired.
 */
#include "cinema/KinohallPlayerScreen.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWindows.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "cinema/KinohallPlayerParts.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "module/ReportStatistic.h"
#include "module/SharedServices.h"
#include "settings/VideoInfoKind.h"
#include "win/RegisteredMessages.h"

using namespace player_parts;
using namespace kinohall_player_timer;

CKinohallPlayerScreen::CKinohallPlayerScreen(const PlayerParts& parts) : CPlayerPart(parts) {}

CKinohallPlayerScreen::~CKinohallPlayerScreen() = default;

// Calls the observers directly, in list order, and returns after the last one. A caller's next
// line can therefore count on their work being done, which is why the place of each Notify call
// matters.
void CKinohallPlayerScreen::Notify(ScreenChange change)
{
    for (IPlayerScreenObserver* pObserver : m_parts.screenObservers)
        pObserver->OnScreenChange(change);
}

// ---- Full screen ----

void CKinohallPlayerScreen::OnPlayerFullScreen(const VARIANT* pValue)
{
    // A missing value or another variant type changes nothing; any non-zero boolVal counts as
    // entering.
    if (!pValue || pValue->vt != VT_BOOL)
        return;
    const bool bEnter = pValue->boolVal != VARIANT_FALSE;
    if (bEnter)
        EnterFullScreen();
    else
        LeaveFullScreen();
    // The name is registered once and kept. Windows gives the same number to every process that
    // registers the same name, so the daemon window can recognise the message.
    static const UINT uFullScreenMsg = RegisterWindowMessageW(u"WM_FULLSCREEN");
    if (HWND hDaemon = base::GetNuvaroDaemonWnd())
        PostMessageW(hDaemon, uFullScreenMsg, bEnter ? 1 : 0, 0);
}

// In full screen the content fills the window: no top bar, no navigation bar, no margins.
void CKinohallPlayerScreen::_LayOutContent(bool bFullScreen)
{
    SetHidden(Frames().topCtrlContainer, bFullScreen ? TRUE : FALSE);
    SetHidden(Frames().topNavigationFrame, bFullScreen ? TRUE : FALSE);
    // Nothing is saved on entry: the windowed margins are the fixed numbers below, so a new
    // windowed layout has to be changed here too.
    if (IKPFrame* pMain = Frames().mainContainer) {
        if (bFullScreen)
            pMain->SetMargin(0, 0, 0, 0);
        else
            pMain->SetMargin(30, 0, 30, 30);
    }
}

// Keeps the windowed rectangle, strips margins and shadow, then turns the window into a topmost
// popup over the full-screen rectangle. m_bTopMost is left alone, so it still holds the topmost
// choice for LeaveFullScreen.
void CKinohallPlayerScreen::EnterFullScreen()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnPlayerFullScreen";
    _LayOutContent(true);
    Notify(ScreenChange::FullScreenStarting);

    Trace(1, fn, logwriter::FormatPrintf(u"[%s]开始全屏", fn));
    // The rectangle must be taken before the margins, style and size change below, because
    // LeaveFullScreen puts the window back to exactly these edges.
    const HWND hWnd = Wnd().GetHWND();
    ::GetWindowRect(hWnd, &m_rcWindowed);
    if (IKPWnd* pWnd = Wnd().GetKPWnd()) {
        pWnd->SetFrameMargins(0, 0, 0, 0);
        pWnd->SetOverlayFlag(1);
    }
    Notify(ScreenChange::FullScreenGrowing);
    m_shadowWnd.ShowShadow(false);

    RECT rc = base::GetFullScreenRect(hWnd);
    // This replaces the whole style, WS_VISIBLE included; SWP_SHOWWINDOW in the SetWindowPos call
    // below makes the window visible again.
    SetWindowLongW(hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX));
    ::SetParent(hWnd, GetDesktopWindow());
    if (GetFocus() != hWnd)
        SetFocus(hWnd);
    // SWP_NOSENDCHANGING keeps WM_WINDOWPOSCHANGING from being sent, so no handler of it can
    // adjust the size on the way.
    SetWindowPos(hWnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOSENDCHANGING | SWP_SHOWWINDOW);
    SetActiveWindow(hWnd);
    SetForegroundWindow(hWnd);
    BringWindowToTop(hWnd);
    SetFocus(hWnd);
    InvalidateRect(hWnd, nullptr, TRUE);

    // Placement 2 means full screen entered from maximised. From any other placement the number
    // stays, and a later restore command does not use m_wpNormal.
    if (m_nPlacement == 1)
        m_nPlacement = 2;
    Notify(ScreenChange::FullScreenStarted);
}

// Undoes EnterFullScreen from the stored values: m_rcFrameMargins for the frame and m_rcWindowed
// for position and size, width and height being right minus left and bottom minus top.
void CKinohallPlayerScreen::LeaveFullScreen()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnPlayerFullScreen";
    _LayOutContent(false);
    Notify(ScreenChange::FullScreenEnding);
    Trace(1, fn, logwriter::FormatPrintf(u"[%s]退出全屏", fn));

    if (IKPWnd* pWnd = Wnd().GetKPWnd()) {
        pWnd->SetOverlayFlag(0);
        pWnd->SetFrameMargins(m_rcFrameMargins.left, m_rcFrameMargins.top, m_rcFrameMargins.right,
                              m_rcFrameMargins.bottom);
    }
    SetWindowPos(Wnd().GetHWND(), HWND_NOTOPMOST, m_rcWindowed.left, m_rcWindowed.top,
                 m_rcWindowed.right - m_rcWindowed.left, m_rcWindowed.bottom - m_rcWindowed.top,
                 SWP_NOSENDCHANGING | SWP_SHOWWINDOW);
    m_shadowWnd.ShowShadow(true);
    // HWND_NOTOPMOST above has just cleared the topmost style, so the toggle finds it off and
    // switches it on again. Moved before that SetWindowPos, the toggle would find it on and clear
    // m_bTopMost.
    if (m_bTopMost)
        ToggleTopMost();
    Notify(ScreenChange::FullScreenEnded);
    InvalidateRect(Wnd().GetHWND(), nullptr, TRUE);
}

// Sends the media command only; the window's own geometry is put back by LeaveFullScreen, which
// OnPlayerFullScreen calls. Observers hear of the closing before the command goes out.
void CKinohallPlayerScreen::ExitFullWindow()
{
    Trace(1, u"CKinohallPlayer::ExitFullWindow",
          u"[CKinohallPlayer::ExitFullWindow]响应NuvaroDlg来退出全屏,");
    if (IsFullScreen()) {
        Notify(ScreenChange::ClosingInFullScreen);
        Playback().ExecMediaCommand(MediaCtrlCmd::LeaveFullScreen);
    }
}

// Asks the play control rather than the window. No play control or a failed call counts as not
// full screen.
BOOL CKinohallPlayerScreen::IsFullScreen()
{
    VARIANT_BOOL bFull = VARIANT_FALSE;
    INuvaroPlayCtrl* pPlayCtrl = Playback().GetPlayCtrl();
    return (pPlayCtrl && SUCCEEDED(pPlayCtrl->IsFullScreen(&bFull)) && bFull == VARIANT_TRUE) ? TRUE : FALSE;
}

// ---- Showing, hiding, topmost, minimise and light ----

void CKinohallPlayerScreen::ShowPlayer(BOOL bShow)
{
    if (!bShow) {
        Notify(ScreenChange::PlayerHiding);
        Wnd().ShowWindow(SW_MINIMIZE);
        Wnd().ShowWindow(SW_HIDE);
        m_shadowWnd.ShowShadow(false);
        Notify(ScreenChange::PlayerHidden);
        return;
    }
    // A stopped programme has nothing to show, so the request is dropped without a notification.
    if (Playback().GetInternalPlayState() == PlayStatus::Stopped)
        return;
    if (Wnd().GetKPWnd())
        Wnd().ShowWindow(SW_SHOWNOACTIVATE);
    if (m_shadowWnd.GetKPWnd())
        m_shadowWnd.ShowShadow(true);
    Notify(ScreenChange::PlayerShown);
}

// Unlike ShowPlayer, this hides without minimising and, on return, activates the window with
// SW_SHOW.
void CKinohallPlayerScreen::HideTemporarily(BOOL bHide)
{
    if (bHide) {
        if (Wnd().GetKPWnd())
            Wnd().GetKPWnd()->OnBeforeHide();
        Wnd().ShowWindow(SW_HIDE);
        m_shadowWnd.ShowShadow(false);
        Notify(ScreenChange::HiddenForAWhile);
        return;
    }
    // A stopped programme comes back only for the kind-2 video information.
    const int nState = Playback().GetInternalPlayState();
    const bool bShow = nState == PlayStatus::Playing || nState == PlayStatus::Paused ||
                       (nState == PlayStatus::Stopped && GetCurrentVideoInfoKind() == 2);
    if (!bShow)
        return;
    // The shadow is not shown here; OnShowWindowMessage does that when the window's show message
    // is routed to it.
    Wnd().ShowWindow(SW_SHOW);
    Notify(ScreenChange::BackAfterHiding);
}

void CKinohallPlayerScreen::LightOnForAWhile()
{
    LightOn();
    // Dropping the pending timer first makes the wait count from the latest call, so repeated
    // calls keep the light on.
    Wnd().EraseTimer(kLightOff);
    Wnd().SetTimeout(kLightOff, 5000);
}

void CKinohallPlayerScreen::SwitchTopMost(BOOL bTop)
{
    // Remembers the choice for LeaveFullScreen, which has to drop topmost and then bring it back.
    m_bTopMost = bTop;
    if (bTop && GetFocus() != Wnd().GetHWND())
        SetFocus(Wnd().GetHWND());
    Trace(1, u"CKinohallPlayer::SwitchTopMost",
          logwriter::FormatPrintf(u"[CKinohallPlayer::SwitchTopMost]是否置顶：%d", static_cast<int>(bTop)));
    SetWindowPos(Wnd().GetHWND(), bTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Decides by the window's real extended style, not by m_bTopMost; the two differ in full screen,
// where the window is topmost whatever the flag says.
void CKinohallPlayerScreen::ToggleTopMost()
{
    DWORD dwExStyle = static_cast<DWORD>(GetWindowLongW(Wnd().GetHWND(), GWL_EXSTYLE));
    SwitchTopMost((dwExStyle & WS_EX_TOPMOST) ? FALSE : TRUE);
}

void CKinohallPlayerScreen::LightOn()
{
    Notify(ScreenChange::LightOn);
    SetHidden(Frames().closeLightMask, TRUE);
}

// The light is a mask: showing closeLightMask darkens, hiding it in LightOn brightens.
void CKinohallPlayerScreen::LightOff()
{
    Notify(ScreenChange::LightOff);
    SetHidden(Frames().closeLightMask, FALSE);
}

// Hands the focus to the main window if that is visible, and tells the model the play state.
// OnSysCommand passes the TRUE on as the message result.
BOOL CKinohallPlayerScreen::Minimize()
{
    Notify(ScreenChange::Minimizing);
    Wnd().ShowWindow(SW_MINIMIZE);
    HWND hMain = business::GetNuvaroDlgHwnd();
    if (hMain && ::IsWindowVisible(hMain))
        SetFocus(hMain);
    if (IKinohallPlayerCallback* pModel = Window().GetModel())
        pModel->OnKinohallMinimize(Playback().GetInternalPlayState());
    return TRUE;
}

void CKinohallPlayerScreen::ReadCoverThreshold()
{
    // The installation's "nuvaro.ini" is the configuration's store kind 1.
    m_nCoverThreshold = static_cast<int>(GetConfigInt(u"PlayerCover", u"ThresholdTime", 600, 1));
}

// Each covered check adds 5 and one uncovered check resets the count. With the default threshold
// of 600, the 120th covered check in a row blinks the taskbar button, and counting starts again
// from 0.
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
        if (IWin7Feature* pWin7 = Window().GetWin7Feature()) {
            Trace(1, fn, logwriter::FormatPrintf(u"[%s]set BlinkBlink", fn));
            pWin7->Blink();
        }
        m_nCoverTime = 0;
    }
}

// ---- What the window routes here ----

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
    // After a user close the menu state stays off. Otherwise it goes on only when the activation
    // comes from a window that is not the player's own; an unknown previous window counts as own.
    if (!Playback().IsClosedByUser()) {
        // Coming from one of the player's own windows keeps the menu state off.
        const bool bOwn = !hPrevious || hPrevious == Wnd().GetHWND() || hPrevious == m_shadowWnd.GetHWND() ||
                          Chrome().OwnsWindow(hPrevious);
        bMenuState = bOwn ? FALSE : TRUE;
    }
    SetXPMenuState(bMenuState);
    // Full screen overrides the result above, so this must stay after it.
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
    if (!bShow) {
        Notify(ScreenChange::WindowHidden);
        return;
    }
    Notify(ScreenChange::WindowShowing);
    // The restore comes before the play state is read, so the test below sees the state as it is
    // afterwards.
    Playback().RestoreSavedStateOnShow();
    if (Playback().GetInternalPlayState() == PlayStatus::Playing && Window().GetWin7Feature())
        Window().GetWin7Feature()->OnWindowShown(Wnd().GetHWND(), 1);
    if (m_shadowWnd.GetKPWnd())
        m_shadowWnd.ShowShadow(true);
    Notify(ScreenChange::WindowShown);
    // While the next-video frame is up, the play control's window is not brought back over it.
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
    // Windows uses the low four bits of the command itself, so they are masked off: a double click
    // on the caption arrives as 0xF032 and is matched as 0xF030.
    switch (uCommand & 0xFFF0) {
    case KP_SC_MINIMIZE:
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] SC_MINIMIZE", fn));
        if (plResult)
            *plResult = Minimize();
        if (pbHandled)
            *pbHandled = TRUE;
        if (pbContinue)
            *pbContinue = FALSE;
        // Placement 3 remembers that full screen over maximised was minimised, so the next restore
        // returns to 2 instead of to the normal rectangle. Only this case reports the message as
        // handled.
        if (m_nPlacement == 2)
            m_nPlacement = 3;
        break;
    case KP_SC_MAXIMIZE:
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] SC_MAXIMIZE", fn));
        m_shadowWnd.ShowShadow(false);
        m_shadowWnd.ShowShadow(true);
        m_nPlacement = 1;
        // SetWindowPlacement needs the structure's size: 12 bytes of UINTs, 16 for two points and
        // 16 for the rectangle make 44.
        m_wpNormal.length = 44;
        ::GetWindowRect(Wnd().GetHWND(), &m_wpNormal.rcNormalPosition);
        m_bMaximized = TRUE;
        ReportStatistic(u"player", u"", u"", u"player_maxmode", u"exposure", u"");
        break;
    case KP_SC_RESTORE:
        Trace(1, fn, logwriter::FormatPrintf(u"[%s] SC_RESTORE", fn));
        m_bMaximized = FALSE;
        if (m_shadowWnd.GetKPWnd())
            m_shadowWnd.ShowShadow(true);
        Notify(ScreenChange::Restored);
        // One step back per restore. Maximise, full screen, minimise gives 1, 2, 3; the first
        // restore then gives 2, and the next applies the rectangle saved at maximise and gives 0.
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
    Notify(ScreenChange::SysCommandDone);
}

void CKinohallPlayerScreen::OnLocationChange()
{
    HMONITOR hMonitor = MonitorFromWindow(Wnd().GetHWND(), MONITOR_DEFAULTTONEAREST);
    // Moves within one monitor stop here; the play control hears only of a change.
    if (hMonitor != m_hMonitor) {
        Trace(1, u"CKinohallPlayer::OnKPMsg_LocationChange",
              u"[CKinohallPlayer::OnKPMsg_LocationChange]Monitor Changed!");
        m_hMonitor = hMonitor;
        if (INuvaroPlayCtrl* pPlayCtrl = Playback().GetPlayCtrl())
            pPlayCtrl->SetMonitor(hMonitor);
    }
}

void CKinohallPlayerScreen::OnTopMostCommand()
{
    // Read before the toggle, which changes this style. The notification marks a change by the
    // user; the toggle in LeaveFullScreen sends none.
    const bool bWasTop = static_cast<DWORD>(GetWindowLongW(Wnd().GetHWND(), GWL_EXSTYLE)) & WS_EX_TOPMOST;
    ToggleTopMost();
    Notify(bWasTop ? ScreenChange::TopMostOffByUser : ScreenChange::TopMostOnByUser);
}

bool CKinohallPlayerScreen::PostExitOnClose()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnUserClose";
    // All four conditions must hold. The default for close_mode is 1, so without that setting the
    // answer is false and no exit message is posted.
    if (IsSingleWindowModeEnabled() && GetConfigDword(u"Setup", u"close_mode", 1, 0) == 0 && m_bCloseFully &&
        business::GetActivePlayerType() == 2) {
        Trace(1, fn, Fmt(u"[{}]Post Exit Message", fn));
        if (HWND hDaemon = base::GetNuvaroDaemonWnd())
            PostMessageW(hDaemon, WM_COMMAND, 111, 0);
        return true;
    }
    return false;
}
