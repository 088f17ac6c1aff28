/*
 * Hosts the play control inside the player's container and joins it to a media control that runs
 * the commands. A launch command enters through PlayVideo, which creates both objects on demand,
 * stops the old programme and starts the new one. Their events come back through OnMsg and the
 * On... handlers, which cache the play state and switch between picture, background and the
 * next-programme page. That page's flag and two one-shot timers decide whether the picture may
 * show, so handlers that reveal the picture must respect them. Teardown empties the pointers, and
 * most methods therefore test them before use.
 */
#include "cinema/KinohallPlayerPlayback.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWindows.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "cinema/KinohallPlayerParts.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "module/LaunchParams.h"
#include "module/SharedServices.h"
#include "settings/VideoInfoKind.h"
#include "toolkit/NRNUPKPContainer.h"
#include "web/CurrentPlayingInfo.h"

using namespace player_parts;
using namespace kinohall_player_timer;

CKinohallPlayerPlayback::CKinohallPlayerPlayback(const PlayerParts& parts) : CPlayerPart(parts) {}

CKinohallPlayerPlayback::~CKinohallPlayerPlayback() = default;

// Both sides are compared as IKPFrame pointers: the sender arrives as an IKPElement, and two
// interfaces of one object may have different addresses, so it is queried for IKPFrame first. A
// null on either side is no match.
bool CKinohallPlayerPlayback::IsSender(IKPElement* pSender, IKPFrame* pFrame)
{
    if (!pSender || !pFrame)
        return false;
    CComQIPtr<IKPFrame> spSender(static_cast<IUnknown*>(pSender));
    return spSender && spSender.p == pFrame;
}

// The mark stays set until OnMsg gets DataReady, so the next PlayVideo can still tell that it
// follows a user close. The count goes up with each close and is not reset here.
void CKinohallPlayerPlayback::NoteUserClose()
{
    m_bClosedByUser = TRUE;
    ++m_ulUserCloseCount;
}

// Brings back the background and drops a pending next-programme page. The flag goes along with the
// timer: left set, it would keep the next programme's picture hidden in the DataReady and
// OnNuvaroPlayerGetVInfo handlers.
void CKinohallPlayerPlayback::ResetAfterUserClose()
{
    m_nPlayKind = 0;
    Show(Frames().playerBG, SW_SHOWNOACTIVATE);

    m_bShowingLoadingNextVideoFrame = FALSE;
    SetHidden(Frames().loadingNextVideoFrame, TRUE);
    Wnd().EraseTimer(kNextVideoFrame);
}

// Each block depends on its own pointer, so objects that were never created are skipped. The play
// control is stopped and destroyed while its sink is still advised, so events raised by those
// calls can still reach OnMsg.
void CKinohallPlayerPlayback::ReleaseControls()
{
    if (m_pPlayCtrl) {
        m_pPlayCtrl->Stop();
        m_pPlayCtrl->Destroy();
        UnadvisePlayer(m_pPlayCtrl);
        CheckUnadvise(u"CKinohallPlayer::CPlayerEvent");
        // Each pointer goes only after its sink is unadvised, and is left empty so a second call skips it.
        m_pPlayCtrl.Release();
    }
    if (m_pCommand) {
        UnadviseCommand(m_pCommand);
        CheckUnadvise(u"CKinohallPlayer::CNuvaroCommandEvent");
        m_pCommand.Release();
    }
    if (m_pMediaCtrl) {
        // Cuts the media control's link to the play control, made in InitNuvaroPlayer, before the
        // media control itself is let go.
        m_pMediaCtrl->SetPlayCtrl(nullptr);
        UnadviseCtrl(m_pMediaCtrl);
        CheckUnadvise(u"CKinohallPlayer::CKinohallCtrlEvent");
        m_pMediaCtrl.Release();
    }
}

// A step of its own, so the window can place it in its teardown order. The tried flag stays set,
// so CreateNuvaroPlayCtrl does not build a new container afterwards.
void CKinohallPlayerPlayback::ReleaseContainer()
{
    m_pPlayCtrlContainer.Release();
}

