/*
 * Hosts the WebView2-based control inside a toolkit frame. CreateWebkit picks a runtime, applies
 * the process-wide settings, then configures and starts the control; OpenUrl and the other owner
 * calls act on it afterwards. Control events arrive through the table in _ListenEvents, page calls
 * through the JS host sink, and host notices through Observe, which passes them to the page by
 * CallPageFunction. Two timers share one callback: one reports page visibility a moment after a
 * window notice, the other moves keyboard focus on older Windows. User agent, cache path and the
 * loader swap are shared by all instances. Destroy undoes a creation, and the destructor calls it
 * if that has not been done.
 */
#include "web/WebkitBrowser3.h"
#include "web/WebViewHelpers.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWeb.h"
#include "BusinessServices/BusinessWebView2.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseSession.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "core/NRTimer.h"
#include "core/TimeTicks.h"
#include "core/UrlOrigin.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "module/HostNoticeLink.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "module/WebResultBag.h"
#include "toolkit/UtilKP.h"
#include "web/WebPageTrust.h"
#include "web/WebkitLinkPolicy.h"
#include "win/KernelObject.h"
#include "win/Shell.h"
#include "win/UserSystem.h"
#include "win/WindowManager.h"

namespace {

constexpr TraceFile Trace{u"src\\web\\WebkitBrowser3.cpp", u"NuvaroMainModule.dll"};
// FileCoCreateInstance's context for the host objects.
constexpr UINT kVisibilityDelayMs = 700;
constexpr UINT kFocusIntervalMs = 200;

// Shared by all instances in the process. An empty string means not built yet: CreateWebkit fills
// it once and later creations reuse it.
struct ProcessState
{
    std::u16string userAgent;
    std::u16string cachePath;
    bool bLoaderSwapped = false;
};

// The function-local static is built on first use, so it does not depend on the order in which
// other files' globals are initialised.
ProcessState& Process()
{
    static ProcessState state;
    return state;
}

// Windows 7 and 8 (major version 6): the systems whose browser window needs the
// focus and repaint help.
bool IsWin7Or8()
{
    DWORD dwMajor = base::GetOsVersion();
    return dwMajor >= 6 && dwMajor < 10;
}

// True only for a live window created by this process. The proxy and preload code refuse a daemon
// window that fails this test.
bool IsOwnProcessWindow(HWND hWnd)
{
    if (!hWnd || !IsWindow(hWnd))
        return false;
    // Starts at 0 so that a window that vanishes after the IsWindow check does not match the
    // current process.
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    return dwPid == GetCurrentProcessId();
}

} // namespace

// Construction and teardown

CWebkitBrowser3::CWebkitBrowser3()
    : CWebViewContextBase(23), m_observer(this), m_spJSHostSink(this), m_eventListener(this),
      m_spTimerCallback(this)
{
    // Bound once for the object's whole life. Destroy erases timers but keeps this binding, so
    // timers work again after a new creation.
    m_spTimerCallback->Bind(&CWebkitBrowser3::OnTimer);
}

CWebkitBrowser3::~CWebkitBrowser3()
{
    // Goes first because the calls CallPageFunction has queued capture this and are tied to this
    // token.
    m_self.Revoke();
    NRTimer::EraseTimerCallback(m_spTimerCallback, 0);
    m_spTimerCallback->ClearRawMethod();
    m_messageWindow.DestroyWindow();
    // Inside a destructor this call reaches this class's Destroy, even if a derived class
    // overrides it.
    if (m_pWebview || m_bCreated)
        Destroy();
    // Also covers the case where Destroy was skipped above, so that the center does not keep a
    // pointer to a member that is about to go.
    if (m_hostObjects.spObserverCenter)
        m_hostObjects.spObserverCenter->RemoveObserver(CComBSTR(u"*"), &m_observer);
    // Cuts the way back to this object for a notice or page call that arrives late. The sink is
    // held by pointer and may outlive the browser.
    m_observer.m_pOwner = nullptr;
    m_spJSHostSink->ClearRawMethod();
}

// Empty until a CreateWebkit has run with the host's web API available.
const std::u16string& CWebkitBrowser3::UserAgentExtra()
{
    return Process().userAgent;
}

const std::u16string& CWebkitBrowser3::CachePath()
{
    return Process().cachePath;
}

// Also forgets the loader swap. Values already handed to the toolkit are not taken back; the next
// creation sets them again.
void CWebkitBrowser3::ResetProcessStateForTests()
{
    Process() = ProcessState();
}

// Scale relative to 96 DPI: 144 DPI gives 1.5. The result is 1.0 when DPI adaption is off, when no
// screen DC can be had, or when the reported value is not positive.
double CWebkitBrowser3::GetDpiZoomFactor()
{
    if (!Util::KP::DPI::GetDPIAdaptFlag())
        return 1.0;
    HDC hDC = GetDC(nullptr);
    if (!hDC)
        return 1.0;
    int nDpi = GetDeviceCaps(hDC, LOGPIXELSX);
    ReleaseDC(nullptr, hDC);
    return nDpi > 0 ? nDpi / 96.0 : 1.0;
}

