// CWebkitBrowser3's handlers of the element's events: navigation, child frames,
// new windows, downloads, certificates, crashes, start-up failures, the overlay
// buttons and the pointer, bounds, console and source notices.
#include "web/WebViewHelpers.h"
#include "web/WebkitBrowser3.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWeb.h"
#include "BusinessServices/BusinessWebView2.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBaseSession.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "core/TimeTicks.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "web/WebPageTrust.h"
#include "web/WebkitLinkPolicy.h"
#include "win/Shell.h"
#include "win/WindowManager.h"

namespace {

constexpr TraceFile Trace{u"src\\web\\WebkitBrowser3Events.cpp", u"NuvaroMainModule.dll"};
constexpr const char16_t* kLoadFailed = u"很抱歉，加载失败了";
constexpr const char16_t* kCertFailed = u"很抱歉，加载失败了（证书校验错误）";
constexpr int kDefaultMinCrashInterval = 5000;
constexpr int kDefaultMaxCrashCount = 1;

using webview::BagInt;
using webview::BagInt64;
using webview::BagText;

// Windows 7, 8 and 8.1 all report major version 6, while 10 and 11 report 10, so the range 6 to 9
// picks out the older systems.
bool IsWin7Or8()
{
    DWORD dwMajor = base::GetOsVersion();
    return dwMajor >= 6 && dwMajor < 10;
}

// A remote integer; a value that is not a number, or below the floor, falls back
// to the default so a bad setting cannot switch the crash pacing off.
int RemoteInt(const char16_t* pszKey, int nDefault, int nFloor)
{
    std::u16string text = business::GetRemoteConfig(pszKey, u"");
    // An unset value is normal and falls back without a trace; the warning further down is for
    // values that are present but unusable.
    if (text.empty())
        return nDefault;
    std::u16string_view digits(text);
    bool bNegative = !digits.empty() && digits[0] == u'-';
    if (bNegative)
        digits.remove_prefix(1);
    long long llValue = 0;
    // Nine digits at most keeps every accepted value, up to 999999999, within an int, so the cast
    // at the end loses nothing. A lone "-" leaves no digits and is rejected too.
    bool bOk = !digits.empty() && digits.size() <= 9;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') {
            bOk = false;
            break;
        }
        llValue = llValue * 10 + (c - u'0');
    }
    if (bNegative)
        llValue = -llValue;
    // The floor is checked after the sign is applied. With floor 1 and default 5000, "0" and "-5"
    // both give 5000, while "200" gives 200.
    if (!bOk || llValue < nFloor) {
        Trace(3, u"CWebkitBrowser3::OnKPEvent_OnCrash",
              logwriter::Format(u"[CWebkitBrowser3::OnKPEvent_OnCrash]bad remote value {}=[{}], using {}",
                                std::u16string(pszKey), std::u16string_view(text).substr(0, 64), nDefault));
        return nDefault;
    }
    return static_cast<int>(llValue);
}

} // namespace

// Raw tick value, not milliseconds. Start times are stored in this form and LoadTimeMs takes two
// of them, so both must come from here.
long long CWebkitBrowser3::_Now() const
{
    return AsyncTask::TimeTicks::Now().ToInternalValue();
}

std::u16string CWebkitBrowser3::_EmbedLine()
{
    return logwriter::Format(u"m_emEmbedType=[{}], english=[{}]", m_emEmbedType, m_strEnglish);
}

// Fills in the fields shared by all load reports; callers add their own error, time or frame
// fields before _Report. The status values used here are 1 for a failed start, 2 for a navigation
// error, 3 for navigation complete, 4 for document complete and 5 for a crash.
business::WebOpenUrlInfo CWebkitBrowser3::_NewReport(int nStatus, const std::u16string& strUrl)
{
    business::WebOpenUrlInfo info;
    info.nStatus = nStatus;
    info.strUrl = strUrl;
    info.nEmbedType = m_emEmbedType;
    info.strEnglish = m_strEnglish;
    info.nRuntimeKind = m_emWebview2Type == 0 ? 2 : 3;
    info.strRuntimeVersion = m_strWebview2Ver;
    info.strRuntimeFolder = m_strWebview2Path;
    info.bOffScreen = false;
    info.bProxyRunning = business::IsLastSocks5ProcessRunning();
    return info;
}

void CWebkitBrowser3::_Report(business::WebOpenUrlInfo& info)
{
    business::ReportH5OpenUrlStatus(info);
}

