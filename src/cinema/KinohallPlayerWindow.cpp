/*
 * Builds the player window, registers it with the host and routes its messages, timers and
 * listener callbacks to the pages, chrome, screen and playback parts. CreatePlayer runs the
 * creation steps in a fixed order: the layout first, then the named frames in m_frames, which
 * later steps read. OnMessage and OnTimer mostly pick a case and hand it on, while OnUserClose
 * stops playback and hides the window. OnKPEvent_Destroy takes the window out of the host's
 * registrations while the module and the shadow still exist, then empties the shared frames.
 */
#include "cinema/KinohallPlayerWindow.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWindows.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "cinema/KinohallPlayerParts.h"
#include "cinema/UIKinohallPlayerDlg.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "module/KinohallResources.h"
#include "module/ReportStatistic.h"
#include "module/SharedServices.h"
#include "module/VideoInfoHelper.h"
#include "toolkit/AsyncTask.h"
#include "toolkit/PlayerShadowWnd.h"
#include "toolkit/UtilKP.h"
#include "win/Icon.h"
#include "win/Library.h"

using namespace kinohall_player_timer;
using namespace player_parts;

// The callback is a second, unowned copy of the model pointer. Destroy handling clears it, so code
// that uses it has to check for null.
CKinohallPlayerWindow::CKinohallPlayerWindow(const PlayerParts& parts)
    : CPlayerPart(parts), m_msgListener(this), m_eventListener(this), m_pCallback(parts.model)
{
}

CKinohallPlayerWindow::~CKinohallPlayerWindow()
{
    // The window element goes first so that its destroy handling still finds the sinks.
    if (m_pWnd)
        Destroy();
    m_pCallback = nullptr;
}

// ---- Creation ----

HRESULT CKinohallPlayerWindow::CreatePlayer(BOOL bDelayShow)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::Create";
    if (m_pWnd)
        return S_OK;

    // Success is judged by m_pWnd, not by a return value. Nothing has been registered with the
    // host yet, so the early return has no registration to undo.
    CreateFromLayout(nullptr, MakeLayout<ui::UIKinohallPlayerDlg>());
    if (!m_pWnd)
        return E_FAIL;
    m_pWnd->SetEnableD2D(1);
    m_pWnd->SetWindowOption(0);
    ModifyStyle(0, WS_POPUP | WS_MINIMIZEBOX);
    SetCaption(u"Nuvaro播放器");

    // The frames have to be known before the pages, the window properties and the listeners are
    // set up, because all of these take pointers out of m_frames.
    _FindElements();
    Pages().CreateBlurImage();

    Pages().CreatePages(m_frames.mainContainer);
    if (IKPButton* pRetry = Pages().GetRetryButton())
        m_eventListener.Listen(pRetry, KPEvent_Click, &CKinohallPlayerWindow::OnRetryClick);

    // Filled from the element if creation did not set the handle; the icon, the properties and the
    // host registrations below need it.
    if (!m_hWnd)
        m_hWnd = HostHwndOf(m_pWnd);
    // The module's icon is shared: it is never destroyed here.
    m_hIcon = LoadIconW(KinohallModuleHandle(), MAKEINTRESOURCEW(IDI_KINOHALL_PLAYER));
    if (m_hIcon && m_hWnd)
        SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    // The window's own messages and its close and destroy events.
    ListenWindowEvents();

    _SetWindowProperties();
    business::SetNuvaroKinohallPlayerDlgHwnd(m_hWnd);
    SetMinSize(860, 588);

    Chrome().CreateCtrlWindows();

    CreateWin7Feature();
    m_pWnd->SetFrameMargins(Screen().FrameMargins().left, Screen().FrameMargins().top,
                            Screen().FrameMargins().right, Screen().FrameMargins().bottom);

    // Either way the rest of the creation runs: bDelayShow only leaves out the showing and its
    // exposure report, so that ShowPlayerWindow(TRUE) can follow later.
    if (!bDelayShow) {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s]显示界面", fn));
        ShowPlayerWindow(TRUE);
        ReportStatistic(u"player", u"", u"", u"player_normalmode", u"exposure", u"");
    } else {
        Trace(1, fn, logwriter::FormatPrintf(u"[%s]delay to create playerDlg", fn));
    }

    _CreateMainModule();
    Chrome().CreateTopBar();

    Util::KP::FindFrame(m_pWnd, u"playerBG", &m_frames.playerBG);
    Util::KP::FindFrame(m_pWnd, u"BG_Large", &m_frames.bgLarge);
    Util::KP::FindFrame(m_pWnd, u"BG_Small", &m_frames.bgSmall);
    // The shadow window and the side panel window are not made here but in the kDelayedParts case
    // of OnTimer.
    SetTimeout(kDelayedParts, 1000);
    business::AddNuvaroDlgPopupWindow(m_hWnd);
    Chrome().UpdateLayoutBySize();

    // The main module may have failed to load; touch registration does not depend on it.
    if (base::GetOsVersion() >= 7 && m_hWnd) {
        if (m_pMainModule)
            m_pMainModule->AddPlayerWindow(m_hWnd, 0);
        _RegisterTouchWindow();
    }

    _CreateParts();
    _ListenPlayerAreaMessages();
    return S_OK;
}