// Returns 1 when the control is ready or was created before, and 0 when WebView2 is not in use, no
// frame is attached or the control object cannot be made. The runtime folder, user agent, cache
// path and proxy are all set ahead of Start. The BOOL argument is ignored.
BOOL CWebkitBrowser3::CreateWebkit(BOOL)
{
    const char16_t* function = u"CWebkitBrowser3::CreateWebkit";
    if (!business::IsUseWebView2()) {
        Trace(1, function, u"[error]CWebkitBrowser3::CreateWebkit not allow!!!!!");
        return 0;
    }
    if (m_bCreated)
        return 1;
    if (!m_pFrame)
        return 0;
    // Has to come before the control object is created, so that the replacement DLL is in place by
    // the time anything loads it.
    _SwapWin7Loader();
    if (!m_pWebview) {
        CComPtr<IKPWebkit3> spWebview;
        if (FAILED(Util::KP::CreateObject(kp::kind::Webkit3(), kp::kind::Webkit3(),
                                          reinterpret_cast<void**>(&spWebview.p))) ||
            !spWebview) {
            Trace(3, function, logwriter::Format(u"[{}][error] CreateObject failed", function));
            return 0;
        }
        m_pWebview = spWebview;
    }
    // Not fatal: without a chosen runtime the failure is logged and creation goes on.
    if (!_InitWebview2Type())
        Trace(3, function, logwriter::Format(u"[{}][error] _InitWebview2Type failed", function));

    ProcessState& process = Process();
    if (process.userAgent.empty()) {
        // Without the host's web API the token stays empty and the next creation tries again.
        if (IHostWebApi* pApi = m_hostObjects.HostWebApi()) {
            // Version 12 with protocol 3 gives "Nuvaro/12/3". The zeros stand if a getter writes
            // nothing.
            LONG lVersion = 0, lProtocol = 0;
            pApi->GetVersion(&lVersion);
            pApi->GetProtocalVersion(&lProtocol);
            process.userAgent = logwriter::FormatPrintf(u"Nuvaro/%d/%d", lVersion, lProtocol);
        }
    }
    Util::KP::SetWebkit3UserAgentExtra(process.userAgent.c_str());
    if (process.cachePath.empty()) {
        std::u16string strPath = business::GetAppDataPath() + u"\\Webkit3\\Cache";
        // With UAC on, the process may run under another account than the logged-on user, for
        // example "admin" in the session of "user1". The path is then rewritten for the session
        // user, and its folder created if absent. If either name is unknown there is nothing to
        // compare, and the path stays as it is.
        if (base::IsEnableUAC()) {
            std::u16string strSessionUser = base::GetCurSessionUserName();
            char16_t szUser[256] = {};
            DWORD cch = 256;
            std::u16string strProcessUser;
            if (GetUserNameW(szUser, &cch))
                strProcessUser = szUser;
            if (!strSessionUser.empty() && !strProcessUser.empty() && strSessionUser != strProcessUser) {
                strPath = webview2::ReplaceProfileUser(strPath, strSessionUser);
                if (!base::IsDirectoryExist(strPath))
                    base::CreateAllDirectory(strPath);
            }
        }
        process.cachePath = strPath;
    }
    Util::KP::SetWebkit3CachePath(process.cachePath.c_str());

    m_pWebview->SetParent(m_pFrame, nullptr);
    m_pWebview->SetOption94(1);
    m_pWebview->SetOption143(1);
    m_pWebview->SetOption182(1);
    m_pWebview->SetName(CComBSTR(u"webview2"));
    // Listeners are attached before Start so that events raised during start-up are not missed.
    _ListenEvents();
    // The flag prevents a second registration. It stays false when the center is missing or
    // AddObserver fails, so the next creation tries again.
    if (!m_bObserverAdded)
        if (IHostObserverCenter* pCenter = m_hostObjects.ObserverCenter())
            m_bObserverAdded =
                SUCCEEDED(pCenter->AddObserver(CComBSTR(u"OnWebkit3CookieUpdate"), &m_observer));

    // Replays options the owner may have set while no control existed; until now they were only
    // stored.
    SetLoadingOption(m_bShowLoading, m_dwLoadingColor, m_bShowErrorPage);
    if (m_bShowLoading) {
        _CreateLoadingPage();
        _ShowLoading(true);
    }

    if (business::IsAllowRunSocks5ProxyServer()) {
        // The PAC switch decides both the form of the address and which toolkit setter receives
        // it, so the same value has to go to both.
        bool bPac = business::IsWebView2PacEnable();
        std::u16string strAddress = _LoadSocks5PacProxy(bPac);
        if (bPac)
            Util::KP::SetWebkit3PacAddr(strAddress.c_str());
        else
            Util::KP::SetWebkit3ProxyAddr(strAddress.c_str());
        Trace(1, function,
              logwriter::Format(u"[{}]pac[{}], enablePAC[{}]", function, strAddress, bPac ? 1 : 0));
    } else {
        // Empties the shared address and port record, so that a proxy recorded earlier is not
        // picked up again.
        business::SetWebView2PacAddrFlag(u"", 0);
        Trace(1, function, logwriter::Format(u"[{}]no proxy", function));
    }

    // Like the loading options, the background colour and owner window may have been stored before
    // there was a control to receive them.
    m_pWebview->SetBackgroundColor(m_dwBackgroundColor);
    m_pWebview->SetOption301(0);
    m_pWebview->SetOption303(0);
    m_pWebview->SetOwnerWnd(m_hOwnerWnd);
    _CheckEnablePreloadWebView2Cache();

    m_pWebview->SetDisableSandbox(business::IsDisableSanboxWebView2() ? 1 : 0);
    m_pWebview->SetJSHost(m_spJSHostSink);
    m_pWebview->SetZoomFactor(GetDpiZoomFactor());
    m_pWebview->Start();
    m_pWebview->EnableContextMenu(1);
    m_pWebview->EnableRemoteDebugging(0);
    // Destroy clears the sink's method, so each creation has to bind it again.
    m_spJSHostSink->Bind(&CWebkitBrowser3::OnJSInvoke);
    // Set last: the early returns above leave it FALSE, and a later call then starts over instead
    // of reporting success.
    m_bCreated = TRUE;
    return 1;
}

