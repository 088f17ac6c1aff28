/*
 * Runs the strip over the top of the player: title, clock and the minimise, maximise and close
 * buttons. Create binds the named parts of the toolbar, hands them to the frame manager and
 * connects to the media control; the button listeners follow on a timer tick. The pop-up itself is
 * shown only in full screen, so m_bFullScreen, set by SetFullScreenMode, steers showing, margins
 * and title width. UpdateLayout brings these together by setting the margins and then letting the
 * manager fit the frames, with the title taking what the others leave. Title presses and releases
 * drag the player or, in pairs, toggle maximise.
 */
#include "cinema/ctrlbar/KinohallCtrlWndTop.h"

#include "HostShell/HostShell.h"
#include "cinema/CinemaReadHelpers.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerChrome.h"
#include "cinema/KinohallPlayerPlayback.h"
#include "cinema/KinohallPlayerScreen.h"
#include "cinema/ctrlbar/CtrlWndCommon.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "core/Clock.h"
#include "log/LogWriter.h"
#include "module/ReportStatistic.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr TraceFile Trace{u"KinohallCtrlWndTop.cpp"};
constexpr const char16_t* kSinkTag = u"CKinohallCtrlWndTop::CKinohallCtrlEvent";
constexpr UINT kTimerMouseInside = 11;
constexpr UINT kTimerListen = 12;
constexpr UINT kTimerAutoHide = 101;
constexpr UINT kTimerClock = 104;
// 500 ms times 10,000 ticks gives 5,000,000. OnTitleLButtonUp multiplies its millisecond clock by
// the same 10,000 before comparing.
constexpr uint64_t kDoubleClickTicks = 500ull * 10000ull; // 100 ns units

} // namespace

CKinohallCtrlWndTop::CKinohallCtrlWndTop()
    : m_eventHelper(this), m_messageHelper(this), m_spTimer(this), m_report(u"player", u"player", u"top_ctrl")
{
}

CKinohallCtrlWndTop::~CKinohallCtrlWndTop()
{
    Destroy();
}