// Takes the caller's smart pointer by reference, so that the member itself and not a copy is
// emptied. An empty one is left alone, which lets destroy handling call this for frames that were
// not found.
void CKinohallPlayerWindow::RemoveFrame(CComPtr<IKPFrame>& spFrame)
{
    if (spFrame) {
        spFrame->Remove();
        // Out of the tree before our reference goes; the caller's member is left empty.
        spFrame.Release();
    }
}

// A lookup may leave its member null, so the nested lookups and the option calls test the frame
// first. The next title, the two masks and the player area are searched inside their own container
// instead of the whole window, so that container must be looked up before them.
void CKinohallPlayerWindow::_FindElements()
{
    Util::KP::FindFrame(m_pWnd, u"TopCtrlContainer", &m_frames.topCtrlContainer);
    Util::KP::FindFrame(m_pWnd, u"BottomCtrlContainer", &m_frames.bottomCtrlContainer);
    Util::KP::FindFrame(m_pWnd, u"TopNavigationFrame", &m_frames.topNavigationFrame);
    Util::KP::FindFrame(m_pWnd, u"BGFrm", &m_frames.backgroundFrame);
    Util::KP::FindFrame(m_pWnd, u"LoadingNextVideoFrame", &m_frames.loadingNextVideoFrame);
    if (m_frames.loadingNextVideoFrame)
        Util::KP::FindStatic(m_frames.loadingNextVideoFrame, u"nextTitle", &m_frames.nextTitle);
    if (m_frames.backgroundFrame) {
        Util::KP::FindFrame(m_frames.backgroundFrame, u"blurMask", &m_frames.blurMask);
        Util::KP::FindFrame(m_frames.backgroundFrame, u"closeLightMask", &m_frames.closeLightMask);
    }

    Util::KP::FindFrame(m_pWnd, u"MainContainer", &m_frames.mainContainer);
    Util::KP::FindFrame(m_pWnd, u"MainContainerContentWrapper", &m_frames.mainContainerContent);
    Util::KP::FindFrame(m_pWnd, u"MiddlePanelWrapper", &m_frames.middlePanel);
    if (m_frames.middlePanel)
        Util::KP::FindFrame(m_frames.middlePanel, u"PlayerAreaContainer", &m_frames.playerArea);
    Util::KP::FindFrame(m_pWnd, u"PlayerContainer", &m_frames.playerContainer);
    Util::KP::FindFrame(m_pWnd, u"RightPanelWrapper", &m_frames.rightPanelWrapper);
    SetHidden(m_frames.bottomCtrlContainer, TRUE);
    Util::KP::FindFrame(m_pWnd, u"PlayerWrapper", &m_frames.playerWrapper);
    if (m_frames.playerContainer)
        m_frames.playerContainer->SetExtraOption(1);
    if (m_frames.playerWrapper)
        m_frames.playerWrapper->SetExtraOption(1);
}

void CKinohallPlayerWindow::_RegisterTouchWindow()
{
    // Looked up at run time: a system without the export simply has no touch input.
    using RegisterTouchWindowFn = BOOL (*)(HWND, ULONG);
    // LoadLibraryW raises the module's reference count and FreeLibrary at the end lowers it again,
    // so a call leaves the count as it was.
    HMODULE hUser32 = LoadLibraryW(u"user32.dll");
    if (!hUser32)
        return;
    // The step through void* turns the generic FARPROC into the real signature without a direct
    // cast between unrelated function pointer types.
    if (FARPROC pfn = GetProcAddress(hUser32, "RegisterTouchWindow"))
        reinterpret_cast<RegisterTouchWindowFn>(reinterpret_cast<void*>(pfn))(m_hWnd, 0);
    FreeLibrary(hUser32);
}

