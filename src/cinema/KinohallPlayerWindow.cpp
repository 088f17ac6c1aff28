#include "cinema/KinohallPlayerWindow.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWindows.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "cinema/KinohallCtrlTopBar.h"
#include "cinema/KinohallMovieList.h"
#include "cinema/KinohallNavigation.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallRightPanel.h"
#include "cinema/UIKinohallEmptyFrame.h"
#include "cinema/UIKinohallLoadingFrame.h"
#include "cinema/UIKinohallPlayerDlg.h"
#include "cinema/UIRightSlideButtonWnd.h"
#include "cinema/ctrlbar/KinohallCtrlWndBottom.h"
#include "cinema/ctrlbar/KinohallCtrlWndTop.h"
#include "cinema/data/CtrlTabItem.h"
#include "cinema/data/MediaCtrlCalls.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "controlbar/PlayerTipsWindowProxy.h"
#include "log/LogWriter.h"
#include "module/KinohallModule.h"
#include "module/KinohallResources.h"
#include "module/LaunchParams.h"
#include "module/ReportStatistic.h"
#include "module/SharedServices.h"
#include "module/VideoInfoHelper.h"
#include "settings/VideoInfoKind.h"
#include "toolkit/AsyncTask.h"
#include "toolkit/NRNUPKPContainer.h"
#include "toolkit/UtilKP.h"
#include "web/CurrentPlayingInfo.h"
#include "win/Icon.h"
#include "win/Library.h"
#include "win/RegisteredMessages.h"

#include <cstdarg>
#include <cstdlib>
#include <fmt/xchar.h>
#include <memory>

using namespace kinohall_player_timer;

namespace {

constexpr const char16_t* kModule = u"Kinohall.dll";
constexpr const char16_t* kSource = u"src\\cinema\\KinohallPlayer.cpp";

// fmt with a wide pattern; the patterns here are fixed texts.
template <class... Args> std::u16string Fmt(std::u16string_view pattern, const Args&... args)
{
    return fmt::vformat(fmt::basic_string_view<char16_t>(pattern.data(), pattern.size()),
                        fmt::make_format_args<fmt::buffer_context<char16_t>>(args...));
}

// "[{}]{}" with the function name (the newer trace form).
void Trace(int level, int line, const char16_t* function, const std::u16string& text)
{
    logwriter::WriteLine(u"", kModule, level, kSource, line, function,
                         Fmt(u"[{}]{}", std::u16string(function), text));
}

// A printf pattern that starts with "[%s]", filled with the function name first.
void TraceP(int level, int line, const char16_t* function, const char16_t* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    std::u16string text = logwriter::FormatPrintfV(pattern, args);
    va_end(args);
    logwriter::WriteLine(u"", kModule, level, kSource, line, function, text);
}

#define KH_PLAYER_TRACE(fn, text) Trace(1, __LINE__, fn, text)
#define KH_PLAYER_TRACEP(fn, pattern, ...) TraceP(1, __LINE__, fn, pattern, fn, ##__VA_ARGS__)

std::u16string FromBstr(BSTR b)
{
    return b ? std::u16string(b, SysStringLen(b)) : std::u16string();
}

// The text of a tips request's VARIANT; anything but a string is no text.
std::u16string VariantText(const VARIANT* p)
{
    if (p && p->vt == VT_BSTR)
        return FromBstr(p->bstrVal);
    if (p && p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal && p->pvarVal->vt == VT_BSTR)
        return FromBstr(p->pvarVal->bstrVal);
    return {};
}

VARIANT ZeroI4()
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = 0;
    return v;
}

bool IsVisibleFrame(IKPFrame* p)
{
    BOOL bVisible = FALSE;
    return p && SUCCEEDED(p->GetVisible(&bVisible)) && bVisible;
}

bool IsHiddenFrame(IKPFrame* p)
{
    BOOL bHidden = FALSE;
    return p && SUCCEEDED(p->GetHidden(&bHidden)) && bHidden;
}

void Show(IKPFrame* p, int nCmdShow)
{
    if (p)
        p->ShowWindow(nCmdShow);
}

void SetHidden(IKPFrame* p, BOOL bHidden)
{
    if (p)
        p->SetHidden(bHidden);
}

void Repaint(IKPFrame* p)
{
    if (p)
        p->Invalidate(TRUE);
}

RECT ScreenRectOf(IKPFrame* p)
{
    return Util::KP::TryGetScreenRect(p, RECT{}).value;
}

RECT RectInWindowOf(IKPFrame* p)
{
    RECT rc{};
    if (p)
        p->GetRectInWindow(&rc);
    return rc;
}

bool PointIn(const RECT& rc, POINT pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

POINT CursorPos()
{
    POINT pt{};
    GetCursorPos(&pt);
    return pt;
}

// A pop-up control holds the keyboard (an input or a combo box).
bool IsPopupControl(IKPElement* p)
{
    if (!p)
        return false;
    CComPtr<IUnknown> spEdit, spCombo;
    p->QueryInterface(IidOf<IKPEdit>(), reinterpret_cast<void**>(&spEdit));
    p->QueryInterface(IidOf<IKPComboBox>(), reinterpret_cast<void**>(&spCombo));
    return spEdit || spCombo;
}

std::u16string ErrorText(HRESULT hr)
{
    return logwriter::FormatPrintf(u"Unknown error 0x%0lX",
                                   static_cast<unsigned long>(static_cast<ULONG>(hr)));
}

// The window's own element and its native window: the element reads its handle lazily.
HWND HostHwndOf(IKPFrame* p)
{
    return Util::KP::TryGetHostHwnd(p, nullptr).value;
}

} // namespace

CKinohallPlayerWindow::CKinohallPlayerWindow(CKinohallPlayer* pOwner, IKinohallPlayerCallback* pCallback)
    : m_pOwner(pOwner), m_msgListener(this), m_statReport(u"channel_page", u"Kinohall", u""),
      m_eventListener(this), m_pCallback(pCallback), m_picDownload(this),
      m_pTipsProxy(std::make_unique<CPlayerTipsWindowProxy>(static_cast<IPlayerTipsInfoProvider*>(pOwner)))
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

    CreateFromLayout(nullptr, MakeLayout<ui::UIKinohallPlayerDlg>());
    if (!m_pWnd)
        return E_FAIL;
    m_pWnd->SetEnableD2D(1);
    m_pWnd->SetWindowOption(0);
    ModifyStyle(0, WS_POPUP | WS_MINIMIZEBOX);
    SetCaption(u"Nuvaro播放器");

    _FindElements();
    _CreateBlurImage();

    // The failure page and the loading page, both built hidden.
    if (m_frmMainContainer) {
        auto empty = MakeLayout<ui::UIKinohallEmptyFrame>();
        empty->Create(m_frmMainContainer);
        if (CComQIPtr<IKPFrame> spRoot = empty->GetRoot())
            m_pEmptyFrame = spRoot;
        auto loading = MakeLayout<ui::UIKinohallLoadingFrame>();
        loading->Create(m_frmMainContainer);
        if (CComQIPtr<IKPFrame> spRoot = loading->GetRoot())
            m_pLoadingFrame = spRoot;
    }
    if (m_pEmptyFrame && Util::KP::FindButton(m_pEmptyFrame, u"ButtonRetry", &m_pRetryButton))
        m_eventListener.Listen(m_pRetryButton, KPEvent_Click, &CKinohallPlayerWindow::OnRetryClick);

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

    // The top control window goes first: the bottom one places itself below it.
    if (!m_pCtrlWndTop) {
        m_pCtrlWndTop = std::make_unique<CKinohallCtrlWndTop>();
        m_pCtrlWndTop->Create(m_pWnd);
    }
    if (!m_pCtrlWndBottom) {
        m_pCtrlWndBottom =
            std::make_unique<CKinohallCtrlWndBottom>(static_cast<IKinohallCallback*>(m_pOwner));
        m_pCtrlWndBottom->Create(m_pWnd);
        m_pCtrlWndBottom->SetCtrlFloating(TRUE);
        m_pCtrlWndBottom->ShowWindow(SW_HIDE);
    }

    _CreateWin7Feature();
    m_pWnd->SetFrameMargins(m_rcFrameMargins.left, m_rcFrameMargins.top, m_rcFrameMargins.right,
                            m_rcFrameMargins.bottom);

    if (!bDelayShow) {
        KH_PLAYER_TRACEP(fn, u"[%s]显示界面");
        ShowPlayerWindow(TRUE);
        ReportStatistic(u"player", u"", u"", u"player_normalmode", u"exposure", u"");
    } else {
        KH_PLAYER_TRACEP(fn, u"[%s]delay to create playerDlg");
    }

    _CreateMainModule();
    _CreateTopBar();

    Util::KP::FindFrame(m_pWnd, u"playerBG", &m_frmPlayerBG);
    Util::KP::FindFrame(m_pWnd, u"BG_Large", &m_imgBGLarge);
    Util::KP::FindFrame(m_pWnd, u"BG_Small", &m_imgBGSmall);
    SetTimeout(kDelayedParts, 1000);
    business::AddNuvaroDlgPopupWindow(m_hWnd);
    UpdateLayoutBySize();

    if (base::GetOsVersion() >= 7 && m_hWnd) {
        if (m_pMainModule)
            m_pMainModule->AddPlayerWindow(m_hWnd, 0);
        _RegisterTouchWindow();
    }

    _CreateParts();
    _ListenPlayerAreaMessages();
    return S_OK;
}

void CKinohallPlayerWindow::_FindElements()
{
    Util::KP::FindFrame(m_pWnd, u"TopCtrlContainer", &m_pTopCtrlContainer);
    Util::KP::FindFrame(m_pWnd, u"BottomCtrlContainer", &m_pBottomCtrlContainer);
    Util::KP::FindFrame(m_pWnd, u"TopNavigationFrame", &m_pTopNavigationFrame);
    Util::KP::FindFrame(m_pWnd, u"BGFrm", &m_pBackgroundFrame);
    Util::KP::FindFrame(m_pWnd, u"LoadingNextVideoFrame", &m_pLoadingNextVideoFrame);
    if (m_pLoadingNextVideoFrame)
        Util::KP::FindStatic(m_pLoadingNextVideoFrame, u"nextTitle", &m_pNextTitle);
    if (m_pBackgroundFrame) {
        Util::KP::FindFrame(m_pBackgroundFrame, u"blurMask", &m_pBlurMask);
        Util::KP::FindFrame(m_pBackgroundFrame, u"closeLightMask", &m_pCloseLightMask);
    }

    Util::KP::FindFrame(m_pWnd, u"MainContainer", &m_frmMainContainer);
    Util::KP::FindFrame(m_pWnd, u"MainContainerContentWrapper", &m_frmMainContainerContent);
    Util::KP::FindFrame(m_pWnd, u"MiddlePanelWrapper", &m_frmMiddlePanel);
    if (m_frmMiddlePanel)
        Util::KP::FindFrame(m_frmMiddlePanel, u"PlayerAreaContainer", &m_frmPlayerArea);
    Util::KP::FindFrame(m_pWnd, u"PlayerContainer", &m_frmPlayerContainer);
    Util::KP::FindFrame(m_pWnd, u"RightPanelWrapper", &m_frmRightPanelWrapper);
    Util::KP::FindFrame(m_pWnd, u"BottomCtrlContainer", &m_frmBottomCtrlContainer);
    SetHidden(m_frmBottomCtrlContainer, TRUE);
    Util::KP::FindFrame(m_pWnd, u"PlayerWrapper", &m_pPlayerWrapper);
    if (m_frmPlayerContainer)
        m_frmPlayerContainer->SetExtraOption(1);
    if (m_pPlayerWrapper)
        m_pPlayerWrapper->SetExtraOption(1);
}

