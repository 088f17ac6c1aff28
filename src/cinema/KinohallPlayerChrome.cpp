/*
 * Keeps everything around the picture in step with the player window: control windows, top bar,
 * tips, side button and right panel. The screen part's notices come in through OnScreenChange,
 * which handles the full-screen sequence and passes the rest to _FollowWindow; the window part
 * routes size, move, mouse and timer events here. Two full-screen states are in use:
 * Screen().IsFullScreen() decides how bars and panels behave, while m_bFullScreen, set by the
 * media control's notice, only decides the tips' offset and is handed to the bottom window. The
 * right panel must be created before the side panel window that borrows its content.
 */
#include "cinema/KinohallPlayerChrome.h"

#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "cinema/KinohallCtrlTopBar.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerParts.h"
#include "cinema/KinohallRightPanel.h"
#include "cinema/UIRightSlideButtonWnd.h"
#include "cinema/ctrlbar/KinohallCtrlWndBottom.h"
#include "cinema/ctrlbar/KinohallCtrlWndTop.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "controlbar/PlayerTipsWindowProxy.h"
#include "toolkit/PlayerShadowWnd.h"
#include "web/RightPannelWnd.h"

#include <cstdlib>
#include <memory>

using namespace player_parts;
using namespace kinohall_player_timer;

// The tips proxy and the side panel object exist from here to the end, so the code below uses them
// without a check. The bars, the right panel and the side button come later and go earlier, and
// are tested for null before use.
CKinohallPlayerChrome::CKinohallPlayerChrome(const PlayerParts& parts)
    : CPlayerPart(parts), m_statReport(u"channel_page", u"Kinohall", u""),
      m_pTipsProxy(
          std::make_unique<CPlayerTipsWindowProxy>(static_cast<IPlayerTipsInfoProvider*>(parts.player))),
      m_pRightPannelWnd(
          std::make_unique<CRightPannelWnd>(static_cast<IRightPanelPlayerInformationProvider*>(parts.player)))
{
}

// Defined here, where the types held by the unique_ptr members are complete.
CKinohallPlayerChrome::~CKinohallPlayerChrome() = default;

// ---- Creation ----

void CKinohallPlayerChrome::CreateCtrlWindows()
{
    // The top control window goes first: the bottom one places itself below it.
    IKPWnd* pWnd = Wnd().GetKPWnd();
    if (!m_pCtrlWndTop) {
        m_pCtrlWndTop = std::make_unique<CKinohallCtrlWndTop>();
        m_pCtrlWndTop->Create(pWnd);
    }
    if (!m_pCtrlWndBottom) {
        m_pCtrlWndBottom =
            std::make_unique<CKinohallCtrlWndBottom>(static_cast<IKinohallCallback*>(m_parts.player));
        m_pCtrlWndBottom->Create(pWnd);
        m_pCtrlWndBottom->SetCtrlFloating(TRUE);
        // Starts hidden; the screen part's notices show it when the window appears and no loading
        // or failure page is up.
        m_pCtrlWndBottom->ShowWindow(SW_HIDE);
    }
}

void CKinohallPlayerChrome::CreateTips()
{
    m_pTipsProxy->Create(Wnd().GetKPWnd(), 2);
    // The tips are tied to the player container, so the layout's named elements must be found
    // before this is called.
    m_pTipsProxy->SetOwnerElement(Frames().playerContainer);
}

void CKinohallPlayerChrome::CreateTopBar()
{
    if (m_pTopBar)
        return;
    m_pTopBar = std::make_unique<CKinohallCtrlTopBar>();
    if (Frames().topCtrlContainer)
        m_pTopBar->Create(Frames().topCtrlContainer);
}

void CKinohallPlayerChrome::CreateRightPanel()
{
    // Does nothing while a loading or failure page is shown, so it has to be called again once the
    // page is gone. The object and its frame are made in separate steps, which lets a repeated
    // call complete or skip what already exists.
    if (Pages().IsPageShown() || !Frames().rightPanelWrapper)
        return;
    if (!m_pRightPanel)
        m_pRightPanel = std::make_unique<CKinohallRightPanel>();
    if (!m_pRightPanel->GetFrame())
        m_pRightPanel->Create(Frames().rightPanelWrapper);
}

void CKinohallPlayerChrome::CreateSideButtonWindow()
{
    auto layout = MakeLayout<ui::UIRightSlideButtonWnd>();
    layout->Create(Wnd().GetKPWnd());
    CComQIPtr<IKPWnd> spWnd = layout->GetRoot();
    if (!spWnd)
        return;
    m_pSideButtonWnd = spWnd;
    if (m_btnRightSlide.BindByName(m_pSideButtonWnd, u"RightSlideButton"))
        m_btnRightSlide.SetCursor(u"hand");
    // The window is turned from a child into a pop-up that can lie over the hosted picture. The
    // tool window style keeps it off the taskbar and out of Alt+Tab.
    m_pSideButtonWnd->ModifyStyle(WS_CHILD, WS_POPUP, 0);
    m_pSideButtonWnd->ModifyStyleEx(0, WS_EX_TOOLWINDOW, 0);
    m_pSideButtonWnd->SetWindowOption(1);
    // For a pop-up this sets the owner, not a parent: Windows then keeps the button above the
    // player and hides it when the player is minimised.
    if (HWND hSide = HostHwndOf(m_pSideButtonWnd))
        SetWindowLongPtrW(hSide, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(Wnd().GetHWND()));
    m_pSideButtonWnd->SetFrameMargins(0, 0, 0, 0);
}