// Attaches raw pointers to the window under fixed names, so that code holding only the handle can
// reach the player, the window element and two frames. SetPropW stores just the value and takes no
// reference, so a pointer read back is good only while its object lives. A reader must cast back
// to exactly the interface types used here. Has to run after _FindElements, or the two frame
// entries would be null.
void CKinohallPlayerWindow::_SetWindowProperties()
{
    if (!m_hWnd)
        return;
    SetPropW(m_hWnd, u"KINOHALLPLAYER_DLG_OBJECT", reinterpret_cast<HANDLE>(m_parts.player));
    SetPropW(m_hWnd, u"KINOHALLPLAYER_DLG_IKPWIN", reinterpret_cast<HANDLE>(static_cast<IKPWnd*>(m_pWnd)));
    SetPropW(m_hWnd, u"NUVAROPLAYER_CONTAINER",
             reinterpret_cast<HANDLE>(static_cast<IKPFrame*>(m_frames.playerContainer)));
    SetPropW(m_hWnd, u"NUVAROPLAYER_MainContainerWrapper",
             reinterpret_cast<HANDLE>(static_cast<IKPFrame*>(m_frames.playerArea)));
}

// Runs its steps once. The side button has to be created before its listener is attached at the
// end; without a button the listener is left out. The event bound there is FaceChanged, although
// the handler is named after a click.
void CKinohallPlayerWindow::_CreateParts()
{
    if (m_bPartsCreated)
        return;
    Chrome().CreateTips();
    Pages().CreateMovieList();
    Chrome().CreateSideButtonWindow();
    Chrome().CreateRightPanel();
    SetHidden(m_frames.rightPanelWrapper, TRUE);
    m_bPartsCreated = TRUE;
    if (IKPButton* pButton = Chrome().GetSideButton())
        m_eventListener.Listen(pButton, KPEvent_FaceChanged, &CKinohallPlayerWindow::OnSideButtonClick);
}

// An element must be accepted by Listen before single messages are bound to it, so each binding
// hangs on that result. The player area and the player container share the mouse-move handler, but
// only the area reports the mouse leaving. The frames and the bottom window must exist by now.
void CKinohallPlayerWindow::_ListenPlayerAreaMessages()
{
    using W = CKinohallPlayerWindow;
    if (m_frames.playerArea && SUCCEEDED(m_msgListener.Listen(m_frames.playerArea))) {
        m_msgListener.ListenMessage(m_frames.playerArea, KPMsg_MouseMove, &W::OnPlayerAreaMouseMove);
        m_msgListener.ListenMessage(m_frames.playerArea, KPMsg_MouseLeave, &W::OnPlayerAreaMouseLeave);
    }
    if (IKPWnd* pBottom = Chrome().GetCtrlBottomElement()) {
        if (SUCCEEDED(m_msgListener.Listen(pBottom)))
            m_msgListener.ListenMessage(pBottom, KPMsg_ShowWindow, &W::OnCtrlBottomShowWindow);
    }
    if (m_frames.playerContainer && SUCCEEDED(m_msgListener.Listen(m_frames.playerContainer)))
        m_msgListener.ListenMessage(m_frames.playerContainer, KPMsg_MouseMove, &W::OnPlayerAreaMouseMove);
}

// Called from creation, from ShowWindow and from a timer, so it must stand repetition: an existing
// feature is not created again, only bound to the window again. If creation failed, the next call
// tries once more.
void CKinohallPlayerWindow::CreateWin7Feature()
{
    if (base::GetOsVersion() >= 7 && !m_pWin7Feature) {
        HRESULT hr =
            FileCoCreateInstance(hostapi::kWin7FeatureLib, hostapi::CLSID_Win7Feature(), nullptr, 0x17,
                                 IidOf<IWin7Feature>(), reinterpret_cast<void**>(&m_pWin7Feature));
        // The command subscription and the delayed start belong to the call that created the
        // feature; later calls skip them.
        if (SUCCEEDED(hr) && m_pWin7Feature) {
            Playback().AdviseCommandEvent();
            if (VideoInfoHelper::GetCurrentAllVideoInfo())
                SetTimeout(kWin7DelayedStart, 100000);
        }
    }
    if (m_pWin7Feature)
        m_pWin7Feature->BindWindow(m_hWnd, 1);
}

