#include "cinema/KinohallPlayerChrome.h"

#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "cinema/KinohallCtrlTopBar.h"
#include "cinema/KinohallMovieList.h"
#include "cinema/KinohallNavigation.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerPages.h"
#include "cinema/KinohallPlayerParts.h"
#include "cinema/KinohallPlayerPlayback.h"
#include "cinema/KinohallPlayerScreen.h"
#include "cinema/KinohallPlayerWindow.h"
#include "cinema/KinohallRightPanel.h"
#include "cinema/UIRightSlideButtonWnd.h"
#include "cinema/ctrlbar/KinohallCtrlWndBottom.h"
#include "cinema/ctrlbar/KinohallCtrlWndTop.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "controlbar/PlayerTipsWindowProxy.h"
#include "web/RightPannelWnd.h"

#include <cstdlib>
#include <memory>

using namespace player_parts;
using namespace kinohall_player_timer;

CKinohallPlayerChrome::CKinohallPlayerChrome(CKinohallPlayer* pPlayer)
    : m_pPlayer(pPlayer), m_statReport(u"channel_page", u"Kinohall", u""),
      m_pTipsProxy(std::make_unique<CPlayerTipsWindowProxy>(static_cast<IPlayerTipsInfoProvider*>(pPlayer))),
      m_pRightPannelWnd(
          std::make_unique<CRightPannelWnd>(static_cast<IRightPanelPlayerInformationProvider*>(pPlayer)))
{
}

CKinohallPlayerChrome::~CKinohallPlayerChrome() = default;

CKinohallPlayerWindow& CKinohallPlayerChrome::Wnd() const
{
    return m_pPlayer->Window();
}

CKinohallPlayerPages& CKinohallPlayerChrome::Pages() const
{
    return m_pPlayer->Pages();
}

const PlayerFrames& CKinohallPlayerChrome::Frames() const
{
    return m_pPlayer->Window().Frames();
}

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
            std::make_unique<CKinohallCtrlWndBottom>(static_cast<IKinohallCallback*>(m_pPlayer));
        m_pCtrlWndBottom->Create(pWnd);
        m_pCtrlWndBottom->SetCtrlFloating(TRUE);
        m_pCtrlWndBottom->ShowWindow(SW_HIDE);
    }
}

void CKinohallPlayerChrome::CreateTips()
{
    m_pTipsProxy->Create(Wnd().GetKPWnd(), 2);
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
    // Not over the loading or failure page; built once.
    if (Pages().IsLoadingShown() || Pages().IsErrorShown() || !Frames().rightPanelWrapper)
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
    m_pSideButtonWnd->ModifyStyle(WS_CHILD, WS_POPUP, 0);
    m_pSideButtonWnd->ModifyStyleEx(0, WS_EX_TOOLWINDOW, 0);
    m_pSideButtonWnd->SetWindowOption(1);
    if (HWND hSide = HostHwndOf(m_pSideButtonWnd))
        SetWindowLongPtrW(hSide, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(Wnd().GetHWND()));
    m_pSideButtonWnd->SetFrameMargins(0, 0, 0, 0);
}

void CKinohallPlayerChrome::ShowCtrlBars(int nCmdShow)
{
    if (m_pPlayer->Screen().IsFullScreen()) {
        if (m_pCtrlWndTop)
            m_pCtrlWndTop->ShowWindow(nCmdShow);
        if (m_pCtrlWndBottom) {
            m_pCtrlWndBottom->ShowWindow(nCmdShow);
            if (nCmdShow != 0)
                m_pCtrlWndBottom->UpdatePosition();
        }
    } else {
        if (m_pCtrlWndTop)
            m_pCtrlWndTop->UpdateLayout();
        if (m_pCtrlWndBottom)
            m_pCtrlWndBottom->UpdatePosition();
    }
    if (Pages().GetMovieList())
        Pages().GetMovieList()->UpdatePosition();
    if (nCmdShow == 0 && m_pCtrlWndBottom)
        m_pCtrlWndBottom->HidePopups();
    UpdateTipsOffset(nCmdShow != 0);
}