void CKinohallPlayerWindow::_CreateBlurImage()
{
    if (m_pBlurImage || !m_pBackgroundFrame)
        return;
    if (FAILED(com::CreatePlain<CNUBlurImageStatic>(nullptr, IidOf<INUBlurImageStatic>(),
                                                    reinterpret_cast<void**>(&m_pBlurImage))) ||
        !m_pBlurImage)
        return;
    m_pBlurImage->SetParent(m_pBackgroundFrame, nullptr);
    m_pBlurImage->SetName(CComBSTR(u"NUBlurImageStatic"));
    m_pBlurImage->SetLayoutOption(1);
    m_pBlurImage->SetContainerOption(1);
    m_pBlurImage->SetIntOption(9);
    m_pBlurImage->SetBlurRadius(30, 30);
    m_pBlurImage->SetMargins(0, 0, 0, 0);
    m_pBlurImage->SetCallback(this);
}

void CKinohallPlayerWindow::_RegisterTouchWindow()
{
    // Looked up at run time: a system without the export simply has no touch input.
    using RegisterTouchWindowFn = BOOL (*)(HWND, ULONG);
    HMODULE hUser32 = LoadLibraryW(u"user32.dll");
    if (!hUser32)
        return;
    if (FARPROC pfn = GetProcAddress(hUser32, "RegisterTouchWindow"))
        reinterpret_cast<RegisterTouchWindowFn>(reinterpret_cast<void*>(pfn))(m_hWnd, 0);
    FreeLibrary(hUser32);
}

void CKinohallPlayerWindow::_SetWindowProperties()
{
    if (!m_hWnd)
        return;
    SetPropW(m_hWnd, u"KINOHALLPLAYER_DLG_OBJECT", reinterpret_cast<HANDLE>(m_pOwner));
    SetPropW(m_hWnd, u"KINOHALLPLAYER_DLG_IKPWIN", reinterpret_cast<HANDLE>(static_cast<IKPWnd*>(m_pWnd)));
    SetPropW(m_hWnd, u"NUVAROPLAYER_CONTAINER",
             reinterpret_cast<HANDLE>(static_cast<IKPFrame*>(m_frmPlayerContainer)));
    SetPropW(m_hWnd, u"NUVAROPLAYER_MainContainerWrapper",
             reinterpret_cast<HANDLE>(static_cast<IKPFrame*>(m_frmPlayerArea)));
}

void CKinohallPlayerWindow::_CreateParts()
{
    if (m_bPartsCreated)
        return;
    m_pTipsProxy->Create(m_pWnd, 2);
    m_pTipsProxy->SetOwnerElement(m_frmPlayerContainer);
    if (!m_pMovieList) {
        m_pMovieList = std::make_unique<CKinohallMovieList>();
        m_pMovieList->Create(m_pWnd, m_frmMainContainerContent, m_pOwner);
    }
    _CreateSideButtonWindow();
    _CreateRightPanel();
    SetHidden(m_frmRightPanelWrapper, TRUE);
    m_bPartsCreated = TRUE;
    if (IKPButton* pButton = m_btnRightSlide.GetButton())
        m_eventListener.Listen(pButton, KPEvent_FaceChanged, &CKinohallPlayerWindow::OnSideButtonClick);
}

void CKinohallPlayerWindow::_CreateTopBar()
{
    if (m_pTopBar)
        return;
    m_pTopBar = std::make_unique<CKinohallCtrlTopBar>();
    if (m_pTopCtrlContainer)
        m_pTopBar->Create(m_pTopCtrlContainer);
}

void CKinohallPlayerWindow::_CreateRightPanel()
{
    // Not over the loading or failure page; built once.
    if (m_bLoadingShown || m_bErrorShown || !m_frmRightPanelWrapper)
        return;
    if (!m_pRightPanel)
        m_pRightPanel = std::make_unique<CKinohallRightPanel>();
    if (!m_pRightPanel->GetFrame())
        m_pRightPanel->Create(m_frmRightPanelWrapper);
}

void CKinohallPlayerWindow::_CreateSideButtonWindow()
{
    auto layout = MakeLayout<ui::UIRightSlideButtonWnd>();
    layout->Create(m_pWnd);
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
        SetWindowLongPtrW(hSide, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_hWnd));
    m_pSideButtonWnd->SetFrameMargins(0, 0, 0, 0);
}

void CKinohallPlayerWindow::_ListenPlayerAreaMessages()
{
    using W = CKinohallPlayerWindow;
    if (m_frmPlayerArea && SUCCEEDED(m_msgListener.Listen(m_frmPlayerArea))) {
        m_msgListener.ListenMessage(m_frmPlayerArea, KPMsg_MouseMove, &W::OnPlayerAreaMouseMove);
        m_msgListener.ListenMessage(m_frmPlayerArea, KPMsg_MouseLeave, &W::OnPlayerAreaMouseLeave);
    }
    if (m_pCtrlWndBottom && m_pCtrlWndBottom->GetKPWnd()) {
        IKPWnd* pBottom = m_pCtrlWndBottom->GetKPWnd();
        if (SUCCEEDED(m_msgListener.Listen(pBottom)))
            m_msgListener.ListenMessage(pBottom, KPMsg_ShowWindow, &W::OnCtrlBottomShowWindow);
    }
    if (m_frmPlayerContainer && SUCCEEDED(m_msgListener.Listen(m_frmPlayerContainer)))
        m_msgListener.ListenMessage(m_frmPlayerContainer, KPMsg_MouseMove, &W::OnPlayerAreaMouseMove);
}

HRESULT CKinohallPlayerWindow::_CreateNuvaroPlayCtrl()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::CreateNuvaroPlayCtrl";
    if (m_bPlayCtrlTried)
        return S_FALSE;
    // Set before anything else: a failed creation is not tried again.
    m_bPlayCtrlTried = TRUE;
    if (m_pPlayCtrlContainer || !m_frmPlayerContainer)
        return S_FALSE;

    CComPtr<IKPFrame> spContainer;
    HRESULT hr = nrnupcontainer::CreateInstance(IidOf<IKPFrame>(), reinterpret_cast<void**>(&spContainer));
    if (FAILED(hr) || !spContainer) {
        Trace(3, __LINE__, fn, ErrorText(hr));
        return FAILED(hr) ? hr : E_FAIL;
    }
    spContainer->SetParent(m_frmPlayerContainer, nullptr);
    spContainer->SetName(CComBSTR(u"PlayCtrlContainer"));
    Util::KP::SetAlignment(spContainer, 18); // "TOPLEFT,BOTTOMRIGHT": fills its parent
    m_pPlayCtrlContainer = spContainer;

    CComQIPtr<INRNUPKPContainer> spHost = static_cast<IUnknown*>(spContainer.p);
    hr = spHost ? spHost->QueryHostedObject(IidOf<INuvaroPlayCtrl>(), reinterpret_cast<void**>(&m_pPlayCtrl))
                : E_NOINTERFACE;
    if (FAILED(hr)) {
        Trace(3, __LINE__, fn, ErrorText(hr));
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

void CKinohallPlayerWindow::_InitNuvaroPlayer()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::InitNuvaroPlayer";
    HRESULT hr = _CreateNuvaroPlayCtrl();
    if (FAILED(hr)) {
        KH_PLAYER_TRACEP(fn, u"[%s]create player failed!");
        // No message box exists on this platform: the text goes to the trace instead.
        Trace(3, __LINE__, fn, u"启动Nuvaro失败，可能您的安装程序已经损坏，请重新安装Nuvaro软件。");
        Close();
        return;
    }
    if (m_pPlayCtrl) {
        _CreateMediaControl();
        if (m_pMediaCtrl)
            m_pMediaCtrl->SetPlayCtrl(m_pPlayCtrl);
    }
}

void CKinohallPlayerWindow::_CreateMediaControl()
{
    if (m_pMediaCtrl)
        return;
    m_pMediaCtrl = MediaCtrlCalls::CreateKinohallMediaCtrl();
    if (!m_pMediaCtrl)
        return;
    if (SUCCEEDED(AdviseCtrl(m_pMediaCtrl)))
        CheckAdvise(u"CKinohallPlayer::CKinohallCtrlEvent");
    m_pMediaCtrl->SubscribeCommand(MediaCtrlCmd::SubscribedNotice, 1);
    m_pMediaCtrl->SubscribeCommand(MediaCtrlCmd::PlayPause, 1);
    m_pMediaCtrl->SetPlayerType(2);
}

void CKinohallPlayerWindow::_AdviseCommandEvent()
{
    if (m_pCommand)
        return;
    GetCommuInst(&m_pCommand);
    if (!m_pCommand)
        return;
    AdviseCommand(m_pCommand);
    CheckAdvise(u"CKinohallPlayer::CNuvaroCommandEvent");
}