BOOL CKinohallCtrlWndTop::Create(IKPElement* pParent)
{
    if (m_spWnd)
        return TRUE;
    m_spParent = pParent;
    CComQIPtr<IKPFrame> spParentFrame = static_cast<IUnknown*>(pParent);
    m_hOwner = Util::KP::TryGetHwnd(spParentFrame, nullptr).value;

    m_spUICtrlWndTop = MakeLayout<ui::UICtrlWndTop>();
    if (!m_spUICtrlWndTop) {
        Trace(3, u"CKinohallCtrlWndTop::Create", logwriter::FormatPrintf(u"m_spUICtrlWndTop is nullptr"));
        return FALSE;
    }
    m_spUICtrlWndTop->Create(pParent);
    m_spWnd = static_cast<IKPWnd*>(m_spUICtrlWndTop->m_pWnd.p);
    if (!m_spWnd)
        return TRUE;

    m_spWnd->GetHwnd(&m_hWnd);
    ctrlwnd::MakeFloatingPopup(m_spWnd);
    if (m_hWnd) {
        // Sets the owner, since the window is a pop-up by now. An owned window stays above its
        // owner.
        SetWindowLongPtrW(m_hWnd, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_hOwner));
        NU_SetPlayerSubWindow(kSubWindowKind, m_hWnd);
    }

    Util::KP::FindFrame(m_spWnd, u"Toolbar", &m_spToolbar.p);
    if (pParent) {
        Util::KP::FindFrame(pParent, u"TopCtrlContainer", &m_spTopCtrlContainer.p);
        Util::KP::FindFrame(pParent, u"PlayerContainer", &m_spPlayerContainer.p);
    }
    // The title, clock, buttons and panels are looked up under the toolbar, so without it they all
    // stay unbound and UpdateLayout returns early for want of its panels.
    if (m_spToolbar) {
        m_staticTitle.BindByName(m_spToolbar, u"ctrl_program_name");
        m_staticTime.BindByName(m_spToolbar, u"system_time");
        m_btnMin.BindByName(m_spToolbar, u"Btn_Min");
        m_btnMax.BindByName(m_spToolbar, u"Btn_Max");
        m_btnClose.BindByName(m_spToolbar, u"Btn_Close");
        Util::KP::FindFrame(m_spToolbar, u"LeftPanel", &m_spLeftPanel.p);
        Util::KP::FindFrame(m_spToolbar, u"MiddlePanel", &m_spMiddlePanel.p);
        Util::KP::FindFrame(m_spToolbar, u"RightPanel", &m_spRightPanel.p);
    }

    m_spTimer->Bind(&CKinohallCtrlWndTop::OnTimer);
    // Works as a one-shot: OnTimer erases it on the first tick and attaches the button listeners
    // then, about 500 ms after Create.
    NRTimer::SetInterval(500, m_spTimer.Get(), kTimerListen);
    _ListenMessages();
    m_pPlayer = ctrlwnd::FindPlayer();

    // The only place where this window takes the control. While it is null, the minimise, close
    // and maximise actions return without effect. The sink is advised before SyncState, so that
    // notices raised by that call can reach it.
    if (!m_spMediaCtrl) {
        m_spMediaCtrl = MediaCtrlCalls::TakeKinohallMediaCtrl();
        if (m_spMediaCtrl) {
            DispEventAdviseCtrl(m_spMediaCtrl);
            CheckAdvise(kSinkTag);
            m_spMediaCtrl->SyncState();
        }
    }

    IKPFrame* pTitle = m_staticTitle.GetElement();
    m_frameMgr.AddManagedFrame(u"关闭", m_btnClose.GetButton(), 0);
    m_frameMgr.AddManagedFrame(u"最大化", m_btnMax.GetButton(), 0);
    m_frameMgr.AddManagedFrame(u"最小化", m_btnMin.GetButton(), 0);
    m_frameMgr.AddManagedFrame(u"系统时间", m_staticTime.GetElement(), 0);
    // The title alone gets callbacks, because its width is not fixed but depends on the player's
    // size and the other frames. The lambdas capture this, which holds as long as the manager
    // does, being a member of the same object.
    m_frameMgr.AddManagedFrame(
        u"标题", pTitle, 4, [this](BOOL bHide) { _OnTitleShow(bHide); }, [this] { return _MeasureTitle(); });
    // The clock starts hidden; SetFullScreenMode shows it on entering full screen.
    m_frameMgr.SetFrameHidden(m_staticTime.GetElement(), TRUE, FALSE);
    if (pTitle)
        pTitle->SetLayoutOption(0);
    return TRUE;
}

void CKinohallCtrlWndTop::_ListenMessages()
{
    if (!m_spWnd)
        return;
    // One listener on the window sees the strip's, the title's and the window's own messages.
    m_messageHelper.Listen(m_spWnd);
    using T = CKinohallCtrlWndTop;
    m_messageHelper.ListenMessage(m_spToolbar, KPMsg_LButtonDown, &T::OnToolbarLButtonDown);
    m_messageHelper.ListenMessage(m_spWnd, KPMsg_Move, &T::OnWindowMoved);
    IKPFrame* pTitle = m_staticTitle.GetElement();
    m_messageHelper.ListenMessage(pTitle, KPMsg_LButtonDown, &T::OnTitleLButtonDown);
    m_messageHelper.ListenMessage(pTitle, KPMsg_MouseMove, &T::OnTitleMouseMove);
    m_messageHelper.ListenMessage(pTitle, KPMsg_LButtonUp, &T::OnTitleLButtonUp);
}

BOOL CKinohallCtrlWndTop::Destroy()
{
    if (!m_spWnd)
        return TRUE;
    // The host sees this order: parent, listeners and sink first, then the window; the parts after it are
    // left empty for a later Create.
    m_spParent.Release();
    m_eventHelper.UnlistenAll();
    m_messageHelper.UnlistenAll();
    ctrlwnd::ReleaseMediaCtrl(*this, m_spMediaCtrl, kSinkTag);
    NRTimer::EraseTimerCallback(m_spTimer.Get(), 0);
    // Cuts the callback off from OnTimer before the buttons and the window go, so a late tick
    // cannot listen on them or show the window.
    m_spTimer->ClearRawMethod();
    // The wrappers let go of their elements while the window still exists, so that they do not
    // refer into a destroyed tree.
    m_staticTitle.Detach();
    m_staticTime.Detach();
    m_btnMin.Detach();
    m_btnMax.Detach();
    m_btnClose.Detach();
    ctrlwnd::DestroyWindowOf(m_spWnd, m_hWnd);
    m_spToolbar.Release();
    m_spTopCtrlContainer.Release();
    m_spPlayerContainer.Release();
    m_spLeftPanel.Release();
    m_spMiddlePanel.Release();
    m_spRightPanel.Release();
    m_spUICtrlWndTop.reset();
    m_pPlayer = nullptr;
    // Removed under the kind it was registered with.
    NU_SetPlayerSubWindow(kSubWindowKind, nullptr);
    return TRUE;
}