void CKinohallPlayerChrome::ShowRightPanel(int nCmdShow)
{
    if (m_pPlayer->Screen().IsFullScreen())
        nCmdShow = SW_HIDE;
    m_btnRightSlide.SetCheck(nCmdShow != 0 ? 0 : 1);
    if (Pages().IsLoadingShown() || Pages().IsErrorShown())
        Show(Frames().rightPanelWrapper, SW_HIDE);
    else
        Show(Frames().rightPanelWrapper, nCmdShow);
    AfterRightPanelChange();
    m_pTipsProxy->UpdatePosition();
    if (Pages().GetMovieList())
        Pages().GetMovieList()->UpdatePosition();
}

void CKinohallPlayerChrome::AfterRightPanelChange()
{
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->UpdateLayout();
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->UpdatePosition();
    m_pTipsProxy->SetRightPanelIsShow(IsRightPanelShow());
}

void CKinohallPlayerChrome::ShowSideButton()
{
    if (m_pSideButtonWnd) {
        PlaceSideButton();
        m_pSideButtonWnd->ShowWindow(SW_SHOWNOACTIVATE);
    }
    Wnd().EraseTimer(kHideSideButton);
    Wnd().SetTimeout(kHideSideButton, 3000);
}

void CKinohallPlayerChrome::HideSideButtonUnlessHovered()
{
    Wnd().EraseTimer(kHideSideButton);
    if (!m_pSideButtonWnd || !IsVisibleFrame(m_pSideButtonWnd))
        return;
    HWND hHost = HostHwndOf(m_pSideButtonWnd);
    POINT pt = CursorPos();
    ScreenToClient(hHost, &pt);
    if (!PointIn(RectInWindowOf(m_pSideButtonWnd), pt))
        m_pSideButtonWnd->ShowWindow(SW_HIDE);
}