void CKinohallPlayerWindow::_CreateWin7Feature()
{
    if (base::GetOsVersion() >= 7 && !m_pWin7Feature) {
        HRESULT hr =
            FileCoCreateInstance(hostapi::kWin7FeatureLib, hostapi::CLSID_Win7Feature(), nullptr, 0x17,
                                 IidOf<IWin7Feature>(), reinterpret_cast<void**>(&m_pWin7Feature));
        if (SUCCEEDED(hr) && m_pWin7Feature) {
            _AdviseCommandEvent();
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
    m_bMainModuleTried = TRUE;
    FileCoCreateInstance(hostapi::kNuvaroMainModuleLib, hostapi::CLSID_NuvaroMainModule(), nullptr, 0x17,
                         IidOf<INuvaroMainModule>(), reinterpret_cast<void**>(&m_pMainModule));
}

// ---- Showing, pages and room data ----

void CKinohallPlayerWindow::ShowPlayerWindow(BOOL bShow)
{
    if (bShow) {
        if (!m_bShownOnce) {
            m_bShownOnce = TRUE;
            m_rcInitial = CalcInitialRect();
        }
        if (!m_pWnd)
            return;
        SetHidden(m_frmMainContainer, FALSE);
        m_pWnd->SetWindowRect(&m_rcInitial);
        CenterWindow(m_hWnd, nullptr, FALSE);
        ShowWindow(SW_SHOW);
        m_shadowWnd.ShowShadow(true);
        ShowRightPanel(SW_SHOWNOACTIVATE);
        ShowCtrlBars(SW_SHOW);
        PlaceSideButton();
        ReportStatistic(u"player", u"", u"", u"player_right_panel", u"exposure", u"");
        BringWindowToTop(m_hWnd);
        SetForegroundWindow(m_hWnd);
        SwitchToUIThread([] { ReportActionId(393); });
        if (m_pCtrlWndBottom)
            m_pCtrlWndBottom->UpdatePosition();
        if (m_pMovieList)
            m_pMovieList->UpdatePosition();
    } else {
        m_shadowWnd.ShowShadow(false);
        ShowCtrlBars(SW_HIDE);
        ShowWindow(SW_HIDE);
    }
}

RECT CKinohallPlayerWindow::CalcInitialRect()
{
    RECT rcWork = base::GetWindowWorkArea(m_hWnd);
    Util::KP::DPI::UnscaleRECT(&rcWork);
    const LONG W = rcWork.right - rcWork.left;
    const LONG H = rcWork.bottom - rcWork.top;

    LONG w = 0, h = 0;
    CComPtr<IKPWnd> spMain;
    business::GetNuvaroDlgIKPWnd(&spMain);
    HWND hMain = business::GetNuvaroDlgHwnd();
    bool bMainSize = false;
    if (spMain && !(hMain && IsIconic(hMain))) {
        SIZE sz = Util::KP::GetSize(spMain);
        w = sz.cx;
        h = sz.cy;
        bMainSize = w != 0 && h > 0;
    }
    LONG cx = 860, cy = 474;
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
    rc.left = rcWork.left + (W - cx) / 2;
    rc.top = rcWork.top + (H - cy) / 2;
    rc.right = rc.left + cx;
    rc.bottom = rc.top + cy;
    return rc;
}

void CKinohallPlayerWindow::_ShowOrHidePage(IKPFrame* pPage, BOOL& bFlag, BOOL bShow)
{
    bFlag = bShow;
    SetHidden(pPage, bShow ? FALSE : TRUE);
    if (!m_frmMiddlePanel || !IsHiddenFrame(m_frmMiddlePanel)) {
        if (m_pCtrlWndBottom)
            m_pCtrlWndBottom->ShowWindow(bShow ? SW_HIDE : SW_SHOWNOACTIVATE);
        SetHidden(m_frmMiddlePanel, bShow);
        if (m_pTopBar)
            m_pTopBar->SetLoadingLook(TRUE);
    }
    Repaint(pPage);
    Repaint(m_frmMiddlePanel);
}

void CKinohallPlayerWindow::ShowOrHideLoadingFrame(BOOL bShow)
{
    KH_PLAYER_TRACE(u"CKinohallPlayer::ShowOrHideLoadingFrame", Fmt(u"isShow={}", bShow));
    _ShowOrHidePage(m_pLoadingFrame, m_bLoadingShown, bShow);
}

void CKinohallPlayerWindow::ShowOrHideErrorFrame(BOOL bShow)
{
    KH_PLAYER_TRACE(u"CKinohallPlayer::ShowOrHideErrorFrame", Fmt(u"isShow={}", bShow));
    _ShowOrHidePage(m_pEmptyFrame, m_bErrorShown, bShow);
}

int CKinohallPlayerWindow::ResetRoomList(INRData* pRoomData, const std::u16string& strRoomId, BOOL bFlag)
{
    m_bLoadingShown = FALSE;
    m_bErrorShown = FALSE;
    SetHidden(m_pBackgroundFrame, FALSE);
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->ShowWindow(SW_SHOWNOACTIVATE);
    Repaint(m_pWnd);
    SetHidden(m_frmMiddlePanel, FALSE);
    if (m_pTopBar)
        m_pTopBar->SetLoadingLook(FALSE);

    m_pRoomData = pRoomData;
    CComBSTR bstrRoom(strRoomId.c_str());
    m_nRoomIndex = FindRoomTabIndex(pRoomData, bstrRoom);
    CComPtr<INRData> spColumn = GetListItemAt(pRoomData, 0);

    int nResult = 0;
    if (!m_pNavigation) {
        m_pNavigation = std::make_unique<CKinohallNavigation>();
        if (m_pTopNavigationFrame)
            nResult =
                m_pNavigation->Create(m_pTopNavigationFrame, spColumn, m_pOwner, m_nRoomIndex, bstrRoom);
    } else {
        m_pNavigation->ResetChannelList(spColumn, 0, m_nRoomIndex, bstrRoom, bFlag);
    }
    if (!m_pMovieList) {
        m_pMovieList = std::make_unique<CKinohallMovieList>();
        m_pMovieList->Create(m_pWnd, m_frmMainContainer, m_pOwner);
    } else {
        nResult = nResult && m_pMovieList->ResetMovieList(pRoomData, 0, bstrRoom, m_nRoomIndex, bFlag);
    }
    m_pMovieList->SetKeepOpen(FALSE);
    m_pNavigation->StartCursorWatch();

    EraseTimer(kRefreshRoomList);
    SetInterval(kRefreshRoomList, 300000);
    return nResult;
}

// ---- Playback ----

void CKinohallPlayerWindow::PlayVideo(const std::u16string& strCommand)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::PlayVideo";
    LONG lActive = business::GetActivePlayerType();
    if (lActive != 2 && lActive != 0) {
        KH_PLAYER_TRACE(fn, u"其他种类的播放器已打开，忽略此请求");
        return;
    }
    LaunchParams params;
    params.ParseLaunchCommand(strCommand, TRUE);
    if (m_bClosedByUser)
        m_bActiveHome = params.bActiveHome;

    business::SetActivePlayerType(2);
    KH_PLAYER_TRACE(fn, Fmt(u"Play {}", strCommand));

    SetHidden(m_frmPlayerBG, TRUE);
    ReadCoverThreshold();
    SetInterval(kCheckPlayerPos, 5000);
    _AdviseCommandEvent();
    _CreateWin7Feature();
    if (m_pWin7Feature)
        m_pWin7Feature->OnPlayStart();
    _CreateMediaControl();

    std::u16string strActive;
    bool bFound = base::GetKeyValue(strCommand, u"active=", strActive, u"&");
    if (!bFound || strActive.empty() || ParseIntStrict(strActive) != 0)
        base::FocusToTop(m_hWnd);

    m_bUserStopClick = FALSE;

    if (params.GetPlayKind() != 0) {
        if (!m_pPlayCtrl)
            _InitNuvaroPlayer();
        if (m_pPlayCtrl)
            m_pPlayCtrl->Stop();
        if (params.GetPlayKind() == 8) {
            m_strCurrentVid = params.GetVideoId();
            m_nPlayKind = 8;
            m_strVBarId = params.GetVBarId();
        }
        if (m_bClosedByUser)
            ShowRightPanel(SW_SHOWNOACTIVATE);
        MediaCtrlCalls::SetPlayParam(m_pMediaCtrl, strCommand);
        if (m_pPlayCtrl) {
            KH_PLAYER_TRACE(fn, u"Start Play");
            m_pPlayCtrl->Play(CComBSTR(strCommand.c_str()));
        }
        KH_PLAYER_TRACEP(fn, u"[%s]播放完之后执行客户端命令 %d", static_cast<int>(params.dwCommand));
        if (params.dwCommand != 0 && m_pMediaCtrl)
            m_pMediaCtrl->ExecCommand(params.dwCommand);
    }
    if (m_pMovieList)
        m_pMovieList->RefreshPlayingMovie();
}

LONG CKinohallPlayerWindow::GetPlayState()
{
    LONG lState = 0;
    if (m_pPlayCtrl)
        m_pPlayCtrl->GetPlayState(&lState);
    return lState;
}

HWND CKinohallPlayerWindow::GetPlayCtrlVideoHwnd()
{
    HWND hWnd = nullptr;
    if (m_pPlayCtrl)
        m_pPlayCtrl->GetVideoHwnd(&hWnd);
    return hWnd;
}

void CKinohallPlayerWindow::_ShowPlayCtrlWindow(int nCmdShow)
{
    if (m_pPlayCtrl)
        m_pPlayCtrl->ShowWindow(nCmdShow);
}

void CKinohallPlayerWindow::_ShowContainerWindow(int nCmdShow)
{
    if (m_pPlayCtrlContainer)
        m_pPlayCtrlContainer->ShowWindow(nCmdShow);
}

void CKinohallPlayerWindow::_OnUpdateIsMainPlayerPlayed(BOOL bPlayed)
{
    m_bIsMainPlayerPlayed = bPlayed;
    KH_PLAYER_TRACEP(u"CKinohallPlayer::_OnUpdateIsMainPlayerPlayed", u"[%s] m_bIsMainPlayerPlayed = %d",
                     static_cast<int>(bPlayed));
}

void CKinohallPlayerWindow::_ExecMediaCommand(UINT uCommandId)
{
    _CreateMediaControl();
    MediaCtrlCalls::ExecCommand(m_pMediaCtrl, uCommandId);
}

void CKinohallPlayerWindow::OnMsg(LONG lCode, VARIANT* pValue)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnMsg";
    switch (lCode) {
    case PlayerMsg::Playing:
        m_nPlayState = PlayStatus::Playing;
        EraseTimer(kDelayHidePlayer);
        break;
    case PlayerMsg::Paused:
        KH_PLAYER_TRACE(fn, u"CKinohallPlayer响应视频暂停播放消息");
        m_nPlayState = PlayStatus::Paused;
        break;
    case PlayerMsg::Stopped:
        KH_PLAYER_TRACE(fn, u"CKinohallPlayer响应视频停止播放消息");
        _OnUpdateIsMainPlayerPlayed(FALSE);
        m_nPlayState = PlayStatus::Stopped;
        Show(m_frmPlayerBG, SW_SHOWNOACTIVATE);
        UpdateLayoutBySize();
        EraseTimer(kDelayHidePlayer);
        SetTimeout(kDelayHidePlayer, 500);
        break;
    case PlayerMsg::FullScreen:
        ShowCtrlBars(SW_HIDE);
        OnPlayerFullScreen(pValue);
        break;
    case PlayerMsg::MouseMove:
        OnPlayerAreaMouseMove(nullptr, nullptr, nullptr, nullptr);
        break;
    case PlayerMsg::MouseLeave:
        if (!PointIn(ScreenRectOf(m_frmPlayerContainer), CursorPos()))
            OnPlayerAreaMouseLeave(nullptr, nullptr, nullptr, nullptr);
        break;
    case PlayerMsg::Activate:
        SetActiveWindow(m_hWnd);
        ClosePopupOfActiveElement();
        break;
    case PlayerMsg::DataReady: {
        KH_PLAYER_TRACE(fn, u"CKinohallPlayer响应视频数据准备完毕消息");
        if (m_pPlayCtrl) {
            LONG lWidth = 0, lHeight = 0;
            m_pPlayCtrl->GetVideoWidth(&lWidth);
            m_pPlayCtrl->GetVideoHeight(&lHeight);
            // The size goes no further: the bottom control window has no operation
            // that takes it, and its placement follows the player's containers.
            m_fVideoRatio = lWidth != 0 ? static_cast<float>(lHeight) / static_cast<float>(lWidth) : 0.0f;
            KH_PLAYER_TRACEP(fn, u"[%s]画面比例为，ScaleVideo:%f", static_cast<double>(m_fVideoRatio));
        }
        m_bClosedByUser = FALSE;
        SetHidden(m_frmPlayerBG, TRUE);
        KH_PLAYER_TRACE(fn, Fmt(u"m_bShowingLoadingNextVideoFrame={}", m_bShowingLoadingNextVideoFrame));
        if (!m_bShowingLoadingNextVideoFrame && m_pPlayCtrl) {
            m_pPlayCtrl->ShowWindow(SW_SHOW);
            m_pPlayCtrl->Refresh();
        }
        break;
    }
    case PlayerMsg::RatioChanged:
        KH_PLAYER_TRACE(fn, u"CKinohallPlayer响应视频画面比例发生变化消息");
        break;
    case PlayerMsg::Resumed:
        m_nPlayState = PlayStatus::Playing;
        break;
    case PlayerMsg::HideBackground:
        SetHidden(m_frmPlayerBG, TRUE);
        break;
    case PlayerMsg::ShowWindow:
        _ShowPlayCtrlWindow(SW_SHOWNOACTIVATE);
        break;
    case PlayerMsg::PlayNext:
        OnPlayNext();
        break;
    default:
        break;
    }
}