void CKinohallPlayerChrome::CreateSidePanelWindow()
{
    // Needs the right panel from CreateRightPanel, since the side panel receives a raw pointer to
    // it; without one nothing is created.
    if (m_pRightPanel)
        m_pRightPannelWnd->Create(Wnd().GetKPWnd(), m_pRightPanel.get(), 2);
}

IKPWnd* CKinohallPlayerChrome::GetCtrlBottomElement() const
{
    return m_pCtrlWndBottom ? m_pCtrlWndBottom->GetKPWnd() : nullptr;
}

// ---- The screen part's notices ----

void CKinohallPlayerChrome::OnScreenChange(ScreenChange change)
{
    // Entering full screen runs through Starting, Growing and Started, leaving through Ending and
    // Ended. Each step relies on what the step before left behind.
    switch (change) {
    case ScreenChange::FullScreenStarting:
        _BeforeFullScreen();
        break;
    case ScreenChange::FullScreenGrowing:
        // Must be read before the next line hides the panel: _AfterFullScreen uses it to bring
        // back only a panel that was open.
        m_bRightPanelBeforeFullScreen = IsVisibleFrame(Frames().rightPanelWrapper) ? TRUE : FALSE;
        ShowRightPanel(SW_HIDE);
        break;
    case ScreenChange::FullScreenStarted:
        _InFullScreen();
        break;
    case ScreenChange::FullScreenEnding:
        _BeforeLeavingFullScreen();
        break;
    case ScreenChange::FullScreenEnded:
        _AfterFullScreen();
        break;
    case ScreenChange::ClosingInFullScreen:
    case ScreenChange::PlayerHiding:
        m_pTipsProxy->Close();
        break;
    case ScreenChange::SysCommandDone:
        m_pTipsProxy->UpdatePosition();
        break;
    case ScreenChange::LightOn:
    case ScreenChange::LightOff:
        if (m_pTopBar)
            m_pTopBar->SetLightPicHidden(change == ScreenChange::LightOff ? TRUE : FALSE);
        break;
    case ScreenChange::TopMostOnByUser:
        _ShowTips(3, u"总在最前");
        break;
    case ScreenChange::TopMostOffByUser:
        _ShowTips(3, u"取消在最前");
        break;
    default:
        _FollowWindow(change);
        break;
    }
}

void CKinohallPlayerChrome::_FollowWindow(ScreenChange change)
{
    switch (change) {
    case ScreenChange::PlayerHidden:
    case ScreenChange::PlayerShown:
        ShowCtrlBars(change == ScreenChange::PlayerShown ? SW_SHOWNOACTIVATE : SW_HIDE);
        HideSideButtonUnlessHovered();
        break;
    // Outside full screen ShowCtrlBars only places the bars, so the bottom window needs its own
    // hide here, and its own show when the player comes back.
    case ScreenChange::HiddenForAWhile:
        ShowCtrlBars(SW_HIDE);
        m_pTipsProxy->Show(FALSE);
        HideSideButtonUnlessHovered();
        ShowCtrlBottom(SW_HIDE);
        break;
    case ScreenChange::BackAfterHiding:
        ShowCtrlBars(SW_SHOWNOACTIVATE);
        ShowSideButton();
        m_pTipsProxy->Show(TRUE);
        ShowCtrlBottom(SW_SHOWNOACTIVATE);
        break;
    case ScreenChange::Minimizing:
        if (m_pCtrlWndTop)
            m_pCtrlWndTop->ShowWindow(SW_HIDE);
        ShowCtrlBottom(SW_HIDE);
        m_pTipsProxy->Show(FALSE);
        HideSideButtonUnlessHovered();
        break;
    case ScreenChange::Restored:
        ShowCtrlBars(SW_SHOWNOACTIVATE);
        // The bottom window must not appear over a loading or failure page, and in full screen its
        // showing is left to ShowCtrlBars.
        if (!Screen().IsFullScreen() && !Pages().IsPageShown())
            ShowCtrlBottom(SW_SHOWNOACTIVATE);
        break;
    case ScreenChange::WindowShowing:
        if (!Screen().IsFullScreen())
            ShowCtrlBottom(Pages().IsPageShown() ? SW_HIDE : SW_SHOWNOACTIVATE);
        break;
    case ScreenChange::WindowShown:
        // Placed only after the player window is shown; the notice before it merely set the
        // visibility.
        if (!Screen().IsFullScreen() && m_pCtrlWndBottom)
            m_pCtrlWndBottom->UpdatePositionWhen(SW_SHOWNOACTIVATE);
        break;
    case ScreenChange::WindowHidden:
        if (!Screen().IsFullScreen())
            ShowCtrlBottom(SW_HIDE);
        ShowSingleWndTips(FALSE);
        m_pTipsProxy->Show(FALSE);
        if (m_pCtrlWndBottom)
            m_pCtrlWndBottom->HidePopups();
        break;
    default:
        break;
    }
}