void CKinohallPlayerChrome::PlaceSideButton()
{
    if (!m_pSideButtonWnd)
        return;
    RECT rcArea = ScreenRectOf(Frames().playerArea);
    SIZE szButton{};
    m_btnRightSlide.GetSize(&szButton);
    Util::KP::DPI::ScaleSIZE(&szButton);
    RECT rcWnd = ScreenRectOf(m_pSideButtonWnd);
    const LONG cx = rcWnd.right - rcWnd.left;
    const LONG cy = rcWnd.bottom - rcWnd.top;
    rcWnd.left = rcArea.right - szButton.cx;
    rcWnd.top = rcArea.top + (rcArea.bottom - szButton.cy - rcArea.top) / 2;
    rcWnd.right = rcWnd.left + cx;
    rcWnd.bottom = rcWnd.top + cy;
    HWND hSide = HostHwndOf(m_pSideButtonWnd);
    SetWindowPos(hSide, nullptr, rcWnd.left, rcWnd.top, cx, cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    const HWND hForeground = GetForegroundWindow();
    if (GetTopWindow(nullptr) != hSide &&
        (hForeground == Wnd().GetHWND() || m_pTipsProxy->IsForegroundTips())) {
        if (static_cast<DWORD>(GetWindowLongW(hSide, GWL_EXSTYLE)) & WS_EX_TOPMOST)
            MoveWindow(hSide, rcWnd.left, rcWnd.top, cx, cy, TRUE);
        SetForegroundWindow(Wnd().GetHWND());
    }
}

void CKinohallPlayerChrome::UpdateTipsOffset(BOOL bBarsShown)
{
    m_pTipsProxy->SetBottomOffset((!bBarsShown && m_pPlayer->Screen().GetFullScreenFlag()) ? 0 : 40);
    m_pTipsProxy->UpdatePosition();
}

void CKinohallPlayerChrome::UpdateLayoutBySize()
{
    RECT rcPlayer = RectInWindowOf(Frames().playerContainer);
    RECT rcArea = RectInWindowOf(Frames().playerArea);
    m_pTipsProxy->SetSmallMode(rcArea.right - rcArea.left <= 500);
    if (rcPlayer.right - rcPlayer.left > 500) {
        SetHidden(Frames().bgLarge, FALSE);
        SetHidden(Frames().bgSmall, TRUE);
    } else {
        SetHidden(Frames().bgLarge, TRUE);
        SetHidden(Frames().bgSmall, FALSE);
    }
    if (!Wnd().GetHWND())
        return;
    RECT rcWork = base::GetWindowWorkArea(Wnd().GetHWND());
    RECT rcWnd{};
    ::GetWindowRect(Wnd().GetHWND(), &rcWnd);
    const LONG workW = rcWork.right - rcWork.left, workH = rcWork.bottom - rcWork.top;
    const LONG w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;
    if (h < workH || w < workW)
        m_pPlayer->Screen().SetMaximizedState(FALSE);
    else if (w == workW && h == workH)
        m_pPlayer->Screen().SetMaximizedState(TRUE);
}

BOOL CKinohallPlayerChrome::IsRightPanelShow()
{
    return (Frames().rightPanelWrapper && !IsHiddenFrame(Frames().rightPanelWrapper)) ? TRUE : FALSE;
}

void CKinohallPlayerChrome::GetRightPanelSize(SIZE* pSize)
{
    if (!pSize)
        return;
    *pSize = SIZE{0, 0};
    CComPtr<IKPFrame> spPanel;
    if (Wnd().GetKPWnd() && Util::KP::FindFrame(Wnd().GetKPWnd(), u"RightPanelWrapper", &spPanel))
        *pSize = Util::KP::TryGetSize(spPanel).value;
}

void CKinohallPlayerChrome::SetRightPanelState(BOOL bInside)
{
    if (m_pPlayer->Playback().GetMediaCtrl())
        MediaCtrlCalls::NotifyMouseInside(m_pPlayer->Playback().GetMediaCtrl(), u"RightPanel", bInside);
}

BOOL CKinohallPlayerChrome::GetPlayerAreaScreenRect(RECT* pRect)
{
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
    const bool bInput = m_pCtrlWndBottom && m_pCtrlWndBottom->IsInputFocused();
    if (bBottom)
        return ((m_pCtrlWndTop && m_pCtrlWndTop->IsCursorInside()) || bInput) ? TRUE : FALSE;
    return (m_pCtrlWndBottom && (m_pCtrlWndBottom->IsCursorInside() || m_pCtrlWndBottom->IsPopupOpen())) ||
                   bInput
               ? TRUE
               : FALSE;
}

void CKinohallPlayerChrome::OnWindowSize(tagBaseArg* pArg)
{
    if (kp::msg::SizeType(pArg) == 1)
        return;
    const bool bBarShown = m_pCtrlWndBottom && m_pCtrlWndBottom->IsVisible();
    UpdateTipsOffset(bBarShown);
    m_pPlayer->Screen().GetShadowWnd().UpdatePosition();
    PlaceSideButton();
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->UpdatePosition();
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->UpdateLayout();
    UpdateTipsOffset(m_pCtrlWndBottom && m_pCtrlWndBottom->IsVisible());
    UpdateLayoutBySize();
    if (m_pTipsProxy->IsAnyTipsVisible())
        m_pTipsProxy->UpdatePosition();
    m_nWidth = kp::msg::Width(pArg);
    // 935 comes before the framework has laid the window out at its new size: the
    // bar would measure its panel at the old width. 903 and 1101 follow the layout.
    if (kp::msg::Id(pArg) != KPMsg_WindowPosChanged && std::abs(m_nWidth - m_nNavWidth) >= 10) {
        m_nNavWidth = m_nWidth;
        if (Pages().GetNavigation())
            Pages().GetNavigation()->Relayout();
    }
    if (Pages().GetMovieList())
        Pages().GetMovieList()->UpdatePosition();
    m_pPlayer->Playback().UpdateNextTitleWidth();
}

void CKinohallPlayerChrome::OnWindowMove()
{
    if (Wnd().GetHWND() && IsIconic(Wnd().GetHWND()))
        return;
    PlaceSideButton();
    m_pPlayer->Screen().GetShadowWnd().UpdatePosition();
    if (m_pPlayer->Playback().GetPlayCtrl())
        m_pPlayer->Playback().GetPlayCtrl()->OnWindowMoved();
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->UpdatePosition();
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->CancelDrag();
    if (m_pTopBar)
        m_pTopBar->RepositionTips();
    m_pTipsProxy->UpdatePosition();
    if (Pages().GetMovieList())
        Pages().GetMovieList()->UpdatePosition();
}

void CKinohallPlayerChrome::OnActivateApp(tagBaseArg* pArg)
{
    if (kp::msg::Flag(pArg) == 0) {
        HideSideButtonUnlessHovered();
        m_pTipsProxy->Show(FALSE);
    }
}

void CKinohallPlayerChrome::OnPlayerAreaMouseMove()
{
    if (!m_pSideButtonWnd || !IsVisibleFrame(m_pSideButtonWnd)) {
        ShowSideButton();
    } else {
        Wnd().EraseTimer(kHideSideButton);
        Wnd().SetTimeout(kHideSideButton, 3000);
    }
    Wnd().EraseTimer(kHideCtrlBars);
    if (m_pPlayer->Screen().IsFullScreen() && !IsVisibleFrame(Frames().rightPanelWrapper)) {
        ShowCtrlBars(SW_SHOWNOACTIVATE);
        Wnd().SetTimeout(kHideCtrlBars, 3000);
    }
}

void CKinohallPlayerChrome::OnPlayerAreaMouseLeave()
{
    Wnd().EraseTimer(kHideSideButton);
    HideSideButtonUnlessHovered();
}

void CKinohallPlayerChrome::CreateSidePanelWindow()
{
    if (m_pRightPanel)
        m_pRightPannelWnd->Create(Wnd().GetKPWnd(), m_pRightPanel.get(), 2);
}

void CKinohallPlayerChrome::OnFullScreenChanged(bool bFullScreen)
{
    if (bFullScreen) {
        m_pRightPannelWnd->HostPanelContent(TRUE);
        return;
    }
    if (m_pRightPannelWnd->IsPanelShown())
        m_pRightPannelWnd->ShowWindow(SW_HIDE);
    m_pRightPannelWnd->HostPanelContent(FALSE);
}

void CKinohallPlayerChrome::OnSideButtonClick()
{
    if (m_pPlayer->Screen().IsFullScreen()) {
        // The side panel slides in or out with the right panel's content.
        m_pRightPannelWnd->HostPanelContent(TRUE);
        const BOOL bShow = m_pRightPannelWnd->IsPanelShown() ? FALSE : TRUE;
        m_btnRightSlide.SetCheck(bShow);
        m_pRightPannelWnd->ShowPanel(bShow, TRUE);
        return;
    }
    const bool bVisible = IsVisibleFrame(Frames().rightPanelWrapper);
    m_btnRightSlide.SetCheck(bVisible ? 1 : 0);
    HideSideButtonUnlessHovered();
    Show(Frames().rightPanelWrapper, bVisible ? SW_HIDE : SW_SHOWNOACTIVATE);
    PlaceSideButton();
    ShowSideButton();
    UpdateTipsOffset(m_pCtrlWndBottom && m_pCtrlWndBottom->IsVisible());
    m_statReport.Report(bVisible ? u"聊天室页卡收起" : u"聊天室页卡展开", u"click", u"Kinohall");
    AfterRightPanelChange();
    if (Pages().GetMovieList())
        Pages().GetMovieList()->UpdatePosition();
    UpdateLayoutBySize();
}

void CKinohallPlayerChrome::OnHideCtrlBarsTimer()
{
    // The bars stay while the bottom window is in use or the cursor is over either window.
    const bool bHeld =
        (m_pCtrlWndBottom && (m_pCtrlWndBottom->IsPopupOpen() || m_pCtrlWndBottom->IsCursorInside() ||
                              m_pCtrlWndBottom->IsInputFocused())) ||
        (m_pCtrlWndTop && m_pCtrlWndTop->IsCursorInside());
    if (bHeld) {
        Wnd().EraseTimer(kHideCtrlBars);
        Wnd().SetTimeout(kHideCtrlBars, 3000);
    } else {
        ShowCtrlBars(SW_HIDE);
    }
}

// ---- Teardown ----

void CKinohallPlayerChrome::DestroySideButton()
{
    if (m_pSideButtonWnd) {
        m_pSideButtonWnd->ShowWindow(SW_HIDE);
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
    m_pRightPannelWnd->Destroy();
    if (m_pRightPanel) {
        m_pRightPanel->Destroy();
        m_pRightPanel.reset();
    }
}

void CKinohallPlayerChrome::DestroyBars()
{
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