void CKinohallPlayerWindow::OnTextChanged(UINT uCtrlId, BSTR bstrText)
{
    if (uCtrlId != kCtrlIdTitle)
        return;
    std::u16string strText = FromBstr(bstrText);
    if (!strText.empty()) {
        m_strTitle = strText;
        SetCaption(m_strTitle.c_str());
    } else {
        SetCaption(u"Nuvaro");
    }
    KH_PLAYER_TRACEP(u"CKinohallPlayer::OnTextChanged", u"[%s]更新标题：%s", strText.c_str());
    if (m_pMainModule)
        m_pMainModule->SetTitle(CComBSTR(strText.c_str()));
}

void CKinohallPlayerWindow::OnShowCtrlBar(UINT uKind)
{
    m_pTipsProxy->SetBottomOffset((uKind == 2 && m_bFullScreen) ? 0 : 40);
    m_pTipsProxy->UpdatePosition();
}

void CKinohallPlayerWindow::OnFullScreenChanged(LONG lFullScreen)
{
    m_bFullScreen = lFullScreen ? TRUE : FALSE;
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->m_bFullScreen = m_bFullScreen;
    const bool bBarShown = m_pCtrlWndBottom && m_pCtrlWndBottom->IsVisible();
    m_pTipsProxy->SetBottomOffset((bBarShown || !m_bFullScreen) ? 40 : 0);
    m_pTipsProxy->UpdatePosition();
}

void CKinohallPlayerWindow::OnNuvaroPlayerStartPlaySession(BSTR bstrPlayGuid)
{
    KH_PLAYER_TRACEP(u"CKinohallPlayer::OnNuvaroPlayerStartPlaySession", u"[%s]play_guid=%s",
                     FromBstr(bstrPlayGuid).c_str());
    m_nPlayState = PlayStatus::Playing;
    _OnUpdateIsMainPlayerPlayed(TRUE);
    // Only the start of a play session (kind 1) brings the programme's brief page.
    if (GetCurrentVideoInfoKind() != 1)
        return;
    _CreateRightPanel();
    if (!base::GetOnLine() || !m_pCallback)
        return;
    PlayingInformation info;
    m_pCallback->GetCurrentPlayingInfromation(info);
    const std::u16string strRoomId = m_pCallback->GetCurrentRoomId();
    if (m_pRightPanel && m_pRightPanel->GetFrame())
        m_pRightPanel->OpenBriefPage(CComBSTR(strRoomId), CComBSTR(m_strCurrentVid), info.targetId);
}

void CKinohallPlayerWindow::OnNuvaroPlayerGetVInfo(BSTR bstrText)
{
    KH_PLAYER_TRACE(u"CKinohallPlayer::OnNuvaroPlayerGetVInfo", Fmt(u"id={}", FromBstr(bstrText)));
    if (m_pPlayCtrlContainer) {
        EraseTimer(kDelayHidePlayer);
        if (!m_bShowingLoadingNextVideoFrame) {
            _ShowContainerWindow(SW_SHOWNOACTIVATE);
            Show(m_frmPlayerArea, SW_SHOWNOACTIVATE);
            SetHidden(m_frmPlayerBG, TRUE);
        }
    }
    ShowSideButton();
    m_strCurrentVid = GetCurrentPlayingVid();
    if (!m_bShowingLoadingNextVideoFrame && m_pPlayCtrl) {
        m_pPlayCtrl->ShowWindow(SW_SHOW);
        m_pPlayCtrl->Refresh();
    }
}

void CKinohallPlayerWindow::OnCommandNotify(UINT uCommandId, LONG lFlag, VARIANT*)
{
    if (uCommandId == MediaCtrlCmd::PlayPause && lFlag != 0 && !base::GetOnLine())
        business::RefreshOnlineStatus();
}

void CKinohallPlayerWindow::OnShowTips(LONG lType, VARIANT* pText, VARIANT* pValue1, VARIANT* pValue2)
{
    if (lType == 1) {
        KH_PLAYER_TRACEP(u"CKinohallPlayer::OnShowTips", u"[%s]close tips");
        m_pTipsProxy->Close();
    } else if (m_pEmptyFrame && IsHiddenFrame(m_pEmptyFrame)) {
        KH_PLAYER_TRACEP(u"CKinohallPlayer::OnShowTips", u"[%s]normal type tips");
        const std::u16string strText = VariantText(pText);
        m_pTipsProxy->ShowTips(static_cast<int>(lType), strText.c_str(), pValue1, pValue2, 1);
    }
}

void CKinohallPlayerWindow::OnNetConnectionChanged(VARIANT_BOOL bConnected)
{
    // The panel hears the host itself too; a second reopen request only re-arms the same delay.
    if (m_nPlayState == PlayStatus::Playing && m_pRightPanel)
        m_pRightPanel->OnNetConnectionChanged(bConnected);
    if (bConnected == VARIANT_TRUE) {
        if (m_bOffline && (m_nPlayKind == 8 || m_nPlayKind == 9) && GetPlayState() == PlayStatus::Playing)
            _ExecMediaCommand(MediaCtrlCmd::Stop);
        m_bOffline = FALSE;
    } else {
        m_bOffline = TRUE;
    }
}

void CKinohallPlayerWindow::OnPlayerFullScreen(const VARIANT* pValue)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnPlayerFullScreen";
    if (!pValue || pValue->vt != VT_BOOL)
        return;
    const bool bEnter = pValue->boolVal != VARIANT_FALSE;
    if (bEnter) {
        SetHidden(m_pTopCtrlContainer, TRUE);
        SetHidden(m_pTopNavigationFrame, TRUE);
        if (m_frmMainContainer)
            m_frmMainContainer->SetMargin(0, 0, 0, 0);
        ShowSingleWndTips(FALSE);
        HideSideButtonUnlessHovered();
        SetHidden(m_frmBottomCtrlContainer, TRUE);
        if (m_pCtrlWndBottom) {
            m_pCtrlWndBottom->SetCtrlFloating(TRUE);
            m_pCtrlWndBottom->m_bFullScreen = TRUE;
        }
        m_pTipsProxy->Show(FALSE);

        KH_PLAYER_TRACEP(fn, u"[%s]开始全屏");
        ::GetWindowRect(m_hWnd, &m_rcWindowed);
        if (m_pWnd) {
            m_pWnd->SetFrameMargins(0, 0, 0, 0);
            m_pWnd->SetOverlayFlag(1);
        }
        m_bRightPanelBeforeFullScreen = IsVisibleFrame(m_frmRightPanelWrapper) ? TRUE : FALSE;
        ShowRightPanel(SW_HIDE);
        m_shadowWnd.ShowShadow(false);

        RECT rc = base::GetFullScreenRect(m_hWnd);
        SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CLIPCHILDREN | WS_MINIMIZEBOX));
        ::SetParent(m_hWnd, GetDesktopWindow());
        if (GetFocus() != m_hWnd)
            SetFocus(m_hWnd);
        SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOSENDCHANGING | SWP_SHOWWINDOW);
        SetActiveWindow(m_hWnd);
        SetForegroundWindow(m_hWnd);
        BringWindowToTop(m_hWnd);
        SetFocus(m_hWnd);
        InvalidateRect(m_hWnd, nullptr, TRUE);

        if (m_nPlacement == 1)
            m_nPlacement = 2;
        ShowCtrlBars(SW_HIDE);
        if (m_pCtrlWndTop)
            m_pCtrlWndTop->SetFullScreenMode(0);
        VARIANT v1 = ZeroI4(), v2 = ZeroI4();
        m_pTipsProxy->ShowTips(2, u"已切换至全屏，按ESC退出全屏", &v1, &v2, 1);
        m_pTipsProxy->Show(TRUE);
        if (m_pCtrlWndBottom)
            m_pCtrlWndBottom->ShowWindow(SW_HIDE);
        if (m_pMovieList)
            m_pMovieList->ShowWindow(SW_HIDE);
    } else {
        SetHidden(m_pTopCtrlContainer, FALSE);
        SetHidden(m_pTopNavigationFrame, FALSE);
        if (m_frmMainContainer)
            m_frmMainContainer->SetMargin(30, 0, 30, 30);
        EraseTimer(kHideCtrlBars);
        if (m_pCtrlWndBottom) {
            m_pCtrlWndBottom->SetCtrlFloating(TRUE);
            m_pCtrlWndBottom->m_bFullScreen = FALSE;
        }
        VARIANT v1 = ZeroI4(), v2 = ZeroI4();
        m_pTipsProxy->ShowTips(2, u"已退出全屏", &v1, &v2, 1);
        KH_PLAYER_TRACEP(fn, u"[%s]退出全屏");

        if (m_pWnd) {
            m_pWnd->SetOverlayFlag(0);
            m_pWnd->SetFrameMargins(m_rcFrameMargins.left, m_rcFrameMargins.top, m_rcFrameMargins.right,
                                    m_rcFrameMargins.bottom);
        }
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, m_rcWindowed.left, m_rcWindowed.top,
                     m_rcWindowed.right - m_rcWindowed.left, m_rcWindowed.bottom - m_rcWindowed.top,
                     SWP_NOSENDCHANGING | SWP_SHOWWINDOW);
        m_shadowWnd.ShowShadow(true);
        if (m_bTopMost)
            ToggleTopMost();
        if (m_pCtrlWndTop) {
            m_pCtrlWndTop->SetFullScreenMode(4);
            m_pCtrlWndTop->ShowWindow(SW_HIDE);
        }
        if (m_bRightPanelBeforeFullScreen)
            ShowRightPanel(SW_SHOWNOACTIVATE);
        PlaceSideButton();
        ShowCtrlBars(SW_SHOWNOACTIVATE);
        if (m_pCtrlWndBottom)
            m_pCtrlWndBottom->ShowWindow(SW_SHOWNOACTIVATE);
        InvalidateRect(m_hWnd, nullptr, TRUE);
        UpdateTipsOffset(m_pCtrlWndBottom && m_pCtrlWndBottom->IsVisible());
    }
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->HidePopups();

    static const UINT uFullScreenMsg = RegisterWindowMessageW(u"WM_FULLSCREEN");
    if (HWND hDaemon = base::GetNuvaroDaemonWnd())
        PostMessageW(hDaemon, uFullScreenMsg, bEnter ? 1 : 0, 0);
}

void CKinohallPlayerWindow::ExitFullWindow()
{
    KH_PLAYER_TRACEP(u"CKinohallPlayer::ExitFullWindow", u"[%s]响应NuvaroDlg来退出全屏,");
    if (IsFullScreen()) {
        m_pTipsProxy->Close();
        _ExecMediaCommand(MediaCtrlCmd::LeaveFullScreen);
    }
}

void CKinohallPlayerWindow::OnPlayNext()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnPlayNext";
    m_strCurrentVid.clear();
    m_nPlayKind = 0;
    m_strVBarId.clear();
    if (m_bShowingLoadingNextVideoFrame || m_bUserStopClick) {
        KH_PLAYER_TRACE(fn, Fmt(u"m_bShowingLoadingNextVideoFrame={} m_bUserStopClick ={}",
                                m_bShowingLoadingNextVideoFrame, m_bUserStopClick));
        return;
    }
    PlayingInformation info;
    if (m_pCallback)
        m_pCallback->GetCurrentPlayingInfromation(info);
    std::u16string strNextTitle = FromBstr(info.nextTitle);
    std::u16string strNextVid = FromBstr(info.nextVid);
    KH_PLAYER_TRACE(fn, Fmt(u"bstrTitle={} bstrNextVid={}", strNextTitle, strNextVid));
    if (strNextVid.empty()) {
        Show(m_frmPlayerArea, SW_SHOWNOACTIVATE);
        SetHidden(m_pLoadingNextVideoFrame, TRUE);
        return;
    }
    m_bShowingLoadingNextVideoFrame = TRUE;
    Show(m_pLoadingNextVideoFrame, SW_SHOWNOACTIVATE);
    SetHidden(m_frmPlayerArea, TRUE);
    _ShowContainerWindow(SW_HIDE);
    if (m_pNextTitle) {
        m_pNextTitle->SetText(CComBSTR(strNextTitle.c_str()));
        m_pNextTitle->SetToolTip(CComBSTR(strNextTitle.c_str()));
    }
    EraseTimer(kNextVideoFrame);
    SetTimeout(kNextVideoFrame, 3000);
    LightOn();
}