// Host-command and shell links leave the browser (always cancelled); they run
// only for the trusted main page, as every call that reaches the host does.
// "app:" links go to the owner when asked. False for any other URL.
bool CWebkitBrowser3::_ApplySchemeRules(INRData* pEvent, const std::u16string& strUrl, bool bMain,
                                        bool bTellOwner)
{
    const char16_t* function = u"CWebkitBrowser3::_ApplySchemeRules";
    WebkitLinkKind kind = ClassifyWebkitLink(strUrl);
    if (kind == WebkitLinkKind::Other)
        return false;
    // Cancelled before any trust check, so a refused link does not fall through to the element and
    // load there.
    pEvent->PutIntW(u"bCancel", 1);
    // These links skip the trust check because nothing is launched here; the owner alone decides
    // what they mean. Child frames pass bTellOwner as false, so theirs are dropped silently.
    if (kind == WebkitLinkKind::AppLink) {
        if (bTellOwner && m_pCallBack)
            m_pCallBack->OnBeforeNavigate(pEvent);
        return true;
    }
    // An empty refusal text means the link may run. Both the calling frame and bMain go into the
    // decision, and the checks must stay ahead of OpenNuvaro and ShellExecuteW below.
    const std::u16string strRefusal = webpage::UntrustedLinkRefusal(GetCallerFrame(), bMain, strUrl);
    if (!strRefusal.empty()) {
        Trace(2, function, logwriter::Format(u"[{}]{}", function, strRefusal));
        return true;
    }
    if (kind == WebkitLinkKind::HostCommand) {
        OpenNuvaro(strUrl.c_str());
    } else {
        Trace(1, function, logwriter::Format(u"[{}]ShellExecute: open {}", function, strUrl));
        ShellExecuteW(nullptr, u"open", strUrl.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    return true;
}

// Filters a navigation before it starts. The scheme rules come first, then the white list, and
// only a URL that passes both resets the load state and reaches the owner as an ordinary
// navigation. A cancelled URL therefore never becomes m_bsLastUrl and never shows the loading
// overlay.
HRESULT CWebkitBrowser3::OnKPEvent_OnBeforeNavigate(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnBeforeNavigate";
    if (!pEvent)
        return S_OK;
    // Proof that the runtime started: from here on OnKPEvent_OnInitFailed will not switch to
    // another runtime type by itself.
    m_bNavigated = TRUE;
    // State 2 is the failure mark written by OnKPEvent_OnInitFailed. It is left alone here, so a
    // navigation does not turn a runtime recorded as failed back into state 1.
    if (business::GetWebView2TypeFailed(m_emWebview2Type) != 2)
        business::SetWebView2TypeFailed(m_emWebview2Type, 1, m_strWebview2Path, m_strWebview2Ver);
    std::u16string strUrl = BagText(pEvent, u"URL");
    bool bMain = BagInt(pEvent, u"bMain") != 0;
    // Forget the last certificate error, or a later unrelated failure would be reported as a
    // certificate error.
    m_dwCertErrorCode = 0;
    Trace(1, function,
          logwriter::Format(u"[{}]enter webview2Type[{}], m_emEmbedType=[{}], english=[{}], bsUrl=[{}], "
                            u"bMainPage=[{}] lastUrl[{}]",
                            function, m_emWebview2Type, m_emEmbedType, m_strEnglish, strUrl, bMain ? 1 : 0,
                            GetLastUrl()));
    if (_ApplySchemeRules(pEvent, strUrl, bMain, true))
        return S_OK;
    // The white list binds untrusted views only, and only while the restriction is switched on. It
    // makes no difference between main page and frame navigations.
    if (!m_bTrusted && business::RestirctRedirectInWhiteList() &&
        !business::CheckURLIsInWhiteList(strUrl.c_str())) {
        Trace(1, function,
              logwriter::Format(
                  u"[{}]CheckURLIsInWhiteList, restrict inner navigate m_emEmbedType=[{}], bsUrl=[{}], "
                  u"m_bsLastUrl=[{}]",
                  function, m_emEmbedType, strUrl, GetLastUrl()));
        pEvent->PutIntW(u"bCancel", 1);
        return S_OK;
    }
    // The start time set here is what the complete handlers measure from. The error text goes back
    // to the general one because a certificate failure may have changed it during the previous
    // load.
    if (bMain) {
        m_bsLastUrl = strUrl;
        m_tmBeginLoadTime = _Now();
        _SetErrorText(kLoadFailed);
        _ShowLoading(true);
        _ShowErrorPage(false, false);
    }
    if (m_pCallBack)
        m_pCallBack->OnBeforeNavigate(pEvent);
    return S_OK;
}

// Marks the page ready and reports the main page's load time with status 3. For a navigation that
// is not the main page the time is still measured from the main start, but it goes to the trace
// and not into a report.
HRESULT CWebkitBrowser3::OnKPEvent_OnNavigateComplete(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnNavigateComplete";
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    bool bMain = BagInt(pEvent, u"bMain") != 0;
    m_bPageReady = TRUE;
    long long llTime = webview2::LoadTimeMs(_Now(), m_tmBeginLoadTime);
    if (bMain) {
        auto info = _NewReport(3, strUrl);
        info.llLoadTime = llTime;
        _Report(info);
    }
    Trace(
        1, function,
        logwriter::Format(u"[{}]enter m_emEmbedType=[{}], english=[{}], strUrl=[{}], bMainPage[{}], time[{}]",
                          function, m_emEmbedType, m_strEnglish, strUrl, bMain ? 1 : 0, llTime));
    if (m_pCallBack)
        m_pCallBack->OnNavigateComplete(pEvent);
    return S_OK;
}

// Reports a failed main navigation, swaps the loading overlay for the error page and tells the
// owner. The report record is built for every failure because the owner receives it as well,
// though it is sent only for the main page.
HRESULT CWebkitBrowser3::OnKPEvent_OnNavigateError(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnNavigateError";
    if (!pEvent)
        return S_OK;
    bool bMain = BagInt(pEvent, u"bMain") != 0;
    LONG lErrCode = BagInt(pEvent, u"ErrCode");
    LONG lHttpCode = BagInt(pEvent, u"HttpCode");
    std::u16string strUrl = BagText(pEvent, u"URL");
    Trace(
        1, function,
        logwriter::Format(u"[{}]emEmbedType=[{}], english=[{}], bMainPage=[{}], dwErrCode=[{}], strUrl[{}], "
                          u"httpCode=[{}]",
                          function, m_emEmbedType, m_strEnglish, bMain ? 1 : 0, lErrCode, strUrl, lHttpCode));
    auto info = _NewReport(2, strUrl);
    info.nErrorCode = lErrCode;
    info.nHttpCode = lHttpCode;
    // The code was left by OnKPEvent_OnCertificateError for this same navigation; zero means no
    // certificate was refused since the last OnKPEvent_OnBeforeNavigate.
    info.bCertError = m_dwCertErrorCode != 0;
    info.nCertErrorCode = m_dwCertErrorCode;
    if (bMain) {
        m_tmBeginLoadTime = 0;
        _Report(info);
    }
    // Error code 1 selects the certificate wording; every other code gets the general text.
    _SetErrorText(lErrCode == 1 ? kCertFailed : kLoadFailed);
    // With error pages switched off this call hides the page instead of showing it. No repair
    // button is offered here, unlike after a crash or a failed start.
    _ShowErrorPage(m_bShowErrorPage != 0, false);
    _ShowLoading(false);
    if (m_pCallBack) {
        int nOut = 0;
        m_pCallBack->OnNavigateError(pEvent, &nOut, info);
    }
    return S_OK;
}

// Clears both overlays and reports status 4. The time runs from the same start as the status 3
// report, so the two can be compared: a start at 0 ms with navigation complete at 300 ms and the
// document at 900 ms gives 300 and 900.
HRESULT CWebkitBrowser3::OnKPEvent_OnDocumentComplete(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnDocumentComplete";
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    bool bMain = BagInt(pEvent, u"bMain") != 0;
    _ShowLoading(false);
    _ShowErrorPage(false, false);
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, english=%s, url=%s", function, m_emEmbedType,
                                  m_strEnglish.c_str(), strUrl.c_str()));
    if (bMain) {
        auto info = _NewReport(4, strUrl);
        info.llLoadTime = webview2::LoadTimeMs(_Now(), m_tmBeginLoadTime);
        _Report(info);
    }
    if (m_pCallBack)
        m_pCallBack->OnDocumentComplete(pEvent);
    return S_OK;
}