// The argument is both the maximise button's show value and the mode: 0 means full screen, where
// that button is hidden and the clock appears; other values mean windowed, with the two swapped
// back.
void CKinohallCtrlWndTop::SetFullScreenMode(int nMaxButtonShow)
{
    m_bFullScreen = (nMaxButtonShow == 0);
    m_btnMax.Show(nMaxButtonShow);
    if (nMaxButtonShow == 0)
        m_frameMgr.SetFrameHidden(m_btnMax.GetButton(), TRUE, FALSE);
    else
        m_frameMgr.SetFrameHidden(m_btnMax.GetButton(), FALSE, FALSE);
    m_frameMgr.SetFrameHidden(m_staticTime.GetElement(), !m_bFullScreen, FALSE);
    if (m_bFullScreen) {
        // Written at once because the first tick of the interval comes only after 60 s.
        _UpdateClock();
        NRTimer::SetInterval(60000, m_spTimer.Get(), kTimerClock);
    } else {
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerClock);
    }
}

void CKinohallCtrlWndTop::ShowWindow(int nCmdShow)
{
    if (!m_spWnd)
        return;
    // Outside full screen each call hides the window, whatever the command.
    if (!m_bFullScreen || nCmdShow == 0) {
        m_spWnd->ShowWindow(0);
        return;
    }
    UpdateLayout();
    m_spWnd->ShowWindow(nCmdShow);
    // Starts the hide countdown, unless the media control reports that the bar is held.
    if (!MediaCtrlCalls::GetHoldState(m_spMediaCtrl))
        NRTimer::SetTimeout(3000, m_spTimer.Get(), kTimerAutoHide);
}

SIZE CKinohallCtrlWndTop::_PlayerSize(BOOL bLessRightPanel)
{
    if (!m_pPlayer)
        m_pPlayer = ctrlwnd::FindPlayer();
    // Measured unscaled, because the title arithmetic and the frame manager work in design units.
    return ctrlwnd::PlayerSize(m_pPlayer, bLessRightPanel, FALSE);
}