void CKinohallPlayerWindow::OnShowNextVidDetailFrameTimeout()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnShowNextVidDetailFrameTimeout";
    KH_PLAYER_TRACE(fn, Fmt(u"Enter, m_bShowingLoadingNextVideoFrame={}", m_bShowingLoadingNextVideoFrame));
    PlayingInformation info;
    if (m_pCallback)
        m_pCallback->GetCurrentPlayingInfromation(info);
    if (m_bShowingLoadingNextVideoFrame) {
        std::u16string strVid = FromBstr(info.currentVid);
        KH_PLAYER_TRACE(fn, Fmt(u"inform.currentVid={}", strVid));
        if (!strVid.empty()) {
            SetHidden(m_pLoadingNextVideoFrame, TRUE);
            _ShowContainerWindow(SW_SHOWNOACTIVATE);
            if (m_pPlayCtrl) {
                m_pPlayCtrl->ShowWindow(SW_SHOW);
                m_pPlayCtrl->Refresh();
            }
        } else {
            if (m_pPlayCtrl)
                m_pPlayCtrl->Stop();
            Show(m_frmPlayerArea, SW_SHOWNOACTIVATE);
            SetHidden(m_pLoadingNextVideoFrame, TRUE);
        }
    }
    m_bShowingLoadingNextVideoFrame = FALSE;
}

// ---- Model operations ----

void CKinohallPlayerWindow::ShowPlayer(BOOL bShow)
{
    if (!bShow) {
        m_pTipsProxy->Close();
        ShowWindow(SW_MINIMIZE);
        ShowWindow(SW_HIDE);
        m_shadowWnd.ShowShadow(false);
        ShowCtrlBars(SW_HIDE);
        HideSideButtonUnlessHovered();
        return;
    }
    if (m_nPlayState == PlayStatus::Stopped)
        return;
    if (m_pWnd)
        ShowWindow(SW_SHOWNOACTIVATE);
    if (m_shadowWnd.GetKPWnd())
        m_shadowWnd.ShowShadow(true);
    ShowCtrlBars(SW_SHOWNOACTIVATE);
    HideSideButtonUnlessHovered();
}

void CKinohallPlayerWindow::HideTemporarily(BOOL bHide)
{
    if (bHide) {
        if (m_pWnd)
            m_pWnd->OnBeforeHide();
        ShowWindow(SW_HIDE);
        m_shadowWnd.ShowShadow(false);
        ShowCtrlBars(SW_HIDE);
        m_pTipsProxy->Show(FALSE);
        HideSideButtonUnlessHovered();
        if (m_pCtrlWndBottom)
            m_pCtrlWndBottom->ShowWindow(SW_HIDE);
        return;
    }
    // A stopped programme comes back only for the kind-2 video information.
    const bool bShow = m_nPlayState == PlayStatus::Playing || m_nPlayState == PlayStatus::Paused ||
                       (m_nPlayState == PlayStatus::Stopped && GetCurrentVideoInfoKind() == 2);
    if (!bShow)
        return;
    ShowWindow(SW_SHOW);
    ShowCtrlBars(SW_SHOWNOACTIVATE);
    ShowSideButton();
    m_pTipsProxy->Show(TRUE);
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->ShowWindow(SW_SHOWNOACTIVATE);
}

void CKinohallPlayerWindow::SaveOrRestorePlayerState(BOOL bSave)
{
    _CreateMediaControl();
    if (!m_pPlayCtrl || !m_pMediaCtrl)
        return;
    if (bSave) {
        if (m_nPlayState == PlayStatus::None || m_nPlayState == PlayStatus::Stopped)
            return;
        m_bPlayStateSaved = TRUE;
        m_pPlayCtrl->SaveState(&m_nSavedPlayState);
        m_pMediaCtrl->ExecCommand(MediaCtrlCmd::PlayStateSaveRestore);
        return;
    }
    if (m_bPlayStateSaved) {
        m_bPlayStateSaved = FALSE;
        m_pPlayCtrl->RestoreState(m_nSavedPlayState);
        m_pMediaCtrl->ExecCommand(MediaCtrlCmd::PlayStateSaveRestore);
    }
    if (m_pCallback)
        m_pCallback->RefreshPlayList();
}

BOOL CKinohallPlayerWindow::TranslateKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    _CreateMediaControl();
    if (!m_hWnd || !IsWindowEnabled(m_hWnd))
        return FALSE;

    HWND hFocus = GetFocus();
    bool bOwnFocus = hFocus == nullptr || hFocus == m_hWnd;
    if (!bOwnFocus && m_pCtrlWndBottom)
        bOwnFocus = hFocus == m_pCtrlWndBottom->GetHWND();
    if (!bOwnFocus && m_btnRightSlide.HasFocus())
        bOwnFocus = true;
    if (!bOwnFocus && m_pPlayCtrl) {
        HWND hInput = nullptr;
        m_pPlayCtrl->GetInputHwnd(&hInput);
        bOwnFocus = hInput && hFocus == hInput;
    }
    if (!bOwnFocus && m_pPlayCtrlContainer)
        bOwnFocus = hFocus == HostHwndOf(m_pPlayCtrlContainer);
    if (!bOwnFocus)
        bOwnFocus = m_pTipsProxy->IsFocusInTips();
    if (!bOwnFocus)
        return FALSE;

    // In full screen an input of the bottom window holds the keyboard; outside it a pop-up control does.
    bool bHeld = false;
    if (IsFullScreen()) {
        bHeld = m_pCtrlWndBottom && m_pCtrlWndBottom->IsInputFocused();
    } else if (m_pWnd) {
        CComPtr<IKPElement> spActive;
        m_pWnd->GetActiveElement(&spActive);
        bHeld = IsPopupControl(spActive);
    }
    if (bHeld && wParam != 27)
        return FALSE;

    if (IsVisibleFrame(m_frmRightPanelWrapper)) {
        RECT rcWnd{};
        ::GetWindowRect(HostHwndOf(m_frmRightPanelWrapper), &rcWnd);
        SIZE sz{};
        GetRightPanelSize(&sz);
        RECT rcStrip{rcWnd.right - Util::KP::DPI::ScaleLONG(sz.cx), rcWnd.top, rcWnd.right, rcWnd.bottom};
        if (PointIn(rcStrip, CursorPos()))
            return FALSE;
    }
    if (!m_pMediaCtrl)
        return FALSE;
    return m_pMediaCtrl->HandleWindowMessage(uMsg, wParam, lParam) == S_OK ? TRUE : FALSE;
}

void CKinohallPlayerWindow::ForwardToMediaControl(LONG lNotice, LONG lValue)
{
    _CreateMediaControl();
    if (m_pMediaCtrl)
        m_pMediaCtrl->ForwardNotice(lNotice, lValue);
}

void CKinohallPlayerWindow::ShowSingleWndTips(BOOL bShow)
{
    if (!IsFullScreen() && m_pTopBar)
        m_pTopBar->ShowSingleWndTips(bShow);
}

void CKinohallPlayerWindow::LightOnForAWhile()
{
    LightOn();
    EraseTimer(kLightOff);
    SetTimeout(kLightOff, 5000);
}

void CKinohallPlayerWindow::RequestPoster()
{
    std::u16string strUrl;
    if (m_pCallback) {
        PlayingInformation info;
        m_pCallback->GetCurrentPlayingInfromation(info);
        strUrl = FromBstr(info.currentPic);
    }
    if (m_picDownload.GetState() == CPicDownloadMgr::kDownloading)
        return;
    if (!strUrl.empty())
        m_picDownload.RequestPic(SysAllocString(strUrl.c_str()), SysAllocString(strUrl.c_str()),
                                 SysAllocString(u""));
}

void CKinohallPlayerWindow::OnPicDownloadComplete(CPicDownloadMgr* pMgr)
{
    KH_PLAYER_TRACEP(u"CKinohallPlayer::OnPicDownloadComplete", u"[%s] enter");
    if (pMgr != &m_picDownload || !m_pBlurImage)
        return;
    CComBSTR bstrPath;
    m_picDownload.GetPicFilePath(&bstrPath);
    m_pBlurImage->SetImagePath(bstrPath.m_str ? bstrPath.m_str : u"");
}

void CKinohallPlayerWindow::OnImageDecodeFinished(INUBlurImageStatic* pImage)
{
    if (!pImage || pImage != m_pBlurImage || !m_pWnd)
        return;
    RECT rc{};
    m_pWnd->GetLayoutRect(&rc);
    // The control answers the strip's average grey level in the out value's low byte.
    HBITMAP hLevel = nullptr;
    pImage->GetRegionBitmap(rc.left, 0, rc.right, 72, &hLevel);
    const int nLevel = static_cast<int>(reinterpret_cast<uintptr_t>(hLevel) & 0xFF);
    if (nLevel > 204) {
        SetHidden(m_pBlurMask, FALSE);
        KH_PLAYER_TRACE(u"CKinohallPlayer::OnImageDecodeFinished", Fmt(u"avergeGray={}", nLevel));
    } else {
        SetHidden(m_pBlurMask, TRUE);
    }
}

// ---- Window operations ----