// Starts the clock for a child frame load. The entry made here is taken out again by the complete
// or error handler, whichever comes first.
HRESULT CWebkitBrowser3::OnKPEvent_OnChildBeforeNavigate(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnChildBeforeNavigate";
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    LONG nFrameId = BagInt(pEvent, u"bFrameID");
    Trace(1, function,
          logwriter::Format(
              u"[{}]enter webview2Type[{}], m_emEmbedType=[{}], english=[{}], nFrameID[{}], bsUrl=[{}]",
              function, m_emWebview2Type, m_emEmbedType, m_strEnglish, nFrameId, strUrl));
    // Passing false for bMain makes host and shell links count as coming from a frame, not the
    // main page. A cancelled link returns before the table is touched, so it leaves no entry
    // behind.
    if (_ApplySchemeRules(pEvent, strUrl, false, false))
        return S_OK;
    // Keyed by frame, so a frame that navigates again before finishing overwrites its entry, and
    // the next completion is timed from the newer start.
    m_tmChildFrameBeginLoadTime[nFrameId] = {strUrl, _Now()};
    return S_OK;
}

std::optional<CWebkitBrowser3::ChildFrameLoad> CWebkitBrowser3::_TakeChildFrameLoad(const char16_t* function,
                                                                                    INRData* pEvent)
{
    if (!pEvent)
        return std::nullopt;
    LONG nFrameId = BagInt(pEvent, u"bFrameID");
    auto it = m_tmChildFrameBeginLoadTime.find(nFrameId);
    if (it == m_tmChildFrameBeginLoadTime.end()) {
        Trace(1, function,
              logwriter::Format(u"[{}]m_tmChildFrameBeginLoadTime not exist, target frameID[{}]", function,
                                nFrameId));
        return std::nullopt;
    }
    // The URL is moved out before the erase, since erasing the entry invalidates the iterator.
    ChildFrameLoad load{nFrameId, std::move(it->second.first), it->second.second};
    m_tmChildFrameBeginLoadTime.erase(it);
    return load;
}