void CKinohallCtrlWndTop::UpdateLayout()
{
    if (!m_spMiddlePanel || !m_spRightPanel || !m_spWnd)
        return;
    SIZE player = _PlayerSize(FALSE);
    // In full screen the strip's own height counts; windowed, it is the height of the player's top
    // container.
    LONG cy = m_bFullScreen ? Util::KP::TryGetSize(m_spWnd).value.cy
                            : Util::KP::TryGetSize(m_spTopCtrlContainer).value.cy;
    if (m_bFullScreen && m_hOwner) {
        RECT rc{0, 0, 0, 0};
        GetWindowRect(m_hOwner, &rc);
        // The owner's rectangle is already in device pixels, while cy is in design units, so only
        // the height is scaled.
        SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, Util::KP::DPI::ScaleX(cy),
                     SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    _UpdateMargins(player);
    m_frameMgr.AdjustFrame(player.cx, cy);
}

void CKinohallCtrlWndTop::_UpdateMargins(const SIZE& player)
{
    IKPFrame* pTitle = m_staticTitle.GetElement();
    LONG cxPanel = ctrlwnd::RightPanelWidth(m_pPlayer);
    if (m_spMiddlePanel && pTitle) {
        if (cxPanel > 0) {
            // A negative left margin moves the middle panel left by the width of the right panel.
            // The rectangles are read after this, so that the overlap with the left panel can be
            // worked out.
            m_spMiddlePanel->SetMargin(-cxPanel, 0, 0, 0);
            RECT rcMiddle{0, 0, 0, 0}, rcLeft{0, 0, 0, 0};
            m_spMiddlePanel->GetRectInHwndUnscaled(&rcMiddle);
            if (m_spLeftPanel)
                m_spLeftPanel->GetRectInHwndUnscaled(&rcLeft);
            // If the left panel ends at 200 and the middle one starts at 150, the title is pushed
            // in by 50. If the middle one starts at 260, the result is -60 and the margin becomes
            // 0.
            LONG overlap = rcLeft.right - rcMiddle.left;
            pTitle->SetMargin(overlap > 0 ? overlap : 0, 0, 0, 0);
        } else {
            m_spMiddlePanel->SetMargin(0, 0, 0, 0);
            pTitle->SetMargin(0, 0, 0, 0);
        }
    }
    // Full screen overrides the margins set above and returns before the button margins, which
    // apply to windowed mode only.
    if (m_bFullScreen) {
        if (m_spMiddlePanel)
            m_spMiddlePanel->SetMargin(0, 13, 10, 17);
        if (pTitle)
            pTitle->SetMargin(0, 0, 10, 0);
        if (m_spLeftPanel)
            m_spLeftPanel->SetMargin(0, 0, 0, 10);
        return;
    }
    // The wider spacing needs more than 831 units or a visible right panel: a player of exactly
    // 831 without the panel gets the tight set, one of 832 the wide set.
    if (player.cx > 831 || cxPanel > 0) {
        m_btnMin.SetMargin(RECT{4, 20, 4, 0});
        m_btnMax.SetMargin(RECT{0, 20, 4, 0});
        m_btnClose.SetMargin(RECT{0, 20, 12, 0});
    } else {
        m_btnMin.SetMargin(RECT{0, 20, 0, 0});
        m_btnMax.SetMargin(RECT{0, 20, 0, 0});
        m_btnClose.SetMargin(RECT{0, 20, 2, 0});
    }
    if (m_spLeftPanel)
        m_spLeftPanel->SetMargin(0, 0, 0, 7);
}

int CKinohallCtrlWndTop::_SumOthers(BOOL bWithoutClock)
{
    // The title is left out because its own width is what the callers are working out.
    std::vector<IKPFrame*> exclude{m_staticTitle.GetElement()};
    if (bWithoutClock)
        exclude.push_back(m_staticTime.GetElement());
    return m_frameMgr.SumFrameWidths(exclude, TRUE);
}

// Gives the width the title may take, in design units. It is never below 108, except that a
// windowed player that is missing, or empty beside a shown panel, gives 0. The floor matches
// _OnTitleShow, which takes off 20 and treats 88 or less as the narrow case.
int CKinohallCtrlWndTop::GetTitleAvailableWidth()
{
    SIZE player = _PlayerSize(TRUE);
    int nWidth = 0;
    if (GetMiniModeGStatus() || m_bFullScreen) {
        // In mini mode or full screen the title gets the whole rest: 1920 less 300 for the others
        // leaves 1620.
        nWidth = player.cx - _SumOthers(FALSE);
    } else if (!m_pPlayer) {
        return 0;
    } else if (ctrlwnd::RightPanelWidth(m_pPlayer) > 0) {
        if (player.cx <= 0)
            return 0;
        // Beside a visible panel, 20 is kept free: 1000 - 300 - 20 = 680.
        nWidth = player.cx - _SumOthers(FALSE) - 20;
    } else {
        // A centred title loses the others' width on both sides: with 1000 and 300 that is 2 *
        // (500 - 300) - 20 = 380. With 600 and 280 it would be 20, so the floor of 108 applies.
        nWidth = 2 * (player.cx / 2 - _SumOthers(TRUE)) - 20;
    }
    return std::max(nWidth, 108);
}

// Sets the title's text limit and priority from the room available; the hide flag is not looked
// at. An available width of 680 gives a limit of 660, 1000 gives 980 cut to 820, and the floor of
// 108 gives exactly 88, the narrow case with priority 0.
void CKinohallCtrlWndTop::_OnTitleShow(BOOL)
{
    IKPFrame* pTitle = m_staticTitle.GetElement();
    if (!pTitle)
        return;
    int a = GetTitleAvailableWidth() - 20;
    if (a <= 88) {
        m_staticTitle.SetTextMaxWidth(88);
        m_frameMgr.SetFramePriority(pTitle, 0);
    } else {
        m_staticTitle.SetTextMaxWidth(std::min(a, 820));
        m_frameMgr.SetFramePriority(pTitle, 4);
        m_staticTitle.Show(4);
    }
}

int CKinohallCtrlWndTop::_MeasureTitle()
{
    IKPFrame* pTitle = m_staticTitle.GetElement();
    if (GetMiniModeGStatus()) {
        RECT rc{0, 0, 0, 0};
        if (pTitle)
            pTitle->GetLayoutRect(&rc);
        return rc.right - rc.left;
    }
    // With the panel shown the title is not centred, so the available width is used as it is.
    if (ctrlwnd::RightPanelWidth(m_pPlayer) > 0)
        return GetTitleAvailableWidth();
    SIZE player = _PlayerSize(TRUE);
    int half = player.cx / 2;
    // The title runs from the end of the left panel to some way past the middle. With a player of
    // 1000, others of 300 and a left panel of 100, room is 500 - 300 - 20 = 180 and the result 180
    // + 500 - 100 = 580. Others of 450 would leave 30, raised to 54.
    int room = std::max(54, half - _SumOthers(TRUE) - 20);
    return room + half - Util::KP::TryGetSize(m_spLeftPanel).value.cx;
}

void CKinohallCtrlWndTop::SetMaximized(BOOL bMaximized)
{
    m_btnMax.SetCheck(bMaximized ? 1 : 0);
}

void CKinohallCtrlWndTop::CancelDrag()
{
    // Clearing the press also means that the next release cannot complete a double click.
    m_bPressed = 0;
    UpdateLayout();
}

void CKinohallCtrlWndTop::OnVBarId(BSTR bstrId)
{
    std::u16string id(BstrView(bstrId));
    Trace(1, u"CKinohallCtrlWndTop::OnVBarId",
          logwriter::FormatPrintf(u"[CKinohallCtrlWndTop::OnVBarId]Enter, VBarId=%s", id.c_str()));
}

BOOL CKinohallCtrlWndTop::IsCursorInside()
{
    return ctrlwnd::IsCursorInWindow(m_hWnd);
}

void CKinohallCtrlWndTop::OnTextChanged(UINT uCtrlId, BSTR bstrText)
{
    if (uCtrlId != kCtrlIdTitle)
        return;
    // Makes an own, terminated copy, which both the text and the tip below read through c_str.
    std::u16string text(BstrView(bstrText));
    // The title is hidden while its text and tip change, then shown again with the value 4 that
    // _OnTitleShow uses.
    m_staticTitle.Show(0);
    m_staticTitle.SetText(text.c_str());
    m_staticTitle.SetTipText(text.c_str());
    m_staticTitle.Show(4);
}

void CKinohallCtrlWndTop::OnVisibilityChanged(UINT uCtrlId, LONG lVisible)
{
    // Only the title's visibility is applied here, but a change of another control still leads to
    // a new layout.
    if (uCtrlId == kCtrlIdTitle)
        m_staticTitle.Show(lVisible);
    UpdateLayout();
}

void CKinohallCtrlWndTop::OnFullScreenChanged(LONG lFullScreen)
{
    if (lFullScreen)
        NRTimer::SetInterval(1000, m_spTimer.Get(), kTimerMouseInside);
    else
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerMouseInside);
}

