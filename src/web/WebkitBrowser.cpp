/*
 * Runs one embedded browser control inside a KP frame and connects it with its owner and the page
 * methods. CreateWebkit builds the control from the process-wide user agent and cache path,
 * subscribes to its events and exposes the method names; OpenUrl then checks an address, decides
 * whether its page may call in, and navigates. Page calls enter through OnJSInvoke, while host
 * notices travel the other way through Observe and _CallObserve. One timer callback serves both
 * the delayed show notice and the second pass of full screen. Destroy takes the pieces apart in a
 * fixed order, and the destructor first cuts the ways back into the object.
 */
#include "web/WebkitBrowser.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWeb.h"
#include "HostShell/HostCommand.h"
#include "HostShell/HostShell.h"
#include "com/Variant.h"
#include "core/TimeTicks.h"
#include "core/UrlOrigin.h"
#include "hostapi/LogManager.h"
#include "log/LogWriter.h"
#include "module/HostNoticeLink.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "module/WebResultBag.h"
#include "toolkit/UtilKP.h"
#include "web/UIWebkitFullscreenDlg.h"
#include "web/WebPageMethods.h"
#include "web/WebPageTrust.h"
#include "web/WebViewHelpers.h"
#include "web/WebkitStatRecord.h"
#include "win/WindowManager.h"
#include "win/WindowSwitch.h"

#include <algorithm>

namespace {

constexpr TraceFile Trace{u"src\\web\\WebkitBrowser.cpp", u"NuvaroMainModule.dll"};
constexpr DWORD kInprocServer = 1;
// Both timer ids arrive at the same OnTimer, which tells them apart by number, so they must stay
// different.
constexpr UINT kPageShowTimer = 264;
constexpr UINT kFullscreenTimer = 263;
constexpr UINT kPageShowDelayMs = 700;
constexpr UINT kFullscreenDelayMs = 400;
constexpr UINT kFrameSizeMessage = 1101;

using webview::BagInt;
using webview::BagText;

// Uses the same class context as the 1 that the constructor passes to the base for the view's kept
// host objects.
template <class I> I* CreateHostObject(CComPtr<I>& spHeld, LPCWSTR pszLib, const CLSID& clsid)
{
    return webview::HeldHostObject(spHeld, pszLib, clsid, kInprocServer);
}

// This text and the cache path below belong to the process, not to one view: the first browser
// that needs them builds them, and later ones reuse the result.
std::u16string& UserAgentText()
{
    static std::u16string text;
    return text;
}

std::u16string& CachePathText()
{
    static std::u16string text;
    return text;
}

bool g_bUserAgentBuilt = false;

} // namespace

// IWebPaintCallback