// Reports one finished child frame load with status 3, using the URL stored at the start and not
// one from this event. Because the entry is taken out, a second completion for the same load is
// traced and not reported.
HRESULT CWebkitBrowser3::OnKPEvent_OnChildNavigateComplete(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnChildNavigateComplete";
    const auto load = _TakeChildFrameLoad(function, pEvent);
    if (!load)
        return S_OK;
    auto info = _NewReport(3, load->strUrl);
    info.bChildFrame = true;
    info.llLoadTime = webview2::LoadTimeMs(_Now(), load->llStart);
    _Report(info);
    Trace(1, function,
          logwriter::Format(u"[{}]enter m_emEmbedType=[{}], english=[{}], nFrameID[{}], bsUrl=[{}], time[{}]",
                            function, m_emEmbedType, m_strEnglish, load->nFrameId, load->strUrl,
                            info.llLoadTime));
    return S_OK;
}

// Consumes the table entry just as the complete handler does, so a load ends up in one report:
// success or failure. Child failures leave the overlay alone and are not passed to the owner.
HRESULT CWebkitBrowser3::OnKPEvent_OnChildNavigateError(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnChildNavigateError";
    const auto load = _TakeChildFrameLoad(function, pEvent);
    if (!load)
        return S_OK;
    LONG lErrCode = BagInt(pEvent, u"ErrCode");
    Trace(1, function,
          logwriter::Format(
              u"[{}]enter m_emEmbedType=[{}], english=[{}], nFrameID[{}], strUrl=[{}], errCode[{}]", function,
              m_emEmbedType, m_strEnglish, load->nFrameId, load->strUrl, lErrCode));
    auto info = _NewReport(2, load->strUrl);
    info.bChildFrame = true;
    info.nErrorCode = lErrCode;
    // The certificate code is kept per view, not per frame, so this is the last one refused since
    // a main or child-independent OnKPEvent_OnBeforeNavigate cleared it.
    info.bCertError = m_dwCertErrorCode != 0;
    info.nCertErrorCode = m_dwCertErrorCode;
    _Report(info);
    return S_OK;
}