// Builds the container frame, fills the player's container with it and takes the play control from
// it. S_FALSE means that nothing was done, and FAILED() does not catch it: after a failed first
// try, later calls return S_FALSE, so callers must test m_pPlayCtrl as well as the result.
HRESULT CKinohallPlayerPlayback::CreateNuvaroPlayCtrl()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::CreateNuvaroPlayCtrl";
    if (m_bPlayCtrlTried)
        return S_FALSE;
    // Set before anything else: a failed creation is not tried again.
    m_bPlayCtrlTried = TRUE;
    // A missing playerContainer also uses up the single attempt, because the flag is already set;
    // the layout's elements must be found before the first play.
    if (m_pPlayCtrlContainer || !Frames().playerContainer)
        return S_FALSE;

    CComPtr<IKPFrame> spContainer;
    HRESULT hr = nrnupcontainer::CreateInstance(IidOf<IKPFrame>(), reinterpret_cast<void**>(&spContainer));
    if (FAILED(hr) || !spContainer) {
        Trace(3, fn, Fmt(u"[{}]{}", fn, ErrorText(hr)));
        return FAILED(hr) ? hr : E_FAIL;
    }
    spContainer->SetParent(Frames().playerContainer, nullptr);
    spContainer->SetName(CComBSTR(u"PlayCtrlContainer"));
    Util::KP::SetAlignment(spContainer, 18); // "TOPLEFT,BOTTOMRIGHT": fills its parent
    // Stored before the control is queried, so the container stays in place even when the query
    // below fails.
    m_pPlayCtrlContainer = spContainer;

    // The host interface is separate from the frame interface; a container that lacks it is
    // reported as E_NOINTERFACE through the same failure path as a failed query.
    CComQIPtr<INRNUPKPContainer> spHost = static_cast<IUnknown*>(spContainer.p);
    hr = spHost ? spHost->QueryHostedObject(IidOf<INuvaroPlayCtrl>(), reinterpret_cast<void**>(&m_pPlayCtrl))
                : E_NOINTERFACE;
    if (FAILED(hr)) {
        Trace(3, fn, Fmt(u"[{}]{}", fn, ErrorText(hr)));
        return hr;
    }
    m_pPlayCtrl->SetPlayerKind(4);
    m_pPlayCtrl->SetAutoStart(0);
    m_pPlayCtrl->SetShowControls(1);
    m_pPlayCtrl->SetAcceptInput(1);
    if (SUCCEEDED(AdvisePlayer(m_pPlayCtrl)))
        CheckAdvise(u"CKinohallPlayer::CPlayerEvent");
    return S_OK;
}

// Creates the play control and hands it to the media control. A failed creation closes the window,
// and this happens once at most, since a repeated call gets S_FALSE.
void CKinohallPlayerPlayback::InitNuvaroPlayer()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::InitNuvaroPlayer";
    HRESULT hr = CreateNuvaroPlayCtrl();
    if (FAILED(hr)) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s]create player failed!", fn));
        // No message box exists on this platform: the text goes to the trace instead.
        Trace(3, fn, Fmt(u"[{}]启动Nuvaro失败，可能您的安装程序已经损坏，请重新安装Nuvaro软件。", fn));
        Wnd().Close();
        return;
    }
    // Success alone does not prove there is a control: S_FALSE gets here too, with the pointer
    // possibly empty.
    if (m_pPlayCtrl) {
        CreateMediaControl();
        if (m_pMediaCtrl)
            m_pMediaCtrl->SetPlayCtrl(m_pPlayCtrl);
    }
}

// Safe to call repeatedly: an existing control is kept, and a failed creation is tried again on
// the next call. Callers still have to test m_pMediaCtrl afterwards, as it can remain null.
void CKinohallPlayerPlayback::CreateMediaControl()
{
    if (m_pMediaCtrl)
        return;
    m_pMediaCtrl = MediaCtrlCalls::CreateKinohallMediaCtrl();
    if (!m_pMediaCtrl)
        return;
    if (SUCCEEDED(AdviseCtrl(m_pMediaCtrl)))
        CheckAdvise(u"CKinohallPlayer::CKinohallCtrlEvent");
    // Notices for subscribed commands arrive in OnCommandNotify, which acts on PlayPause.
    m_pMediaCtrl->SubscribeCommand(MediaCtrlCmd::SubscribedNotice, 1);
    m_pMediaCtrl->SubscribeCommand(MediaCtrlCmd::PlayPause, 1);
    m_pMediaCtrl->SetPlayerType(2);
}

// Called at window creation and again from each accepted PlayVideo, so a command object that was
// not available the first time is picked up later. Once it is held, further calls do nothing and
// the sink is not advised twice.
void CKinohallPlayerPlayback::AdviseCommandEvent()
{
    if (m_pCommand)
        return;
    GetCommuInst(&m_pCommand);
    if (!m_pCommand)
        return;
    AdviseCommand(m_pCommand);
    CheckAdvise(u"CKinohallPlayer::CNuvaroCommandEvent");
}

// A null command becomes an empty one, since a string must not be built from a null pointer.
void CKinohallPlayerPlayback::PlayVideo(LPCWSTR pszCommand)
{
    PlayVideo(pszCommand ? std::u16string(pszCommand) : std::u16string());
}