STDMETHODIMP CWebkitBrowser::CPaintCallback::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IidOf<IUnknown>() || riid == IidOf<IWebPaintCallback>()) {
        *ppv = static_cast<IWebPaintCallback*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// Either pointer may be gone: the destructor clears m_pOwner and Destroy clears the owner's
// callback. A paint that comes after that is dropped and still reported as handled.
HRESULT CWebkitBrowser::CPaintCallback::OnPaint(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d)
{
    if (m_pOwner && m_pOwner->m_pCallBack)
        m_pOwner->m_pCallBack->OnPaint(a, b, c, d);
    return S_OK;
}

// Construction and teardown

CWebkitBrowser::CWebkitBrowser(IWebkitCallBack* pCallBack)
    : CWebViewContextBase(1), m_spTimerCallback(this), m_pCallBack(pCallBack), m_webEvents(this),
      m_spJSHostSink(this), m_spFrameMessageListener(this), m_menuEvents(this), m_observer(this),
      m_paintCallback(this)
{
    // The lambda holds a bare this, so the destructor has to replace it with nullptr before the
    // object goes.
    m_spFrameMessageListener->SetOnMessageRawMethod([this](IKPElement* pSender, tagBaseArg* pArg,
                                                           BOOL* pbHandled, LRESULT* plResult,
                                                           BOOL* pbContinue, void* pReserved) {
        return _OnFrameMessage(pSender, pArg, pbHandled, plResult, pbContinue, pReserved);
    });
    m_spTimerCallback->Bind(&CWebkitBrowser::OnTimer);
}

// Cuts the routes by which a timer, message, notice, paint or page call could enter the object,
// and destroys the control last, if one is still there. Information pairs still waiting for their
// message are not written once the message window is gone. Destroy repeats the timer and observer
// steps because it can also be called on its own.
CWebkitBrowser::~CWebkitBrowser()
{
    NRTimer::EraseTimerCallback(m_spTimerCallback, 0);
    m_spTimerCallback->ClearRawMethod();
    m_messageWindow.DestroyWindow();
    if (IHostObserverCenter* pCenter = m_hostObjects.ObserverCenter())
        pCenter->RemoveObserver(CComBSTR(u"*"), &m_observer);
    m_observer.m_pOwner = nullptr;
    m_paintCallback.m_pOwner = nullptr;
    m_spJSHostSink->ClearRawMethod();
    m_spFrameMessageListener->SetOnMessageRawMethod(nullptr);
    if (m_pWebControl)
        Destroy();
}

// Null is ignored, so a caller can replace the callback but not remove it; Destroy is what clears
// it, and a view created again afterwards needs a new one.
void CWebkitBrowser::SetCallBack(IWebkitCallBack* pCallBack)
{
    if (pCallBack)
        m_pCallBack = pCallBack;
}

std::u16string CWebkitBrowser::_EmbedLine(const char16_t* function)
{
    return logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d", function, m_emEmbedType);
}

const std::u16string& CWebkitBrowser::UserAgent()
{
    // Built until the text is non-empty, then kept for the process. Version 9000, protocol 12 and
    // a configured "X" give " Nuvaro/9000/12 X"; the leading space separates the text from
    // whatever precedes it.
    if (!g_bUserAgentBuilt && UserAgentText().empty()) {
        CComPtr<IHostWebApi> spApi;
        CreateHostObject(spApi, HostNotice::kHostApiLib, hostapi::CLSID_HostWebApi());
        if (spApi) {
            LONG lVersion = 0, lProtocol = 0;
            spApi->GetVersion(&lVersion);
            spApi->GetProtocalVersion(&lProtocol);
            // Both numbers must be non-zero, otherwise the product part is left out and the
            // configured text may stand alone.
            if (lVersion && lProtocol)
                UserAgentText() = logwriter::FormatPrintf(u" Nuvaro/%d/%d", lVersion, lProtocol);
        }
        std::u16string strExtra = GetConfigString(u"UserAgent", u"CommonUserAgent56", u"", 0);
        if (!strExtra.empty())
            UserAgentText() += u" " + strExtra;
        // Stays false while nothing could be gathered, so a later call tries the host object and
        // the configuration again.
        g_bUserAgentBuilt = !UserAgentText().empty();
    }
    return UserAgentText();
}

const std::u16string& CWebkitBrowser::CachePath()
{
    // The folder name is appended without a separator, which relies on the app data path ending in
    // one.
    if (CachePathText().empty())
        CachePathText() = business::GetAppDataPath() + u"webkit_cache\\";
    return CachePathText();
}

void CWebkitBrowser::ResetProcessTextsForTests()
{
    // Text and flag go together, since UserAgent rebuilds only when the flag is false and the text
    // is empty.
    UserAgentText().clear();
    CachePathText().clear();
    g_bUserAgentBuilt = false;
}

// Needs the frame to exist and returns false without it or when the control cannot be made. The
// frame listener is added before the control, so after such a failure it is still attached, and
// Destroy removes it by way of m_bFrameListenerAdded.
bool CWebkitBrowser::CreateWebkit()
{
    const char16_t* function = u"CWebkitBrowser::CreateWebkit";
    if (!m_pFrame)
        return false;
    Trace(1, function, _EmbedLine(function));
    if (CComQIPtr<IKPMessageSupporter> spSupporter{static_cast<IUnknown*>(m_pFrame.p)}) {
        spSupporter->AddMessageListener(m_spFrameMessageListener);
        m_bFrameListenerAdded = true;
    }
    const std::u16string& strUserAgent = UserAgent();
    const std::u16string& strCachePath = CachePath();
    CComPtr<IKPWebControl> spControl;
    if (FAILED(Util::KP::CreateObject(kp::kind::WebControl(), kp::kind::WebControl(),
                                      reinterpret_cast<void**>(&spControl.p))) ||
        !spControl) {
        Trace(3, function, u"[error]CWebkitBrowser::CreateWebkit: CreateObject faild");
        return false;
    }
    m_pWebControl = spControl;
    // The settings are nested: the inner bag holds user agent, cache path and the two drawing
    // flags, and the outer one carries it under "properties". They are handed over together with
    // the parent, so they have to be complete before SetParent.
    CComPtr<INRData> spInner = core::NewNRData(), spOuter = core::NewNRData();
    if (!strUserAgent.empty())
        spInner->PutStringW(u"UA", strUserAgent.c_str());
    if (!strCachePath.empty())
        spInner->PutStringW(u"cachePath", strCachePath.c_str());
    spInner->PutIntW(u"windowless", m_bWindowless);
    spInner->PutIntW(u"blendnone", m_bBlendNone);
    spOuter->PutDataW(u"properties", spInner);
    m_pWebControl->SetParent(m_pFrame, spOuter);
    m_pWebControl->SetOption94(1);
    m_pWebControl->SetOption143(1);
    m_pWebControl->SetOption313(1);
    m_pWebControl->DisableContextMenu(0);
    m_pWebControl->SetJSHost(m_spJSHostSink);

    m_webEvents.Listen(m_pWebControl, webkit_event::kBeforeNavigate,
                       &CWebkitBrowser::OnKPEvent_OnBeforeNavigate);
    m_webEvents.Listen(m_pWebControl, webkit_event::kNavigateComplete,
                       &CWebkitBrowser::OnKPEvent_OnNavigateComplete);
    m_webEvents.Listen(m_pWebControl, webkit_event::kNavigateError,
                       &CWebkitBrowser::OnKPEvent_OnNavigateError);
    m_webEvents.Listen(m_pWebControl, webkit_event::kDocumentComplete,
                       &CWebkitBrowser::OnKPEvent_OnDocumentComplete);
    m_webEvents.Listen(m_pWebControl, webkit_event::kNewWindow, &CWebkitBrowser::OnKPEvent_OnNewWindow);
    m_webEvents.Listen(m_pWebControl, webkit_event::kCrash, &CWebkitBrowser::OnKPEvent_OnCrash);
    m_webEvents.Listen(m_pWebControl, webkit_event::kPluginDownloadComplete,
                       &CWebkitBrowser::OnKPEvent_OnPluginDownloadComplete);
    m_webEvents.Listen(m_pWebControl, webkit_event::kContextMenu, &CWebkitBrowser::OnKPEvent_OnContextMenu);
    m_webEvents.Listen(m_pWebControl, webkit_event::kFullscreenChange,
                       &CWebkitBrowser::OnKPEvent_OnFullscreenChange);
    m_webEvents.Listen(m_pWebControl, webkit_event::kEscKeyDown, &CWebkitBrowser::OnKPEvent_OnEscKeyDown);
    m_webEvents.Listen(m_pWebControl, webkit_event::kCertificateError,
                       &CWebkitBrowser::OnKPEvent_OnCertificateError);
    m_spJSHostSink->Bind(&CWebkitBrowser::OnJSInvoke);

    const auto& names = webpage::ExposedMethodNames();
    std::vector<CComBSTR> bstrNames(names.begin(), names.end());
    // Borrows the string pointers owned by bstrNames, which must therefore stay alive and
    // unchanged until the registration call returns.
    std::vector<BSTR> raw;
    for (auto& b : bstrNames)
        raw.push_back(b.m_str);
    m_pWebControl->RegisterMethodNames(raw.data(), static_cast<LONG>(raw.size()), 1);

    m_pWebControl->SetLoadingImage(CComBSTR(u"platformres:Common\\loading.gif"));
    m_pWebControl->SetLoadingText(CComBSTR(u"正在加载，请稍候..."));
    m_pWebControl->SetErrorText(CComBSTR(u"很抱歉，加载失败了"));
    m_pWebControl->SetRetryButtonStyle(CComBSTR(u"WebkitBrowserButtonRetry"));
    // Comes after the control is stored, because both the preload and the setting of the image do
    // nothing without one.
    SetErrorImage(u"platformres:Common\\no_result.svg");
    return true;
}

void CWebkitBrowser::RegisterMethodNames(LPCWSTR* ppszNames, LONG nCount)
{
    if (!m_pWebControl || !ppszNames || nCount <= 0)
        return;
    std::vector<CComBSTR> bstrNames;
    std::vector<BSTR> raw;
    // A null name becomes an empty string instead of being skipped, so the array keeps nCount
    // entries. The raw pointers are collected in a second loop because growing the vector may move
    // or copy its strings.
    for (LONG i = 0; i < nCount; ++i)
        bstrNames.emplace_back(ppszNames[i] ? ppszNames[i] : u"");
    for (auto& b : bstrNames)
        raw.push_back(b.m_str);
    m_pWebControl->RegisterMethodNames(raw.data(), nCount, 0);
}

// Can run more than once, as each step tests its pointer or flag or is harmless when repeated.
// Listeners and observers are removed while the frame and control they hang on still exist, and
// the frame itself is let go last. The callback is cleared too, so the owner hears nothing more
// from this view.
void CWebkitBrowser::Destroy()
{
    const char16_t* function = u"CWebkitBrowser::Destroy";
    Trace(1, function, _EmbedLine(function));
    _DestroyFullscreenWindow();
    if (m_bFrameListenerAdded && m_pFrame) {
        if (CComQIPtr<IKPMessageSupporter> spSupporter{static_cast<IUnknown*>(m_pFrame.p)})
            spSupporter->RemoveMessageListener(m_spFrameMessageListener);
        m_bFrameListenerAdded = false;
    }
    NRTimer::EraseTimerCallback(m_spTimerCallback, 0);
    if (IHostObserverCenter* pCenter = m_hostObjects.ObserverCenter())
        pCenter->RemoveObserver(CComBSTR(u"*"), &m_observer);
    m_webEvents.UnlistenAll();
    m_menuEvents.UnlistenAll();
    // Each part is dismissed or destroyed before its pointer goes, and left empty so Destroy can run again.
    if (m_spMenu) {
        m_spMenu->Dismiss();
        m_spMenu.Release();
    }
    if (m_pWebControl) {
        // The page is cut off from the sink before the control is torn down, so a script call made
        // during teardown finds no host.
        m_pWebControl->SetJSHost(nullptr);
        m_pWebControl->Destroy();
        m_pWebControl.Release();
    }
    if (m_pErrorImageProbe) {
        m_pErrorImageProbe->Destroy();
        m_pErrorImageProbe.Release();
    }
    m_pCallBack = nullptr;
    m_spJSHostSink->ClearRawMethod();
    m_bsLastUrl.Empty();
    m_bNavigateError = 0;
    m_emEmbedType = 0;
    // Host objects go before the frame is let go, and are left empty for a later Create.
    m_hostObjects.spHostWebApi.Release();
    m_hostObjects.spUserData.Release();
    // A frame marked as bound is detached here rather than destroyed with the view.
    if (m_bBound)
        CRVKPFrame::Detach();
    else
        CRVKPFrame::Destroy();
}

// Opening pages

void CWebkitBrowser::OpenUrl(LPCWSTR pszUrl)
{
    const char16_t* function = u"CWebkitBrowser::OpenUrl";
    if (!pszUrl || !*pszUrl)
        return;
    std::u16string strUrl(pszUrl);
    std::u16string strLine =
        logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, strUrl=%s", function, m_emEmbedType, strUrl.c_str());
    Trace(1, function, strLine);
    // Cleared before the address check, so a refused address also leaves the view marked as not
    // ready.
    m_bPageReady = 0;
    // Lets through about:blank and what counts as an http address. Anything else ends here, with
    // the last URL, the opened origin and the bridge setting unchanged.
    if (!business::IsUrlIsAboutBlank(pszUrl) && !business::IsHttpProtocol(pszUrl)) {
        Trace(1, function, logwriter::Format(u"strUrl={}, 非http地址", strUrl));
        return;
    }
    // The bridge is decided anew for each accepted address, and OnJSInvoke obeys the result. A
    // trusted view gets it without a list lookup; any other view needs its address on the white
    // list, so opening an unlisted page after a listed one turns the bridge off again.
    if (m_bTrusted) {
        m_bEnableJSBridge = 1;
    } else if (business::CheckURLIsInWhiteList(pszUrl)) {
        m_bEnableJSBridge = 1;
    } else {
        m_bEnableJSBridge = 0;
        Trace(1, function, logwriter::Format(u"url={} not in CheckURLIsInWhiteList", strUrl));
    }
    // Address and origin are remembered even without a control; navigation, the load count and the
    // report below need one.
    m_bsLastUrl = strUrl;
    m_strOpenedOrigin = core::UrlOrigin(strUrl);
    if (m_pWebControl) {
        m_pWebControl->Navigate(m_bsLastUrl);
        Trace(1, function, strLine);
        _CheckLoadCountException();
        ReportWebkitOpen(strUrl, m_emEmbedType);
    }
}

void CWebkitBrowser::OpenBlankPage()
{
    const char16_t* function = u"CWebkitBrowser::OpenBlankPage";
    Trace(1, function, _EmbedLine(function));
    OpenUrl(u"about:blank");
}

void CWebkitBrowser::Refresh()
{
    const char16_t* function = u"CWebkitBrowser::Refresh";
    if (!m_pWebControl)
        return;
    // Reloads without passing through OpenUrl, so the last URL, the opened origin and the bridge
    // setting stay as they were. The reload still counts toward the load limit and is reported as
    // an open.
    m_bPageReady = 0;
    m_pWebControl->Reload();
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, m_bsLastUrl=%s", function, m_emEmbedType,
                                  GetLastUrl().c_str()));
    _CheckLoadCountException();
    ReportWebkitOpen(GetLastUrl(), m_emEmbedType);
}