// Connects control event ids to member handlers. A new event needs a row here. All rows go through
// m_eventListener, so UnlistenAll in Destroy drops them together.
void CWebkitBrowser3::_ListenEvents()
{
    using namespace webkit3_event;
    using Handler = HRESULT (CWebkitBrowser3::*)(INRData*);
    struct Row
    {
        UINT nId;
        Handler handler;
    };
    // Built once for all instances: the rows hold member pointers, and the object is supplied by
    // the listener. The five pointer notices have consecutive ids starting at kPointerNotice1.
    static const Row rows[] = {
        {kInitFailed, &CWebkitBrowser3::OnKPEvent_OnInitFailed},
        {kBeforeNavigate, &CWebkitBrowser3::OnKPEvent_OnBeforeNavigate},
        {kNavigateComplete, &CWebkitBrowser3::OnKPEvent_OnNavigateComplete},
        {kNavigateError, &CWebkitBrowser3::OnKPEvent_OnNavigateError},
        {kDocumentComplete, &CWebkitBrowser3::OnKPEvent_OnDocumentComplete},
        {kChildBeforeNavigate, &CWebkitBrowser3::OnKPEvent_OnChildBeforeNavigate},
        {kChildNavigateComplete, &CWebkitBrowser3::OnKPEvent_OnChildNavigateComplete},
        {kChildNavigateError, &CWebkitBrowser3::OnKPEvent_OnChildNavigateError},
        {kNewWindow, &CWebkitBrowser3::OnKPEvent_OnNewWindow},
        {kDownloadStarting, &CWebkitBrowser3::OnKPEvent_OnDownloadStarting},
        {kClose, &CWebkitBrowser3::OnKPEvent_OnClose},
        {kCrash, &CWebkitBrowser3::OnKPEvent_OnCrash},
        {kCertificateError, &CWebkitBrowser3::OnKPEvent_OnCertificateError},
        {kVisibleChanged, &CWebkitBrowser3::OnKPEvent_OnVisibleChanged},
        {kErrorCode, &CWebkitBrowser3::OnKPEvent_OnErrorCode},
        {kSourceChanged, &CWebkitBrowser3::OnKPEvent_OnSourceChanged},
        {kBoundsChanging, &CWebkitBrowser3::OnKPEvent_OnBoundsChanging},
        {kPointerNotice1, &CWebkitBrowser3::OnKPEvent_OnPointerNotice1},
        {kPointerNotice1 + 1, &CWebkitBrowser3::OnKPEvent_OnPointerNotice2},
        {kPointerNotice1 + 2, &CWebkitBrowser3::OnKPEvent_OnPointerNotice3},
        {kPointerNotice1 + 3, &CWebkitBrowser3::OnKPEvent_OnPointerNotice4},
        {kPointerNotice1 + 4, &CWebkitBrowser3::OnKPEvent_OnPointerNotice5},
        {kPointerWheel, &CWebkitBrowser3::OnKPEvent_OnPointerWheel},
        {kConsoleLog, &CWebkitBrowser3::OnKPEvent_OnConsoleLog},
        {kJsExecuteOnDocumentCreated, &CWebkitBrowser3::OnKPEvent_OnJsExecuteOnDocumentCreated},
    };
    for (const Row& row : rows)
        m_eventListener.Listen(m_pWebview, row.nId, row.handler);
}

// Below Windows 10, puts the Win7 loader in place of WebView2Loader.dll. The file is moved, not
// copied, so after a successful swap later runs no longer find it and return early.
void CWebkitBrowser3::_SwapWin7Loader()
{
    ProcessState& process = Process();
    if (base::GetOsVersion() >= 10 || process.bLoaderSwapped)
        return;
    // The folder must end with a separator, as file names are appended to it directly.
    std::u16string strFolder = base::GetExeFolder();
    std::u16string strWin7 = strFolder + u"WebView2LoaderWin7.dll";
    if (!base::CheckFileExist(strWin7))
        return;
    MoveFileExW(strWin7.c_str(), (strFolder + u"WebView2Loader.dll").c_str(), MOVEFILE_REPLACE_EXISTING);
    // Set whatever the move returned, which limits the process to one attempt.
    process.bLoaderSwapped = true;
}