// Handles a launch command from start to finish. Play kind 0 still claims the player type,
// prepares the window and refreshes the lists, but leaves the current playback alone; other kinds
// replace it.
void CKinohallPlayerPlayback::PlayVideo(const std::u16string& strCommand)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::PlayVideo";
    LONG lActive = business::GetActivePlayerType();
    // Type 2 is what this player registers below, and 0 also passes. With another value, say 1,
    // the command is dropped before anything here has changed.
    if (lActive != 2 && lActive != 0) {
        Trace(1, fn, Fmt(u"[{}]其他种类的播放器已打开，忽略此请求", fn));
        return;
    }
    LaunchParams params;
    params.ParseLaunchCommand(strCommand, TRUE);
    // Taken over only while the user-close mark is set; a command that arrives after DataReady has
    // cleared the mark keeps the earlier value.
    if (m_bClosedByUser)
        m_bActiveHome = params.bActiveHome;

    business::SetActivePlayerType(2);
    Trace(1, fn, Fmt(u"[{}]Play {}", fn, strCommand));

    SetHidden(Frames().playerBG, TRUE);
    Screen().ReadCoverThreshold();
    Wnd().SetInterval(kCheckPlayerPos, 5000);
    AdviseCommandEvent();
    Window().CreateWin7Feature();
    if (IWin7Feature* pWin7 = Window().GetWin7Feature())
        pWin7->OnPlayStart();
    CreateMediaControl();

    std::u16string strActive;
    // The window comes to the front unless the command says otherwise: "active=0" leaves the focus
    // where it is, while "active=1", an empty value or no such key brings the window up.
    bool bFound = base::GetKeyValue(strCommand, u"active=", strActive, u"&");
    if (!bFound || strActive.empty() || ParseIntStrict(strActive) != 0)
        base::FocusToTop(Wnd().GetHWND());

    // Cleared for every accepted command; while it is set, OnPlayNext refuses to move on to the
    // next programme.
    m_bUserStopClick = FALSE;

    if (params.GetPlayKind() != 0) {
        if (!m_pPlayCtrl)
            InitNuvaroPlayer();
        // The running programme ends before the new parameters reach the media control.
        if (m_pPlayCtrl)
            m_pPlayCtrl->Stop();
        // Kind 8 carries its own video id. For other kinds m_strCurrentVid keeps its old value
        // until OnNuvaroPlayerGetVInfo reads the playing one.
        if (params.GetPlayKind() == 8) {
            m_strCurrentVid = params.GetVideoId();
            m_nPlayKind = 8;
            m_strVBarId = params.GetVBarId();
        }
        // The mark is still set at this point because DataReady comes later, so the first play
        // after a user close brings the right panel back.
        if (m_bClosedByUser)
            Chrome().ShowRightPanel(SW_SHOWNOACTIVATE);
        // The parameters go to the media control ahead of Play, so they are in place when the play
        // control's events start to arrive.
        MediaCtrlCalls::SetPlayParam(m_pMediaCtrl, strCommand);
        if (m_pPlayCtrl) {
            Trace(1, fn, Fmt(u"[{}]Start Play", fn));
            m_pPlayCtrl->Play(CComBSTR(strCommand.c_str()));
        }
        Trace(1, fn,
              logwriter::FormatPrintf(u"[%s]播放完之后执行客户端命令 %d", fn,
                                      static_cast<int>(params.dwCommand)));
        // Runs as soon as Play has returned, without waiting for the programme to end; 0 means
        // that the launch carried no command.
        if (params.dwCommand != 0 && m_pMediaCtrl)
            m_pMediaCtrl->ExecCommand(params.dwCommand);
    }
    Pages().RefreshPlayingMovie();
}

// Asks the control itself, whereas m_nPlayState holds what the last events said; the two can
// differ for a moment. Without a control the answer is 0.
LONG CKinohallPlayerPlayback::GetPlayState()
{
    LONG lState = 0;
    if (m_pPlayCtrl)
        m_pPlayCtrl->GetPlayState(&lState);
    return lState;
}

HWND CKinohallPlayerPlayback::GetPlayCtrlVideoHwnd()
{
    HWND hWnd = nullptr;
    if (m_pPlayCtrl)
        m_pPlayCtrl->GetVideoHwnd(&hWnd);
    return hWnd;
}

void CKinohallPlayerPlayback::SetRightPanelState(BOOL bInside)
{
    if (m_pMediaCtrl)
        MediaCtrlCalls::NotifyMouseInside(m_pMediaCtrl, u"RightPanel", bInside);
}

void CKinohallPlayerPlayback::ShowPlayCtrlWindow(int nCmdShow)
{
    if (m_pPlayCtrl)
        m_pPlayCtrl->ShowWindow(nCmdShow);
}

// Shows or hides the frame that hosts the play control; ShowPlayCtrlWindow addresses the control
// itself.
void CKinohallPlayerPlayback::ShowContainerWindow(int nCmdShow)
{
    if (m_pPlayCtrlContainer)
        m_pPlayCtrlContainer->ShowWindow(nCmdShow);
}