// FALSE without a player, so an unknown state counts as busy and the strip is not hidden on the
// strength of it.
BOOL CKinohallCtrlWndTop::_IsBottomIdle()
{
    if (!m_pPlayer)
        m_pPlayer = ctrlwnd::FindPlayer();
    // The player answers for the cursor over the bottom window, its pop-ups and a focused input there.
    return m_pPlayer && !m_pPlayer->Chrome().IsCtrlBarHeld(FALSE);
}

void CKinohallCtrlWndTop::OnShowCtrlBar(UINT uKind)
{
    // Drops a pending hide even outside full screen, so that one set earlier does not fire after
    // the mode has changed.
    NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerAutoHide);
    if (!m_bFullScreen)
        return;
    switch (uKind) {
    // ShowWindow starts the 3 s countdown itself unless the media control reports a hold, so kind
    // 1 stays up only while held. Kind 3 below starts the countdown in either case.
    case 1:
        UpdateLayout();
        ShowWindow(4);
        break;
    case 3:
        UpdateLayout();
        ShowWindow(4);
        NRTimer::SetTimeout(3000, m_spTimer.Get(), kTimerAutoHide);
        break;
    case 2:
        // Hides only while the bottom bar is not held, so that the two strips do not part while
        // one is in use; otherwise the check is put off by 3 s.
        if (_IsBottomIdle())
            ShowWindow(0);
        else
            NRTimer::SetTimeout(3000, m_spTimer.Get(), kTimerAutoHide);
        break;
    default:
        break;
    }
}