// Chooses the runtime to use. The one reported by FindNoFailedWebView2Type wins; after that the
// official runtime is tried (type 0), then the green one (type 1). Returns FALSE when none
// qualifies, leaving type, version and path as they were.
BOOL CWebkitBrowser3::_InitWebview2Type()
{
    const char16_t* function = u"CWebkitBrowser3::_InitWebview2Type";
    BOOL bResult = FALSE;
    int nKind = 0;
    std::u16string strFolder, strVersion;
    if (business::FindNoFailedWebView2Type(nKind, strFolder, strVersion)) {
        m_emWebview2Type = nKind;
        m_strWebview2Path = strFolder;
        m_strWebview2Ver = strVersion;
        bResult = TRUE;
    } else {
        Trace(1, function, logwriter::Format(u"[{}]FindNoErrorWebView2Type failed", function));
        // The argument uses the same numbering as m_emWebview2Type: 0 official, 1 green. A nonzero
        // status rules that runtime out below.
        int nOfficial = business::GetWebView2TypeFailed(0);
        int nGreen = business::GetWebView2TypeFailed(1);
        Trace(1, function,
              logwriter::Format(u"[{}]officialFailedStatus[{}], greenFailedStatus[{}]", function, nOfficial,
                                nGreen));
        std::u16string strGreenVer;
        // Forcing the green runtime skips this branch even if the official one is installed and
        // has no failure recorded.
        if (!business::IsForceUseGreenWebView2() && nOfficial == 0 &&
            business::IsInstalledOfficialWebView2(0, 0)) {
            m_emWebview2Type = 0;
            m_strWebview2Ver = business::GetOfficialWebView2InstalledVer();
            m_strWebview2Path = base::GetOfficialWebview2PathFromReg();
            // The assignment sits last in the condition, so the version is asked for only when a
            // green runtime is installed. An empty version counts as not usable, since the path is
            // looked up by it.
            bResult = TRUE;
        } else if (nGreen == 0 && business::IsInstalledGreenWebView2() &&
                   !(strGreenVer = business::GetGreenWebView2InstalledVer()).empty()) {
            m_emWebview2Type = 1;
            m_strWebview2Ver = strGreenVer;
            m_strWebview2Path = business::GetGreenWebView2InstalledExecPath(strGreenVer);
            bResult = TRUE;
        } else {
            Trace(1, function, logwriter::Format(u"[{}]all webview2 failed.", function));
        }
    }
    // A configured folder replaces only the path; type and version still describe the runtime
    // chosen above. It applies even when the search failed, though the result stays FALSE.
    std::u16string strOverride = GetConfigString(u"WebView2", u"BrowserPath", u"", 0);
    if (!strOverride.empty())
        m_strWebview2Path = strOverride;
    _SetWebview2BrowserExecPath();
    return bResult;
}

void CWebkitBrowser3::_SetWebview2BrowserExecPath()
{
    Trace(1, u"CWebkitBrowser3::_SetWebview2BrowserExecPath",
          logwriter::Format(u"[CWebkitBrowser3::_SetWebview2BrowserExecPath]current webview2 type[{}], "
                            u"ver[{}], path[{}], disable sanbox[{}]",
                            m_emWebview2Type, m_strWebview2Ver, m_strWebview2Path,
                            business::IsDisableSanboxWebView2() ? 1 : 0));
    // With an empty path or a missing folder the setter is not called, and the toolkit keeps the
    // setting it had.
    if (!m_strWebview2Path.empty() && base::IsDirectoryExist(m_strWebview2Path))
        Util::KP::SetWebkit3BrowserExecutableFolder(m_strWebview2Path.c_str());
}

// Returns the proxy address for the control, or an empty string for none. An address already
// recorded in the process is reused; otherwise a port is picked, the server started and the
// address built. The outcome is written back for the next instance.
std::u16string CWebkitBrowser3::_LoadSocks5PacProxy(bool bPac)
{
    const char16_t* function = u"CWebkitBrowser3::LoadSocks5PacProxy";
    Trace(1, function, logwriter::Format(u"[{}]enter", function));
    std::u16string strAddress;
    int nPort = 0;
    if (business::GetWebView2PacAddrFlag(strAddress, nPort)) {
        // Asks for the server again on the recorded port, in case it is no longer running; the
        // result does not change the address. Both values are tested because a failed start can
        // record an empty address beside a nonzero port.
        if (!strAddress.empty() && nPort != 0)
            _CreateSocsk5ProxyServerProcess(nPort);
    } else {
        strAddress.clear();
        // Only the fixed port is honoured from the configuration. Any other value, including the
        // default 0, leads to a random port.
        LONG lConfigured = GetConfigInt(u"Socks5Server", u"Port", 0, 0);
        nPort = lConfigured == webview2::kFixedSocks5Port ? webview2::kFixedSocks5Port
                                                          : business::GetSocks5ProxyServerRandomPort();
        // No port or no server leaves the address empty, so the control is not pointed at a proxy
        // that was never requested.
        if (nPort != 0 && _CreateSocsk5ProxyServerProcess(nPort))
            strAddress =
                bPac ? webview2::GenerateWebview2PacAddr(nPort)
                     : webview2::GenerateWebview2ProxyAddr(nPort, nPort == webview2::kFixedSocks5Port);
        if (!strAddress.empty())
            Trace(1, function,
                  logwriter::Format(
                      u"[{}]{}", function,
                      logwriter::Format(bPac ? u"PAC cmd[{}]" : u"SOCKS5 proxy server cmd[{}]", strAddress)));
    }
    business::SetWebView2PacAddrFlag(strAddress, nPort);
    return strAddress;
}

