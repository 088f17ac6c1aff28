/*
 * Runs the pop-up through two timers. ShowPopup builds the window on first need and arms the show
 * timer; its handler tests the pointer again, refreshes the slider, places and shows the window
 * and starts the repeating hide check, which ends in Hide. PreMessage feeds mouse, wheel, key and
 * drag input to the slider, while OnMessage and the timer code keep m_bVisible in step with the
 * window. An owner must be set before ShowPopup, because the pointer test reads its screen
 * rectangle.
 */
#include "controlbar/VolumeWnd.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "controlbar/MediaCtrlCalls.h"
#include "controlbar/UIWndVolume.h"
#include "kp/KPDirect2D.h"
#include "log/LogWriter.h"
#include "module/ReportStatistic.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace {

constexpr TraceFile Trace{u"VolumeWnd.cpp"};
constexpr const char16_t* kPlayerProgressReady = u"PlayerProgressReady";
constexpr DWORD kAllServers = 23;

bool& FirstUseReported()
{
    static bool s_bReported = false;
    return s_bReported;
}

} // namespace

// The callback captures this, so the link has to be cut in the destructor before the members go.
CVolumeWnd::CVolumeWnd()
    : m_noticeLink([this](const std::u16string& strName, const std::u16string& strValue) {
          Observe(strName, strValue);
      }),
      m_report(u"player", u"player", u"play_control_area")
{
    m_noticeLink.AddObserver(kPlayerProgressReady);
}

CVolumeWnd::~CVolumeWnd()
{
    // The host must never call a pop-up that is going.
    m_noticeLink.RemoveAllObservers();
    Destroy();
    m_spLayout.reset();
}

void CVolumeWnd::ResetFirstUseReportForTests()
{
    FirstUseReported() = false;
}

void CVolumeWnd::SetPlayerType(LONG lPlayerType)
{
    m_lPlayerType = lPlayerType;
    AdviseCtrlEvent(lPlayerType);
}

void CVolumeWnd::SetOwnerElement(IKPFrame* pOwner)
{
    m_spOwner = pOwner;
}

void CVolumeWnd::SetSkin(BOOL bSkin, BOOL bForce)
{
    // Negating both sides compares truth values, so 5 against a stored 1 counts as no change.
    // bForce lets Create dress a new slider although the flag is unchanged.
    if (!bForce && !bSkin == !m_bSkin)
        return;
    // Kept even when there is no slider yet; Create applies it later.
    m_bSkin = bSkin ? TRUE : FALSE;
    IKPSlider* pSlider = m_slider.GetSlider();
    if (!pSlider)
        return;
    const char16_t* pszProgress = m_bSkin ? u"platformres:ctrlbar_btn\\volume_slider\\pelto_progress.svg"
                                          : ui::UIWndVolume::kProgressImage;
    const char16_t* pszThumb = m_bSkin ? u"platformres:ctrlbar_btn\\volume_slider\\pelto_thumb_normal.png"
                                       : ui::UIWndVolume::kThumbImage;
    CComPtr<IKPImage> spImage;
    if (Util::KP::CreateImageObject(&spImage)) {
        spImage->SetPath(CComBSTR(pszProgress));
        pSlider->SetBackground(spImage);
    }
    pSlider->SetTrackImage(CComBSTR(ui::UIWndVolume::kTrackImage));
    pSlider->SetThumbImage(CComBSTR(pszThumb));
}