void CKinohallPlayerChrome::_BeforeFullScreen()
{
    // ShowSingleWndTips ignores calls once the screen part reports full screen, so the tips are
    // taken down at this first notice.
    ShowSingleWndTips(FALSE);
    HideSideButtonUnlessHovered();
    SetHidden(Frames().bottomCtrlContainer, TRUE);
    _SetCtrlBottomFullScreen(TRUE);
    m_pTipsProxy->Show(FALSE);
}

void CKinohallPlayerChrome::_InFullScreen()
{
    ShowCtrlBars(SW_HIDE);
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->SetFullScreenMode(0);
    _ShowTips(2, u"已切换至全屏，按ESC退出全屏");
    // Undoes the Show(FALSE) of _BeforeFullScreen, so that the hint about ESC can be seen.
    m_pTipsProxy->Show(TRUE);
    ShowCtrlBottom(SW_HIDE);
    // The side panel takes the right panel's content while the window fills the screen.
    m_pRightPannelWnd->HostPanelContent(TRUE);
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->HidePopups();
}

void CKinohallPlayerChrome::_BeforeLeavingFullScreen()
{
    // The content goes back to the player and the side panel hides.
    if (m_pRightPannelWnd->IsPanelShown())
        m_pRightPannelWnd->ShowWindow(SW_HIDE);
    m_pRightPannelWnd->HostPanelContent(FALSE);
    // A hide timer started in full screen would otherwise still fire in the normal window, closing
    // the bottom window's pop-ups.
    Wnd().EraseTimer(kHideCtrlBars);
    _SetCtrlBottomFullScreen(FALSE);
    _ShowTips(2, u"已退出全屏");
}

void CKinohallPlayerChrome::_AfterFullScreen()
{
    if (m_pCtrlWndTop) {
        m_pCtrlWndTop->SetFullScreenMode(4);
        m_pCtrlWndTop->ShowWindow(SW_HIDE);
    }
    // ShowRightPanel turns any request into a hide while full screen is on, so this works only
    // because the screen part has already left it.
    if (m_bRightPanelBeforeFullScreen)
        ShowRightPanel(SW_SHOWNOACTIVATE);
    // Comes after the right panel: a reopened panel changes the player area, whose right edge the
    // button is aligned to.
    PlaceSideButton();
    ShowCtrlBars(SW_SHOWNOACTIVATE);
    ShowCtrlBottom(SW_SHOWNOACTIVATE);
    UpdateTipsOffset(_IsBottomBarShown());
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->HidePopups();
}

void CKinohallPlayerChrome::_SetCtrlBottomFullScreen(BOOL bFullScreen)
{
    if (m_pCtrlWndBottom) {
        m_pCtrlWndBottom->SetCtrlFloating(TRUE);
        m_pCtrlWndBottom->m_bFullScreen = bFullScreen;
    }
}

void CKinohallPlayerChrome::_ShowTips(int nType, LPCWSTR pszText)
{
    VARIANT v1 = ZeroI4(), v2 = ZeroI4();
    m_pTipsProxy->ShowTips(nType, pszText, &v1, &v2, 1);
}

// ---- Side button, right panel and control bars ----

void CKinohallPlayerChrome::ShowCtrlBars(int nCmdShow)
{
    // In full screen nCmdShow really shows or hides both windows. Otherwise they are only laid out
    // again and nCmdShow affects just the pop-ups and the tips' offset; callers that want the
    // bottom window shown or hidden use ShowCtrlBottom.
    if (Screen().IsFullScreen()) {
        if (m_pCtrlWndTop)
            m_pCtrlWndTop->ShowWindow(nCmdShow);
        if (m_pCtrlWndBottom) {
            m_pCtrlWndBottom->ShowWindow(nCmdShow);
            // A window being hidden needs no new position.
            if (nCmdShow != 0)
                m_pCtrlWndBottom->UpdatePosition();
        }
    } else {
        if (m_pCtrlWndTop)
            m_pCtrlWndTop->UpdateLayout();
        PlaceCtrlBottom();
    }
    Pages().UpdateMovieListPosition();
    if (nCmdShow == 0 && m_pCtrlWndBottom)
        m_pCtrlWndBottom->HidePopups();
    UpdateTipsOffset(nCmdShow != 0);
}