// Returns 1 once the start has been requested, which does not prove that the server is running.
// Returns 0 for port 0 or when the daemon window is not one of this process.
BOOL CWebkitBrowser3::_CreateSocsk5ProxyServerProcess(int nPort)
{
    const char16_t* function = u"CWebkitBrowser3::_CreateSocsk5ProxyServerProcess";
    if (nPort == 0)
        return 0;
    Trace(1, function, logwriter::Format(u"[{}]enter", function));
    HWND hDaemon = base::GetNuvaroDaemonWnd();
    if (!IsOwnProcessWindow(hDaemon)) {
        Trace(3, function, logwriter::Format(u"[{}]BUG！！！", function));
        return 0;
    }
    business::CheckStartSocks5ProxyServerProcess(
        hDaemon, nPort, business::Socks5ServerConfig::GetSocks5ProxyServerRestartTime());
    return 1;
}

// Passes the preload mode to the control, where 1 means disabled. The feature switch overrides the
// owner's choice: a stored mode of 0 becomes 1 when the ability is off. Other modes need a daemon
// window of this process; without one the mode falls back to 1 with a null window.
void CWebkitBrowser3::_CheckEnablePreloadWebView2Cache()
{
    const char16_t* function = u"CWebkitBrowser3::_CheckEnablePreloadWebView2Cache";
    LONG nMode = business::IsEnablePreloadWebView2CacheAbility() ? m_nPreloadCacheMode : 1;
    Trace(1, function, logwriter::Format(u"[{}]enter, bDisable[{}]", function, nMode));
    HWND hDaemon = nullptr;
    if (nMode != 1) {
        hDaemon = base::GetNuvaroDaemonWnd();
        if (!IsOwnProcessWindow(hDaemon)) {
            Trace(3, function, logwriter::Format(u"[{}]BUG！！！", function));
            hDaemon = nullptr;
            nMode = 1;
        }
    }
    if (m_pWebview)
        m_pWebview->SetPreloadCache(hDaemon, nMode);
}

// Takes the control down and resets the state of the current view. It also runs without a control,
// since the steps that need one are guarded. Timers go first, so that none fires on a
// half-dismantled object.
void CWebkitBrowser3::Destroy()
{
    NRTimer::EraseTimerCallback(m_spTimerCallback, 0);
    // The second test catches an overlay created earlier whose loading option has since been
    // turned off.
    if (m_bShowLoading || m_overlay.IsCreated())
        m_overlay.Destroy();
    ShowWebView(0);
    // Done before the control is destroyed, so that events raised by its teardown do not reach the
    // handlers.
    m_eventListener.UnlistenAll();
    // The view is destroyed before its pointer goes; host objects are left empty for a later Create.
    if (m_pWebview) {
        m_pWebview->SetJSHost(nullptr);
        m_pWebview->Destroy();
        m_pWebview.Release();
    }
    m_spJSHostSink->ClearRawMethod();
    m_pendingInfo.clear();
    // Clearing the flag lets the next CreateWebkit register the observer again.
    if (m_hostObjects.spObserverCenter) {
        m_hostObjects.spObserverCenter->RemoveObserver(CComBSTR(u"*"), &m_observer);
        m_bObserverAdded = false;
    }
    m_hostObjects.spUserData.Release();
    m_hostObjects.spHostWebApi.Release();
    // Start times of the old view must not be measured against loads of a later one.
    m_tmChildFrameBeginLoadTime.clear();
    m_tmBeginLoadTime = 0;
    // Comes after the overlay teardown and ShowWebView, which still work with the frame.
    CRVKPFrame::Detach();
    m_bCreated = FALSE;
}

// Owner calls

void CWebkitBrowser3::SetLoadingOption(BOOL bShowLoading, DWORD dwArgb, BOOL bShowErrorPage)
{
    // Stored first, so a call made before creation is not lost. CreateWebkit and OpenUrl call this
    // again with the stored values, the latter to restore the loading state for each new page.
    m_bShowLoading = bShowLoading;
    m_dwLoadingColor = dwArgb;
    m_bShowErrorPage = bShowErrorPage;
    if (m_pWebview)
        m_pWebview->SetLoadingState(bShowLoading);
    if (m_pFrame)
        CRVKPFrame::SetBackgroundColor(dwArgb);
}

void CWebkitBrowser3::SetBackgroundColor(DWORD dwArgb)
{
    m_dwBackgroundColor = dwArgb;
    if (m_pWebview)
        m_pWebview->SetBackgroundColor(dwArgb);
}

void CWebkitBrowser3::SetOwnerWnd(HWND hWnd)
{
    // A null or dead handle is ignored and the previous owner window stays, so this call cannot
    // clear it.
    if (!IsWindow(hWnd))
        return;
    m_hOwnerWnd = hWnd;
    if (m_pWebview)
        m_pWebview->SetOwnerWnd(hWnd);
}

