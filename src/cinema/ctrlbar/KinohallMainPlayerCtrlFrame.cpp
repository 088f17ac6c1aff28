/*
 * Binds the bar's named elements once, routes clicks to the media control and lets that control's
 * notices set the buttons' final state. BindBar must come first: it connects the listeners, the
 * timer and the media control, and hands the buttons to the frame manager. The two hover pop-ups
 * share one timer object and one "PopWnd" flag on the media control; entering a button opens its
 * window and a 200 ms poll closes it. Visibility notices end in Relayout, which picks margins from
 * the player's width before the buttons are fitted. Destroy takes the connections down again.
 */
#include "cinema/ctrlbar/KinohallMainPlayerCtrlFrame.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/ctrlbar/CtrlWndCommon.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "core/NRTimer.h"
#include "module/ReportStatistic.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace {
constexpr UINT kTimerOne = 1;
// Both polls run on the same timer callback, so each has its own id and can be stopped without
// ending the other.
constexpr UINT kTimerFormatHover = 116;
constexpr UINT kTimerConfigHover = 117;
// Used both when the sink is checked in BindBar and when the control is released in Destroy; the
// two must match.
constexpr const char16_t* kSinkTag = u"CKinohallMainPlayerCtrlFrame::CKinohallCtrlEvent";
} // namespace

CKinohallMainPlayerCtrlFrame::CKinohallMainPlayerCtrlFrame(IKinohallCallback* pCallback, int nSkinMode)
    : m_listenerHelper(this), m_spTimer(this), m_report(u"channel_page", u"Kinohall", u""),
      m_nSkinMode(nSkinMode), m_pCallback(pCallback)
{
}

CKinohallMainPlayerCtrlFrame::~CKinohallMainPlayerCtrlFrame()
{
    // An owner that never calls Destroy still gets the sink, listeners and timer taken down before
    // the members go.
    Destroy();
}