void CWebkitBrowser::ReloadIgnoreCache()
{
    const char16_t* function = u"CWebkitBrowser::ReloadIgnoreCache";
    if (!m_pWebControl)
        return;
    m_pWebControl->ReloadIgnoreCache();
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, m_bsLastUrl=%s", function, m_emEmbedType,
                                  GetLastUrl().c_str()));
    _CheckLoadCountException();
    ReportWebkitOpen(GetLastUrl(), m_emEmbedType);
}

// Error page look

void CWebkitBrowser::SetErrorImage(LPCWSTR pszPath)
{
    m_strErrorImage = pszPath ? pszPath : u"";
    // The preload has to come first: it sets the minimum height that _ApplyErrorImage compares
    // with the view's present height.
    _PreloadErrorImage();
    _ApplyErrorImage(GetSize().cy);
}

void CWebkitBrowser::_ApplyErrorImage(LONG nHeight)
{
    if (!m_pWebControl)
        return;
    // A view lower than the minimum gets an empty image path. With the minimum at 50, a height of
    // 49 shows no picture and a height of 50 does.
    m_pWebControl->SetErrorImage(
        CComBSTR(nHeight < m_nErrorImageMinHeight ? std::u16string() : m_strErrorImage));
}

void CWebkitBrowser::_PreloadErrorImage()
{
    if (!m_pWebControl)
        return;
    // The probe is a separate image element under the frame, made once and reused for later
    // images. It is hidden after its image is set, and Destroy removes it.
    if (!m_pErrorImageProbe) {
        if (Util::Core::CreateImageStatic(&m_pErrorImageProbe.p) && m_pErrorImageProbe) {
            m_pErrorImageProbe->SetParent(m_pFrame, nullptr);
            m_pErrorImageProbe->SetAlpha(1);
        }
    }
    if (m_pErrorImageProbe) {
        SIZE size{};
        Util::KP::GetImageSize(m_strErrorImage.c_str(), &size);
        m_pErrorImageProbe->SetImage(CComBSTR(m_strErrorImage));
        m_pErrorImageProbe->SetHidden(1);
    }
    // Set even when no probe could be made. A non-zero value also switches on the handling of size
    // changes in _OnFrameMessage.
    m_nErrorImageMinHeight = 50;
}