std::u16string CKinohallCtrlWndTop::FormatClock(int nHour, int nMinute)
{
    // Both numbers are padded to two digits: 9 and 5 give 09:05.
    return logwriter::FormatPrintf(u"%02d:%02d", nHour, nMinute);
}

void CKinohallCtrlWndTop::_UpdateClock()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the local struct, unlike localtime, which returns a buffer shared within the process.
    localtime_r(&now, &local);
    m_staticTime.SetText(FormatClock(local.tm_hour, local.tm_min).c_str());
}

HRESULT CKinohallCtrlWndTop::OnTimer(UINT nTimerId)
{
    switch (nTimerId) {
    case kTimerMouseInside:
        if (m_spMediaCtrl)
            MediaCtrlCalls::NotifyMouseInside(m_spMediaCtrl, u"Top", IsCursorInside());
        break;
    case kTimerListen: {
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerListen);
        using T = CKinohallCtrlWndTop;
        m_eventHelper.Listen(m_btnMin.GetButton(), KPEvent_Click, &T::OnMinClick);
        m_eventHelper.Listen(m_btnClose.GetButton(), KPEvent_Click, &T::OnCloseClick);
        // The maximise button is followed by its change of face, the other two by a click.
        m_eventHelper.Listen(m_btnMax.GetButton(), KPEvent_FaceChanged, &T::OnMaxChanged);
        break;
    }
    case kTimerAutoHide:
        // Needs the pointer off this strip and the bottom bar not held. ShowWindow(0) is called
        // directly here, whereas the bottom window asks the media control.
        if (!IsCursorInside() && _IsBottomIdle()) {
            NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerAutoHide);
            ShowWindow(0);
        }
        break;
    case kTimerClock:
        _UpdateClock();
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CKinohallCtrlWndTop::OnMinClick(INRData*)
{
    if (!m_spMediaCtrl)
        return S_OK;
    MediaCtrlCalls::ExecCommand(m_spMediaCtrl, MediaCtrlCmd::Minimize);
    ReportActionId(323);
    m_report.Report(u"最小化", u"click", u"player");
    return S_OK;
}

HRESULT CKinohallCtrlWndTop::OnCloseClick(INRData*)
{
    if (!m_spMediaCtrl)
        return S_OK;
    // The bars are told to hide before the close begins.
    m_spMediaCtrl->ShowCtrlBar(2);
    if (!m_pPlayer)
        m_pPlayer = ctrlwnd::FindPlayer();
    // The flag has to be set before WM_CLOSE is posted, so that it is in place when the owner
    // handles the message. Posting lets this click handler return before the owner starts to
    // close.
    if (m_pPlayer)
        m_pPlayer->Screen().SetCloseFully(TRUE);
    if (m_hOwner)
        PostMessageW(m_hOwner, WM_CLOSE, 0, 0);
    ReportActionId(391);
    m_report.Report(u"关闭", u"click", u"player");
    return S_OK;
}

HRESULT CKinohallCtrlWndTop::OnMaxChanged(INRData*)
{
    _MaxAction();
    return S_OK;
}

// Shared by the button's change of face and the double click on the title.
void CKinohallCtrlWndTop::_MaxAction()
{
    if (!m_spMediaCtrl)
        return;
    // The state as clicked: the second state (maximised) restores.
    const LONG nState = m_btnMax.GetCheck();
    MediaCtrlCalls::ExecCommand(m_spMediaCtrl, nState == 1 ? MediaCtrlCmd::Restore : MediaCtrlCmd::Maximize);
    // The check is set to match the command: state 0 sends Maximize and becomes 1, state 1 sends
    // Restore and becomes 0.
    m_btnMax.SetCheck(nState == 1 ? 0 : 1);
    ReportActionId(392);
    m_report.Report(u"最大化", u"click", u"player");
}