void CVolumeWnd::Create(IKPElement* pParent, LONG lPlayerType)
{
    m_lPlayerType = lPlayerType;
    if (m_pWnd)
        return;
    m_spLayout = ui::UIWndVolume::Make();
    HWND hParent = nullptr;
    if (CComQIPtr<IKPFrame> spParent{pParent})
        hParent = Util::KP::TryGetHostHwnd(spParent, nullptr).value;
    if (pParent && !m_spLayout->GetRoot())
        m_spLayout->Create(pParent);
    CreateFromLayout(hParent, m_spLayout);
    if (!m_pWnd)
        return;
    // A child window is clipped to its parent, so the style becomes a pop-up that can stand
    // outside it; the tool-window style keeps it off the taskbar.
    m_pWnd->ModifyStyle(WS_CHILD, WS_POPUP, 0);
    m_pWnd->ModifyStyleEx(0, WS_EX_TOOLWINDOW, 0);
    m_pWnd->SetOption299(1);
    m_pWnd->SetOption301(1);
    m_slider.Init(m_pWnd, u"frmVolume", lPlayerType);
    ListenWindowEvents();
    SetSkin(m_bSkin, TRUE);
}

void CVolumeWnd::Destroy()
{
    // The flag is removed by handle, so this comes before the base class destroys the window.
    if (m_hWnd)
        RemoveHwndMaxDirect2DLevelFlag(m_hWnd);
    CRVKPWindow::Destroy();
}

void CVolumeWnd::ShowPopup(IKPElement* pParent)
{
    if (!m_spOwner)
        return;
    if (!m_pWnd)
        Create(pParent, m_lPlayerType);
    base::BringWndToTop(m_hWnd);
    m_bUseStoredOwner = FALSE;
    // The window is not shown here: the handler tests the pointer first, so a pointer that has
    // already moved off opens nothing.
    SetTimeout(kTimerShow, 1);
}

void CVolumeWnd::Hide()
{
    const char16_t* kFn = u"CVolumeWnd::Hide";
    Trace(1, kFn, logwriter::FormatPrintf(u"[%s]Enter", kFn));
    // A hide from outside the hide check (a mute) still ends the pop-up's hold on the pointer.
    const BOOL bWasVisible = m_bVisible;
    // The old visibility was saved above because a show-window message coming back through
    // OnMessage also writes m_bVisible. A repeated Hide finds it clear and sends no second notice.
    EraseTimer(kTimerHideCheck);
    SetCtrlPopWndVisible(false);
    ShowWindow(0);
    m_bVisible = FALSE;
    m_slider.ResetHover();
    if (bWasVisible)
        NotifyPopWnd(FALSE);
}

void CVolumeWnd::NotifyPopWnd(BOOL bInside)
{
    if (m_spMediaCtrl)
        MediaCtrlCalls::NotifyMouseInside(m_spMediaCtrl, u"PopWnd", bInside);
}

// Without an owner the rectangle is empty, and PtInRect finds no point in it.
RECT CVolumeWnd::OwnerScreenRect() const
{
    RECT rc{0, 0, 0, 0};
    if (m_spOwner)
        m_spOwner->GetScreenRect(&rc);
    return rc;
}

bool CVolumeWnd::IsCursorInside() const
{
    POINT c{0, 0};
    GetCursorPos(&c);
    const RECT rcOwner = OwnerScreenRect();
    if (PtInRect(&rcOwner, c))
        return true;
    // The pop-up reaches down into the button, so the gap between them counts as inside.
    RECT rcWnd{0, 0, 0, 0};
    GetWindowRect(&rcWnd);
    // With the owner's top at 900 the bottom becomes 905, so rows down to 904 count, whatever the
    // pop-up's real lower edge is.
    rcWnd.bottom = rcOwner.top + 5;
    return PtInRect(&rcWnd, c) != FALSE;
}