// Chooses the error image again whenever the frame changes its height, so a view that shrinks
// below the minimum loses the picture and gets it back when it grows. The handled and continue
// flags are left alone, so other listeners are not affected by this one.
HRESULT CWebkitBrowser::_OnFrameMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL*, LRESULT*, BOOL*, void*)
{
    if (!pArg || pArg->uMsg != kFrameSizeMessage || !m_pWebControl || m_nErrorImageMinHeight == 0)
        return S_OK;
    // The sender and the frame are held through different interface types, so both are reduced to
    // their element before comparing.
    if (kplistener::ElementOf(pSender).p != kplistener::ElementOf(m_pFrame).p)
        return S_OK;
    _ApplyErrorImage(kp::msg::Word(pArg, 2));
    return S_OK;
}

void CWebkitBrowser::SetLoadFailStyle(int nStyle)
{
    // The range check also protects the table below, which is indexed with nStyle - 1.
    if (!m_pWebControl || nStyle < 1 || nStyle > 7)
        return;
    struct Style
    {
        DWORD dwBackground; // 0 unchanged
        bool bLoadingColour;
        const char16_t* pszImage;
    };
    static const Style styles[] = {
        {0xFF2E2E36, true, u"platformres:LeftPanel\\load_fail.png"},
        {0xFF2E2E36, true, u"platformres:LeftPanel\\load_fail_floating.png"},
        {0, true, u"platformres:LeftPanel\\load_fail.png"},
        {0, true, u"platformres:LeftPanel\\load_fail_floating.png"},
        {0, false, u"platformres:LeftPanel\\load_fail_bgwhite.png"},
        {0, false, u"platformres:LeftPanel\\load_fail_bgwhite_floating.png"},
        {0xFF26262B, true, u"platformres:LeftPanel\\load_fail.png"},
    };
    const Style& style = styles[nStyle - 1];
    // A zero leaves the background as it is. Style 3 after style 1 therefore keeps the 0xFF2E2E36
    // background, while styles 5 and 6 also leave the loading text colour alone.
    if (style.dwBackground)
        SetBackgroundColor(style.dwBackground);
    if (style.bLoadingColour)
        m_pWebControl->SetLoadingTextColor(0xFF888888);
    m_pWebControl->SetErrorTextColor(0xFF888888);
    SetErrorImage(style.pszImage);
}