HRESULT CKinohallCtrlWndTop::OnToolbarLButtonDown(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    // Raises the owner only when it is not already first in the z-order.
    if (m_hOwner && GetTopWindow(nullptr) != m_hOwner)
        BringWindowToTop(m_hOwner);
    if (!m_pPlayer)
        m_pPlayer = ctrlwnd::FindPlayer();
    if (m_pPlayer) {
        m_pPlayer->Chrome().ClosePopupOfActiveElement();
        // The press landed on the strip itself (not on the window or a button): the video gets it.
        if (HWND hVideo = m_pPlayer->Playback().GetPlayCtrlVideoHwnd())
            PostMessageW(hVideo, WM_LBUTTONDOWN, 0, 0);
    }
    return S_OK;
}

HRESULT CKinohallCtrlWndTop::OnWindowMoved(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    // A move after the press makes it a drag, so the release that ends it cannot complete a double
    // click.
    m_bPressed = 0;
    return S_OK;
}

HRESULT CKinohallCtrlWndTop::OnTitleLButtonDown(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    m_bPressed = 1;
    POINT pt{0, 0};
    GetCursorPos(&pt);
    // The press point is kept in this window's client coordinates; OnTitleMouseMove converts the
    // cursor in the same way before taking the difference.
    ScreenToClient(m_hWnd, &pt);
    m_ptPress = pt;
    if (!m_pPlayer)
        m_pPlayer = ctrlwnd::FindPlayer();
    // Capture goes to the player's window, so mouse input keeps arriving there when the pointer
    // leaves the strip. OnTitleLButtonUp releases it.
    if (m_pPlayer && m_pPlayer->GetPlayerHwnd())
        SetCapture(m_pPlayer->GetPlayerHwnd());
    return S_OK;
}

HRESULT CKinohallCtrlWndTop::OnTitleMouseMove(tagBaseArg* pArg, BOOL*, LRESULT*, BOOL*)
{
    // Dragging needs a player and windowed mode; a full-screen player stays where it is.
    if (!(kp::msg::MouseKeyFlags(pArg) & 0x0001) || !m_pPlayer || m_bFullScreen)
        return S_OK;
    HWND hPlayer = m_pPlayer->GetPlayerHwnd();
    if (!hPlayer)
        return S_OK;
    POINT pt{0, 0};
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    RECT rc{0, 0, 0, 0};
    GetWindowRect(hPlayer, &rc);
    // Shifts the player by the distance from the press point and keeps its size: with its left
    // edge at 100, a press at x = 50 and the cursor now at 58, the new left edge is 108.
    MoveWindow(hPlayer, rc.left + pt.x - m_ptPress.x, rc.top + pt.y - m_ptPress.y, rc.right - rc.left,
               rc.bottom - rc.top, TRUE);
    m_ptPress = pt;
    return S_OK;
}

HRESULT CKinohallCtrlWndTop::OnTitleLButtonUp(tagBaseArg*, BOOL* pbHandled, LRESULT*, BOOL*)
{
    ReleaseCapture();
    // In ticks, releases at 1000 ms and 1400 ms are 4,000,000 apart and form a pair; at 1600 ms
    // the gap is 6,000,000 and the second release only starts a new pair. Testing now against the
    // last release first keeps the unsigned subtraction from wrapping.
    uint64_t now = core::NowMs() * 10000ull;
    // 0 means no release to pair with yet.
    if (m_ullLastRelease == 0 || (now > m_ullLastRelease && now - m_ullLastRelease > kDoubleClickTicks) ||
        !m_bPressed) {
        m_bPressed = 0;
        // Since 0 stands for no earlier release, a time of 0 is stored as 1.
        m_ullLastRelease = now == 0 ? 1 : now;
        return S_OK;
    }
    // A second release within 500 ms and no move in between.
    if (pbHandled)
        *pbHandled = TRUE;
    m_bPressed = 0;
    // Forgets the pair, so a third quick release starts a new one instead of toggling again.
    m_ullLastRelease = 0;
    _MaxAction();
    return S_OK;
}