void CKinohallPlayerChrome::ShowCtrlBottom(int nCmdShow)
{
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->ShowWindow(nCmdShow);
}

void CKinohallPlayerChrome::PlaceCtrlBottom()
{
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->UpdatePosition();
}

void CKinohallPlayerChrome::ShowRightPanel(int nCmdShow)
{
    // In full screen the panel's content lives in the side panel window, so the wrapper stays
    // hidden whatever is asked.
    if (Screen().IsFullScreen())
        nCmdShow = SW_HIDE;
    // The button is checked while the panel is closed and unchecked while it is open.
    m_btnRightSlide.SetCheck(nCmdShow != 0 ? 0 : 1);
    Show(Frames().rightPanelWrapper, Pages().IsPageShown() ? SW_HIDE : nCmdShow);
    _AfterRightPanelChange();
    m_pTipsProxy->UpdatePosition();
    Pages().UpdateMovieListPosition();
}

void CKinohallPlayerChrome::_AfterRightPanelChange()
{
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->UpdateLayout();
    PlaceCtrlBottom();
    // Reads the wrapper's new state, so this method has to run after the wrapper was shown or
    // hidden.
    m_pTipsProxy->SetRightPanelIsShow(IsRightPanelShow());
}

void CKinohallPlayerChrome::_RestartHideTimer(UINT nTimerId)
{
    // The old timer is erased first, so the wait of 3000 counts from the latest call and steady
    // mouse movement keeps putting the hiding off.
    Wnd().EraseTimer(nTimerId);
    Wnd().SetTimeout(nTimerId, 3000);
}

void CKinohallPlayerChrome::ShowSideButton()
{
    if (m_pSideButtonWnd) {
        // Placed before it is shown, so it does not flash at its old position; shown without
        // activation, so the focus stays where it was.
        PlaceSideButton();
        m_pSideButtonWnd->ShowWindow(SW_SHOWNOACTIVATE);
    }
    _RestartHideTimer(kHideSideButton);
}

void CKinohallPlayerChrome::HideSideButtonUnlessHovered()
{
    // The pending timer is dropped either way. If the cursor is on the button it stays visible
    // with no timer running, and the next mouse move over the player area starts one.
    Wnd().EraseTimer(kHideSideButton);
    if (!m_pSideButtonWnd || !IsVisibleFrame(m_pSideButtonWnd))
        return;
    HWND hHost = HostHwndOf(m_pSideButtonWnd);
    POINT pt = CursorPos();
    // The cursor comes in screen coordinates while the button's rectangle is relative to its
    // window, so the point is converted before the test.
    ScreenToClient(hHost, &pt);
    if (!PointIn(RectInWindowOf(m_pSideButtonWnd), pt))
        m_pSideButtonWnd->ShowWindow(SW_HIDE);
}

void CKinohallPlayerChrome::HideSideButtonWindow()
{
    if (m_pSideButtonWnd)
        m_pSideButtonWnd->ShowWindow(SW_HIDE);
}