BOOL CKinohallMainPlayerCtrlFrame::BindBar(IKPElement* pParent, LPCWSTR pszBarName)
{
    // A repeated call stops here; going on would add every listener and managed frame a second
    // time.
    if (m_spBar)
        return TRUE;
    // The lookup precedes all binding, so when the frame is not found no listener, timer method or
    // managed frame has been set up.
    if (!pParent || !Util::KP::FindFrame(pParent, pszBarName, &m_spBar.p) || !m_spBar)
        return FALSE;

    // A parent without IKPWnd leaves m_spWnd null, and GetActiveElement then returns a null
    // element.
    pParent->QueryInterface(IidOf<IKPWnd>(), reinterpret_cast<void**>(&m_spWnd.p));
    m_btnStop.BindByName(m_spBar, u"Btn_Stop");
    m_btnPlay.BindByName(m_spBar, u"Btn_Play");
    m_staticTime.BindByName(m_spBar, u"static_time");
    m_btnPlayConfig.BindByName(m_spBar, u"Btn_PlayConfig");
    m_btnFullScreen.BindByName(m_spBar, u"btnFullScreen");
    m_btnVideoFormat.BindByName(m_spBar, u"Btn_Video_Format");
    m_frmCtrlBar.BindByName(m_spBar, u"ctrlbar_frame");
    m_btnVolume.Init(m_spBar, u"btnVolume", 2);
    // The frame is kept beside the m_btnVolume wrapper because the frame manager and
    // _UpdateMargins work on the frame itself.
    Util::KP::FindFrame(m_spBar, u"btnVolume", &m_spBtnVolume.p);

    using T = CKinohallMainPlayerCtrlFrame;
    // Listening has to follow BindByName, since GetButton hands over the element that was bound.
    // Stop, play and full screen act on a face change, while settings and definition react to the
    // mouse entering.
    m_listenerHelper.Listen(m_btnStop.GetButton(), KPEvent_FaceChanged, &T::OnStopFaceChanged);
    m_listenerHelper.Listen(m_btnPlay.GetButton(), KPEvent_FaceChanged, &T::OnPlayFaceChanged);
    m_listenerHelper.Listen(m_btnFullScreen.GetButton(), KPEvent_FaceChanged, &T::OnFullScreenFaceChanged);
    m_listenerHelper.Listen(m_btnPlayConfig.GetButton(), KPEvent_MouseEnter, &T::OnPlayConfigEnter);
    m_listenerHelper.Listen(m_btnPlayConfig.GetButton(), KPEvent_MouseLeave, &T::OnPlayConfigLeave);
    m_listenerHelper.Listen(m_btnVideoFormat.GetButton(), KPEvent_MouseEnter, &T::OnVideoFormatEnter);
    m_listenerHelper.Listen(m_btnVideoFormat.GetButton(), KPEvent_MouseLeave, &T::OnVideoFormatLeave);

    m_btnVolume.m_hOwnerWnd = Util::KP::TryGetHostHwnd(m_spWnd, nullptr).value;
    m_spTimer->Bind(&T::OnTimer);
    _ReadPlayer();

    // Once the sink is advised, the control's notices arrive in the On...Changed overrides, so the
    // buttons they touch are bound beforehand.
    if (!m_spMediaCtrl) {
        m_spMediaCtrl = MediaCtrlCalls::CreateKinohallMediaCtrl();
        if (m_spMediaCtrl) {
            DispEventAdviseCtrl(m_spMediaCtrl);
            CheckAdvise(kSinkTag);
        }
    }

    // The labels read stop, play, definition, full screen, volume and settings. A button has to be
    // added here before SetFrameHidden can be applied to it.
    m_frameMgr.AddManagedFrame(u"停止", m_btnStop.GetButton(), 0);
    m_frameMgr.AddManagedFrame(u"播放", m_btnPlay.GetButton(), 0);
    m_frameMgr.AddManagedFrame(u"清晰度", m_btnVideoFormat.GetButton(), 0);
    m_frameMgr.AddManagedFrame(u"全屏", m_btnFullScreen.GetButton(), 0);
    m_frameMgr.AddManagedFrame(u"音量", m_spBtnVolume, 0);
    m_frameMgr.AddManagedFrame(u"设置", m_btnPlayConfig.GetButton(), 2);
    // Starting state until the media control speaks: OnVisibilityChanged can bring stop back and
    // OnEnableChanged can enable play.
    m_frameMgr.SetFrameHidden(m_btnStop.GetButton(), TRUE, TRUE);
    m_btnPlay.SetEnabled(FALSE);
    return TRUE;
}

BOOL CKinohallMainPlayerCtrlFrame::Destroy()
{
    m_formatWnd.Destroy();
    if (m_settingWnd.IsWindowVisible())
        m_settingWnd.Hide();
    m_btnVolume.DestroyVolumeWnd();
    // The control is released while the button wrappers are still bound, ahead of the Detach calls
    // below.
    ctrlwnd::ReleaseMediaCtrl(*this, m_spMediaCtrl, kSinkTag);
    m_pPlayer = nullptr;
    m_listenerHelper.UnlistenAll();
    NRTimer::EraseTimerCallback(m_spTimer.Get(), 0);
    // Undoes the Bind made in BindBar, so the timer object no longer holds a method of this
    // object.
    m_spTimer->ClearRawMethod();
    // The bar's elements belong to the bottom window's layout: let go without removing them.
    m_btnStop.Detach();
    m_btnPlay.Detach();
    m_staticTime.Detach();
    m_btnPlayConfig.Detach();
    m_btnVideoFormat.Detach();
    m_btnFullScreen.Detach();
    m_frmCtrlBar.Detach();
    return TRUE;
}

void CKinohallMainPlayerCtrlFrame::Relayout()
{
    // Without a player the area is 0 by 0, and the present layout is left as it is.
    SIZE area = _GetPlayerArea();
    if (area.cx <= 0 || area.cy <= 0)
        return;
    // Margins depend on the width, so they are set before AdjustFrame fits the buttons with them.
    _UpdateMargins(area);
    m_frameMgr.AdjustFrame(area.cx, area.cy);
}