// Showing and visibility

void CWebkitBrowser::Show(int nCmdShow)
{
    if (m_pWebControl) {
        m_pWebControl->ShowWindow(nCmdShow);
        if (!m_bWindowless) {
            HWND hHost = nullptr;
            m_pWebControl->GetHostHwnd(&hHost);
            // A windowed control draws in a native child window, which is shown or hidden directly
            // as well. Direct children of the host window are searched, and the search stops at
            // the first one with the matching class.
            for (HWND hChild = hHost ? GetWindow(hHost, GW_CHILD) : nullptr; hChild;
                 hChild = GetWindow(hChild, GW_HWNDNEXT)) {
                char16_t szClass[64] = {};
                GetClassNameW(hChild, szClass, 64);
                if (std::u16string_view(szClass) == u"CefBrowserWindow") {
                    ::ShowWindow(hChild, nCmdShow);
                    break;
                }
            }
        }
    }
    CRVKPFrame::Show(nCmdShow);
    // Runs for hiding as well as showing; which notice the page gets is settled when the timer
    // fires.
    _RestartPageShowTimer();
}

// Starts the wait over on each call, so a burst of changes ends in one notice. Changes at 0, 200
// and 400 ms lead to a single notice at about 1100 ms.
void CWebkitBrowser::_RestartPageShowTimer()
{
    NRTimer::EraseTimerCallback(m_spTimerCallback, kPageShowTimer);
    NRTimer::SetTimeout(kPageShowDelayMs, m_spTimerCallback, kPageShowTimer);
}