void CKinohallPlayerChrome::PlaceSideButton()
{
    if (!m_pSideButtonWnd)
        return;
    RECT rcArea = ScreenRectOf(Frames().playerArea);
    SIZE szButton{};
    m_btnRightSlide.GetSize(&szButton);
    // The button's size is in layout units and the rectangles around it are in screen pixels, so
    // it is scaled before they are combined.
    Util::KP::DPI::ScaleSIZE(&szButton);
    RECT rcWnd = ScreenRectOf(m_pSideButtonWnd);
    const LONG cx = rcWnd.right - rcWnd.left;
    const LONG cy = rcWnd.bottom - rcWnd.top;
    // Puts the button against the area's right edge, centred in height. With the area from top 100
    // to bottom 700 ending at right 1300 and a button of 20 by 60, left is 1280 and top is 100 +
    // (700 - 60 - 100) / 2 = 370. The window keeps its own size.
    rcWnd.left = rcArea.right - szButton.cx;
    rcWnd.top = rcArea.top + (rcArea.bottom - szButton.cy - rcArea.top) / 2;
    rcWnd.right = rcWnd.left + cx;
    rcWnd.bottom = rcWnd.top + cy;
    HWND hSide = HostHwndOf(m_pSideButtonWnd);
    SetWindowPos(hSide, nullptr, rcWnd.left, rcWnd.top, cx, cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    const HWND hForeground = GetForegroundWindow();
    // The foreground is claimed only when the player or its tips already have it. Without this
    // test, moving the button would take the focus from another application.
    if (GetTopWindow(nullptr) != hSide &&
        (hForeground == Wnd().GetHWND() || m_pTipsProxy->IsForegroundTips())) {
        if (static_cast<DWORD>(GetWindowLongW(hSide, GWL_EXSTYLE)) & WS_EX_TOPMOST)
            MoveWindow(hSide, rcWnd.left, rcWnd.top, cx, cy, TRUE);
        SetForegroundWindow(Wnd().GetHWND());
    }
}

void CKinohallPlayerChrome::UpdateTipsOffset(BOOL bBarsShown)
{
    // Only hidden bars together with m_bFullScreen give 0; the other three combinations keep the
    // tips 40 up. The media control's flag is used here, not the screen part's state.
    m_pTipsProxy->SetBottomOffset((!bBarsShown && m_bFullScreen) ? 0 : 40);
    m_pTipsProxy->UpdatePosition();
}

bool CKinohallPlayerChrome::_IsBottomBarShown()
{
    return m_pCtrlWndBottom && m_pCtrlWndBottom->IsVisible();
}

void CKinohallPlayerChrome::UpdateLayoutBySize()
{
    RECT rcPlayer = RectInWindowOf(Frames().playerContainer);
    RECT rcArea = RectInWindowOf(Frames().playerArea);
    // Two widths are measured: the player area's decides the size of the tips, the container's the
    // background. At exactly 500 both take the small form.
    m_pTipsProxy->SetSmallMode(rcArea.right - rcArea.left <= 500);
    const bool bLarge = rcPlayer.right - rcPlayer.left > 500;
    SetHidden(Frames().bgLarge, bLarge ? FALSE : TRUE);
    SetHidden(Frames().bgSmall, bLarge ? TRUE : FALSE);
    const HWND hWnd = Wnd().GetHWND();
    if (!hWnd)
        return;
    RECT rcWork = base::GetWindowWorkArea(hWnd);
    RECT rcWnd{};
    ::GetWindowRect(hWnd, &rcWnd);
    const LONG workW = rcWork.right - rcWork.left, workH = rcWork.bottom - rcWork.top;
    const LONG w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;
    // A window larger than the work area matches neither test and leaves the look as it was. With
    // a work area of 1920 by 1040, a full-screen window of 1920 by 1080 is not smaller and not
    // equal, so the state from before full screen survives.
    if (h < workH || w < workW)
        _SetMaximizedLook(FALSE);
    else if (w == workW && h == workH)
        _SetMaximizedLook(TRUE);
}

void CKinohallPlayerChrome::_SetMaximizedLook(BOOL bMaximized)
{
    // The two bars and the screen part each keep their own maximised state, so all three are set
    // together.
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->SetMaximized(bMaximized);
    if (m_pTopBar)
        m_pTopBar->SetMaxChecked(bMaximized);
    Screen().SetMaximizedState(bMaximized);
}

void CKinohallPlayerChrome::SetLoadingLook(BOOL bLoading)
{
    if (m_pTopBar)
        m_pTopBar->SetLoadingLook(bLoading);
}

void CKinohallPlayerChrome::ShowSingleWndTips(BOOL bShow)
{
    // Ignored in full screen for hiding as well as showing, so the tips must be taken down before
    // the switch.
    if (!Screen().IsFullScreen() && m_pTopBar)
        m_pTopBar->ShowSingleWndTips(bShow);
}

void CKinohallPlayerChrome::ClearRightPanel()
{
    if (!m_pRightPanel)
        return;
    // The panel is emptied and its browser, if it has one yet, is sent to a blank page, so nothing
    // of the last room stays on display.
    m_pRightPanel->Clear();
    if (IRightPanelBrowser* pBrowser = m_pRightPanel->GetBrowser())
        pBrowser->OpenBlankPage();
}

void CKinohallPlayerChrome::OpenBriefPage(BSTR bstrRoomId, BSTR bstrVid, BSTR bstrTargetId)
{
    // Needs the panel's frame too: the object alone may exist before CreateRightPanel has built
    // its content.
    if (m_pRightPanel && m_pRightPanel->GetFrame())
        m_pRightPanel->OpenBriefPage(bstrRoomId, bstrVid, bstrTargetId);
}

void CKinohallPlayerChrome::OnNetConnectionChanged(VARIANT_BOOL bConnected)
{
    if (m_pRightPanel)
        m_pRightPanel->OnNetConnectionChanged(bConnected);
}

// ---- Services to the parts and the children ----

BOOL CKinohallPlayerChrome::IsRightPanelShow()
{
    return (Frames().rightPanelWrapper && !IsHiddenFrame(Frames().rightPanelWrapper)) ? TRUE : FALSE;
}

void CKinohallPlayerChrome::GetRightPanelSize(SIZE* pSize)
{
    if (!pSize)
        return;
    *pSize = SIZE{0, 0};
    // The wrapper is looked up by name in the window on each call. If it is not found the size
    // stays 0 by 0. The result is in layout units; IsCursorOverRightPanel scales it before
    // comparing with screen pixels.
    CComPtr<IKPFrame> spPanel;
    if (Wnd().GetKPWnd() && Util::KP::FindFrame(Wnd().GetKPWnd(), u"RightPanelWrapper", &spPanel))
        *pSize = Util::KP::TryGetSize(spPanel).value;
}

BOOL CKinohallPlayerChrome::GetPlayerAreaScreenRect(RECT* pRect)
{
    // On FALSE the caller's rectangle is left untouched.
    if (!Frames().playerArea || !pRect)
        return FALSE;
    Frames().playerArea->GetScreenRect(pRect);
    return TRUE;
}

BOOL CKinohallPlayerChrome::IsCtrlBarHeld(BOOL bBottom)
{
    // Each window asks about the other one: the bottom window about the cursor over
    // the top window, the top window about the bottom one's cursor and pop-ups; a
    // focused input of the bottom window holds both.
    const bool bInput = IsCtrlBottomInputFocused();
    if (bBottom)
        return ((m_pCtrlWndTop && m_pCtrlWndTop->IsCursorInside()) || bInput) ? TRUE : FALSE;
    return (m_pCtrlWndBottom && (m_pCtrlWndBottom->IsCursorInside() || m_pCtrlWndBottom->IsPopupOpen())) ||
                   bInput
               ? TRUE
               : FALSE;
}

bool CKinohallPlayerChrome::OwnsWindow(HWND hWnd)
{
    if (hWnd == HostHwndOf(m_pSideButtonWnd) || (m_pCtrlWndTop && hWnd == m_pCtrlWndTop->GetHWND()) ||
        (m_pCtrlWndBottom && hWnd == m_pCtrlWndBottom->GetHWND()))
        return true;
    // Empty entries are skipped, so a null handle is not taken for one of the tips.
    for (HWND hTips : m_pTipsProxy->GetTipsWindows())
        if (hTips && hWnd == hTips)
            return true;
    return false;
}

bool CKinohallPlayerChrome::HasFocus(HWND hFocus)
{
    return (m_pCtrlWndBottom && hFocus == m_pCtrlWndBottom->GetHWND()) || m_btnRightSlide.HasFocus() ||
           m_pTipsProxy->IsFocusInTips();
}

bool CKinohallPlayerChrome::IsCtrlBottomInputFocused()
{
    return m_pCtrlWndBottom && m_pCtrlWndBottom->IsInputFocused();
}

bool CKinohallPlayerChrome::IsCursorOverRightPanel()
{
    if (!IsVisibleFrame(Frames().rightPanelWrapper))
        return false;
    RECT rcWnd{};
    ::GetWindowRect(HostHwndOf(Frames().rightPanelWrapper), &rcWnd);
    SIZE sz{};
    GetRightPanelSize(&sz);
    // The panel is taken as a strip at the host window's right edge, over its full height. With
    // the window ending at 1600 and a panel 300 wide at 150 % scaling, the strip runs from 1150 to
    // 1600.
    RECT rcStrip{rcWnd.right - Util::KP::DPI::ScaleLONG(sz.cx), rcWnd.top, rcWnd.right, rcWnd.bottom};
    return PointIn(rcStrip, CursorPos());
}

void CKinohallPlayerChrome::OnAwakenClick()
{
    // The window's real style is asked rather than the top bar's check, which may be missing. The
    // check and the media command are then changed together, before the model is told.
    DWORD dwExStyle = static_cast<DWORD>(GetWindowLongW(Wnd().GetHWND(), GWL_EXSTYLE));
    if (dwExStyle & WS_EX_TOPMOST) {
        if (m_pTopBar)
            m_pTopBar->SetTopmostChecked(FALSE);
        Playback().ExecMediaCommand(MediaCtrlCmd::TopMostOff);
    }
    if (IKinohallPlayerCallback* pModel = Window().GetModel())
        pModel->WhenCloseKinohallDlg(FALSE);
}

void CKinohallPlayerChrome::ClosePopupOfActiveElement()
{
    if (!m_pCtrlWndBottom)
        return;
    CComPtr<IKPElement> spActive;
    m_pCtrlWndBottom->GetActiveElement(&spActive);
    if (!IsPopupControl(spActive))
        return;
    CComQIPtr<IKPFrame> spFrame(static_cast<IUnknown*>(spActive.p));
    // With the cursor on the control itself nothing is closed here, so the control can open or
    // close its own pop-up; closing it first would make that click open it again.
    if (PointIn(ScreenRectOf(spFrame), CursorPos()))
        return;
    CComPtr<IKPPopupPart> spPart;
    if (spFrame && SUCCEEDED(spFrame->GetPopupPart(&spPart)) && spPart)
        spPart->Hide(TRUE);
}

// ---- The media control's events ----

void CKinohallPlayerChrome::OnShowCtrlBar(UINT uKind)
{
    // Kind 2 takes the bars away: in full screen the tips drop to the bottom edge.
    UpdateTipsOffset(uKind != 2);
}

void CKinohallPlayerChrome::OnFullScreenNotice(LONG lFullScreen)
{
    // Stored before the offset is updated, which reads it. Any value other than 0 counts as full
    // screen.
    m_bFullScreen = lFullScreen ? TRUE : FALSE;
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->m_bFullScreen = m_bFullScreen;
    UpdateTipsOffset(_IsBottomBarShown());
}

void CKinohallPlayerChrome::OnShowTips(LONG lType, VARIANT* pText, VARIANT* pValue1, VARIANT* pValue2)
{
    // Type 1 is a request to close and is obeyed at any time. Other types are dropped while the
    // failure page is up, so no tip lies over it.
    if (lType == 1) {
        Trace(1, u"CKinohallPlayer::OnShowTips", u"[CKinohallPlayer::OnShowTips]close tips");
        m_pTipsProxy->Close();
    } else if (Pages().IsFailurePageHidden()) {
        Trace(1, u"CKinohallPlayer::OnShowTips", u"[CKinohallPlayer::OnShowTips]normal type tips");
        const std::u16string strText = VariantText(pText);
        m_pTipsProxy->ShowTips(static_cast<int>(lType), strText.c_str(), pValue1, pValue2, 1);
    }
}

// ---- What the window routes here ----

void CKinohallPlayerChrome::OnWindowSize(tagBaseArg* pArg)
{
    if (kp::msg::SizeType(pArg) == 1)
        return;
    UpdateTipsOffset(_IsBottomBarShown());
    // The shadow, the side button and the bottom window are placed from the player's own
    // rectangle, so each has to be moved again after a size change.
    Screen().GetShadowWnd().UpdatePosition();
    PlaceSideButton();
    PlaceCtrlBottom();
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->UpdateLayout();
    UpdateTipsOffset(_IsBottomBarShown());
    UpdateLayoutBySize();
    if (m_pTipsProxy->IsAnyTipsVisible())
        m_pTipsProxy->UpdatePosition();
    m_nWidth = kp::msg::Width(pArg);
    // 935 comes before the framework has laid the window out at its new size: the
    // bar would measure its panel at the old width. 903 and 1101 follow the layout.
    if (kp::msg::Id(pArg) != KPMsg_WindowPosChanged && std::abs(m_nWidth - m_nNavWidth) >= 10) {
        // The width is remembered only when the bar is laid out, so small steps add up: from 1000,
        // a change to 1006 is skipped, but 1012 differs by 12 from the remembered 1000 and
        // triggers the layout.
        m_nNavWidth = m_nWidth;
        Pages().RelayoutNavigation();
    }
    Pages().UpdateMovieListPosition();
    Playback().UpdateNextTitleWidth();
}

void CKinohallPlayerChrome::OnWindowMove()
{
    // Windows parks a minimised window far off the screen; following it there would carry the side
    // button and the tips along.
    if (Wnd().GetHWND() && IsIconic(Wnd().GetHWND()))
        return;
    PlaceSideButton();
    Screen().GetShadowWnd().UpdatePosition();
    // The hosted control is told of the move as well, since it learns nothing from the layout when
    // only the window's position changes.
    if (INuvaroPlayCtrl* pPlayCtrl = Playback().GetPlayCtrl())
        pPlayCtrl->OnWindowMoved();
    PlaceCtrlBottom();
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->CancelDrag();
    if (m_pTopBar)
        m_pTopBar->RepositionTips();
    m_pTipsProxy->UpdatePosition();
    Pages().UpdateMovieListPosition();
}

void CKinohallPlayerChrome::OnActivateApp(tagBaseArg* pArg)
{
    // Acts only when the application loses activation. The button and the tips should not hang
    // over another program's windows.
    if (kp::msg::Flag(pArg) == 0) {
        HideSideButtonUnlessHovered();
        m_pTipsProxy->Show(FALSE);
    }
}

void CKinohallPlayerChrome::OnCaptionDoubleClick(BOOL* pbHandled, BOOL* pbContinue)
{
    if (m_pTopBar) {
        // The double click is carried out as a click on the top bar's maximise button: the check
        // is flipped, then its handler runs. The event is marked as handled and stopped even
        // without a top bar, so the caption gets no second treatment.
        m_pTopBar->SetMaxChecked(m_pTopBar->IsMaxChecked() ? FALSE : TRUE);
        m_pTopBar->OnMaxClick();
    }
    if (pbHandled)
        *pbHandled = TRUE;
    if (pbContinue)
        *pbContinue = FALSE;
}

void CKinohallPlayerChrome::OnPlayerAreaMouseMove()
{
    // This runs on each mouse move. A button already visible only gets its timer restarted, which
    // spares the placing and the foreground handling of PlaceSideButton.
    if (!m_pSideButtonWnd || !IsVisibleFrame(m_pSideButtonWnd))
        ShowSideButton();
    else
        _RestartHideTimer(kHideSideButton);
    Wnd().EraseTimer(kHideCtrlBars);
    // In full screen the bars come up with the mouse and go again by timer. Outside it they are
    // not hidden by time, so no new timer is set.
    if (Screen().IsFullScreen() && !IsVisibleFrame(Frames().rightPanelWrapper)) {
        ShowCtrlBars(SW_SHOWNOACTIVATE);
        Wnd().SetTimeout(kHideCtrlBars, 3000);
    }
}

void CKinohallPlayerChrome::OnPlayerAreaMouseLeave()
{
    // The mouse also leaves the area when it moves on to the button, which is a window of its own;
    // the hover test keeps the button in that case.
    Wnd().EraseTimer(kHideSideButton);
    HideSideButtonUnlessHovered();
}

void CKinohallPlayerChrome::OnSideButtonClick()
{
    if (Screen().IsFullScreen()) {
        // The side panel slides in or out with the right panel's content.
        m_pRightPannelWnd->HostPanelContent(TRUE);
        // Worked out from the state before the click, and used for both the button's check and the
        // slide.
        const BOOL bShow = m_pRightPannelWnd->IsPanelShown() ? FALSE : TRUE;
        m_btnRightSlide.SetCheck(bShow);
        m_pRightPannelWnd->ShowPanel(bShow, TRUE);
        return;
    }
    const bool bVisible = IsVisibleFrame(Frames().rightPanelWrapper);
    // bVisible is the state before the click, so 1 goes with a panel about to close, as in
    // ShowRightPanel.
    m_btnRightSlide.SetCheck(bVisible ? 1 : 0);
    HideSideButtonUnlessHovered();
    Show(Frames().rightPanelWrapper, bVisible ? SW_HIDE : SW_SHOWNOACTIVATE);
    // Toggling the panel moves the player area's right edge, so the button is placed again before
    // it is shown there.
    PlaceSideButton();
    ShowSideButton();
    UpdateTipsOffset(_IsBottomBarShown());
    m_statReport.Report(bVisible ? u"聊天室页卡收起" : u"聊天室页卡展开", u"click", u"Kinohall");
    _AfterRightPanelChange();
    Pages().UpdateMovieListPosition();
    // Opening or closing the panel changes the area's width without a size event for the window,
    // so the small and large forms are chosen again here.
    UpdateLayoutBySize();
}

void CKinohallPlayerChrome::OnHideCtrlBarsTimer()
{
    // The bars stay while the bottom window is in use or the cursor is over either window.
    const bool bHeld =
        (m_pCtrlWndBottom && (m_pCtrlWndBottom->IsPopupOpen() || m_pCtrlWndBottom->IsCursorInside() ||
                              m_pCtrlWndBottom->IsInputFocused())) ||
        (m_pCtrlWndTop && m_pCtrlWndTop->IsCursorInside());
    // While held, the timer is set again rather than dropped; otherwise the bars would stay up for
    // good once the cursor had rested on them.
    if (bHeld)
        _RestartHideTimer(kHideCtrlBars);
    else
        ShowCtrlBars(SW_HIDE);
}

// ---- Teardown ----

void CKinohallPlayerChrome::DestroySideButton()
{
    if (m_pSideButtonWnd) {
        m_pSideButtonWnd->ShowWindow(SW_HIDE);
        // The button's binding is released before the window that contains the button is removed.
        m_btnRightSlide.Detach();
        m_pSideButtonWnd->Remove();
        // Left empty once removed: the guard above makes a second call do nothing.
        m_pSideButtonWnd.Release();
    }
}

void CKinohallPlayerChrome::DestroyRightPanel()
{
    // Content still in the side panel goes back to the player before either window goes.
    if (m_pRightPanel && m_pRightPannelWnd->GetWrapper()) {
        CComPtr<IKPFrame> spParent = m_pRightPanel->GetParentFrame();
        if (spParent && spParent.IsEqualObject(m_pRightPannelWnd->GetWrapper()))
            m_pRightPannelWnd->HostPanelContent(FALSE);
    }
    // The side panel goes first because it was created with a raw pointer to the right panel. Only
    // its window is destroyed; the object stays until the destructor, so later calls still find
    // it.
    m_pRightPannelWnd->Destroy();
    if (m_pRightPanel) {
        m_pRightPanel->Destroy();
        m_pRightPanel.reset();
    }
}

void CKinohallPlayerChrome::DestroyBars()
{
    // The reverse of the creation order: the bottom window takes its place from the top one, so it
    // goes first. Each pointer is emptied after Destroy, and a late notice then fails the null
    // checks and does nothing.
    if (m_pCtrlWndBottom) {
        m_pCtrlWndBottom->Destroy();
        m_pCtrlWndBottom.reset();
    }
    if (m_pCtrlWndTop) {
        m_pCtrlWndTop->Destroy();
        m_pCtrlWndTop.reset();
    }
    // The top bar sits in "TopCtrlContainer", which goes next.
    if (m_pTopBar) {
        m_pTopBar->Destroy();
        m_pTopBar.reset();
    }
}