void CWebkitBrowser3::SetFocusFollow(BOOL bFollow, BOOL bIgnoreForeground)
{
    // Only stores the flags. The follow flag is read when the view's visibility changes, so
    // switching it does not start or stop a running timer; the foreground flag is read on each
    // timer tick.
    m_bFocusFollow = bFollow;
    m_bFocusIgnoreForeground = bIgnoreForeground;
}

void CWebkitBrowser3::SetErrorPageStyle(int nStyle)
{
    // A number without a style changes nothing. Background and loading text colour are optional
    // parts of a style, while the error colour and image are applied for each known one.
    auto style = webview2::ErrorPageStyleOf(nStyle);
    if (!style)
        return;
    if (style->background)
        SetBackgroundColor(*style->background);
    if (style->loadingTextColor)
        m_overlay.SetLoadingTextColor(*style->loadingTextColor);
    m_overlay.SetErrorTextColor(style->errorTextColor);
    m_overlay.SetErrorImage(style->pszErrorImage);
}

// Applies one show command to both the control and its frame; Destroy passes 0, which is SW_HIDE.
// The result is 1 even without a control.
int CWebkitBrowser3::ShowWebView(int nCmdShow)
{
    if (m_pWebview)
        m_pWebview->ShowWindow(nCmdShow);
    CRVKPFrame::Show(nCmdShow);
    return 1;
}

void CWebkitBrowser3::Refresh()
{
    const char16_t* function = u"CWebkitBrowser3::Refresh";
    Trace(1, function, logwriter::Format(u"[{}]enter", function));
    if (!m_pWebview) {
        Trace(1, function, logwriter::Format(u"[{}]Refresh failed", function));
        return;
    }
    // The flag describes the document about to be replaced, so it is dropped before the reload
    // starts.
    m_bPageReady = FALSE;
    m_pWebview->Reload();
    Trace(1, function,
          logwriter::Format(u"[{}]type=[{}], english=[{}], m_bsLastUrl=[{}]", function, m_emEmbedType,
                            m_strEnglish, GetLastUrl()));
}

void CWebkitBrowser3::Backward()
{
    const char16_t* function = u"CWebkitBrowser3::Backward";
    Trace(1, function, logwriter::Format(u"[{}]enter", function));
    if (m_pWebview)
        m_pWebview->GoBack();
    else
        Trace(1, function, logwriter::Format(u"[{}]Backward failed", function));
}

void CWebkitBrowser3::Forward()
{
    const char16_t* function = u"CWebkitBrowser3::Forward";
    Trace(1, function, logwriter::Format(u"[{}]enter", function));
    if (m_pWebview)
        m_pWebview->GoForward();
    else
        Trace(1, function, logwriter::Format(u"[{}]Forward failed", function));
}

void CWebkitBrowser3::OpenBlankPage()
{
    // The one address without an HTTP scheme that OpenUrl accepts.
    CComBSTR bstrBlank(u"about:blank");
    OpenUrl(bstrBlank);
}

// Checks the address, decides whether the page may use the bridge, records the URL and starts the
// load. An empty string is ignored. Without a control the URL is still recorded, but nothing is
// loaded.
void CWebkitBrowser3::OpenUrl(BSTR bstrUrl)
{
    const char16_t* function = u"CWebkitBrowser3::OpenUrl";
    if (SysStringLen(bstrUrl) == 0)
        return;
    std::u16string strUrl(BstrView(bstrUrl));
    Trace(1, function, logwriter::Format(u"[{}]strUrl=[{}]", function, strUrl));
    m_bPageReady = FALSE;
    // A refused address leaves the last URL, its origin and the bridge decision as they were.
    if (!business::IsUrlIsAboutBlank(strUrl.c_str()) && !business::IsHttpProtocol(strUrl.c_str())) {
        Trace(1, function, logwriter::Format(u"[{}]strUrl={}, 非http地址", function, strUrl));
        return;
    }
    // Decided anew for each address, so permission does not carry over from the page before. An
    // address that is not on the list still opens, only with the bridge flag off.
    if (m_bTrusted) {
        m_bBridgeAllowed = TRUE;
    } else if (business::CheckURLIsInWhiteList(strUrl.c_str())) {
        m_bBridgeAllowed = TRUE;
    } else {
        m_bBridgeAllowed = FALSE;
        Trace(1, function, logwriter::Format(u"[{}]url={} not in CheckURLIsInWhiteList", function, strUrl));
    }
    // Recorded before put_url, so that handlers running during the navigation already see the new
    // address.
    m_bsLastUrl = strUrl;
    m_strOpenedOrigin = core::UrlOrigin(strUrl);
    SetLoadingOption(m_bShowLoading, m_dwLoadingColor, m_bShowErrorPage);
    if (!m_pWebview) {
        Trace(1, function, logwriter::Format(u"[{}]open url failed[{}]", function, strUrl));
        return;
    }
    HRESULT hr = m_pWebview->put_url(m_bsLastUrl);
    if (FAILED(hr))
        Trace(3, function,
              logwriter::Format(u"[{}]open url, put_url failed[{}]", function, static_cast<LONG>(hr)));
}