HRESULT CVolumeWnd::OnTimer(UINT nTimerId)
{
    if (!m_pWnd)
        return S_OK;
    switch (nTimerId) {
    case kTimerShow: {
        const char16_t* kFn = u"CVolumeWnd::OnTimer";
        // The pointer may have left before the timer fired. Mouse capture by this window overrides
        // that test, so a drag is not cut off.
        if (!IsCursorInside() && GetCapture() != m_hWnd) {
            m_bVisible = FALSE;
            SetCtrlPopWndVisible(false);
            ShowWindow(0);
            NotifyPopWnd(FALSE);
            m_slider.ResetHover();
            Trace(1, kFn, logwriter::FormatPrintf(u"[%s]HideWindow", kFn));
            return S_OK;
        }
        m_slider.RefreshFromHost();
        AdjustWndPosAndSizeWithOwnerRect(OwnerScreenRect());
        // Placement may return early without showing anything, so the window is shown here too,
        // without moving, resizing or activating it.
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ShowWindow(4);
        NotifyPopWnd(TRUE);
        m_bVisible = TRUE;
        Trace(1, kFn, logwriter::FormatPrintf(u"[%s]ShowWindow", kFn));
        SetInterval(kTimerHideCheck, kHideCheckMs);
        return S_OK;
    }
    case kTimerHideCheck: {
        if (IsCursorInside())
            return S_OK;
        CComPtr<IKPElement> spCapture;
        m_pWnd->GetCaptureElement(&spCapture);
        IKPSlider* pSlider = m_slider.GetSlider();
        // A drag counts only if the captured element is the slider itself and the thread holds
        // mouse capture; otherwise a pointer outside closes the pop-up.
        if (spCapture && pSlider && kplistener::ElementOf(pSlider).p == spCapture.p && GetCapture()) {
            // A drag is in progress: look again later.
            EraseTimer(kTimerHideCheck);
            SetInterval(kTimerHideCheck, kHideCheckMs);
            return S_OK;
        }
        // Cleared first so that Hide sees a closed pop-up and skips its own notice, leaving the
        // single one below.
        m_bVisible = FALSE;
        Hide();
        NotifyPopWnd(FALSE);
        return S_OK;
    }
    default:
        return CRVKPWindow::OnTimer(nTimerId);
    }
}

int CVolumeWnd::OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                          BOOL* pbContinue, void* pReserved)
{
    // Only the window's own show message is taken; one sent by an element inside it goes to the
    // base class.
    if (kp::msg::Id(pArg) == KPMsg_ShowWindow && m_pWnd && pSender && m_pWnd.IsEqualObject(pSender)) {
        const bool bShown = kp::msg::Flag(pArg) != 0;
        m_bVisible = bShown ? TRUE : FALSE;
        SetCtrlPopWndVisible(bShown);
        return 0;
    }
    return CRVKPWindow::OnMessage(pSender, pArg, pbHandled, plResult, pbContinue, pReserved);
}

int CVolumeWnd::PreMessage(IKPElement*, tagBaseArg* pArg, BOOL* pbHandled, LRESULT*, BOOL*, void*)
{
    using namespace kp::msg;
    // Listed messages break out to the shared ending that marks them handled; others return at
    // once and leave pbHandled untouched.
    switch (Id(pArg)) {
    case KPMsg_MouseMove:
        m_slider.OnMouseMove(ScreenX(pArg), ScreenY(pArg));
        break;
    case KPMsg_MouseWheel: {
        SendFirstUseReport();
        // The Win32 wheel message: delta and key state in wParam, the point in lParam.
        const DWORD dwWParam =
            (static_cast<DWORD>(WheelDelta(pArg)) << 16) | (static_cast<DWORD>(MouseKeyFlags(pArg)) & 0xFFFF);
        // The mask stops a negative x from spilling into the y half: x = -5, y = 300 gives
        // 0x012CFFFB.
        const DWORD dwLParam =
            (static_cast<DWORD>(ScreenY(pArg)) << 16) | (static_cast<DWORD>(ScreenX(pArg)) & 0xFFFF);
        m_slider.OnMouseWheel(static_cast<WPARAM>(dwWParam), static_cast<LPARAM>(dwLParam));
        break;
    }
    case KPMsg_LButtonDown:
        m_slider.OnLButtonDown(ScreenX(pArg), ScreenY(pArg));
        break;
    case KPMsg_LButtonUp:
        m_slider.OnLButtonUp(ScreenX(pArg), ScreenY(pArg));
        break;
    case KPMsg_KeyDown:
        SendFirstUseReport();
        m_slider.OnKeyDown(VirtualKey(pArg));
        break;
    case KPMsg_Drag:
        m_slider.OnDrag(DragScreenX(pArg), DragScreenY(pArg));
        break;
    case KPMsg_DragStart:
        m_slider.OnDragStart(DragScreenX(pArg), DragScreenY(pArg));
        break;
    case KPMsg_DragEnd:
        m_slider.OnDragEnd(DragScreenX(pArg), DragScreenY(pArg));
        break;
    default:
        return 0;
    }
    // Handled, but the framework still does its part (capture, the slider's own move).
    if (pbHandled)
        *pbHandled = TRUE;
    return 0;
}