void CKinohallMainPlayerCtrlFrame::SetSkinMode(int nMode)
{
    // The constructor's mode counts as current, so passing the same value leaves the images from
    // the layout in place. The mode does not select among images: a change to any other value
    // applies the set below.
    if (nMode == m_nSkinMode)
        return;
    m_nSkinMode = nMode;
    m_btnPlay.SetCheck(0);
    m_btnPlay.SetImagesEx(
        u"platformres:ctrl_btn2\\btn_play_normal.svg", u"platformres:ctrl_btn2\\btn_play_hover.svg",
        u"platformres:ctrl_btn2\\btn_play_down.svg", u"platformres:ctrl_btn2\\btn_pause_normal.svg",
        u"platformres:ctrl_btn2\\btn_pause_hover.svg", u"platformres:ctrl_btn2\\btn_pause_down.svg");
    m_btnVideoFormat.SetImages(u"platformres:ctrlbar_btn\\PlayerBtn_normal.svg",
                               u"platformres:ctrlbar_btn\\PlayerBtn_hover.svg",
                               u"platformres:ctrlbar_btn\\PlayerBtn_hover.svg");
    m_btnFullScreen.SetImagesEx(u"platformres:ctrlbar_btn\\fullscreen_normal_big.svg",
                                u"platformres:ctrlbar_btn\\fullscreen_hover_big.svg",
                                u"platformres:ctrlbar_btn\\fullscreen_down_big.svg",
                                u"platformres:ctrlbar_btn\\fullscreen_selected_normal_big.svg",
                                u"platformres:ctrlbar_btn\\fullscreen_selected_hover_big.svg",
                                u"platformres:ctrlbar_btn\\fullscreen_selected_down_big.svg");
    m_btnPlayConfig.SetImages(u"platformres:ctrlbar_btn\\play_config_normal.png",
                              u"platformres:ctrlbar_btn\\play_config_select_hover.png",
                              u"platformres:ctrlbar_btn\\play_config_select_hover.png");
    m_btnVolume.SetSkin(FALSE);
    m_formatWnd.SetSkinMode(0);
}

void CKinohallMainPlayerCtrlFrame::HidePopups()
{
    m_formatWnd.Show(FALSE, FALSE);
    m_settingWnd.Hide();
    m_btnVolume.DestroyVolumeWnd();
    // The hover checks set this flag to TRUE while a pop-up is open, so closing the windows from
    // here has to clear it as well.
    if (m_spMediaCtrl)
        MediaCtrlCalls::NotifyMouseInside(m_spMediaCtrl, u"PopWnd", FALSE);
}

BOOL CKinohallMainPlayerCtrlFrame::IsPopupOpen()
{
    return (m_btnVolume.IsVolumeWndVisible() || m_formatWnd.IsVisible() || m_settingWnd.IsWindowVisible())
               ? TRUE
               : FALSE;
}

BOOL CKinohallMainPlayerCtrlFrame::IsBarVisible()
{
    if (!m_spBar)
        return FALSE;
    BOOL bVisible = FALSE;
    m_spBar->GetVisible(&bVisible);
    return bVisible;
}

void CKinohallMainPlayerCtrlFrame::GetActiveElement(IKPElement** ppElement)
{
    // The caller owns the reference it gets back; IsInputFocused receives it in a CComPtr, which
    // releases it.
    if (!ppElement)
        return;
    *ppElement = nullptr;
    if (m_spWnd)
        m_spWnd->GetActiveElement(ppElement);
}

BOOL CKinohallMainPlayerCtrlFrame::IsInputFocused()
{
    CComPtr<IKPElement> spActive;
    GetActiveElement(&spActive);
    if (!spActive)
        return FALSE;
    // QueryInterface serves as a type test: focus counts as input when the active element is an
    // edit or a combo box.
    CComPtr<IUnknown> spEdit, spCombo;
    spActive->QueryInterface(IidOf<IKPEdit>(), reinterpret_cast<void**>(&spEdit.p));
    spActive->QueryInterface(IidOf<IKPComboBox>(), reinterpret_cast<void**>(&spCombo.p));
    return spEdit || spCombo;
}