// Callers hold this back while the next-programme page is up; the page's timeout calls it after
// hiding the page.
void CKinohallPlayerPlayback::_ShowAndRefreshPlayCtrl()
{
    if (m_pPlayCtrl) {
        m_pPlayCtrl->ShowWindow(SW_SHOW);
        m_pPlayCtrl->Refresh();
    }
}

void CKinohallPlayerPlayback::OnUpdateIsMainPlayerPlayed(BOOL bPlayed)
{
    m_bIsMainPlayerPlayed = bPlayed;
    Trace(
        1, u"CKinohallPlayer::_OnUpdateIsMainPlayerPlayed",
        logwriter::FormatPrintf(u"[CKinohallPlayer::_OnUpdateIsMainPlayerPlayed] m_bIsMainPlayerPlayed = %d",
                                static_cast<int>(bPlayed)));
}

// Creates the media control if needed, so a command sent before the first play still has a
// receiver; ExecCommandIfCreated drops the command in that case.
void CKinohallPlayerPlayback::ExecMediaCommand(UINT uCommandId)
{
    CreateMediaControl();
    MediaCtrlCalls::ExecCommand(m_pMediaCtrl, uCommandId);
}

void CKinohallPlayerPlayback::ExecCommandIfCreated(UINT uCommandId)
{
    if (m_pMediaCtrl)
        m_pMediaCtrl->ExecCommand(uCommandId);
}

// Turns the play control's messages into the cached play state and the window's look. Stopped and
// Playing work as a pair through kDelayHidePlayer: a stop arms the hiding of the picture, and a
// start cancels it.
void CKinohallPlayerPlayback::OnMsg(LONG lCode, VARIANT* pValue)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnMsg";
    switch (lCode) {
    case PlayerMsg::Playing:
        m_nPlayState = PlayStatus::Playing;
        Wnd().EraseTimer(kDelayHidePlayer);
        break;
    case PlayerMsg::Paused:
        Trace(1, fn, Fmt(u"[{}]CKinohallPlayer响应视频暂停播放消息", fn));
        m_nPlayState = PlayStatus::Paused;
        break;
    case PlayerMsg::Stopped:
        Trace(1, fn, Fmt(u"[{}]CKinohallPlayer响应视频停止播放消息", fn));
        OnUpdateIsMainPlayerPlayed(FALSE);
        m_nPlayState = PlayStatus::Stopped;
        Show(Frames().playerBG, SW_SHOWNOACTIVATE);
        Chrome().UpdateLayoutBySize();
        // Restarts the 500 ms delay, so repeated stops count from the last one. If Playing arrives
        // after 200 ms, the timer is erased and the picture stays; otherwise
        // OnDelayHidePlayerTimer hides it at 500 ms.
        Wnd().EraseTimer(kDelayHidePlayer);
        Wnd().SetTimeout(kDelayHidePlayer, 500);
        break;
    case PlayerMsg::FullScreen:
        // The bars are hidden before the screen part handles the change, whichever way the
        // full-screen value goes.
        Chrome().ShowCtrlBars(SW_HIDE);
        Screen().OnPlayerFullScreen(pValue);
        break;
    case PlayerMsg::MouseMove:
        Chrome().OnPlayerAreaMouseMove();
        break;
    case PlayerMsg::MouseLeave:
        // The leave message alone is not enough: the cursor must really be outside the container
        // on the screen. The right and bottom edges count as outside, so with a container from x =
        // 0 to 800, x = 800 has left it.
        if (!PointIn(ScreenRectOf(Frames().playerContainer), CursorPos()))
            Chrome().OnPlayerAreaMouseLeave();
        break;
    case PlayerMsg::Activate:
        SetActiveWindow(Wnd().GetHWND());
        Chrome().ClosePopupOfActiveElement();
        break;
    case PlayerMsg::DataReady: {
        Trace(1, fn, Fmt(u"[{}]CKinohallPlayer响应视频数据准备完毕消息", fn));
        if (m_pPlayCtrl) {
            // Both sizes start at 0, so an unanswered query gives a defined ratio. The ratio is
            // height over width: 1920 by 1080 gives 0.5625, and a width of 0 gives 0.0 instead of
            // a division by zero.
            LONG lWidth = 0, lHeight = 0;
            m_pPlayCtrl->GetVideoWidth(&lWidth);
            m_pPlayCtrl->GetVideoHeight(&lHeight);
            // The size goes no further: the bottom control window has no operation
            // that takes it, and its placement follows the player's containers.
            m_fVideoRatio = lWidth != 0 ? static_cast<float>(lHeight) / static_cast<float>(lWidth) : 0.0f;
            Trace(1, fn,
                  logwriter::FormatPrintf(u"[%s]画面比例为，ScaleVideo:%f", fn,
                                          static_cast<double>(m_fVideoRatio)));
        }
        // The user's close is over only now that a programme has data to show, not when PlayVideo
        // was called.
        m_bClosedByUser = FALSE;
        SetHidden(Frames().playerBG, TRUE);
        Trace(1, fn, Fmt(u"[{}]m_bShowingLoadingNextVideoFrame={}", fn, m_bShowingLoadingNextVideoFrame));
        // While the next-programme page is up, the picture waits; OnShowNextVidDetailFrameTimeout
        // shows it when the page goes.
        if (!m_bShowingLoadingNextVideoFrame)
            _ShowAndRefreshPlayCtrl();
        break;
    }
    case PlayerMsg::RatioChanged:
        Trace(1, fn, Fmt(u"[{}]CKinohallPlayer响应视频画面比例发生变化消息", fn));
        break;
    case PlayerMsg::Resumed:
        m_nPlayState = PlayStatus::Playing;
        break;
    case PlayerMsg::HideBackground:
        SetHidden(Frames().playerBG, TRUE);
        break;
    case PlayerMsg::ShowWindow:
        ShowPlayCtrlWindow(SW_SHOWNOACTIVATE);
        break;
    case PlayerMsg::PlayNext:
        OnPlayNext();
        break;
    default:
        break;
    }
}