// Decides what a request for a new window does. The owner is asked first and may take it over
// completely; otherwise host commands go to OpenNuvaro, and about:blank or http addresses go to
// the system's default handler. Anything else is traced and dropped.
HRESULT CWebkitBrowser3::OnKPEvent_OnNewWindow(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnNewWindow";
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    Trace(1, function,
          logwriter::Format(u"[{}]m_emEmbedType=[{}], english=[{}], url=[{}]", function, m_emEmbedType,
                            m_strEnglish, strUrl));
    if (m_pCallBack) {
        int nHandled = 0;
        m_pCallBack->OnNewWindow(pEvent, &nHandled);
        if (nHandled)
            return S_OK;
    }
    WebkitLinkKind kind = ClassifyWebkitLink(strUrl);
    bool bOpen = kind == WebkitLinkKind::HostCommand;
    bool bHttp = business::IsUrlIsAboutBlank(strUrl.c_str()) || business::IsHttpProtocol(strUrl.c_str());
    // Keeps other schemes away from ShellExecuteW, which would start whatever program is
    // registered for them.
    if (!bOpen && !bHttp) {
        Trace(1, function, logwriter::Format(u"[{}]strUrl={}, 非http地址", function, strUrl));
        return S_OK;
    }
    // Opening a window outside the view reaches the host (or the shell): the trusted main page only.
    if (!webpage::CheckTrustedCaller(*this, u"OnNewWindow"))
        return S_OK;
    if (bOpen)
        OpenNuvaro(strUrl.c_str());
    else
        ShellExecuteW(nullptr, u"open", strUrl.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return S_OK;
}

// Lets the owner decide on a download. Without an owner the event is left unmarked and the element
// carries on by its own rules.
HRESULT CWebkitBrowser3::OnKPEvent_OnDownloadStarting(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnDownloadStarting";
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    std::u16string strPath = BagText(pEvent, u"bResultFilePath");
    Trace(1, function,
          logwriter::Format(u"[{}]m_emEmbedType={}, english={}, url[{}]", function, m_emEmbedType,
                            m_strEnglish, strUrl));
    if (!m_pCallBack)
        return S_OK;
    int nCancel = 0, nHandled = 0;
    CComBSTR bstrUrl(strUrl), bstrPath(strPath);
    m_pCallBack->OnDownloadStarting(bstrUrl, bstrPath, &nCancel, &nHandled);
    // The two answers are independent and are written only when set: bCancel stops the download,
    // while bsHandle says the owner has dealt with it. Both can be set at once.
    if (nCancel)
        pEvent->PutIntW(u"bCancel", 1);
    if (nHandled)
        pEvent->PutIntW(u"bsHandle", 1);
    return S_OK;
}

HRESULT CWebkitBrowser3::OnKPEvent_OnClose(INRData*)
{
    if (m_pCallBack)
        m_pCallBack->OnClose();
    return S_OK;
}

// Allows the page only when the root check accepts the certificate and the error is of a kind that
// the root can settle. In every other case bAllow is left unset, the code is kept for the
// navigation error report, and the certificate error page is shown.
HRESULT CWebkitBrowser3::OnKPEvent_OnCertificateError(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnCertificateError";
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    std::u16string strSubject = BagText(pEvent, u"Subject"), strIssuer = BagText(pEvent, u"Issuer");
    std::u16string strDerSn = BagText(pEvent, u"DerSN"), strName = BagText(pEvent, u"DisplayName");
    std::u16string strPem = BagText(pEvent, u"EncodeRootPem");
    LONG lErrCode = BagInt(pEvent, u"ErrCode");
    LONGLONG llFrom = BagInt64(pEvent, u"From"), llTo = BagInt64(pEvent, u"To");
    Trace(1, function,
          logwriter::Format(
              u"[{}]emEmbedType=[{}], english=[{}], url=[{}], suject=[{}], issuer=[{}], dersn=[{}], "
              u"displayName=[{}], from=[{}], to=[{}], nCertError=[{}]",
              function, m_emEmbedType, m_strEnglish, strUrl, strSubject, strIssuer, strDerSn, strName, llFrom,
              llTo, lErrCode));
    bool bAccepted = business::ValidateRootCertificate(core::ToUtf8(strPem)) != 0;
    // The root check speaks only to an untrusted issuer; a wrong name or date is
    // not something a trusted root makes right, so those stay refused.
    if (bAccepted && webview2::IsRootCheckableCertError(lErrCode)) {
        Trace(1, function, logwriter::Format(u"[{}]cert error, local verify pass", function));
        pEvent->PutIntW(u"bAllow", 1);
        return S_OK;
    }
    // Traced separately at a higher level, so that a refusal despite an accepted root can be told
    // apart from a root that failed the check.
    if (bAccepted)
        Trace(2, function,
              logwriter::Format(u"[{}]cert error, root accepted but error [{}] is not the root's, refused",
                                function, lErrCode));
    // The certificate text comes from the remote side, so at most 4096 characters of it reach the
    // log.
    Trace(1, function,
          logwriter::Format(u"[{}]cert error, verify failed, url[{}], rootPem:[{}]", function, strUrl,
                            std::u16string_view(strPem).substr(0, 4096)));
    // Read by the main and child navigation error handlers to fill in bCertError and
    // nCertErrorCode, and cleared by the next OnKPEvent_OnBeforeNavigate.
    m_dwCertErrorCode = lErrCode;
    if (m_pWebview)
        _SetErrorText(kCertFailed);
    _ShowErrorPage(m_bShowErrorPage != 0, false);
    _ShowLoading(false);
    return S_OK;
}

// Decides whether a crashed page is opened again. The crash is counted against the pacing
// settings, which yields a reopen, a reopen with the sandbox off, or the error page; the owner may
// then override the reopen choice. The final answer goes back to the element in bReopen and into a
// status 5 report.
HRESULT CWebkitBrowser3::OnKPEvent_OnCrash(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnCrash";
    if (!pEvent)
        return S_OK;
    m_bPageReady = FALSE;
    std::u16string strUrl = BagText(pEvent, u"URL");
    LONG lStatus = BagInt(pEvent, u"status");
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s] m_emEmbedType=%d, english=%s, bstrUrl=%s, KPTerminationStatus=%d",
                                  function, m_emEmbedType, m_strEnglish.c_str(), strUrl.c_str(), lStatus));
    m_tmBeginLoadTime = 0;
    // The frames died with the page. Leaving their entries would let a reused frame id pick up a
    // start time from before the crash.
    m_tmChildFrameBeginLoadTime.clear();
    // m_crash carries the count from one crash to the next. The interval must be at least 1, so a
    // remote 0 falls back to 5000.
    int nCount = webview2::CountCrash(m_crash, GetTickCount(),
                                      RemoteInt(u"pc_min_time_crash_WebView2", kDefaultMinCrashInterval, 1));
    int nReopen = 0;
    // The allowed count may be 0, unlike the interval. Whether the sandbox is already off is
    // passed in as well, since it bears on which outcome is chosen.
    switch (webview2::DecideCrash(nCount, RemoteInt(u"pc_max_count_crash_WebView2", kDefaultMaxCrashCount, 0),
                                  business::IsDisableSanboxWebView2())) {
    case webview2::CrashOutcome::Reopen:
        nReopen = 1;
        break;
    case webview2::CrashOutcome::DisableSandboxAndReopen:
        Trace(1, function,
              logwriter::FormatPrintf(u"[%s] DisableSanboxWebView2 m_emEmbedType=%d, english=%s, bstrUrl=%s, "
                                      u"KPTerminationStatus=%d",
                                      function, m_emEmbedType, m_strEnglish.c_str(), strUrl.c_str(),
                                      lStatus));
        // Records the choice in the shared business setting, then applies it to this element too,
        // because it already exists and is about to be reopened.
        business::DisableSanboxWebView2();
        if (m_pWebview)
            m_pWebview->SetDisableSandbox(1);
        nReopen = 1;
        break;
    case webview2::CrashOutcome::ShowError:
        _ShowErrorPage(m_bShowErrorPage != 0, true);
        _ShowLoading(false);
        break;
    }
    if (m_pCallBack) {
        CComBSTR bstrUrl(strUrl);
        // The owner gets nReopen by pointer and can change it either way, so bReopen and the
        // report must be written after this call. The error page may already be showing at this
        // point.
        m_pCallBack->OnCrash(bstrUrl, lStatus, &nReopen);
    }
    pEvent->PutIntW(u"bReopen", nReopen ? 1 : 0);
    auto info = _NewReport(5, strUrl);
    info.nErrorCode = lStatus;
    // In a crash report this field holds the reopen decision, 1 or 0, and not a duration.
    info.llLoadTime = nReopen ? 1 : 0;
    _Report(info);
    return S_OK;
}