void CVolumeWnd::SendFirstUseReport()
{
    if (FirstUseReported())
        return;
    // The flag is shared by the whole process, so one report is sent whichever pop-up is used
    // first.
    FirstUseReported() = true;
    ReportActionId(402);
    if (m_lPlayerType == 2)
        ReportStatistic(u"player", u"channel_page", u"Kinohall", u"音量", u"click", u"Kinohall");
    else
        m_report.Report(u"调整音量", u"click", u"player");
}

bool CVolumeWnd::EnsureMainPlayer()
{
    if (m_spMainPlayer)
        return true;
    FileCoCreateInstance(hostapi::kMainPlayerLib, hostapi::CLSID_MainPlayer(), nullptr, kAllServers,
                         IidOf<IMainPlayer>(), reinterpret_cast<void**>(&m_spMainPlayer.p));
    // The pointer, not the returned HRESULT, decides success; after a failure the next call tries
    // again.
    return m_spMainPlayer != nullptr;
}

void CVolumeWnd::AdjustWndPosAndSizeWithOwnerRect(const RECT& rcOwner)
{
    if (!m_hWnd)
        return;
    RECT rcWnd{0, 0, 0, 0};
    GetWindowRect(&rcWnd);
    const LONG w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;
    LONG lBottom = 0;
    if (business::UseHighQualityPlayer()) {
        const char16_t* kFn = u"CVolumeWnd::AdjustWndPosAndSizeWithOwnerRect";
        if (!EnsureMainPlayer()) {
            Trace(3, kFn, logwriter::FormatPrintf(u"[%s]load MainPlayerLib failed", kFn));
            return;
        }
        LONG lTop = 0;
        m_spMainPlayer->GetCtrlBarTop(&lTop);
        // A top of 0 is taken as no position, and the window stays where it is.
        if (lTop == 0)
            return;
        lBottom = lTop;
    } else {
        lBottom = rcOwner.top - Util::KP::DPI::ScaleX(30);
    }
    // Owner from 1000 to 1040 with top 900, a window 60 wide and 200 high, and an unscaled gap of
    // 30: x = 1020 - 30 = 990 and y = 870 - 200 = 670.
    const LONG x = (rcOwner.left + rcOwner.right) / 2 - w / 2;
    const LONG y = lBottom - h;
    SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
    // The player's sub-windows that would reach into the pop-up make way.
    for (LONG lKind : {4L, 22L}) {
        HWND hSub = NU_GetPlayerSubWindow(lKind);
        if (!hSub)
            continue;
        RECT rcSub{0, 0, 0, 0};
        ::GetWindowRect(hSub, &rcSub);
        // With y at 670, a sub-window ending at 670 stays and one ending at 671 is hidden.
        if (rcSub.bottom > y)
            ::ShowWindow(hSub, SW_HIDE);
    }
}

HRESULT CVolumeWnd::Observe(const std::u16string& strName, const std::u16string&)
{
    if (strName != kPlayerProgressReady)
        return S_OK;
    // Nothing fills the stored rectangle, and placing against an empty one would throw the
    // pop-up to the screen's corner (and show a hidden one): only a shown pop-up follows its owner.
    if (m_bUseStoredOwner)
        AdjustWndPosAndSizeWithOwnerRect(m_rcStoredOwner);
    else if (m_bVisible)
        AdjustWndPosAndSizeWithOwnerRect(OwnerScreenRect());
    return S_OK;
}