// ---- The media control's events ----

void CKinohallPlayerPlayback::OnTextChanged(UINT uCtrlId, BSTR bstrText)
{
    // Texts for other control ids are ignored.
    if (uCtrlId != kCtrlIdTitle)
        return;
    std::u16string strText = FromBstr(bstrText);
    // An empty title falls back to the product name in the caption, while m_strTitle keeps the
    // last real title. The main module receives the text as it came, empty included.
    if (!strText.empty()) {
        m_strTitle = strText;
        Wnd().SetCaption(m_strTitle.c_str());
    } else {
        Wnd().SetCaption(u"Nuvaro");
    }
    Trace(1, u"CKinohallPlayer::OnTextChanged",
          logwriter::FormatPrintf(u"[CKinohallPlayer::OnTextChanged]更新标题：%s", strText.c_str()));
    if (INuvaroMainModule* pMainModule = Window().GetMainModule())
        pMainModule->SetTitle(CComBSTR(strText.c_str()));
}

void CKinohallPlayerPlayback::OnShowCtrlBar(UINT uKind)
{
    Chrome().OnShowCtrlBar(uKind);
}

void CKinohallPlayerPlayback::OnFullScreenChanged(LONG lFullScreen)
{
    Chrome().OnFullScreenNotice(lFullScreen);
}

void CKinohallPlayerPlayback::OnShowTips(LONG lType, VARIANT* pText, VARIANT* pValue1, VARIANT* pValue2)
{
    Chrome().OnShowTips(lType, pText, pValue1, pValue2);
}

// Marks the main player as played; OnMsg takes that back on Stopped. For a session of kind 1 it
// then opens the brief page for the current room and video.
void CKinohallPlayerPlayback::OnNuvaroPlayerStartPlaySession(BSTR bstrPlayGuid)
{
    Trace(1, u"CKinohallPlayer::OnNuvaroPlayerStartPlaySession",
          logwriter::FormatPrintf(u"[CKinohallPlayer::OnNuvaroPlayerStartPlaySession]play_guid=%s",
                                  FromBstr(bstrPlayGuid).c_str()));
    m_nPlayState = PlayStatus::Playing;
    OnUpdateIsMainPlayerPlayed(TRUE);
    // Only the start of a play session (kind 1) brings the programme's brief page.
    if (GetCurrentVideoInfoKind() != 1)
        return;
    // The panel has to exist before OpenBriefPage, which fills its frame. It is created even when
    // the checks below stop the page from opening, that is offline or without a model.
    Chrome().CreateRightPanel();
    IKinohallPlayerCallback* pModel = Window().GetModel();
    if (!base::GetOnLine() || !pModel)
        return;
    PlayingInformation info;
    pModel->GetCurrentPlayingInfromation(info);
    const std::u16string strRoomId = pModel->GetCurrentRoomId();
    Chrome().OpenBriefPage(CComBSTR(strRoomId), CComBSTR(m_strCurrentVid), info.targetId);
}

void CKinohallPlayerPlayback::OnNuvaroPlayerGetVInfo(BSTR bstrText)
{
    Trace(1, u"CKinohallPlayer::OnNuvaroPlayerGetVInfo",
          Fmt(u"[CKinohallPlayer::OnNuvaroPlayerGetVInfo]id={}", FromBstr(bstrText)));
    if (m_pPlayCtrlContainer) {
        // Information about a programme means that playback goes on, so a hide still pending from
        // the previous stop must not fire.
        Wnd().EraseTimer(kDelayHidePlayer);
        if (!m_bShowingLoadingNextVideoFrame) {
            ShowContainerWindow(SW_SHOWNOACTIVATE);
            Show(Frames().playerArea, SW_SHOWNOACTIVATE);
            SetHidden(Frames().playerBG, TRUE);
        }
    }
    Chrome().ShowSideButton();
    // The id comes from the current playing information; the text passed in is only traced.
    m_strCurrentVid = GetCurrentPlayingVid();
    if (!m_bShowingLoadingNextVideoFrame)
        _ShowAndRefreshPlayCtrl();
}