std::u16string CWebkitBrowser::_GetContainerName()
{
    return webview::ContainerNameOf(m_pFrame);
}

// Answers in stages: the frame's own visibility, then the state of the host window, and in the
// main window also whether something else lies on top. A later stage can turn a yes into a no, but
// not the reverse.
bool CWebkitBrowser::_IsViewVisible()
{
    if (!m_pWebControl)
        return false;
    bool bVisible = IsVisible();
    if (bVisible) {
        HWND hHost = nullptr;
        m_pWebControl->GetHostHwnd(&hHost);
        if (!hHost || !IsWindow(hHost) || !IsWindowVisible(hHost) || IsIconic(hHost))
            bVisible = false;
    }
    if (bVisible && _GetContainerName() == u"main") {
        // In the main window another panel may lie over the view.
        RECT rc{};
        m_pWebControl->GetScreenRect(&rc);
        // Tests one point, the middle of the view: a rectangle from (100,200) to (500,600) gives
        // (300,400). A panel that covers just a corner does not make the view count as hidden. If
        // the root or the top frame cannot be found, the view stays visible.
        POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        CComPtr<IKPFrame> spRoot, spTop;
        m_pWebControl->GetRootFrame(&spRoot);
        if (spRoot && SUCCEEDED(Util::KP::TopFrameFromPoint(spRoot, centre, &spTop)) && spTop) {
            // These starting values describe a frame that is not showing, so a getter that fails
            // without writing does not make the top frame count as a cover.
            BOOL bHidden = 1, bShown = 0;
            spTop->GetHidden(&bHidden);
            spTop->GetVisible(&bShown);
            // COM promises one fixed pointer per object only for IUnknown, so identity is compared
            // through it and not through the frame and control interfaces.
            CComPtr<IUnknown> spTopId, spControlId;
            spTop->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&spTopId.p));
            m_pWebControl->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&spControlId.p));
            if (!bHidden && bShown && spTopId != spControlId)
                bVisible = false;
        }
    }
    return bVisible;
}

void CWebkitBrowser::_CallObserve(const std::u16string& a, const std::u16string& b, const std::u16string& c)
{
    if (!m_pWebControl)
        return;
    // args owns the strings and raw just points at them, so both have to live until the page call
    // returns.
    CComBSTR args[3] = {CComBSTR(a), CComBSTR(b), CComBSTR(c)};
    BSTR raw[3] = {args[0].m_str, args[1].m_str, args[2].m_str};
    m_pWebControl->CallPageFunction(CComBSTR(u"Nuvaro_OnObserve"), 3, raw, nullptr);
}

void CWebkitBrowser::_NotifyPageShowState(bool bVisible)
{
    WebResultBag bag;
    bag.mapWString["url"] = GetLastUrl();
    CComBSTR bstrJson;
    // Attach takes over the returned string without copying it, so bstrJson frees it.
    bstrJson.Attach(WebResultBagToBstr(bag));
    _CallObserve(bVisible ? u"onPageShow" : u"onPageHide", std::u16string(BstrView(bstrJson.m_str)), u"0");
}

HRESULT CWebkitBrowser::OnTimer(UINT nTimerId)
{
    // Visibility is measured now, not when the timer was started, so the page hears the state that
    // remains after the changes have settled.
    if (nTimerId == kPageShowTimer)
        _NotifyPageShowState(_IsViewVisible());
    else if (nTimerId == kFullscreenTimer)
        _OnFullscreenModeChange(true, true);
    return S_OK;
}

// Passes a host notice on to the page at once; a notice that may change visibility also restarts
// the delayed check. The page can thus get "OnWindowHide" first and "onPageHide" about 700 ms
// later. A notice without a name is ignored.
HRESULT CWebkitBrowser::Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL bFlag)
{
    if (SysStringLen(bstrName) == 0)
        return S_OK;
    std::u16string strName(BstrView(bstrName));
    if (m_pWebControl)
        _CallObserve(strName, std::u16string(BstrView(bstrValue)), bFlag == VARIANT_TRUE ? u"1" : u"0");
    static const char16_t* const kShowNotices[] = {u"OnCataloxTabSwitch", u"OnWindowShow", u"OnWindowHide",
                                                   u"OnWindowMinimized", u"OnWindowRestored"};
    for (const char16_t* notice : kShowNotices)
        if (strName == notice) {
            _RestartPageShowTimer();
            break;
        }
    return S_OK;
}