void CKinohallPlayerWindow::_CreateMainModule()
{
    if (m_bMainModuleTried)
        return;
    // Set before the attempt, so a failed load is not tried again; users of m_pMainModule
    // therefore have to cope with null.
    m_bMainModuleTried = TRUE;
    FileCoCreateInstance(hostapi::kNuvaroMainModuleLib, hostapi::CLSID_NuvaroMainModule(), nullptr, 0x17,
                         IidOf<INuvaroMainModule>(), reinterpret_cast<void**>(&m_pMainModule));
}

// ---- Showing, pages and room data ----

void CKinohallPlayerWindow::ShowPlayerWindow(BOOL bShow)
{
    if (bShow) {
        // The starting rectangle is worked out on the first show only. Every later show puts the
        // window back to it, even if the work area or the main window has changed since.
        if (!m_bShownOnce) {
            m_bShownOnce = TRUE;
            m_rcInitial = CalcInitialRect();
        }
        if (!m_pWnd)
            return;
        SetHidden(m_frames.mainContainer, FALSE);
        m_pWnd->SetWindowRect(&m_rcInitial);
        CenterWindow(m_hWnd, nullptr, FALSE);
        ShowWindow(SW_SHOW);
        Screen().GetShadowWnd().ShowShadow(true);
        // SW_SHOWNOACTIVATE asks for the panel without giving it the focus; the player window
        // itself is brought to the front below.
        Chrome().ShowRightPanel(SW_SHOWNOACTIVATE);
        Chrome().ShowCtrlBars(SW_SHOW);
        Chrome().PlaceSideButton();
        ReportStatistic(u"player", u"", u"", u"player_right_panel", u"exposure", u"");
        BringWindowToTop(m_hWnd);
        SetForegroundWindow(m_hWnd);
        SwitchToUIThread([] { ReportActionId(393); });
        Chrome().PlaceCtrlBottom();
        Pages().UpdateMovieListPosition();
    } else {
        // The shadow and the bars are hidden before the window, so that they do not stay on the
        // screen without it.
        Screen().GetShadowWnd().ShowShadow(false);
        Chrome().ShowCtrlBars(SW_HIDE);
        ShowWindow(SW_HIDE);
    }
}

// Chooses one of three sizes and centres it. With a work area of 1920 by 1040 at 0, 0 and a main
// window of 1200 by 700, the first test fails on the main window's width, the second gives 1024 by
// 565, and the rectangle starts at 448, 237; the half unit in 475 / 2 is dropped.
RECT CKinohallPlayerWindow::CalcInitialRect()
{
    RECT rcWork = base::GetWindowWorkArea(m_hWnd);
    // Converted before any comparison, so that the work area and the fixed sizes below are in the
    // same unscaled units. The returned rectangle is in these units too.
    Util::KP::DPI::UnscaleRECT(&rcWork);
    const LONG W = rcWork.right - rcWork.left;
    const LONG H = rcWork.bottom - rcWork.top;

    LONG w = 0, h = 0;
    CComPtr<IKPWnd> spMain;
    business::GetNuvaroDlgIKPWnd(&spMain);
    HWND hMain = business::GetNuvaroDlgHwnd();
    bool bMainSize = false;
    // The size of a minimised main window says nothing about its normal size, so it is ignored and
    // the work area alone decides.
    if (spMain && !(hMain && IsIconic(hMain))) {
        SIZE sz = Util::KP::GetSize(spMain);
        w = sz.cx;
        h = sz.cy;
        bMainSize = w != 0 && h > 0;
    }
    LONG cx = 860, cy = 474;
    // A known main window size limits the choice: if it is narrower than 1024 or lower than 565,
    // the smallest size stays, however large the screen is.
    if (bMainSize) {
        if (W >= 1360 && H >= 750 && w >= 1360 && h >= 750) {
            cx = 1360;
            cy = 750;
        } else if (W > 1024 && H > 565 && w >= 1024 && h >= 565) {
            cx = 1024;
            cy = 565;
        }
    } else if (W >= 1360 && H >= 750) {
        cx = 1360;
        cy = 750;
    } else if (W > 1024 && H > 565) {
        cx = 1024;
        cy = 565;
    }
    RECT rc;
    // Adding the work area's own origin keeps the window centred when a taskbar sits at the left
    // or top, or when the monitor does not start at 0, 0.
    rc.left = rcWork.left + (W - cx) / 2;
    rc.top = rcWork.top + (H - cy) / 2;
    rc.right = rc.left + cx;
    rc.bottom = rc.top + cy;
    return rc;
}