// Gives null for ids that have no button, such as 1112, the time text, so callers must test the
// result.
CRVKPButton* CKinohallMainPlayerCtrlFrame::_ButtonOf(UINT uCtrlId)
{
    switch (uCtrlId) {
    case 10012:
        return &m_btnPlayConfig;
    case MediaCtrlCmd::PlayPause:
        return &m_btnPlay;
    case MediaCtrlCmd::Stop:
        return &m_btnStop;
    case 11289:
        return &m_btnVideoFormat;
    case MediaCtrlCmd::FullScreen:
        return &m_btnFullScreen;
    default:
        return nullptr;
    }
}

void CKinohallMainPlayerCtrlFrame::OnEnableChanged(UINT uCtrlId, LONG lEnable)
{
    if (CRVKPButton* pButton = _ButtonOf(uCtrlId))
        pButton->SetEnabled(lEnable);
}

void CKinohallMainPlayerCtrlFrame::OnCheckChanged(UINT uCtrlId, LONG)
{
    // The reported state is ignored: any notice for play/pause puts the button back to 0, ending
    // the temporary face set in OnPlayFaceChanged.
    if (uCtrlId == MediaCtrlCmd::PlayPause)
        m_btnPlay.SetCheck(0);
}

void CKinohallMainPlayerCtrlFrame::OnTextChanged(UINT uCtrlId, BSTR bstrText)
{
    std::u16string text(BstrView(bstrText));
    if (uCtrlId == 1112)
        m_staticTime.SetText(text.c_str());
    else if (uCtrlId == 11289)
        m_btnVideoFormat.SetText(text.c_str());
}

void CKinohallMainPlayerCtrlFrame::OnVisibilityChanged(UINT uCtrlId, LONG lVisible)
{
    // Only settings, play and stop can be hidden by a notice. One for definition (11289) or full
    // screen leaves its button shown and merely leads to the relayout below.
    if (uCtrlId == 10012 || uCtrlId == MediaCtrlCmd::PlayPause || uCtrlId == MediaCtrlCmd::Stop) {
        if (CRVKPButton* pButton = _ButtonOf(uCtrlId))
            m_frameMgr.SetFrameHidden(pButton->GetButton(), !lVisible, TRUE);
    }
    Relayout();
}

void CKinohallMainPlayerCtrlFrame::OnFullScreenChanged(LONG lFullScreen)
{
    // Any nonzero value becomes 1. OnFullScreenFaceChanged reads this state at the next click, so
    // a click made in full screen finds 1 and is not reported as entering.
    m_btnFullScreen.SetCheck(lFullScreen ? 1 : 0);
}

HRESULT CKinohallMainPlayerCtrlFrame::OnStopFaceChanged(INRData*)
{
    if (!m_spMediaCtrl)
        return S_OK;
    // The callback hears of the user's stop before the command goes out, so whatever the command
    // sets off already finds it recorded.
    if (m_pCallback)
        m_pCallback->SetUserStopClick();
    MediaCtrlCalls::ExecCommand(m_spMediaCtrl, MediaCtrlCmd::Stop);
    return S_OK;
}

HRESULT CKinohallMainPlayerCtrlFrame::OnPlayFaceChanged(INRData* pData)
{
    if (!m_spMediaCtrl)
        return S_OK;
    // With no data or no nFace the value stays -1: the command is still sent, but the face is not
    // changed and no click is reported.
    int nFace = -1;
    if (pData)
        pData->GetIntDef(u"nFace", &nFace, -1);
    MediaCtrlCalls::ExecCommand(m_spMediaCtrl, MediaCtrlCmd::PlayPause);
    // The face clicked: 1 the play face (state 0), 0 the pause face. The button
    // takes the other face until the host's check notice puts it back.
    if (nFace == 0 || nFace == 1)
        m_btnPlay.SetCheck(nFace);
    if (nFace == 1) {
        ReportActionId(114);
        m_report.Report(u"点击播放", u"click", u"Kinohall");
    } else if (nFace == 0) {
        ReportActionId(111);
        m_report.Report(u"点击暂停", u"click", u"Kinohall");
    }
    if (m_pCallback)
        m_pCallback->RefreshPlayList();
    return S_OK;
}