void CKinohallPlayerWindow::SwitchTopMost(BOOL bTop)
{
    m_bTopMost = bTop;
    if (bTop && GetFocus() != m_hWnd)
        SetFocus(m_hWnd);
    KH_PLAYER_TRACEP(u"CKinohallPlayer::SwitchTopMost", u"[%s]是否置顶：%d", static_cast<int>(bTop));
    SetWindowPos(m_hWnd, bTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CKinohallPlayerWindow::ToggleTopMost()
{
    DWORD dwExStyle = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    SwitchTopMost((dwExStyle & WS_EX_TOPMOST) ? FALSE : TRUE);
}

void CKinohallPlayerWindow::StopPlayback()
{
    _ExecMediaCommand(MediaCtrlCmd::Stop);
}

void CKinohallPlayerWindow::LightOn()
{
    if (m_pTopBar)
        m_pTopBar->SetLightPicHidden(FALSE);
    SetHidden(m_pCloseLightMask, TRUE);
}

void CKinohallPlayerWindow::LightOff()
{
    if (m_pTopBar)
        m_pTopBar->SetLightPicHidden(TRUE);
    SetHidden(m_pCloseLightMask, FALSE);
}

BOOL CKinohallPlayerWindow::Minimize()
{
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->ShowWindow(SW_HIDE);
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->ShowWindow(SW_HIDE);
    m_pTipsProxy->Show(FALSE);
    HideSideButtonUnlessHovered();
    ShowWindow(SW_MINIMIZE);
    HWND hMain = business::GetNuvaroDlgHwnd();
    if (hMain && ::IsWindowVisible(hMain))
        SetFocus(hMain);
    if (m_pCallback)
        m_pCallback->OnKinohallMinimize(m_nPlayState);
    return TRUE;
}

void CKinohallPlayerWindow::ReadCoverThreshold()
{
    // The installation's "nuvaro.ini" is the configuration's store kind 1.
    m_nCoverThreshold = static_cast<int>(GetConfigInt(u"PlayerCover", u"ThresholdTime", 600, 1));
}

void CKinohallPlayerWindow::ClosePopupOfActiveElement()
{
    if (!m_pCtrlWndBottom)
        return;
    CComPtr<IKPElement> spActive;
    m_pCtrlWndBottom->GetActiveElement(&spActive);
    if (!IsPopupControl(spActive))
        return;
    CComQIPtr<IKPFrame> spFrame(static_cast<IUnknown*>(spActive.p));
    if (PointIn(ScreenRectOf(spFrame), CursorPos()))
        return;
    CComPtr<IKPPopupPart> spPart;
    if (spFrame && SUCCEEDED(spFrame->GetPopupPart(&spPart)) && spPart)
        spPart->Hide(TRUE);
}

void CKinohallPlayerWindow::OnAwakenClick()
{
    DWORD dwExStyle = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    if (dwExStyle & WS_EX_TOPMOST) {
        if (m_pTopBar)
            m_pTopBar->SetTopmostChecked(FALSE);
        _ExecMediaCommand(MediaCtrlCmd::TopMostOff);
    }
    if (m_pCallback)
        m_pCallback->WhenCloseKinohallDlg(FALSE);
}

void CKinohallPlayerWindow::OnCheckPlayerPos()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnCheckPlayerPos";
    if (ZX_IsCoverByOtherWindow(m_hWnd)) {
        m_nCoverTime += 5;
        KH_PLAYER_TRACEP(fn, u"[%s]be covered by other wnd,covertime:%d", m_nCoverTime);
    } else {
        m_nCoverTime = 0;
    }
    if (m_nCoverTime >= m_nCoverThreshold) {
        if (m_pWin7Feature) {
            KH_PLAYER_TRACEP(fn, u"[%s]set BlinkBlink");
            m_pWin7Feature->Blink();
        }
        m_nCoverTime = 0;
    }
}

// ---- Side button, right panel and control bars ----

void CKinohallPlayerWindow::ShowCtrlBars(int nCmdShow)
{
    if (IsFullScreen()) {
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
    if (m_pMovieList)
        m_pMovieList->UpdatePosition();
    if (nCmdShow == 0 && m_pCtrlWndBottom)
        m_pCtrlWndBottom->HidePopups();
    UpdateTipsOffset(nCmdShow != 0);
}

void CKinohallPlayerWindow::ShowRightPanel(int nCmdShow)
{
    if (IsFullScreen())
        nCmdShow = SW_HIDE;
    m_btnRightSlide.SetCheck(nCmdShow != 0 ? 0 : 1);
    if (m_bLoadingShown || m_bErrorShown)
        Show(m_frmRightPanelWrapper, SW_HIDE);
    else
        Show(m_frmRightPanelWrapper, nCmdShow);
    _AfterRightPanelChange();
    m_pTipsProxy->UpdatePosition();
    if (m_pMovieList)
        m_pMovieList->UpdatePosition();
}

void CKinohallPlayerWindow::_AfterRightPanelChange()
{
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->UpdateLayout();
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->UpdatePosition();
    m_pTipsProxy->SetRightPanelIsShow(IsRightPanelShow());
}

void CKinohallPlayerWindow::ShowSideButton()
{
    if (m_pSideButtonWnd) {
        PlaceSideButton();
        m_pSideButtonWnd->ShowWindow(SW_SHOWNOACTIVATE);
    }
    EraseTimer(kHideSideButton);
    SetTimeout(kHideSideButton, 3000);
}

void CKinohallPlayerWindow::HideSideButtonUnlessHovered()
{
    EraseTimer(kHideSideButton);
    if (!m_pSideButtonWnd || !IsVisibleFrame(m_pSideButtonWnd))
        return;
    HWND hHost = HostHwndOf(m_pSideButtonWnd);
    POINT pt = CursorPos();
    ScreenToClient(hHost, &pt);
    if (!PointIn(RectInWindowOf(m_pSideButtonWnd), pt))
        m_pSideButtonWnd->ShowWindow(SW_HIDE);
}

void CKinohallPlayerWindow::PlaceSideButton()
{
    if (!m_pSideButtonWnd)
        return;
    RECT rcArea = ScreenRectOf(m_frmPlayerArea);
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
    if (GetTopWindow(nullptr) != hSide && (hForeground == m_hWnd || m_pTipsProxy->IsForegroundTips())) {
        if (static_cast<DWORD>(GetWindowLongW(hSide, GWL_EXSTYLE)) & WS_EX_TOPMOST)
            MoveWindow(hSide, rcWnd.left, rcWnd.top, cx, cy, TRUE);
        SetForegroundWindow(m_hWnd);
    }
}

void CKinohallPlayerWindow::UpdateTipsOffset(BOOL bBarsShown)
{
    m_pTipsProxy->SetBottomOffset((!bBarsShown && m_bFullScreen) ? 0 : 40);
    m_pTipsProxy->UpdatePosition();
}

void CKinohallPlayerWindow::UpdateLayoutBySize()
{
    RECT rcPlayer = RectInWindowOf(m_frmPlayerContainer);
    RECT rcArea = RectInWindowOf(m_frmPlayerArea);
    m_pTipsProxy->SetSmallMode(rcArea.right - rcArea.left <= 500);
    if (rcPlayer.right - rcPlayer.left > 500) {
        SetHidden(m_imgBGLarge, FALSE);
        SetHidden(m_imgBGSmall, TRUE);
    } else {
        SetHidden(m_imgBGLarge, TRUE);
        SetHidden(m_imgBGSmall, FALSE);
    }
    if (!m_hWnd)
        return;
    RECT rcWork = base::GetWindowWorkArea(m_hWnd);
    RECT rcWnd{};
    ::GetWindowRect(m_hWnd, &rcWnd);
    const LONG workW = rcWork.right - rcWork.left, workH = rcWork.bottom - rcWork.top;
    const LONG w = rcWnd.right - rcWnd.left, h = rcWnd.bottom - rcWnd.top;
    if (h < workH || w < workW)
        _SetMaximizedState(FALSE);
    else if (w == workW && h == workH)
        _SetMaximizedState(TRUE);
}

void CKinohallPlayerWindow::_SetMaximizedState(BOOL bMaximized)
{
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->SetMaximized(bMaximized);
    if (m_pTopBar)
        m_pTopBar->SetMaxChecked(bMaximized);
    m_bMaximized = bMaximized;
}

void CKinohallPlayerWindow::UpdateNextTitleWidth()
{
    SIZE sz = Util::KP::TryGetSize(m_pLoadingNextVideoFrame).value;
    LONG w = static_cast<LONG>(sz.cx * 0.6 - 50);
    if (w > 0 && m_pNextTitle)
        m_pNextTitle->SetTextMaxWidth(w);
}

// ---- Services to the parts ----

BOOL CKinohallPlayerWindow::IsRightPanelShow()
{
    return (m_frmRightPanelWrapper && !IsHiddenFrame(m_frmRightPanelWrapper)) ? TRUE : FALSE;
}

void CKinohallPlayerWindow::GetRightPanelSize(SIZE* pSize)
{
    if (!pSize)
        return;
    *pSize = SIZE{0, 0};
    CComPtr<IKPFrame> spPanel;
    if (m_pWnd && Util::KP::FindFrame(m_pWnd, u"RightPanelWrapper", &spPanel))
        *pSize = Util::KP::TryGetSize(spPanel).value;
}

BOOL CKinohallPlayerWindow::IsFullScreen()
{
    VARIANT_BOOL bFull = VARIANT_FALSE;
    return (m_pPlayCtrl && SUCCEEDED(m_pPlayCtrl->IsFullScreen(&bFull)) && bFull == VARIANT_TRUE) ? TRUE
                                                                                                  : FALSE;
}

void CKinohallPlayerWindow::SetRightPanelState(BOOL bInside)
{
    if (m_pMediaCtrl)
        MediaCtrlCalls::NotifyMouseInside(m_pMediaCtrl, u"RightPanel", bInside);
}

BOOL CKinohallPlayerWindow::GetPlayerAreaScreenRect(RECT* pRect)
{
    if (!m_frmPlayerArea || !pRect)
        return FALSE;
    m_frmPlayerArea->GetScreenRect(pRect);
    return TRUE;
}

BOOL CKinohallPlayerWindow::IsCtrlBarHeld(BOOL bBottom)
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

// ---- CRVKPWindow overrides ----

void CKinohallPlayerWindow::Close()
{
    if (business::GetActivePlayerType() == 2)
        business::SetActivePlayerType(0);
    CRVKPWindow::Close();
}

void CKinohallPlayerWindow::ShowWindow(int nCmdShow)
{
    if (nCmdShow != SW_HIDE)
        _CreateWin7Feature();
    CRVKPWindow::ShowWindow(nCmdShow);
}

bool CKinohallPlayerWindow::_IsWindowElement(IKPElement* pElement) const
{
    if (!pElement || !m_pWnd)
        return false;
    CComQIPtr<IKPWnd> spWnd(static_cast<IUnknown*>(pElement));
    return spWnd && spWnd.p == static_cast<IKPWnd*>(m_pWnd);
}

bool CKinohallPlayerWindow::_IsSender(IKPElement* pSender, IKPFrame* pFrame) const
{
    if (!pSender || !pFrame)
        return false;
    CComQIPtr<IKPFrame> spSender(static_cast<IUnknown*>(pSender));
    return spSender && spSender.p == pFrame;
}

int CKinohallPlayerWindow::OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled,
                                     LRESULT* plResult, BOOL* pbContinue, void* pReserved)
{
    switch (kp::msg::Id(pArg)) {
    case KPMsg_LButtonDoubleClick:
        OnKPMsg_LButtonDoubleClick(pSender, pArg);
        break;
    case KPMsg_CaptionDoubleClick:
        if (_IsWindowElement(pSender))
            OnWndMessage806(pArg, pbHandled, pbContinue);
        break;
    case KPMsg_Size:
    case KPMsg_WindowPosChanged:
    case KPMsg_SizeChanged:
        if (_IsWindowElement(pSender))
            OnKPMsg_Size(pArg);
        break;
    case KPMsg_Move:
        if (_IsWindowElement(pSender))
            OnKPMsg_Move(pArg);
        break;
    case KPMsg_Activate:
        if (_IsWindowElement(pSender))
            OnKPMsg_Activate(pArg);
        break;
    case KPMsg_ActivateApp:
        if (_IsWindowElement(pSender))
            OnWndMessage914(pArg);
        break;
    case KPMsg_ShowWindow:
        if (_IsWindowElement(pSender))
            OnKPMsg_ShowWindow(pArg);
        break;
    case KPMsg_SysCommand:
        if (_IsWindowElement(pSender))
            OnKPMsg_SysCommand(pArg, pbHandled, plResult, pbContinue);
        break;
    case KPMsg_LocationChange:
        if (_IsWindowElement(pSender))
            OnKPMsg_LocationChange(pArg);
        break;
    case KPMsg_Command:
        if (_IsWindowElement(pSender))
            OnWndMessage1500(pArg);
        break;
    default:
        break;
    }
    return CRVKPWindow::OnMessage(pSender, pArg, pbHandled, plResult, pbContinue, pReserved);
}

int CKinohallPlayerWindow::PreMessage(IKPElement*, tagBaseArg* pArg, BOOL* pbHandled, LRESULT*, BOOL*, void*)
{
    if (kp::msg::Id(pArg) == KPMsg_MouseWheel)
        OnKPMsg_MouseWheel(pArg, pbHandled);
    return 0;
}

HRESULT CKinohallPlayerWindow::OnTimer(UINT nTimerId)
{
    switch (nTimerId) {
    case kHideSideButton:
        HideSideButtonUnlessHovered();
        break;
    case kHideCtrlBars: {
        // The bars stay while the bottom window is in use or the cursor is over either window.
        const bool bHeld =
            (m_pCtrlWndBottom && (m_pCtrlWndBottom->IsPopupOpen() || m_pCtrlWndBottom->IsCursorInside() ||
                                  m_pCtrlWndBottom->IsInputFocused())) ||
            (m_pCtrlWndTop && m_pCtrlWndTop->IsCursorInside());
        if (bHeld) {
            EraseTimer(kHideCtrlBars);
            SetTimeout(kHideCtrlBars, 3000);
        } else {
            ShowCtrlBars(SW_HIDE);
        }
        break;
    }
    case kWin7DelayedStart:
        EraseTimer(kWin7DelayedStart);
        if (base::GetOsVersion() >= 7 && !m_pWin7Feature)
            _CreateWin7Feature();
        if (m_pWin7Feature)
            m_pWin7Feature->OnDelayedStart();
        break;
    case kRefreshRoomList:
        if (m_pCallback)
            m_pCallback->RefreshRoomList();
        break;
    case kDelayedParts:
        EraseTimer(kDelayedParts);
        _CreateRightPanel();
        m_shadowWnd.Create(m_hWnd);
        if (m_hWnd && ::IsWindowVisible(m_hWnd))
            m_shadowWnd.ShowShadow(true);
        if (m_pMainModule) {
            const RECT rcMargins{30, 30, 30, 30};
            const LONG edges[8] = {15, 15, 15, 15, 15, 15, 15, 15};
            m_pMainModule->AddShadowWindow(m_shadowWnd.GetHWND(), m_hWnd, &rcMargins, edges, 8);
        }
        break;
    case kCheckPlayerPos:
        OnCheckPlayerPos();
        break;
    case kDelayHidePlayer:
        KH_PLAYER_TRACE(u"CKinohallPlayer::OnTimer", u"TIMER_ID_DELAY_HIDE_PLAYER");
        _ShowContainerWindow(SW_HIDE);
        Show(m_frmPlayerArea, SW_SHOWNOACTIVATE);
        SetHidden(m_pLoadingNextVideoFrame, TRUE);
        Show(m_frmPlayerBG, SW_SHOWNOACTIVATE);
        break;
    case kNextVideoFrame:
        OnShowNextVidDetailFrameTimeout();
        EraseTimer(kNextVideoFrame);
        EraseTimer(kLightOff);
        LightOff();
        break;
    case kLightOff:
        EraseTimer(kLightOff);
        LightOff();
        break;
    default:
        break;
    }
    return 0;
}

BOOL CKinohallPlayerWindow::OnUserClose()
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnUserClose";
    KH_PLAYER_TRACE(fn, u"Enter");
    m_bUserStopClick = FALSE;

    if (IsSingleWindowModeEnabled() && GetConfigDword(u"Setup", u"close_mode", 1, 0) == 0 && m_bCloseFully &&
        business::GetActivePlayerType() == 2) {
        KH_PLAYER_TRACE(fn, u"Post Exit Message");
        if (HWND hDaemon = base::GetNuvaroDaemonWnd())
            PostMessageW(hDaemon, WM_COMMAND, 111, 0);
        return FALSE;
    }

    if (business::GetActivePlayerType() == 2)
        business::SetActivePlayerType(0);
    if (m_pNavigation)
        m_pNavigation->ClearTabButtons();
    if (m_pMovieList)
        m_pMovieList->ShowWindow(SW_HIDE);
    if (IsFullScreen())
        ExitFullWindow();
    if (m_hWnd && IsZoomed(m_hWnd))
        ShowWindow(SW_RESTORE);
    m_shadowWnd.ShowShadow(false);
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->ShowWindow(SW_HIDE);
    ShowWindow(SW_HIDE);

    KH_PLAYER_TRACEP(fn, u"[%s]用户主动停止播放");
    m_bClosedByUser = TRUE;
    ++m_ulUserCloseCount;
    HideSideButtonUnlessHovered();

    _ExecMediaCommand(MediaCtrlCmd::Stop);
    if (m_pSideButtonWnd)
        m_pSideButtonWnd->ShowWindow(SW_HIDE);
    if (m_bActiveHome && m_pCallback)
        m_pCallback->WhenCloseKinohallDlg(TRUE);
    if (m_pMediaCtrl)
        m_pMediaCtrl->ExecCommand(MediaCtrlCmd::Stop);

    if (m_pRightPanel)
        m_pRightPanel->Clear();
    m_nPlayKind = 0;
    Show(m_frmPlayerBG, SW_SHOWNOACTIVATE);

    m_bShowingLoadingNextVideoFrame = FALSE;
    SetHidden(m_pLoadingNextVideoFrame, TRUE);
    EraseTimer(kNextVideoFrame);
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->ShowWindow(SW_HIDE);
    return FALSE;
}