// Load bookkeeping

void CWebkitBrowser::_CheckLoadCountException()
{
    const char16_t* function = u"CWebkitBrowser::_CheckLoadCountException";
    if (m_bLoadCountReported)
        return;
    LONG lLimit = GetConfigInt(u"AutoLog", u"WebkitLoadCountException", 100000, 1);
    // Keeps the configured limit between 100 and 100000, so a setting of 5 acts as 100.
    lLimit = std::clamp<LONG>(lLimit, 100, 100000);
    // Compares the count from before this load. With a limit of 100 the values 0 to 100 pass, and
    // the 102nd load is the first to be reported. After that the flag ends the counting for this
    // object.
    int nBefore = m_nLoadCount++;
    if (nBefore <= lLimit)
        return;
    m_bLoadCountReported = 1;
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, m_bsLastUrl=%s", function, m_emEmbedType,
                                  GetLastUrl().c_str()));
    CComPtr<ILogManager> spLogManager;
    CreateHostObject(spLogManager, hostapi::kLogManagerLib, hostapi::CLSID_LogManager());
    if (spLogManager)
        spLogManager->ReportException(-7001);
    ReportWebkitLoadCountException(GetLastUrl(), m_emEmbedType);
}

long long CWebkitBrowser::_ElapsedMs() const
{
    if (!m_llLoadBeginTime)
        return 0;
    // Each tick value is cut to whole milliseconds before subtracting, so the result can be off by
    // almost one: from 1999 to 3000 microseconds gives 3 - 1 = 2.
    return AsyncTask::TimeTicks::Now().ToInternalValue() / 1000 - m_llLoadBeginTime / 1000;
}

void CWebkitBrowser::_ReportLoad(INRData* pEvent, int nStatus, int nErrorCode, bool bWithTime, int bCertError)
{
    business::WebOpenUrlInfo info;
    info.strUrl = BagText(pEvent, u"URL");
    info.nEmbedType = m_emEmbedType;
    info.nStatus = nStatus;
    info.nErrorCode = nErrorCode;
    // A reported time of 0 can mean that the caller asked for none, that no start was recorded, or
    // that less than a millisecond was measured.
    info.llLoadTime = bWithTime ? _ElapsedMs() : 0;
    info.bCertError = bCertError;
    business::ReportH5OpenUrlStatus(info);
}

// Page calls

HRESULT CWebkitBrowser::OnJSInvoke(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult)
{
    // With the bridge off the call still succeeds, but nothing runs and pResult is not written.
    if (!m_bEnableJSBridge)
        return S_OK;
    // The owner's callback sees the call first and ends it by setting nHandled to non-zero.
    // Otherwise the shared page methods run it, so an owner can replace a method of the same name.
    if (m_pCallBack) {
        int nHandled = 0;
        m_pCallBack->OnJSInvoke(bstrMethod, pArgs, pResult, &nHandled);
        if (nHandled)
            return S_OK;
    }
    webpage::RunPageMethod(webpage::PageKind::Legacy, *this, bstrMethod, pArgs, pResult);
    return S_OK;
}

void CWebkitBrowser::DisableContextMenu(bool bDisable)
{
    if (m_pWebControl)
        m_pWebControl->DisableContextMenu(bDisable ? TRUE : FALSE);
}

void CWebkitBrowser::_OnReady()
{
    const char16_t* function = u"CWebkitBrowser::_OnReady";
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, bstrUrl=%s", function, m_emEmbedType,
                                  GetLastUrl().c_str()));
    if (m_pWebControl)
        m_pWebControl->ShowLoading(0);
    // Set before the owner is told, so code that runs from its callback already finds the page
    // marked as ready.
    m_bPageReady = 1;
    if (m_pCallBack)
        m_pCallBack->OnReady();
}

// Full screen

HRESULT CWebkitBrowser::OnKPEvent_OnFullscreenChange(INRData* pEvent)
{
    if (!pEvent)
        return S_OK;
    // BagInt gives 0 for a missing key, so an event without "isFullscreen" is taken as leaving
    // full screen.
    _OnFullscreenModeChange(BagInt(pEvent, u"isFullscreen") != 0, false);
    return S_OK;
}

HRESULT CWebkitBrowser::OnKPEvent_OnEscKeyDown(INRData*)
{
    const char16_t* function = u"CWebkitBrowser::OnKPEvent_OnEscKeyDown";
    Trace(1, function, _EmbedLine(function));
    _OnFullscreenModeChange(false, false);
    return S_OK;
}

void CWebkitBrowser::_DestroyFullscreenWindow()
{
    if (!m_pFullscreenWnd)
        return;
    m_pFullscreenWnd->ShowWindow(SW_HIDE);
    m_pFullscreenWnd->Destroy();
    m_pFullscreenWnd.reset();
    // A second pass still waiting has to go as well; if it fired later, it would build a new
    // full-screen window.
    NRTimer::EraseTimerCallback(m_spTimerCallback, kFullscreenTimer);
}