void CKinohallPlayerPlayback::OnCommandNotify(UINT uCommandId, LONG lFlag, VARIANT*)
{
    // A play or pause command given while offline is the moment to check again whether the
    // connection is back.
    if (uCommandId == MediaCtrlCmd::PlayPause && lFlag != 0 && !base::GetOnLine())
        business::RefreshOnlineStatus();
}

// ---- The command object's events ----

void CKinohallPlayerPlayback::OnNetConnectionChanged(VARIANT_BOOL bConnected)
{
    // The panel hears the host itself too; a second reopen request only re-arms the same delay.
    if (m_nPlayState == PlayStatus::Playing)
        Chrome().OnNetConnectionChanged(bConnected);
    // Only the change from offline to online can act: m_bOffline remembers the loss, so a repeated
    // "connected" notice does nothing. On that change, kinds 8 and 9 are stopped if the control
    // itself reports that it is playing.
    if (bConnected == VARIANT_TRUE) {
        if (m_bOffline && (m_nPlayKind == 8 || m_nPlayKind == 9) && GetPlayState() == PlayStatus::Playing)
            ExecMediaCommand(MediaCtrlCmd::Stop);
        m_bOffline = FALSE;
    } else {
        m_bOffline = TRUE;
    }
}

// ---- Next programme ----

void CKinohallPlayerPlayback::OnPlayNext()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnPlayNext";
    // Forgets the finished programme first, so its id and kind are gone even when the check below
    // ends the call early.
    m_strCurrentVid.clear();
    m_nPlayKind = 0;
    m_strVBarId.clear();
    // A page already showing keeps its running timer, and a stop by the user must not lead on to
    // another programme.
    if (m_bShowingLoadingNextVideoFrame || m_bUserStopClick) {
        Trace(1, fn,
              Fmt(u"[{}]m_bShowingLoadingNextVideoFrame={} m_bUserStopClick ={}", fn,
                  m_bShowingLoadingNextVideoFrame, m_bUserStopClick));
        return;
    }
    PlayingInformation info;
    if (IKinohallPlayerCallback* pModel = Window().GetModel())
        pModel->GetCurrentPlayingInfromation(info);
    std::u16string strNextTitle = FromBstr(info.nextTitle);
    std::u16string strNextVid = FromBstr(info.nextVid);
    Trace(1, fn, Fmt(u"[{}]bstrTitle={} bstrNextVid={}", fn, strNextTitle, strNextVid));
    // No next programme: the player area comes back and no timer is started.
    if (strNextVid.empty()) {
        Show(Frames().playerArea, SW_SHOWNOACTIVATE);
        SetHidden(Frames().loadingNextVideoFrame, TRUE);
        return;
    }
    // Set before the new programme's events arrive, so that DataReady and OnNuvaroPlayerGetVInfo
    // leave the picture hidden behind the page.
    m_bShowingLoadingNextVideoFrame = TRUE;
    Show(Frames().loadingNextVideoFrame, SW_SHOWNOACTIVATE);
    SetHidden(Frames().playerArea, TRUE);
    ShowContainerWindow(SW_HIDE);
    if (Frames().nextTitle) {
        Frames().nextTitle->SetText(CComBSTR(strNextTitle.c_str()));
        Frames().nextTitle->SetToolTip(CComBSTR(strNextTitle.c_str()));
    }
    Wnd().EraseTimer(kNextVideoFrame);
    // The page stays for 3 seconds, then OnShowNextVidDetailFrameTimeout decides what follows it.
    Wnd().SetTimeout(kNextVideoFrame, 3000);
    Screen().LightOn();
}