void CKinohallPlayerWindow::OnKPEvent_Destroy(INRData* pData)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnKPEvent_Destroy";
    KH_PLAYER_TRACEP(fn, u"[%s]Enter");
    if (m_pMainModule && m_hWnd)
        m_pMainModule->RemovePlayerWindow(m_hWnd);
    business::RemoveNuvaroDlgPopupWindow(m_hWnd);
    if (m_pMainModule && m_shadowWnd.GetHWND())
        m_pMainModule->RemoveShadowWindow(m_shadowWnd.GetHWND());
    if (m_hWnd)
        RemovePropW(m_hWnd, u"KINOHALLPLAYER_DLG_OBJECT");

    EraseTimer(kHideSideButton);
    EraseTimer(kCheckPlayerPos);
    EraseTimer(kDelayHidePlayer);
    EraseTimer(0);

    // The parts' elements live in this window; they go before it does.
    if (m_pNavigation) {
        m_pNavigation->Destroy();
        m_pNavigation.reset();
    }
    if (m_pMovieList) {
        m_pMovieList->Destroy();
        m_pMovieList.reset();
    }

    if (m_pSideButtonWnd) {
        m_pSideButtonWnd->ShowWindow(SW_HIDE);
        m_btnRightSlide.Detach();
        m_pSideButtonWnd->Remove();
        m_pSideButtonWnd.Release();
    }
    m_shadowWnd.ShowShadow(false);
    m_shadowWnd.Destroy();
    m_msgListener.UnlistenAll();
    m_eventListener.UnlistenAll();

    if (m_pPlayCtrl) {
        m_pPlayCtrl->Stop();
        m_pPlayCtrl->Destroy();
        UnadvisePlayer(m_pPlayCtrl);
        CheckUnadvise(u"CKinohallPlayer::CPlayerEvent");
        m_pPlayCtrl.Release();
    }
    if (m_pCommand) {
        UnadviseCommand(m_pCommand);
        CheckUnadvise(u"CKinohallPlayer::CNuvaroCommandEvent");
        m_pCommand.Release();
    }
    if (m_pMediaCtrl) {
        m_pMediaCtrl->SetPlayCtrl(nullptr);
        UnadviseCtrl(m_pMediaCtrl);
        CheckUnadvise(u"CKinohallPlayer::CKinohallCtrlEvent");
        m_pMediaCtrl.Release();
    }

    if (m_pRightPanel) {
        m_pRightPanel->Destroy();
        m_pRightPanel.reset();
    }
    m_frmRightPanelWrapper.Release();
    if (m_pBlurImage) {
        m_pBlurImage->SetCallback(nullptr);
        m_pBlurImage->Remove();
        m_pBlurImage.Release();
    }
    if (m_pWin7Feature) {
        m_pWin7Feature->BindWindow(m_hWnd, 0);
        m_pWin7Feature.Release();
    }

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
    for (CComPtr<IKPFrame>* pp : {std::addressof(m_pTopCtrlContainer), std::addressof(m_pBottomCtrlContainer),
                                  std::addressof(m_pTopNavigationFrame), std::addressof(m_pLoadingFrame),
                                  std::addressof(m_pEmptyFrame), std::addressof(m_pBackgroundFrame),
                                  std::addressof(m_pBlurMask), std::addressof(m_pCloseLightMask)}) {
        if (*pp) {
            (*pp)->Remove();
            pp->Release();
        }
    }
    m_pRetryButton.Release();
    m_pPlayCtrlContainer.Release();
    m_pNextTitle.Release();
    m_pLoadingNextVideoFrame.Release();
    m_frmMainContainer.Release();
    m_frmMainContainerContent.Release();
    m_frmMiddlePanel.Release();
    m_frmPlayerArea.Release();
    m_frmPlayerContainer.Release();
    m_frmBottomCtrlContainer.Release();
    m_frmPlayerBG.Release();
    m_imgBGLarge.Release();
    m_imgBGSmall.Release();
    m_pPlayerWrapper.Release();

    m_pCallback = nullptr;
    m_pRoomData.Release();
    m_pMainModule.Release();

    business::SetNuvaroKinohallPlayerDlgHwnd(nullptr);
    CRVKPWindow::OnKPEvent_Destroy(pData);
    KH_PLAYER_TRACEP(fn, u"[%s]End");
}

// ---- Framework messages ----

int CKinohallPlayerWindow::OnKPMsg_LButtonDoubleClick(IKPElement* pSender, tagBaseArg*)
{
    if (!_IsSender(pSender, m_pPlayerWrapper) && !_IsSender(pSender, m_frmPlayerContainer))
        return 0;
    if (PointIn(ScreenRectOf(m_pPlayerWrapper), CursorPos()) && m_pMediaCtrl) {
        KH_PLAYER_TRACE(u"CKinohallPlayer::OnKPMsg_LButtonDoubleClick", u"双击背景全屏");
        m_pMediaCtrl->ExecCommand(MediaCtrlCmd::FullScreen);
    }
    return 0;
}

int CKinohallPlayerWindow::OnWndMessage806(tagBaseArg*, BOOL* pbHandled, BOOL* pbContinue)
{
    if (m_pTopBar) {
        m_pTopBar->SetMaxChecked(m_pTopBar->IsMaxChecked() ? FALSE : TRUE);
        m_pTopBar->OnMaxClick();
    }
    if (pbHandled)
        *pbHandled = TRUE;
    if (pbContinue)
        *pbContinue = FALSE;
    return 0;
}

int CKinohallPlayerWindow::OnKPMsg_Size(tagBaseArg* pArg)
{
    if (kp::msg::SizeType(pArg) == 1)
        return 0;
    const bool bBarShown = m_pCtrlWndBottom && m_pCtrlWndBottom->IsVisible();
    UpdateTipsOffset(bBarShown);
    m_shadowWnd.UpdatePosition();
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
        if (m_pNavigation)
            m_pNavigation->Relayout();
    }
    if (m_pMovieList)
        m_pMovieList->UpdatePosition();
    UpdateNextTitleWidth();
    return 0;
}

int CKinohallPlayerWindow::OnKPMsg_Move(tagBaseArg*)
{
    if (m_hWnd && IsIconic(m_hWnd))
        return 0;
    PlaceSideButton();
    m_shadowWnd.UpdatePosition();
    if (m_pPlayCtrl)
        m_pPlayCtrl->OnWindowMoved();
    if (m_pCtrlWndBottom)
        m_pCtrlWndBottom->UpdatePosition();
    if (m_pCtrlWndTop)
        m_pCtrlWndTop->CancelDrag();
    if (m_pTopBar)
        m_pTopBar->RepositionTips();
    m_pTipsProxy->UpdatePosition();
    if (m_pMovieList)
        m_pMovieList->UpdatePosition();
    return 0;
}