void CWebkitBrowser3::OnNotifyLoginStatusCookieChanged(BOOL bOnlyUpdateLoginToken)
{
    Trace(1, u"CWebkitBrowser3::OnNotifyLoginStatusCookieChanged",
          logwriter::Format(
              u"[CWebkitBrowser3::OnNotifyLoginStatusCookieChanged]enter onlyUpdateLoginToken[{}]",
              bOnlyUpdateLoginToken));
    // The owner is asked first and can stop the reload by setting nHandled. Otherwise the page
    // reloads only if a URL has been opened and more than the login token changed.
    int nHandled = 0;
    if (m_pCallBack)
        m_pCallBack->OnLoginStatusCookieChanged(bOnlyUpdateLoginToken, &nHandled);
    if (!nHandled && SysStringLen(m_bsLastUrl.m_str) && !bOnlyUpdateLoginToken)
        Refresh();
}

void CWebkitBrowser3::CallPageFunction(const std::u16string& strName, const std::vector<std::u16string>& args)
{
    // Name and arguments are captured by value because the lambda may run after the caller has
    // returned. The captured this relies on the weak token, which the destructor revokes.
    nu_async::SwitchToUIThread(m_self.GetWeakToken(), [this, strName, args]() {
        // Destroy may have run while the call was waiting.
        if (!m_pWebview)
            return;
        // These own the strings, while raw only borrows their pointers; they have to live until
        // CallJSFunction returns.
        std::vector<CComBSTR> bstrArgs(args.begin(), args.end());
        std::vector<BSTR> raw;
        for (auto& b : bstrArgs)
            raw.push_back(b.m_str);
        m_pWebview->CallJSFunction(CComBSTR(strName), static_cast<LONG>(raw.size()),
                                   raw.empty() ? nullptr : raw.data(), nullptr);
    });
}

// Forwards each named notice to the page, then acts on a few itself: window and tab changes
// schedule a visibility report, and a cookie update may reload the page. A notice without a name
// is dropped.
HRESULT CWebkitBrowser3::Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL bFlag)
{
    if (SysStringLen(bstrName) == 0)
        return S_OK;
    std::u16string strName(BstrView(bstrName)), strValue(BstrView(bstrValue));
    // VARIANT_TRUE is -1, so a plain 1 would be sent as "0".
    CallPageFunction(u"Nuvaro_OnObserve", {strName, strValue, bFlag == VARIANT_TRUE ? u"1" : u"0"});
    static const char16_t* const kShowNotices[] = {u"OnCataloxTabSwitch", u"OnWindowShow", u"OnWindowHide",
                                                   u"OnWindowMinimized", u"OnWindowRestored"};
    for (const char16_t* notice : kShowNotices)
        if (strName == notice) {
            // Restarting the timer merges a burst of notices into one report. A hide at 0 ms
            // followed by a show at 300 ms gives a single report at about 1000 ms.
            NRTimer::EraseTimerCallback(m_spTimerCallback, kWebkit3VisibilityTimer);
            NRTimer::SetTimeout(kVisibilityDelayMs, m_spTimerCallback, kWebkit3VisibilityTimer);
            break;
        }
    // The value "1" means that only the login token changed, which does not reload the page.
    if (strName == u"OnWebkit3CookieUpdate")
        OnNotifyLoginStatusCookieChanged(strValue == u"1" ? 1 : 0);
    return S_OK;
}

// Visibility and focus

HRESULT CWebkitBrowser3::OnTimer(UINT nTimerId)
{
    // Visibility is read now rather than when the notice came, so the page hears the state the
    // window settled in.
    if (nTimerId == kWebkit3VisibilityTimer)
        _NotifyPageVisibility(_IsWebviewVisible());
    else if (nTimerId == kWebkit3FocusTimer)
        _FollowFocus();
    return S_OK;
}

bool CWebkitBrowser3::_IsWebviewVisible()
{
    if (!m_pWebview || !CRVKPFrame::IsVisible())
        return false;
    HWND hHost = nullptr;
    m_pWebview->GetHostHwnd(&hHost);
    // A minimised window still counts as visible for IsWindowVisible, hence the extra IsIconic
    // test.
    return hHost && IsWindow(hHost) && IsWindowVisible(hHost) && !IsIconic(hHost);
}

void CWebkitBrowser3::_NotifyPageVisibility(bool bVisible)
{
    // Uses the same page function as host notices: the event name, a JSON text with the last URL,
    // and a fixed "0" flag.
    WebResultBag bag;
    bag.mapWString["url"] = GetLastUrl();
    CComBSTR bstrJson;
    // Attach takes over the returned string, so it is freed once; assigning it would make a copy
    // and leak the original.
    bstrJson.Attach(WebResultBagToBstr(bag));
    CallPageFunction(u"Nuvaro_OnObserve", {bVisible ? u"onPageShow" : u"onPageHide",
                                           std::u16string(BstrView(bstrJson.m_str)), u"0"});
}

