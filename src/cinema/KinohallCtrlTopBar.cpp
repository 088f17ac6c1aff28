/*
 * Drives the title bar of the cinema player: it binds the bar's buttons and pictures, turns clicks
 * into media-control commands or calls on the player, and reports each action. Create must find
 * the elements before the handlers have anything to work on, and Destroy lets them go. The check
 * states of the Topmost and Max buttons decide which command is sent. A separate tips window hangs
 * off the Awaken button and is closed by a timer.
 */
#include "cinema/KinohallCtrlTopBar.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerChrome.h"
#include "cinema/KinohallPlayerScreen.h"
#include "cinema/ctrlbar/CtrlWndCommon.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "module/ReportStatistic.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace {
constexpr const char16_t* kSinkTag = u"CKinohallCtrlTopBar::CKinohallCtrlEvent";
constexpr UINT kTimerTips = 1;

template <class T> void Drop(CComPtr<T>& sp)
{
    if (sp) {
        sp->Remove();
        // Out of the tree before our reference goes; the member is left empty.
        sp.Release();
    }
}

// A missing button reads as 0, the unchecked state.
LONG StateOf(IKPButton* p)
{
    LONG n = 0;
    if (p)
        p->GetCheckState(&n);
    return n;
}
} // namespace

CKinohallCtrlTopBar::CKinohallCtrlTopBar()
    : m_listenerHelper(this), m_report(u"channel_page", u"Kinohall", u""), m_spTimer(this)
{
}

CKinohallCtrlTopBar::~CKinohallCtrlTopBar()
{
    // The timer goes first because its handler touches the tips window torn down below. Destroy
    // leaves the tips alone, so they need their own call.
    NRTimer::EraseTimerCallback(m_spTimer.Get(), 0);
    m_spTimer->ClearRawMethod();
    Destroy();
    _DestroyTips();
}

BOOL CKinohallCtrlTopBar::Create(IKPElement* pParent)
{
    // Binding is tried only while there is no frame; a repeated Create keeps the frame and looks
    // its children up again.
    if (!m_pFrame && pParent)
        BindByName(pParent, u"Toolbar");
    if (m_pFrame) {
        // Assigned, not filled in place: a second Create lets go of what the first found.
        m_spLightPic = Util::KP::FindImageStatic(m_pFrame, u"lightPic");
        m_spBgPic = Util::KP::FindImageStatic(m_pFrame, u"bgPic");
        auto button = [this](LPCWSTR pszName) {
            CComPtr<IKPButton> sp;
            Util::KP::FindChildElement(m_pFrame, pszName, &sp);
            return sp;
        };
        m_spBtnAwaken = button(u"Btn_Awaken");
        m_spBtnTopmost = button(u"Btn_Topmost");
        m_spBtnMin = button(u"Btn_Min");
        m_spBtnMax = button(u"Btn_Max");
        m_spBtnClose = button(u"Btn_Close");
    }
    // Created and advised once, so a repeated Create does not connect the event sink a second
    // time.
    if (!m_spMediaCtrl) {
        m_spMediaCtrl = MediaCtrlCalls::CreateKinohallMediaCtrl();
        if (m_spMediaCtrl) {
            DispEventAdviseCtrl(m_spMediaCtrl);
            CheckAdvise(kSinkTag);
        }
    }
    m_pPlayer = ctrlwnd::FindPlayer();

    using T = CKinohallCtrlTopBar;
    // Awaken, Min and Close act on a click. Topmost and Max have two states and are followed
    // through their face changes instead.
    m_listenerHelper.Listen(m_spBtnAwaken, KPEvent_Click, &T::OnAwakenClick);
    m_listenerHelper.Listen(m_spBtnMin, KPEvent_Click, &T::OnMinClick);
    m_listenerHelper.Listen(m_spBtnClose, KPEvent_Click, &T::OnCloseClick);
    m_listenerHelper.Listen(m_spBtnTopmost, KPEvent_FaceChanged, &T::OnTopmostChanged);
    m_listenerHelper.Listen(m_spBtnMax, KPEvent_FaceChanged, &T::OnMaxChanged);
    m_spTimer->Bind(&T::OnTimer);
    return TRUE;
}

// Drop skips empty members and clears the ones it handles, so the elements are removed once even
// when the destructor calls this again.
void CKinohallCtrlTopBar::Destroy()
{
    Drop(m_spBtnAwaken);
    Drop(m_spBtnTopmost);
    Drop(m_spBtnMin);
    Drop(m_spBtnMax);
    Drop(m_spBtnClose);
    Drop(m_spLightPic);
    Drop(m_spBgPic);
    ctrlwnd::ReleaseMediaCtrl(*this, m_spMediaCtrl, kSinkTag);
    m_pPlayer = nullptr;
    m_listenerHelper.UnlistenAll();
}

// While loading, the light picture is hidden and the background shows the loading title; both are
// put back together afterwards.
void CKinohallCtrlTopBar::SetLoadingLook(BOOL bLoading)
{
    if (m_spLightPic)
        m_spLightPic->SetHidden(bLoading ? 1 : 0);
    if (m_spBgPic)
        m_spBgPic->SetImage(CComBSTR(bLoading ? u"platformres:Kinohall\\Titleloading.png"
                                              : u"platformres:Kinohall\\title.png"));
}

void CKinohallCtrlTopBar::SetLightPicHidden(BOOL bHidden)
{
    if (m_spLightPic)
        m_spLightPic->SetHidden(bHidden);
}

BOOL CKinohallCtrlTopBar::IsMaxChecked()
{
    return StateOf(m_spBtnMax) != 0;
}