// Handles a runtime that could not start. The failure is always reported first; then the runtime
// type is marked as failed and, if nothing has navigated yet, another type is tried once. The
// error page and the owner's notice come only when that retry is used up, not permitted or finds
// no type.
HRESULT CWebkitBrowser3::OnKPEvent_OnInitFailed(INRData* pEvent)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnInitFailed";
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    std::u16string strInfo = BagText(pEvent, u"info");
    std::u16string strErrCode = BagText(pEvent, u"ErrCode");
    LONG lFailedType = BagInt(pEvent, u"FailedType");
    Trace(1, function,
          logwriter::Format(
              u"[{}]enter, current webview2 type[{}], english[{}], ver[{}], path[{}], disable sanbox[{}], "
              u"is init failed[{}], url[{}], info[{}], embedType[{}], errCode[{}], failedType[{}]",
              function, m_emWebview2Type, m_strEnglish, m_strWebview2Ver, m_strWebview2Path,
              business::IsDisableSanboxWebView2() ? 1 : 0, m_bInitRetried, strUrl, strInfo, m_emEmbedType,
              strErrCode, lFailedType));
    auto info = _NewReport(1, strUrl);
    info.strInfo = strInfo;
    info.strErrorText = strErrCode;
    info.nErrorCode = lFailedType;
    _Report(info);
    // A page that has already called the bridge shows that the runtime did start, so failure type
    // 2 is then reported and otherwise ignored. Without this a working view would be covered by
    // the error page.
    if (m_bPageCalled && lFailedType == 2)
        return S_OK;
    // Must come before _InitWebview2Type below, so that the failure is on record when a type is
    // chosen again. The report above has to be built earlier still, as it names the type, version
    // and path that failed.
    business::SetWebView2TypeFailed(m_emWebview2Type, 2, m_strWebview2Path, m_strWebview2Ver);
    if (!m_bInitRetried && !m_bNavigated) {
        // Set before the attempt, so a second failure cannot loop back here. The retry and repair
        // buttons also read it as "start-up has failed in this view".
        m_bInitRetried = TRUE;
        BOOL bChosen = _InitWebview2Type();
        Trace(1, function, logwriter::Format(u"[{}]retry init webview2 type suc [{}]", function, bChosen));
        if (bChosen) {
            // Returns without telling the owner: the retry is still running, and if it fails this
            // handler is entered again and falls through to the error page.
            Refresh();
            return S_OK;
        }
    }
    // The repair button is offered because reloading alone may not cure a missing or broken
    // runtime.
    _ShowErrorPage(m_bShowErrorPage != 0, true);
    _ShowLoading(false);
    if (m_pCallBack) {
        CComBSTR bstrUrl(strUrl), bstrInfo(strInfo), bstrErr(strErrCode);
        m_pCallBack->OnInitFailed(bstrUrl, bstrInfo, bstrErr);
    }
    return S_OK;
}