void CWebkitBrowser3::_OnWebview2VisualChange(bool bVisible)
{
    Trace(1, u"CWebkitBrowser3::_OnWebview2VisualChange", u"[CWebkitBrowser3::_OnWebview2VisualChange]enter");
    // Erased in either case: hiding stops the polling, and a repeated show does not leave two
    // intervals running.
    NRTimer::EraseTimerCallback(m_spTimerCallback, kWebkit3FocusTimer);
    if (bVisible && m_bFocusFollow && IsWin7Or8())
        NRTimer::SetInterval(kFocusIntervalMs, m_spTimerCallback, kWebkit3FocusTimer);
}

// Moves keyboard focus after the cursor on each tick: over the frame to the browser's window,
// elsewhere over the host window to the host. Outside both, focus is left alone. Nothing happens
// while the host is not in the foreground, unless the owner chose to ignore that.
void CWebkitBrowser3::_FollowFocus()
{
    if (!IsWin7Or8() || !_IsWebviewVisible() || !m_pFrame)
        return;
    HWND hHost = nullptr;
    m_pFrame->GetHostHwnd(&hHost);
    if (!hHost || !IsWindow(hHost) || !IsWindowVisible(hHost))
        return;
    if (GetForegroundWindow() != hHost && !m_bFocusIgnoreForeground)
        return;
    POINT pt{};
    GetCursorPos(&pt);
    RECT rcFrame{};
    m_pFrame->GetScreenRect(&rcFrame);
    if (PtInRect(&rcFrame, pt)) {
        HWND hBrowser = _FindBrowserWindow();
        // Comparing with the current focus avoids setting it again every 200 ms.
        if (hBrowser && IsWindow(hBrowser) && GetFocus() != hBrowser)
            SetFocus(hBrowser);
        // Returns even if no browser window was found; otherwise the host test below could take
        // the focus while the cursor is over the page.
        return;
    }
    RECT rcHost{};
    GetWindowRect(hHost, &rcHost);
    if (PtInRect(&rcHost, pt) && GetFocus() != hHost)
        SetFocus(hHost);
}

// Finds the browser process's outer window below the host: the first one owned by that process
// which itself contains another of its windows. If the host holds A and A holds B, both of that
// process, A is returned, while B alone would be passed over. Null when there is no such window or
// no process id yet.
HWND CWebkitBrowser3::_FindBrowserWindow()
{
    if (!IsWin7Or8() || !m_pWebview || !m_pFrame)
        return nullptr;
    DWORD dwPid = 0;
    m_pWebview->GetBrowserProcessId(&dwPid);
    if (dwPid == 0)
        return nullptr;
    HWND hHost = nullptr;
    m_pFrame->GetHostHwnd(&hHost);
    if (!hHost)
        return nullptr;
    // Carries the process id in and the matches out through LPARAM, because a lambda used as a
    // Win32 callback cannot capture.
    struct Search
    {
        DWORD dwPid;
        std::vector<HWND> found;
    } search{dwPid, {}};
    EnumChildWindows(
        hHost,
        [](HWND h, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            DWORD owner = 0;
            GetWindowThreadProcessId(h, &owner);
            if (owner == s->dwPid)
                s->found.push_back(h);
            // TRUE keeps the enumeration going, so all matching descendants are collected.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    for (HWND h : search.found) {
        Search inner{dwPid, {}};
        EnumChildWindows(
            h,
            [](HWND c, LPARAM l) -> BOOL {
                auto* s = reinterpret_cast<Search*>(l);
                DWORD owner = 0;
                GetWindowThreadProcessId(c, &owner);
                if (owner == s->dwPid)
                    s->found.push_back(c);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&inner));
        // Checked again because the window belongs to another process and may have closed since it
        // was listed.
        if (!inner.found.empty())
            return IsWindow(h) ? h : nullptr;
    }
    return nullptr;
}

// Overlay

void CWebkitBrowser3::_CreateLoadingPage()
{
    // Create is tested last, so it runs only when an overlay is wanted and absent, and the buttons
    // are hooked only after it succeeds.
    if (m_bShowLoading && m_pFrame && !m_overlay.IsCreated() && m_overlay.Create(m_pFrame)) {
        m_eventListener.Listen(m_overlay.RetryButton(), webkit3_event::kButtonClick,
                               &CWebkitBrowser3::OnKPEvent_OnErrorRetryBtn);
        m_eventListener.Listen(m_overlay.RepairButton(), webkit3_event::kButtonClick,
                               &CWebkitBrowser3::OnKPEvent_OnNetRepairBtn);
    }
}

void CWebkitBrowser3::_ShowLoading(bool bShow)
{
    // With the loading option off the overlay may not exist, so this and the two methods below do
    // nothing then.
    if (m_bShowLoading)
        m_overlay.ShowLoading(bShow);
}

void CWebkitBrowser3::_ShowErrorPage(bool bShow, bool bWithRepair)
{
    if (m_bShowLoading)
        m_overlay.ShowErrorPage(bShow, bWithRepair);
}

void CWebkitBrowser3::_SetErrorText(const std::u16string& strText)
{
    if (m_bShowLoading)
        m_overlay.SetErrorText(strText);
}

std::u16string CWebkitBrowser3::GetContainerName()
{
    return webview::ContainerNameOf(m_pFrame);
}