HRESULT CKinohallMainPlayerCtrlFrame::OnFullScreenFaceChanged(INRData*)
{
    // The state as clicked: 0 is the click that enters full screen. The host's
    // full-screen notice moves the button.
    if (m_btnFullScreen.GetCheck() == 0) {
        ReportActionId(401);
        m_report.Report(u"全屏按钮", u"click", u"Kinohall");
    }
    // The same command enters and leaves full screen; only the report above depends on the
    // direction, and it is made even without a media control.
    if (m_spMediaCtrl)
        MediaCtrlCalls::ExecCommand(m_spMediaCtrl, MediaCtrlCmd::FullScreen);
    return S_OK;
}

HRESULT CKinohallMainPlayerCtrlFrame::OnPlayConfigEnter(INRData*)
{
    _ReadPlayer();
    if (!m_pPlayer)
        return S_OK;
    _EnsureSettingWnd();
    // Entering the button again while the panel is open neither restarts the poll nor reports a
    // second opening.
    if (!m_settingWnd.IsWindowVisible()) {
        m_settingWnd.Show();
        NRTimer::SetInterval(200, m_spTimer.Get(), kTimerConfigHover);
        ReportActionId(176);
    }
    return S_OK;
}

void CKinohallMainPlayerCtrlFrame::_EnsureSettingWnd()
{
    // The panel is built on the first hover and kept; later hovers only show and hide it.
    if (m_bSettingWndReady)
        return;
    m_bSettingWndReady = true;
    m_settingWnd.SetPlayerType(2);
    m_settingWnd.Create(Util::KP::TryGetHostHwnd(m_spWnd, nullptr).value);
    m_settingWnd.SetOwnerButton(m_btnPlayConfig.GetButton());
}

void CKinohallMainPlayerCtrlFrame::_CheckSettingHover()
{
    // Sent on every tick before the cursor is tested, so the tick that closes the panel sends TRUE
    // and then FALSE.
    if (m_spMediaCtrl)
        MediaCtrlCalls::NotifyMouseInside(m_spMediaCtrl, u"PopWnd", TRUE);
    POINT pt{};
    GetCursorPos(&pt);
    RECT rcWnd{};
    m_settingWnd.GetWindowRect(&rcWnd);
    // The fallback is an empty rectangle, which contains no point, so a button without a screen
    // position cannot hold the panel open.
    const RECT rcButton = Util::KP::TryGetScreenRect(m_btnPlayConfig.GetButton(), RECT{}).value;
    const HWND hWnd = m_settingWnd.GetHWND();
    // The capture test covers a drag that began in the panel and has carried the cursor outside
    // both rectangles.
    if (PtInRect(&rcWnd, pt) || PtInRect(&rcButton, pt) || (hWnd && GetCapture() == hWnd))
        return;
    m_settingWnd.Hide();
    if (m_spMediaCtrl)
        MediaCtrlCalls::NotifyMouseInside(m_spMediaCtrl, u"PopWnd", FALSE);
    NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerConfigHover);
}

HRESULT CKinohallMainPlayerCtrlFrame::OnPlayConfigLeave(INRData*)
{
    // Closing is left to the poll; hiding the panel here would take it away while the cursor moves
    // from the button onto it.
    return S_OK;
}