// Changes the button only and issues no command itself, for callers that bring the bar in line
// with a state set elsewhere.
void CKinohallCtrlTopBar::SetMaxChecked(BOOL bChecked)
{
    if (m_spBtnMax)
        m_spBtnMax->SetCheckState(bChecked ? 1 : 0);
}

void CKinohallCtrlTopBar::SetTopmostChecked(BOOL bChecked)
{
    if (m_spBtnTopmost)
        m_spBtnTopmost->SetCheckState(bChecked ? 1 : 0);
}

HRESULT CKinohallCtrlTopBar::OnAwakenClick(INRData*)
{
    // Create may have run before a player could be found, so the lookup is repeated on use.
    if (!m_pPlayer)
        m_pPlayer = ctrlwnd::FindPlayer();
    if (m_pPlayer)
        m_pPlayer->Chrome().OnAwakenClick();
    ReportActionId(383);
    m_report.Report(u"片库按钮", u"click", u"Kinohall");
    return S_OK;
}

HRESULT CKinohallCtrlTopBar::OnTopmostChanged(INRData*)
{
    if (!m_spMediaCtrl)
        return S_OK;
    // The state as clicked; the bar moves the button to its new state itself.
    const LONG nNew = StateOf(m_spBtnTopmost) ? 0 : 1;
    // From unchecked, the state becomes 1 and TopMostOn goes out with action 133; from checked, it
    // becomes 0 and TopMostOff goes out with 135.
    m_spBtnTopmost->SetCheckState(nNew);
    if (nNew == 1)
        _Command(MediaCtrlCmd::TopMostOn, 133, u"置顶");
    else
        _Command(MediaCtrlCmd::TopMostOff, 135, u"取消置顶");
    return S_OK;
}

HRESULT CKinohallCtrlTopBar::OnMinClick(INRData*)
{
    if (!m_spMediaCtrl)
        return S_OK;
    _Command(MediaCtrlCmd::Minimize, 323, u"最小化");
    return S_OK;
}

HRESULT CKinohallCtrlTopBar::OnMaxChanged(INRData*)
{
    if (!m_spMediaCtrl)
        return S_OK;
    // As for the pin: the new state first, then the action that reads it.
    m_spBtnMax->SetCheckState(StateOf(m_spBtnMax) ? 0 : 1);
    OnMaxClick();
    return S_OK;
}

// Acts on the button's present state without flipping it: 1 sends Maximize, anything else Restore.
// OnMaxChanged flips first, so a click on an unchecked button maximises; a direct caller must have
// set the state already. Both directions report the same action and label.
void CKinohallCtrlTopBar::OnMaxClick()
{
    if (!m_spMediaCtrl)
        return;
    _Command(StateOf(m_spBtnMax) == 1 ? MediaCtrlCmd::Maximize : MediaCtrlCmd::Restore, 392, u"最大化");
}

HRESULT CKinohallCtrlTopBar::OnCloseClick(INRData*)
{
    SetLightPicHidden(TRUE);
    // WM_CLOSE is posted, not sent, so this handler can go on to set the close-fully flag before
    // the player's message loop takes the close up.
    if (HWND hPlayer = business::GetNuvaroKinohallPlayerDlgHwnd())
        PostMessageW(hPlayer, WM_CLOSE, 0, 0);
    if (!m_pPlayer)
        m_pPlayer = ctrlwnd::FindPlayer();
    if (m_pPlayer)
        m_pPlayer->Screen().SetCloseFully(TRUE);
    m_report.Report(u"关闭", u"click", u"Kinohall");
    return S_OK;
}

// Showing reuses an existing tips object, anchors it to the Awaken button and starts a 3000 ms
// timeout. Hiding destroys it at once but leaves the timeout running; a tick that then finds no
// tips does nothing more than erase its registration.
void CKinohallCtrlTopBar::ShowSingleWndTips(BOOL bShow)
{
    if (!bShow) {
        if (m_pTips) {
            m_pTips->Show(FALSE);
            _DestroyTips();
        }
        return;
    }
    HWND hOwner = Util::KP::TryGetHostHwnd(m_pFrame, nullptr).value;
    if (!m_pTips)
        m_pTips = std::make_unique<CSingleWndModeTips>();
    m_pTips->Create(hOwner);
    m_pTips->SetAnchor(m_spBtnAwaken);
    m_pTips->Show(TRUE);
    NRTimer::SetTimeout(3000, m_spTimer.Get(), kTimerTips);
}

void CKinohallCtrlTopBar::RepositionTips()
{
    if (m_pTips)
        m_pTips->Reposition();
}

HRESULT CKinohallCtrlTopBar::OnTimer(UINT nTimerId)
{
    // Other timer ids are ignored, and S_OK is returned for them too.
    if (nTimerId == kTimerTips) {
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerTips);
        _DestroyTips();
    }
    return S_OK;
}

// The command runs before the two reports, and its result does not affect them. Callers check
// m_spMediaCtrl first, so without a media control nothing is reported.
void CKinohallCtrlTopBar::_Command(UINT uCommandId, DWORD dwActionId, LPCWSTR pszReportName)
{
    MediaCtrlCalls::ExecCommand(m_spMediaCtrl, uCommandId);
    ReportActionId(dwActionId);
    m_report.Report(pszReportName, u"click", u"Kinohall");
}

// Does nothing when there are no tips, so the hide path, the timer and the destructor can each
// call it in any order.
void CKinohallCtrlTopBar::_DestroyTips()
{
    if (!m_pTips)
        return;
    m_pTips->Destroy();
    m_pTips.reset();
}