// After a start-up failure the runtime is chosen afresh, as it may have been installed in the
// meantime. The refresh follows even if no type was chosen; after an ordinary load error it is the
// whole action.
HRESULT CWebkitBrowser3::OnKPEvent_OnErrorRetryBtn(INRData*)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnErrorRetryBtn";
    Trace(1, function, logwriter::Format(u"[{}]enter, init webview2 failed:[{}]", function, m_bInitRetried));
    if (m_bInitRetried) {
        BOOL bChosen = _InitWebview2Type();
        Trace(1, function, logwriter::Format(u"[{}]init webview2 type [{}]", function, bChosen));
    }
    Refresh();
    return S_OK;
}

// Starts a runtime install only if start-up has failed in this view; for plain network errors it
// goes straight to the repair window. That window opens in both cases, whatever the install call
// returned.
HRESULT CWebkitBrowser3::OnKPEvent_OnNetRepairBtn(INRData*)
{
    const char16_t* function = u"CWebkitBrowser3::OnKPEvent_OnNetRepairBtn";
    Trace(1, function, logwriter::Format(u"[{}]enter, init webview2 failed:[{}]", function, m_bInitRetried));
    if (m_bInitRetried) {
        int nStarted = business::StartInstallWebView2(base::IsWin10OrLator() != FALSE);
        Trace(1, function, logwriter::Format(u"[{}]start install webview2 [{}]", function, nStarted));
    }
    // The address is built here and not taken from the page, so it does not pass through the link
    // trust rules.
    OpenNuvaro(
        logwriter::FormatPrintf(u"nuvaro://repaircomplain/repairAndFeedbackDlgTabIndex=%d", 1).c_str());
    return S_OK;
}

HRESULT CWebkitBrowser3::OnKPEvent_OnVisibleChanged(INRData* pEvent)
{
    if (!pEvent)
        return S_OK;
    _OnWebview2VisualChange(BagInt(pEvent, u"bVisible") != 0);
    return S_OK;
}

// Accepts the event and deliberately leaves it without effect on the view, the overlay or the
// owner.
HRESULT CWebkitBrowser3::OnKPEvent_OnErrorCode(INRData*)
{
    return S_OK;
}

// Passes address changes on to the owner. m_bsLastUrl is not updated here, so it keeps the last
// main navigation that OnKPEvent_OnBeforeNavigate let through.
HRESULT CWebkitBrowser3::OnKPEvent_OnSourceChanged(INRData* pEvent)
{
    if (!pEvent)
        return S_OK;
    std::u16string strUrl = BagText(pEvent, u"URL");
    Trace(1, u"CWebkitBrowser3::OnKPEvent_OnSourceChanged",
          logwriter::Format(u"[CWebkitBrowser3::OnKPEvent_OnSourceChanged]source changed:[{}]", strUrl));
    if (m_pCallBack) {
        CComBSTR bstrUrl(strUrl);
        m_pCallBack->OnSourceChanged(bstrUrl, BagInt(pEvent, u"IsNewDocument") != 0 ? TRUE : FALSE);
    }
    return S_OK;
}

// Gives the owner a chance to refuse new bounds; with no owner they are accepted. bCancel is
// written on both outcomes, so the element always gets an explicit answer.
HRESULT CWebkitBrowser3::OnKPEvent_OnBoundsChanging(INRData* pEvent)
{
    if (!pEvent)
        return S_OK;
    int nCancel = 0;
    if (m_pCallBack)
        m_pCallBack->OnBoundsChanging(BagInt(pEvent, u"Left"), BagInt(pEvent, u"Top"),
                                      BagInt(pEvent, u"Right"), BagInt(pEvent, u"Bottom"), &nCancel);
    pEvent->PutIntW(u"bCancel", nCancel ? 1 : 0);
    if (nCancel)
        return S_OK;
    // On these systems the browser window is repainted at once: RDW_UPDATENOW makes the painting
    // happen before RedrawWindow returns instead of waiting for a later paint message. If no
    // browser window is found the step is skipped.
    if (IsWin7Or8())
        if (HWND hBrowser = _FindBrowserWindow()) {
            RECT rc{};
            GetClientRect(hBrowser, &rc);
            RedrawWindow(hBrowser, &rc, nullptr,
                         RDW_UPDATENOW | RDW_ERASE | RDW_INTERNALPAINT | RDW_INVALIDATE);
        }
    return S_OK;
}