// ---- CRVKPWindow overrides ----

void CKinohallPlayerWindow::Close()
{
    // The active player type goes back to 0 only if it is still 2, so any other current type is
    // not overwritten.
    if (business::GetActivePlayerType() == 2)
        business::SetActivePlayerType(0);
    CRVKPWindow::Close();
}

void CKinohallPlayerWindow::ShowWindow(int nCmdShow)
{
    // Any show command gives a Win7 feature that failed earlier another chance and renews its
    // binding; hiding needs neither.
    if (nCmdShow != SW_HIDE)
        CreateWin7Feature();
    CRVKPWindow::ShowWindow(nCmdShow);
}

// The sender arrives as IKPElement, and two interfaces of one object can have different addresses.
// Both sides are therefore brought to IKPWnd before they are compared. Without a sender or a
// window the answer is false.
bool CKinohallPlayerWindow::_IsWindowElement(IKPElement* pElement) const
{
    if (!pElement || !m_pWnd)
        return false;
    CComQIPtr<IKPWnd> spWnd(static_cast<IUnknown*>(pElement));
    return spWnd && spWnd.p == static_cast<IKPWnd*>(m_pWnd);
}

int CKinohallPlayerWindow::OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled,
                                     LRESULT* plResult, BOOL* pbContinue, void* pReserved)
{
    // Every case but the plain double click acts only when the sender is the window element
    // itself, so that a child's size, show or command message is not taken for the window's own.
    // Playback gets the sender along with the double click.
    switch (kp::msg::Id(pArg)) {
    case KPMsg_LButtonDoubleClick:
        Playback().OnLButtonDoubleClick(pSender);
        break;
    case KPMsg_CaptionDoubleClick:
        if (_IsWindowElement(pSender))
            Chrome().OnCaptionDoubleClick(pbHandled, pbContinue);
        break;
    case KPMsg_Size:
    case KPMsg_WindowPosChanged:
    case KPMsg_SizeChanged:
        if (_IsWindowElement(pSender))
            Chrome().OnWindowSize(pArg);
        break;
    case KPMsg_Move:
        if (_IsWindowElement(pSender))
            Chrome().OnWindowMove();
        break;
    case KPMsg_Activate:
        if (_IsWindowElement(pSender))
            Screen().OnActivate(pArg);
        break;
    case KPMsg_ActivateApp:
        if (_IsWindowElement(pSender))
            Chrome().OnActivateApp(pArg);
        break;
    case KPMsg_ShowWindow:
        if (_IsWindowElement(pSender))
            Screen().OnShowWindowMessage(pArg);
        break;
    case KPMsg_SysCommand:
        if (_IsWindowElement(pSender))
            Screen().OnSysCommand(pArg, pbHandled, plResult, pbContinue);
        break;
    case KPMsg_LocationChange:
        if (_IsWindowElement(pSender))
            Screen().OnLocationChange();
        break;
    case KPMsg_Command:
        if (_IsWindowElement(pSender))
            OnWndMessage1500(pArg);
        break;
    default:
        break;
    }
    // The base class gets the message in every case, including one that a part has marked as
    // handled through pbHandled.
    return CRVKPWindow::OnMessage(pSender, pArg, pbHandled, plResult, pbContinue, pReserved);
}

int CKinohallPlayerWindow::PreMessage(IKPElement*, tagBaseArg* pArg, BOOL* pbHandled, LRESULT*, BOOL*, void*)
{
    // The return value is 0 for every message; Playback can report a wheel message as used only
    // through pbHandled.
    if (kp::msg::Id(pArg) == KPMsg_MouseWheel)
        Playback().OnMouseWheel(pArg, pbHandled);
    return 0;
}