HRESULT CKinohallMainPlayerCtrlFrame::OnVideoFormatEnter(INRData*)
{
    if (!base::GetOnLine())
        return S_OK;
    if (!m_formatWnd.IsCreated()) {
        m_formatWnd.Create(Util::KP::TryGetHostHwnd(m_spWnd, nullptr).value, 2);
        m_formatWnd.SetAnchorElement(m_btnVideoFormat.GetButton());
    }
    // One test guards showing, polling and reporting together, so each opening is reported once.
    if (!m_formatWnd.IsVisible()) {
        m_formatWnd.SetFhdNeedLogin(FALSE);
        m_formatWnd.Show(TRUE, FALSE);
        NRTimer::SetInterval(200, m_spTimer.Get(), kTimerFormatHover);
        ReportActionId(177);
        m_report.Report(u"切换清晰度", u"click", u"Kinohall");
    }
    return S_OK;
}

HRESULT CKinohallMainPlayerCtrlFrame::OnVideoFormatLeave(INRData*)
{
    // Checks at once instead of waiting up to 200 ms for the next tick; a cursor already on the
    // window keeps it open.
    _CheckFormatHover();
    return S_OK;
}

void CKinohallMainPlayerCtrlFrame::_CheckFormatHover()
{
    const RECT rcWnd = m_formatWnd.GetWndRect();
    const RECT rcButton = Util::KP::TryGetScreenRect(m_btnVideoFormat.GetButton(), RECT{}).value;
    if (m_spMediaCtrl)
        MediaCtrlCalls::NotifyMouseInside(m_spMediaCtrl, u"PopWnd", TRUE);
    POINT pt{};
    GetCursorPos(&pt);
    if (PtInRect(&rcWnd, pt) || PtInRect(&rcButton, pt))
        return;
    m_formatWnd.Show(FALSE, FALSE);
    if (m_spMediaCtrl)
        MediaCtrlCalls::NotifyMouseInside(m_spMediaCtrl, u"PopWnd", FALSE);
    // Erases only this window's poll; the settings panel's timer has its own id and goes on.
    NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerFormatHover);
}

HRESULT CKinohallMainPlayerCtrlFrame::OnTimer(UINT nTimerId)
{
    if (nTimerId == kTimerOne)
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerOne);
    else if (nTimerId == kTimerFormatHover)
        _CheckFormatHover();
    else if (nTimerId == kTimerConfigHover)
        _CheckSettingHover();
    return S_OK;
}

void CKinohallMainPlayerCtrlFrame::_ReadPlayer()
{
    // The pointer is borrowed, and it is read again before each use instead of being kept from an
    // earlier call.
    m_pPlayer = ctrlwnd::FindPlayer();
}

SIZE CKinohallMainPlayerCtrlFrame::_GetPlayerArea()
{
    _ReadPlayer();
    if (!m_pPlayer)
        return SIZE{0, 0};
    return ctrlwnd::PlayerSize(m_pPlayer, TRUE, TRUE);
}

void CKinohallMainPlayerCtrlFrame::_UpdateMargins(const SIZE& area)
{
    RECT rcLeft, rcRight;
    // Mini mode wins over the width. Otherwise the limit is 819: a width of 820 gives side margins
    // of 24 and 16, one of 819 gives 12 and 10, both with 14 below. rcLeft is for stop and play,
    // rcRight for the other buttons.
    if (GetMiniModeGStatus()) {
        rcLeft = RECT{12, 17, 0, 19};
        rcRight = RECT{0, 17, 10, 19};
    } else if (area.cx > 819) {
        rcLeft = RECT{24, 0, 0, 14};
        rcRight = RECT{0, 0, 16, 14};
    } else {
        rcLeft = RECT{12, 0, 0, 14};
        rcRight = RECT{0, 0, 10, 14};
    }
    m_btnStop.SetMargin(rcLeft);
    m_btnPlay.SetMargin(rcLeft);
    m_btnPlayConfig.SetMargin(rcRight);
    m_btnVideoFormat.SetMargin(rcRight);
    // This is a plain frame that may not have been found in the layout, hence the null test and
    // the four separate values.
    if (m_spBtnVolume)
        m_spBtnVolume->SetMargin(rcRight.left, rcRight.top, rcRight.right, rcRight.bottom);
    m_btnFullScreen.SetMargin(rcRight);
}