// Moves the control between its own frame and a topmost window that covers the monitor. bFix marks
// the second pass, which the timer starts after entering: it applies position and size again but
// plans no further pass. Nothing is moved unless both windows, the frame and the control exist.
void CWebkitBrowser::_OnFullscreenModeChange(bool bFullScreen, bool bFix)
{
    const char16_t* function = u"CWebkitBrowser::_OnFullscreenModeChange";
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, bIsFullScreen=%d, bIsFix=%d", function,
                                  m_emEmbedType, bFullScreen ? 1 : 0, bFix ? 1 : 0));
    // The window is made on first need and only hidden on leaving, so later switches reuse it.
    if (!m_pFullscreenWnd)
        m_pFullscreenWnd = std::make_unique<CRVKPWindow>();
    if (!m_pFullscreenWnd->GetKPWnd())
        m_pFullscreenWnd->CreateFromLayout(nullptr, MakeLayout<ui::UIWebkitFullscreenDlg>());
    IKPWnd* pWnd = m_pFullscreenWnd->GetKPWnd();
    HWND hFullscreen = m_pFullscreenWnd->GetHWND();
    if (!pWnd || !hFullscreen || !m_pFrame || !m_pWebControl)
        return;
    HWND hFrame = nullptr, hControl = nullptr;
    m_pFrame->GetHwnd(&hFrame);
    if (!hFrame)
        return;
    m_pWebControl->GetHwnd(&hControl);
    CComQIPtr<IKPFrame> spWndFrame{static_cast<IUnknown*>(pWnd)};
    // Tries a tree change a second time if the first attempt fails; the result of the second is
    // not looked at.
    auto twice = [](auto call) {
        if (FAILED(call()))
            call();
    };
    if (bFullScreen) {
        WINDOWPLACEMENT placement;
        placement.length = sizeof(placement);
        GetWindowPlacement(hFrame, &placement);
        HMONITOR hMonitor = MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info;
        GetMonitorInfoW(hMonitor, &info);
        RECT rc = info.rcMonitor;
        m_pFullscreenWnd->ShowWindow(SW_SHOW);
        SwitchToThisWindow(hFullscreen, TRUE);
        SetForegroundWindow(hFullscreen);
        BringWindowToTop(hFullscreen);
        SetFocus(hFullscreen);
        UpdateWindow(hFullscreen);
        // Places the window twice, first one pixel short and then in full: 1919x1079, then
        // 1920x1080 on such a monitor. The size thus really changes even if the window already
        // covered the screen.
        for (int nShrink : {1, 0}) {
            RECT place{rc.left, rc.top, rc.right - nShrink, rc.bottom - nShrink};
            SetWindowPos(hFullscreen, HWND_TOPMOST, place.left, place.top, place.right - place.left,
                         place.bottom - place.top, SWP_SHOWWINDOW);
            // SetWindowPos works with place as it is, while the layout window takes unscaled
            // values, so the conversion is done on a copy.
            RECT unscaled = place;
            Util::KP::DPI::UnscaleRECT(&unscaled);
            pWnd->SetWindowRect(&unscaled);
            UpdateWindow(hFullscreen);
        }
        // The window handle tells where the control sits now. If it has already moved, as in the
        // second pass, the tree is left alone and the control is not added twice.
        if (hControl == hFrame && spWndFrame) {
            twice([&] { return m_pFrame->RemoveChild(m_pWebControl); });
            twice([&] { return spWndFrame->AddChild(m_pWebControl, 0); });
        }
        m_pWebControl->SetOption143(1);
        if (spWndFrame)
            spWndFrame->Invalidate(0);
        NRTimer::EraseTimerCallback(m_spTimerCallback, kFullscreenTimer);
        // Entering plans one more pass 400 ms later. The second pass comes with bFix set and skips
        // this, which ends the chain.
        if (!bFix)
            NRTimer::SetTimeout(kFullscreenDelayMs, m_spTimerCallback, kFullscreenTimer);
    } else {
        // The control goes back only if it really sits in the full-screen window, so leaving when
        // not in full screen does not disturb the tree.
        if (hControl == hFullscreen && spWndFrame) {
            twice([&] { return spWndFrame->RemoveChild(m_pWebControl); });
            twice([&] { return m_pFrame->AddChild(m_pWebControl, 0); });
        }
        m_pFullscreenWnd->ShowWindow(SW_HIDE);
        m_pWebControl->SetOption143(1);
        m_pFrame->Invalidate(0);
        // Without this, leaving within 400 ms of entering would let the waiting second pass put
        // the view back into full screen.
        NRTimer::EraseTimerCallback(m_spTimerCallback, kFullscreenTimer);
    }
}