HRESULT CKinohallPlayerWindow::OnTimer(UINT nTimerId)
{
    switch (nTimerId) {
    case kHideSideButton:
        Chrome().HideSideButtonUnlessHovered();
        break;
    case kHideCtrlBars:
        Chrome().OnHideCtrlBarsTimer();
        break;
    case kWin7DelayedStart:
        // Erased before the feature is created, because CreateWin7Feature may set this same timer
        // again; erasing it afterwards would cancel the new wait.
        EraseTimer(kWin7DelayedStart);
        if (base::GetOsVersion() >= 7 && !m_pWin7Feature)
            CreateWin7Feature();
        if (m_pWin7Feature)
            m_pWin7Feature->OnDelayedStart();
        break;
    case kRefreshRoomList:
        Pages().OnRefreshRoomListTimer();
        break;
    case kDelayedParts:
        EraseTimer(kDelayedParts);
        Chrome().CreateRightPanel();
        Screen().GetShadowWnd().Create(m_hWnd);
        // ShowPlayerWindow may have asked for the shadow before it was created here, so a window
        // that is already visible has to ask again.
        if (m_hWnd && ::IsWindowVisible(m_hWnd))
            Screen().GetShadowWnd().ShowShadow(true);
        if (m_pMainModule) {
            const RECT rcMargins{30, 30, 30, 30};
            const LONG edges[8] = {15, 15, 15, 15, 15, 15, 15, 15};
            m_pMainModule->AddShadowWindow(Screen().GetShadowWnd().GetHWND(), m_hWnd, &rcMargins, edges, 8);
        }
        Chrome().CreateSidePanelWindow();
        break;
    case kCheckPlayerPos:
        Screen().OnCheckPlayerPos();
        break;
    case kDelayHidePlayer:
        Playback().OnDelayHidePlayerTimer();
        break;
    case kNextVideoFrame:
        Playback().OnShowNextVidDetailFrameTimeout();
        EraseTimer(kNextVideoFrame);
        // The pending light-off timer is dropped because the light goes off right here; left
        // running, it would call LightOff a second time.
        EraseTimer(kLightOff);
        Screen().LightOff();
        break;
    case kLightOff:
        EraseTimer(kLightOff);
        Screen().LightOff();
        break;
    default:
        break;
    }
    return 0;
}

BOOL CKinohallPlayerWindow::OnUserClose()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnUserClose";
    Trace(1, fn, Fmt(u"[{}]Enter", fn));
    Playback().SetUserStopClick(FALSE);

    // When the screen part takes over the close, none of the stop and hide steps below run.
    if (Screen().PostExitOnClose())
        return FALSE;

    if (business::GetActivePlayerType() == 2)
        business::SetActivePlayerType(0);
    Pages().HideListsOnClose();
    // Full screen and the maximised state are undone before the window is hidden, so that it does
    // not come back in either of them. IsZoomed is asked second, on the state that leaving full
    // screen has produced.
    if (Screen().IsFullScreen())
        Screen().ExitFullWindow();
    if (m_hWnd && IsZoomed(m_hWnd))
        ShowWindow(SW_RESTORE);
    Screen().GetShadowWnd().ShowShadow(false);
    Chrome().ShowCtrlBottom(SW_HIDE);
    ShowWindow(SW_HIDE);

    Trace(1, fn, logwriter::FormatPrintf(u"[%s]用户主动停止播放", fn));
    Playback().NoteUserClose();
    Chrome().HideSideButtonUnlessHovered();

    Playback().ExecMediaCommand(MediaCtrlCmd::Stop);
    Chrome().HideSideButtonWindow();
    if (Playback().IsActiveHome() && m_pCallback)
        m_pCallback->WhenCloseKinohallDlg(TRUE);
    Playback().ExecCommandIfCreated(MediaCtrlCmd::Stop);

    Chrome().ClearRightPanel();
    Playback().ResetAfterUserClose();
    Chrome().ShowCtrlBottom(SW_HIDE);
    return FALSE;
}