int CKinohallPlayerWindow::OnKPMsg_Activate(tagBaseArg* pArg)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnKPMsg_Activate";
    LONG bActivate = kp::msg::Flag(pArg);
    HWND hPrevious = kp::msg::OtherWindow(pArg);
    KH_PLAYER_TRACEP(fn, u"[%s] bActivate=%d, hWndPrevious=%d", static_cast<int>(bActivate),
                     static_cast<int>(reinterpret_cast<uintptr_t>(hPrevious)));
    if (!bActivate)
        return 0;
    KH_PLAYER_TRACEP(fn, u"[%s] business::SetNuvaroTopWindow playerdlg m_hWnd=%d",
                     static_cast<int>(reinterpret_cast<uintptr_t>(m_hWnd)));
    BOOL bMenuState = FALSE;
    if (!m_bClosedByUser) {
        // Coming from one of the player's own windows keeps the menu state off.
        bool bOwn = !hPrevious || hPrevious == m_hWnd || hPrevious == HostHwndOf(m_pSideButtonWnd) ||
                    hPrevious == m_shadowWnd.GetHWND() ||
                    (m_pCtrlWndTop && hPrevious == m_pCtrlWndTop->GetHWND()) ||
                    (m_pCtrlWndBottom && hPrevious == m_pCtrlWndBottom->GetHWND());
        for (HWND hTips : m_pTipsProxy->GetTipsWindows())
            bOwn = bOwn || (hTips && hPrevious == hTips);
        bMenuState = bOwn ? FALSE : TRUE;
    }
    SetXPMenuState(bMenuState);
    if (IsFullScreen())
        SetXPMenuState(FALSE);
    business::SetNuvaroTopWindow(m_hWnd);
    return 0;
}

int CKinohallPlayerWindow::OnWndMessage914(tagBaseArg* pArg)
{
    if (kp::msg::Flag(pArg) == 0) {
        HideSideButtonUnlessHovered();
        m_pTipsProxy->Show(FALSE);
    }
    return 0;
}

int CKinohallPlayerWindow::OnKPMsg_ShowWindow(tagBaseArg* pArg)
{
    LONG bShow = kp::msg::Flag(pArg);
    KH_PLAYER_TRACEP(u"CKinohallPlayer::OnKPMsg_ShowWindow", u"[%s] bShow=%d, uStatus=%d",
                     static_cast<int>(bShow), static_cast<int>(kp::msg::Status(pArg)));
    if (!IsFullScreen() && m_pCtrlWndBottom)
        m_pCtrlWndBottom->ShowWindow((bShow && !m_bLoadingShown && !m_bErrorShown) ? SW_SHOWNOACTIVATE
                                                                                   : SW_HIDE);
    if (!bShow) {
        ShowSingleWndTips(FALSE);
        m_pTipsProxy->Show(FALSE);
        if (m_pCtrlWndBottom)
            m_pCtrlWndBottom->HidePopups();
        return 0;
    }
    if (m_bPlayStateSaved && m_pPlayCtrl) {
        m_bPlayStateSaved = FALSE;
        m_pPlayCtrl->RestoreState(m_nSavedPlayState);
        if (m_pMediaCtrl) {
            m_pPlayCtrl->Refresh();
            m_pMediaCtrl->ExecCommand(MediaCtrlCmd::PlayStateSaveRestore);
        }
        m_pPlayCtrl->Refresh();
    }
    if (m_nPlayState == PlayStatus::Playing && m_pWin7Feature)
        m_pWin7Feature->OnWindowShown(m_hWnd, 1);
    if (m_shadowWnd.GetKPWnd())
        m_shadowWnd.ShowShadow(true);
    if (!IsFullScreen() && m_pCtrlWndBottom)
        m_pCtrlWndBottom->UpdatePositionWhen(SW_SHOWNOACTIVATE);
    if (!m_bShowingLoadingNextVideoFrame)
        _ShowPlayCtrlWindow(SW_SHOWNOACTIVATE);
    business::SetNuvaroTopWindow(m_hWnd);
    return 0;
}

int CKinohallPlayerWindow::OnKPMsg_SysCommand(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                                              BOOL* pbContinue)
{
    constexpr const char16_t* fn = u"CKinohallPlayer::OnKPMsg_SysCommand";
    LONG uCommand = kp::msg::SysCommand(pArg);
    KH_PLAYER_TRACEP(fn, u"[%s] uCommand = %d", static_cast<int>(uCommand));
    switch (uCommand & 0xFFF0) {
    case KP_SC_MINIMIZE:
        KH_PLAYER_TRACEP(fn, u"[%s] SC_MINIMIZE");
        if (m_pNavigation)
            m_pNavigation->StopTimers();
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
        KH_PLAYER_TRACEP(fn, u"[%s] SC_MAXIMIZE");
        m_shadowWnd.ShowShadow(false);
        m_shadowWnd.ShowShadow(true);
        m_nPlacement = 1;
        m_wpNormal.length = 44;
        ::GetWindowRect(m_hWnd, &m_wpNormal.rcNormalPosition);
        m_bMaximized = TRUE;
        ReportStatistic(u"player", u"", u"", u"player_maxmode", u"exposure", u"");
        break;
    case KP_SC_RESTORE:
        KH_PLAYER_TRACEP(fn, u"[%s] SC_RESTORE");
        m_bMaximized = FALSE;
        if (m_pNavigation)
            m_pNavigation->StartCursorWatch();
        if (m_shadowWnd.GetKPWnd())
            m_shadowWnd.ShowShadow(true);
        ShowCtrlBars(SW_SHOWNOACTIVATE);
        if (!IsFullScreen() && !m_bLoadingShown && !m_bErrorShown && m_pCtrlWndBottom)
            m_pCtrlWndBottom->ShowWindow(SW_SHOWNOACTIVATE);
        if (m_nPlacement == 1) {
            m_nPlacement = 0;
        } else if (m_nPlacement == 3) {
            m_nPlacement = 2;
        } else if (m_nPlacement == 2) {
            m_wpNormal.showCmd = SW_SHOWNORMAL;
            SetWindowPlacement(m_hWnd, &m_wpNormal);
            m_nPlacement = 0;
        }
        break;
    default:
        break;
    }
    m_pTipsProxy->UpdatePosition();
    if (m_pMovieList)
        m_pMovieList->UpdatePosition();
    return 0;
}

int CKinohallPlayerWindow::OnKPMsg_LocationChange(tagBaseArg*)
{
    HMONITOR hMonitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
    if (hMonitor != m_hMonitor) {
        KH_PLAYER_TRACEP(u"CKinohallPlayer::OnKPMsg_LocationChange", u"[%s]Monitor Changed!");
        m_hMonitor = hMonitor;
        if (m_pPlayCtrl)
            m_pPlayCtrl->SetMonitor(hMonitor);
    }
    return 0;
}

int CKinohallPlayerWindow::OnWndMessage1500(tagBaseArg* pArg)
{
    switch (kp::msg::CommandNumber(pArg)) {
    case 116: {
        const bool bWasTop = static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)) & WS_EX_TOPMOST;
        ToggleTopMost();
        VARIANT v1 = ZeroI4(), v2 = ZeroI4();
        m_pTipsProxy->ShowTips(3, bWasTop ? u"取消在最前" : u"总在最前", &v1, &v2, 1);
        break;
    }
    case 435:
    case 436:
        UpdateLayoutBySize();
        break;
    case 439:
        if (kp::msg::CommandValue(pArg) == 0)
            StopPlayback();
        break;
    default:
        break;
    }
    return 0;
}

int CKinohallPlayerWindow::OnKPMsg_MouseWheel(tagBaseArg* pArg, BOOL* pbHandled)
{
    _CreateMediaControl();
    if (!m_pMediaCtrl || !m_hWnd || !IsWindowEnabled(m_hWnd))
        return 0;
    RECT rcPanel{};
    if (IsVisibleFrame(m_frmRightPanelWrapper)) {
        rcPanel = RectInWindowOf(m_frmRightPanelWrapper);
        Util::KP::DPI::ScaleRECT(&rcPanel);
    }
    POINT pt = CursorPos();
    ScreenToClient(m_hWnd, &pt);
    if (PointIn(rcPanel, pt) || m_nPlayState == PlayStatus::Stopped)
        return 0;
    const LONG x = kp::msg::ClientX(pArg), y = kp::msg::ClientY(pArg);
    const LONG delta = kp::msg::WheelDelta(pArg), keys = kp::msg::MouseKeyFlags(pArg);
    WPARAM wParam = (static_cast<WPARAM>(static_cast<ULONG>(delta) & 0xFFFF) << 16) | (keys & 0xFFFF);
    LPARAM lParam =
        static_cast<LPARAM>((static_cast<ULONG>(y) & 0xFFFF) << 16 | (static_cast<ULONG>(x) & 0xFFFF));
    if (m_pMediaCtrl->HandleWindowMessage(WM_MOUSEWHEEL, wParam, lParam) == S_OK && pbHandled)
        *pbHandled = TRUE;
    return 0;
}

// ---- Listeners ----

HRESULT CKinohallPlayerWindow::OnPlayerAreaMouseMove(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    if (!m_pSideButtonWnd || !IsVisibleFrame(m_pSideButtonWnd)) {
        ShowSideButton();
    } else {
        EraseTimer(kHideSideButton);
        SetTimeout(kHideSideButton, 3000);
    }
    EraseTimer(kHideCtrlBars);
    if (IsFullScreen() && !IsVisibleFrame(m_frmRightPanelWrapper)) {
        ShowCtrlBars(SW_SHOWNOACTIVATE);
        SetTimeout(kHideCtrlBars, 3000);
    }
    return S_OK;
}

HRESULT CKinohallPlayerWindow::OnPlayerAreaMouseLeave(tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    EraseTimer(kHideSideButton);
    HideSideButtonUnlessHovered();
    return S_OK;
}

HRESULT CKinohallPlayerWindow::OnCtrlBottomShowWindow(tagBaseArg* pArg, BOOL*, LRESULT*, BOOL*)
{
    if (m_pPlayCtrl)
        m_pPlayCtrl->SetCtrlBarVisible(kp::msg::Flag(pArg) ? TRUE : FALSE);
    return S_OK;
}

HRESULT CKinohallPlayerWindow::OnRetryClick(INRData*)
{
    if (m_pCallback)
        m_pCallback->ReloadPlayList();
    return S_OK;
}

HRESULT CKinohallPlayerWindow::OnSideButtonClick(INRData*)
{
    if (IsFullScreen())
        return S_OK; // the side panel takes the content in full screen
    const bool bVisible = IsVisibleFrame(m_frmRightPanelWrapper);
    m_btnRightSlide.SetCheck(bVisible ? 1 : 0);
    HideSideButtonUnlessHovered();
    Show(m_frmRightPanelWrapper, bVisible ? SW_HIDE : SW_SHOWNOACTIVATE);
    PlaceSideButton();
    ShowSideButton();
    UpdateTipsOffset(m_pCtrlWndBottom && m_pCtrlWndBottom->IsVisible());
    m_statReport.Report(bVisible ? u"聊天室页卡收起" : u"聊天室页卡展开", u"click", u"Kinohall");
    _AfterRightPanelChange();
    if (m_pMovieList)
        m_pMovieList->UpdatePosition();
    UpdateLayoutBySize();
    return S_OK;
}