// Ends the next-programme page. The model is asked again instead of reusing OnPlayNext's answer,
// because the question now is what is current, not what comes next.
void CKinohallPlayerPlayback::OnShowNextVidDetailFrameTimeout()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnShowNextVidDetailFrameTimeout";
    Trace(1, fn, Fmt(u"[{}]Enter, m_bShowingLoadingNextVideoFrame={}", fn, m_bShowingLoadingNextVideoFrame));
    PlayingInformation info;
    if (IKinohallPlayerCallback* pModel = Window().GetModel())
        pModel->GetCurrentPlayingInfromation(info);
    if (m_bShowingLoadingNextVideoFrame) {
        std::u16string strVid = FromBstr(info.currentVid);
        Trace(1, fn, Fmt(u"[{}]inform.currentVid={}", fn, strVid));
        // A current id means that a programme is there, so its picture is revealed; an empty one
        // means that none followed, so the control is stopped and the player area returns.
        if (!strVid.empty()) {
            SetHidden(Frames().loadingNextVideoFrame, TRUE);
            ShowContainerWindow(SW_SHOWNOACTIVATE);
            _ShowAndRefreshPlayCtrl();
        } else {
            if (m_pPlayCtrl)
                m_pPlayCtrl->Stop();
            Show(Frames().playerArea, SW_SHOWNOACTIVATE);
            SetHidden(Frames().loadingNextVideoFrame, TRUE);
        }
    }
    m_bShowingLoadingNextVideoFrame = FALSE;
}

// ---- Saved state, keys and the wheel ----

void CKinohallPlayerPlayback::SaveOrRestorePlayerState(BOOL bSave)
{
    CreateMediaControl();
    if (!m_pPlayCtrl || !m_pMediaCtrl)
        return;
    if (bSave) {
        // With nothing playing or paused there is no state worth keeping, and an earlier saved
        // state is left as it was.
        if (m_nPlayState == PlayStatus::None || m_nPlayState == PlayStatus::Stopped)
            return;
        m_bPlayStateSaved = TRUE;
        m_pPlayCtrl->SaveState(&m_nSavedPlayState);
        m_pMediaCtrl->ExecCommand(MediaCtrlCmd::PlayStateSaveRestore);
        return;
    }
    // The flag makes each saved state good for one restore; RestoreSavedStateOnShow uses the same
    // flag, so whichever runs first takes it. The play list below is refreshed even if nothing had
    // been saved.
    if (m_bPlayStateSaved) {
        m_bPlayStateSaved = FALSE;
        m_pPlayCtrl->RestoreState(m_nSavedPlayState);
        m_pMediaCtrl->ExecCommand(MediaCtrlCmd::PlayStateSaveRestore);
    }
    if (IKinohallPlayerCallback* pModel = Window().GetModel())
        pModel->RefreshPlayList();
}

// Offers a key message to the media control if the focus belongs to the player, no input is using
// the keyboard and the cursor is not over the right panel. FALSE leaves the message to normal
// handling.
BOOL CKinohallPlayerPlayback::TranslateKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CreateMediaControl();
    const HWND hWnd = Wnd().GetHWND();
    if (!hWnd || !IsWindowEnabled(hWnd))
        return FALSE;

    HWND hFocus = GetFocus();
    // No focus at all counts as the player's own. The play control's input window and the
    // container's host window are asked for only when the cheaper tests fail.
    bool bOwnFocus = hFocus == nullptr || hFocus == hWnd || Chrome().HasFocus(hFocus);
    if (!bOwnFocus && m_pPlayCtrl) {
        HWND hInput = nullptr;
        m_pPlayCtrl->GetInputHwnd(&hInput);
        bOwnFocus = hInput && hFocus == hInput;
    }
    // hFocus cannot be null here, so a container without a host window, which yields null, does
    // not match by accident.
    if (!bOwnFocus && m_pPlayCtrlContainer)
        bOwnFocus = hFocus == HostHwndOf(m_pPlayCtrlContainer);
    if (!bOwnFocus)
        return FALSE;

    // In full screen an input of the bottom window holds the keyboard; outside it a pop-up control does.
    bool bHeld = false;
    if (Screen().IsFullScreen()) {
        bHeld = Chrome().IsCtrlBottomInputFocused();
    } else if (Wnd().GetKPWnd()) {
        CComPtr<IKPElement> spActive;
        Wnd().GetKPWnd()->GetActiveElement(&spActive);
        bHeld = IsPopupControl(spActive);
    }
    // An input keeps its keys, except 27, the Escape key, which still reaches the media control.
    if (bHeld && wParam != 27)
        return FALSE;
    if (Chrome().IsCursorOverRightPanel() || !m_pMediaCtrl)
        return FALSE;
    // Only S_OK counts as handled; another success code such as S_FALSE also gives FALSE.
    return m_pMediaCtrl->HandleWindowMessage(uMsg, wParam, lParam) == S_OK ? TRUE : FALSE;
}

void CKinohallPlayerPlayback::ForwardToMediaControl(LONG lNotice, LONG lValue)
{
    CreateMediaControl();
    if (m_pMediaCtrl)
        m_pMediaCtrl->ForwardNotice(lNotice, lValue);
}

void CKinohallPlayerPlayback::StopPlayback()
{
    ExecMediaCommand(MediaCtrlCmd::Stop);
}