void CKinohallPlayerWindow::OnKPEvent_Destroy(INRData* pData)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnKPEvent_Destroy";
    Trace(1, fn, logwriter::FormatPrintf(u"[%s]Enter", fn));
    // The module is told while it and the shadow's handle are still there; both go further down,
    // and these calls could then no longer be made.
    if (m_pMainModule && m_hWnd)
        m_pMainModule->RemovePlayerWindow(m_hWnd);
    business::RemoveNuvaroDlgPopupWindow(m_hWnd);
    if (m_pMainModule && Screen().GetShadowWnd().GetHWND())
        m_pMainModule->RemoveShadowWindow(Screen().GetShadowWnd().GetHWND());
    if (m_hWnd)
        RemovePropW(m_hWnd, u"KINOHALLPLAYER_DLG_OBJECT");

    // The order below is what the host and the framework see: keep it.
    EraseTimer(kHideSideButton);
    EraseTimer(kCheckPlayerPos);
    EraseTimer(kDelayHidePlayer);
    EraseTimer(0);

    Pages().DestroyLists();

    Chrome().DestroySideButton();
    Screen().GetShadowWnd().ShowShadow(false);
    Screen().GetShadowWnd().Destroy();
    // The listeners go before the controls, bars and frames below are taken apart, so that no
    // callback runs into a half-destroyed part.
    m_msgListener.UnlistenAll();
    m_eventListener.UnlistenAll();

    Playback().ReleaseControls();

    Chrome().DestroyRightPanel();
    m_frames.rightPanelWrapper.Release();
    Pages().ReleaseBlurImage();
    if (m_pWin7Feature) {
        // Undoes the binding made in CreateWin7Feature, and has to come before the release, which
        // empties the pointer.
        m_pWin7Feature->BindWindow(m_hWnd, 0);
        m_pWin7Feature.Release();
    }

    Chrome().DestroyBars();
    // Removed in this order: the pages sit between the navigation frame and the background.
    RemoveFrame(m_frames.topCtrlContainer);
    RemoveFrame(m_frames.bottomCtrlContainer);
    RemoveFrame(m_frames.topNavigationFrame);
    Pages().RemovePages();
    RemoveFrame(m_frames.backgroundFrame);
    RemoveFrame(m_frames.blurMask);
    RemoveFrame(m_frames.closeLightMask);
    Playback().ReleaseContainer();
    // Drops the frame references still held, such as playerArea and middlePanel, and leaves null
    // for anyone who reads Frames() later.
    m_frames = PlayerFrames{};

    m_pCallback = nullptr;
    Pages().ReleaseRoomData();
    m_pMainModule.Release();

    business::SetNuvaroKinohallPlayerDlgHwnd(nullptr);
    CRVKPWindow::OnKPEvent_Destroy(pData);
    Trace(1, fn, logwriter::FormatPrintf(u"[%s]End", fn));
}

// ---- Framework messages ----

int CKinohallPlayerWindow::OnWndMessage1500(tagBaseArg* pArg)
{
    // Numbers 435 and 436 lead to the same new layout. Number 439 stops playback only when its
    // value is 0, and a number not listed does nothing here.
    switch (kp::msg::CommandNumber(pArg)) {
    case 116:
        Screen().OnTopMostCommand();
        break;
    case 435:
    case 436:
        Chrome().UpdateLayoutBySize();
        break;
    case 439:
        if (kp::msg::CommandValue(pArg) == 0)
            Playback().StopPlayback();
        break;
    default:
        break;
    }
    return 0;
}

// ---- Listeners ----

HRESULT CKinohallPlayerWindow::OnCtrlBottomShowWindow(tagBaseArg* pArg, BOOL*, LRESULT*, BOOL*)
{
    // Follows the bottom window's own show message, so the play control learns the bar's state
    // whoever changed it. The control may not exist, and the flag is brought to TRUE or FALSE
    // first.
    if (INuvaroPlayCtrl* pPlayCtrl = Playback().GetPlayCtrl())
        pPlayCtrl->SetCtrlBarVisible(kp::msg::Flag(pArg) ? TRUE : FALSE);
    return S_OK;
}

HRESULT CKinohallPlayerWindow::OnRetryClick(INRData*)
{
    Pages().OnRetryClick();
    return S_OK;
}

HRESULT CKinohallPlayerWindow::OnPlayerAreaMouseMove(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    Chrome().OnPlayerAreaMouseMove();
    return S_OK;
}

HRESULT CKinohallPlayerWindow::OnPlayerAreaMouseLeave(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    Chrome().OnPlayerAreaMouseLeave();
    return S_OK;
}

HRESULT CKinohallPlayerWindow::OnSideButtonClick(INRData*)
{
    Chrome().OnSideButtonClick();
    return S_OK;
}