// Shared path for the pointer notices and the wheel. Position and wheel distance are scaled for
// DPI before the owner sees them, so owners must not scale them again. Values 1 to 5 select a
// notice; any other value means the wheel.
HRESULT CWebkitBrowser3::_OnPointer(INRData* pEvent, int nWhich)
{
    if (!pEvent || !m_pCallBack)
        return S_OK;
    CComBSTR bstrUrl(BagText(pEvent, u"URL"));
    LONG x = Util::KP::DPI::ScaleX(BagInt(pEvent, u"X"));
    LONG y = Util::KP::DPI::ScaleLONG(BagInt(pEvent, u"Y"));
    switch (nWhich) {
    case 1:
        m_pCallBack->OnPointerNotice1(bstrUrl, x, y);
        break;
    case 2:
        m_pCallBack->OnPointerNotice2(bstrUrl, x, y);
        break;
    case 3:
        m_pCallBack->OnPointerNotice3(bstrUrl, x, y);
        break;
    case 4:
        m_pCallBack->OnPointerNotice4(bstrUrl, x, y);
        break;
    case 5:
        m_pCallBack->OnPointerNotice5(bstrUrl, x, y);
        break;
    default:
        m_pCallBack->OnPointerWheel(bstrUrl, x, y, Util::KP::DPI::ScaleLONG(BagInt(pEvent, u"WheelY")));
        break;
    }
    return S_OK;
}

HRESULT CWebkitBrowser3::OnKPEvent_OnPointerNotice1(INRData* pEvent)
{
    return _OnPointer(pEvent, 1);
}
HRESULT CWebkitBrowser3::OnKPEvent_OnPointerNotice2(INRData* pEvent)
{
    return _OnPointer(pEvent, 2);
}
HRESULT CWebkitBrowser3::OnKPEvent_OnPointerNotice3(INRData* pEvent)
{
    return _OnPointer(pEvent, 3);
}
HRESULT CWebkitBrowser3::OnKPEvent_OnPointerNotice4(INRData* pEvent)
{
    return _OnPointer(pEvent, 4);
}
HRESULT CWebkitBrowser3::OnKPEvent_OnPointerNotice5(INRData* pEvent)
{
    return _OnPointer(pEvent, 5);
}
HRESULT CWebkitBrowser3::OnKPEvent_OnPointerWheel(INRData* pEvent)
{
    // 0 is none of the numbered notices, so it lands in the default branch, which also reads
    // WheelY.
    return _OnPointer(pEvent, 0);
}

// Copies page console output to the log. The page controls its length, so each message is cut to
// 4096 characters.
HRESULT CWebkitBrowser3::OnKPEvent_OnConsoleLog(INRData* pEvent)
{
    if (!pEvent)
        return S_OK;
    Trace(1, u"CWebkitBrowser3::OnKPEvent_OnConsoleLog",
          logwriter::Format(
              u"[CWebkitBrowser3::OnKPEvent_OnConsoleLog]type[{}], english[{}], url[{}], log:[{}]",
              m_emEmbedType, m_strEnglish, BagText(pEvent, u"URL"),
              std::u16string_view(BagText(pEvent, u"Log")).substr(0, 4096)));
    return S_OK;
}

// Traces the outcome of registering a script to run at document creation. A failure is visible in
// the log alone: no state changes and the owner is not told.
HRESULT CWebkitBrowser3::OnKPEvent_OnJsExecuteOnDocumentCreated(INRData* pEvent)
{
    if (!pEvent)
        return S_OK;
    Trace(1, u"CWebkitBrowser3::OnKPEvent_OnJsExecuteOnDocumentCreated",
          logwriter::Format(u"[CWebkitBrowser3::OnKPEvent_OnJsExecuteOnDocumentCreated]type[{}], "
                            u"english[{}], lastUrl:[{}], error:[{}], id:[{}]",
                            m_emEmbedType, m_strEnglish, GetLastUrl(), BagInt(pEvent, u"ErrCode"),
                            BagText(pEvent, u"Id")));
    return S_OK;
}