// The title gets 60 percent of the page's width less 50: a width of 800 gives 430. A narrow or
// missing page, such as 80 giving -2, leaves the previous limit in place.
void CKinohallPlayerPlayback::UpdateNextTitleWidth()
{
    SIZE sz = Util::KP::TryGetSize(Frames().loadingNextVideoFrame).value;
    LONG w = static_cast<LONG>(sz.cx * 0.6 - 50);
    if (w > 0 && Frames().nextTitle)
        Frames().nextTitle->SetTextMaxWidth(w);
}

// Two tests must pass: the message comes from the wrapper or the container itself, and the cursor
// is within the wrapper on the screen. Double clicks on other elements do not switch full screen.
void CKinohallPlayerPlayback::OnLButtonDoubleClick(IKPElement* pSender)
{
    if (!IsSender(pSender, Frames().playerWrapper) && !IsSender(pSender, Frames().playerContainer))
        return;
    if (PointIn(ScreenRectOf(Frames().playerWrapper), CursorPos()) && m_pMediaCtrl) {
        Trace(1, u"CKinohallPlayer::OnKPMsg_LButtonDoubleClick",
              u"[CKinohallPlayer::OnKPMsg_LButtonDoubleClick]双击背景全屏");
        m_pMediaCtrl->ExecCommand(MediaCtrlCmd::FullScreen);
    }
}

// Passes the wheel to the media control as a native WM_MOUSEWHEEL, unless the cursor is over the
// visible right panel or playback has stopped.
void CKinohallPlayerPlayback::OnMouseWheel(tagBaseArg* pArg, BOOL* pbHandled)
{
    CreateMediaControl();
    const HWND hWnd = Wnd().GetHWND();
    if (!m_pMediaCtrl || !hWnd || !IsWindowEnabled(hWnd))
        return;
    // Stays empty while the panel is hidden; PointIn finds no point in an empty rectangle, so the
    // whole window then takes the wheel.
    RECT rcPanel{};
    if (IsVisibleFrame(Frames().rightPanelWrapper)) {
        rcPanel = RectInWindowOf(Frames().rightPanelWrapper);
        // The element's rectangle is scaled for the DPI so that it can be compared with the
        // cursor's client position in pixels.
        Util::KP::DPI::ScaleRECT(&rcPanel);
    }
    POINT pt = CursorPos();
    ScreenToClient(hWnd, &pt);
    if (PointIn(rcPanel, pt) || m_nPlayState == PlayStatus::Stopped)
        return;
    const LONG x = kp::msg::ClientX(pArg), y = kp::msg::ClientY(pArg);
    const LONG delta = kp::msg::WheelDelta(pArg), keys = kp::msg::MouseKeyFlags(pArg);
    // Packs the wheel step into the high word and the key flags into the low word. The mask keeps
    // a negative step within 16 bits: -120 becomes 0xFF88, so without keys wParam is 0xFF880000.
    WPARAM wParam = (static_cast<WPARAM>(static_cast<ULONG>(delta) & 0xFFFF) << 16) | (keys & 0xFFFF);
    // y goes into the high word and x into the low one: x = 300 and y = 200 give 0x00C8012C.
    LPARAM lParam =
        static_cast<LPARAM>((static_cast<ULONG>(y) & 0xFFFF) << 16 | (static_cast<ULONG>(x) & 0xFFFF));
    // The handled flag is only ever raised here; otherwise the caller's value stays.
    if (m_pMediaCtrl->HandleWindowMessage(WM_MOUSEWHEEL, wParam, lParam) == S_OK && pbHandled)
        *pbHandled = TRUE;
}

// The restore for when the window is shown again. Unlike SaveOrRestorePlayerState it neither
// creates a media control nor refreshes the play list, and it clears the flag first so the state
// is applied once.
void CKinohallPlayerPlayback::RestoreSavedStateOnShow()
{
    if (m_bPlayStateSaved && m_pPlayCtrl) {
        m_bPlayStateSaved = FALSE;
        m_pPlayCtrl->RestoreState(m_nSavedPlayState);
        if (m_pMediaCtrl) {
            m_pPlayCtrl->Refresh();
            m_pMediaCtrl->ExecCommand(MediaCtrlCmd::PlayStateSaveRestore);
        }
        m_pPlayCtrl->Refresh();
    }
}

// Runs when no programme started within the delay after a stop: the picture and the next-programme
// page go, and the background is shown.
void CKinohallPlayerPlayback::OnDelayHidePlayerTimer()
{
    Trace(1, u"CKinohallPlayer::OnTimer", u"[CKinohallPlayer::OnTimer]TIMER_ID_DELAY_HIDE_PLAYER");
    ShowContainerWindow(SW_HIDE);
    Show(Frames().playerArea, SW_SHOWNOACTIVATE);
    SetHidden(Frames().loadingNextVideoFrame, TRUE);
    Show(Frames().playerBG, SW_SHOWNOACTIVATE);
}
