#include "webengine/PageEngine.h"

#include "com/TComObject.h"
#include "core/Clock.h"
#include "core/UrlOrigin.h"
#include "core/Utf.h"
#include "webengine/Trace.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <random>

namespace webengine {

using kp::web::PageValue;

namespace {

std::string RandomToken()
{
    std::random_device device;
    std::string token;
    static const char* hex = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
        token += hex[device() & 15];
    return token;
}

} // namespace

std::u16string Wide(const Json::Value& v)
{
    return v.isString() ? core::FromUtf8(v.asString()) : std::u16string();
}

int32_t NetErrorCode(const std::string& text)
{
    static const std::pair<const char*, int32_t> kCodes[] = {
        {"ERR_FAILED", -2},
        {"ERR_ABORTED", -3},
        {"ERR_INVALID_ARGUMENT", -4},
        {"ERR_FILE_NOT_FOUND", -6},
        {"ERR_TIMED_OUT", -7},
        {"ERR_ACCESS_DENIED", -10},
        {"ERR_BLOCKED_BY_CLIENT", -20},
        {"ERR_BLOCKED_BY_RESPONSE", -27},
        {"ERR_CONNECTION_CLOSED", -100},
        {"ERR_CONNECTION_RESET", -101},
        {"ERR_CONNECTION_REFUSED", -102},
        {"ERR_CONNECTION_ABORTED", -103},
        {"ERR_CONNECTION_FAILED", -104},
        {"ERR_NAME_NOT_RESOLVED", -105},
        {"ERR_INTERNET_DISCONNECTED", -106},
        {"ERR_SSL_PROTOCOL_ERROR", -107},
        {"ERR_ADDRESS_INVALID", -108},
        {"ERR_ADDRESS_UNREACHABLE", -109},
        {"ERR_CONNECTION_TIMED_OUT", -118},
        {"ERR_NAME_RESOLUTION_FAILED", -137},
        {"ERR_CERT_COMMON_NAME_INVALID", -200},
        {"ERR_CERT_DATE_INVALID", -201},
        {"ERR_CERT_AUTHORITY_INVALID", -202},
        {"ERR_CERT_CONTAINS_ERRORS", -203},
        {"ERR_CERT_NO_REVOCATION_MECHANISM", -204},
        {"ERR_CERT_UNABLE_TO_CHECK_REVOCATION", -205},
        {"ERR_CERT_REVOKED", -206},
        {"ERR_CERT_INVALID", -207},
        {"ERR_CERT_WEAK_SIGNATURE_ALGORITHM", -208},
        {"ERR_CERT_NON_UNIQUE_NAME", -210},
        {"ERR_CERT_WEAK_KEY", -211},
        {"ERR_CERT_NAME_CONSTRAINT_VIOLATION", -212},
        {"ERR_CERT_VALIDITY_TOO_LONG", -213},
        {"ERR_INVALID_URL", -300},
        {"ERR_DISALLOWED_URL_SCHEME", -301},
        {"ERR_UNKNOWN_URL_SCHEME", -302},
        {"ERR_TOO_MANY_REDIRECTS", -310},
        {"ERR_UNSAFE_PORT", -312},
        {"ERR_INVALID_RESPONSE", -320},
        {"ERR_EMPTY_RESPONSE", -324},
        {"ERR_HTTP_RESPONSE_CODE_FAILURE", -379},
    };
    std::string name = text.rfind("net::", 0) == 0 ? text.substr(5) : text;
    for (auto& [n, code] : kCodes)
        if (name == n)
            return code;
    return -2;
}

namespace {

// Schemes the engine loads itself; any other shows only as a requested navigation.
bool IsLoadedScheme(const std::u16string& url)
{
    auto colon = url.find(u':');
    if (colon == std::u16string::npos)
        return true;
    std::u16string scheme = url.substr(0, colon);
    for (auto& c : scheme)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    for (const char16_t* s : {u"http", u"https", u"about", u"data", u"blob", u"file", u"javascript",
                              u"filesystem", u"chrome-error"})
        if (scheme == s)
            return true;
    return false;
}

int32_t TerminationStatus(const std::string& status)
{
    // The engine's termination codes: 1 abnormal, 2 killed, 3 crashed, 6 out of memory, 7 launch failed.
    if (status == "abnormal")
        return 1;
    if (status == "killed")
        return 2;
    if (status == "crashed")
        return 3;
    if (status == "oom")
        return 6;
    if (status == "failed to launch")
        return 7;
    return 1;
}

// What a child document of another origin than the main page may do: all but navigate the top frame.
constexpr const char* kChildSandbox =
    "sandbox allow-scripts allow-same-origin allow-forms allow-modals "
    "allow-downloads allow-pointer-lock allow-presentation allow-orientation-lock";
// Larger child documents of another origin are refused rather than held whole.
constexpr long long kMaxSandboxedBody = 16ll << 20;
// How long a bridge call waits for its frame's marker (real time).
constexpr UINT kMarkerWaitMs = 2000;

// A response header's name in lower case.
std::string HeaderName(const Json::Value& header)
{
    std::string name = header["name"].asString();
    for (auto& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string Base64Encode(const std::string& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v =
            uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += alphabet[(v >> shift) & 63];
    }
    if (i < bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::vector<uint8_t> Base64Decode(const std::string& text)
{
    static int8_t table[256];
    static bool ready = [] {
        std::memset(table, -1, sizeof table);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            table[uint8_t(alphabet[i])] = int8_t(i);
        return true;
    }();
    (void)ready;
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int8_t v = table[uint8_t(c)];
        if (v < 0)
            continue;
        bits = (bits << 6) | uint32_t(v);
        if ((count += 6) >= 8) {
            count -= 8;
            out.push_back(uint8_t(bits >> count));
        }
    }
    return out;
}

} // namespace

bool CPageEngine::RateWindow::Take(size_t limit)
{
    const uint64_t nowMs = core::NowMs();
    if (count == 0 || nowMs - startMs >= 1000) {
        startMs = nowMs;
        count = 0;
        warned = false;
    }
    return ++count <= limit;
}

CPageEngine::CPageEngine(kp::web::BridgeKind kind)
    : m_kind(kind), m_limits(CurrentOptions().limits), m_self(std::make_shared<CPageEngine*>(this)),
      m_markerPrefix("\x01kp-bridge-" + RandomToken() + ":"), m_binding("__kpNotice_" + RandomToken())
{
    std::string error;
    CBrowser* browser = CBrowser::Get(&error);
    if (!browser) {
        _Fail(error.empty() ? "the browser did not start" : error);
        return;
    }
    m_browserSerial = browser->Serial();
    m_pid = browser->Pid();
    browser->Watch(this);
    Json::Value params;
    params["url"] = "about:blank";
    browser->Send("Target.createTarget", params, {},
                  _Guard([](CPageEngine* self, const Json::Value& result, const std::string& error) {
                      if (!error.empty())
                          self->_Fail("the page target was not created: " + error);
                      else
                          self->_OnTargetCreated(result["targetId"].asString());
                  }));
}

CPageEngine::~CPageEngine()
{
    *m_self = nullptr;
    if (m_spParkedDeadline)
        NRTimer::EraseTimerCallback(m_spParkedDeadline, 0);
    if (CBrowser* browser = _Browser()) {
        browser->Unbind(this);
        if (!m_targetId.empty()) {
            Json::Value params;
            params["targetId"] = m_targetId;
            browser->Send("Target.closeTarget", params);
        }
    }
}

CBrowser::Reply
CPageEngine::_Guard(std::function<void(CPageEngine*, const Json::Value&, const std::string&)> f)
{
    return [self = m_self, f = std::move(f)](const Json::Value& result, const std::string& error) {
        if (*self)
            f(*self, result, error);
    };
}

CBrowser* CPageEngine::_Browser()
{
    return m_browserSerial ? CBrowser::Find(m_browserSerial) : nullptr;
}

void CPageEngine::_OnTargetCreated(const std::string& targetId)
{
    CBrowser* browser = _Browser();
    if (!browser || targetId.empty())
        return _Fail("the page target was not created");
    m_targetId = targetId;
    browser->BindTarget(targetId, this);
    Json::Value params;
    params["targetId"] = targetId;
    params["flatten"] = true;
    browser->Send("Target.attachToTarget", params, {},
                  _Guard([](CPageEngine* self, const Json::Value& result, const std::string& error) {
                      if (!error.empty() || !result["sessionId"].isString())
                          self->_Fail("the page target was not attached: " + error);
                      else
                          self->_OnAttached(result["sessionId"].asString());
                  }));
}

void CPageEngine::_OnAttached(const std::string& sessionId)
{
    CBrowser* browser = _Browser();
    if (!browser)
        return;
    m_sessionId = sessionId;
    browser->BindSession(sessionId, this);
    // The page's domains answer only once they are on; commands of the host wait
    // for the last answer, so that no event of the first navigation is missed.
    auto send = [&](const char* method, Json::Value params = Json::Value(Json::objectValue)) {
        ++m_nSetupPending;
        browser->Send(method, std::move(params), m_sessionId,
                      _Guard([](CPageEngine* self, const Json::Value&, const std::string& error) {
                          if (!error.empty())
                              WE_TRACE(3, u"CPageEngine::_OnAttached", "page set-up failed: " + error);
                          if (--self->m_nSetupPending == 0)
                              self->_OnReady();
                      }));
    };
    send("Page.enable");
    send("Runtime.enable");
    send("Network.enable");
    Json::Value on;
    on["enabled"] = true;
    send("Page.setLifecycleEventsEnabled", on);
    Json::Value pattern;
    pattern["urlPattern"] = "*";
    pattern["resourceType"] = "Document";
    pattern["requestStage"] = "Request";
    Json::Value fetch;
    fetch["patterns"].append(pattern);
    // Held again with their answers: child documents of another origin are sandboxed then.
    pattern["requestStage"] = "Response";
    fetch["patterns"].append(pattern);
    send("Fetch.enable", fetch);
    send("Security.enable");
    Json::Value override;
    override["override"] = true;
    send("Security.setOverrideCertificateErrors", override);
    Json::Value binding;
    binding["name"] = m_binding;
    send("Runtime.addBinding", binding);
}

void CPageEngine::_OnReady()
{
    m_bReady = true;
    if (m_bBridgeSet)
        _InstallBridge();
    CBrowser* browser = _Browser();
    auto queue = std::move(m_queue);
    m_queue.clear();
    for (auto& q : queue)
        if (browser)
            browser->Send(q.method, std::move(q.params), m_sessionId, std::move(q.reply));
}

void CPageEngine::_Send(const std::string& method, Json::Value params, CBrowser::Reply reply)
{
    if (!m_bReady) {
        if (m_queue.size() >= m_limits.maxQueuedCommands) {
            WE_TRACE(3, u"CPageEngine::_Send",
                     method + " dropped: the page is not ready and its queue is full");
            return;
        }
        m_queue.push_back({method, std::move(params), std::move(reply)});
        return;
    }
    if (CBrowser* browser = _Browser())
        browser->Send(method, std::move(params), m_sessionId, std::move(reply));
}

void CPageEngine::SendForTest(const std::string& method, Json::Value params, CBrowser::Reply reply)
{
    _Send(method, std::move(params), std::move(reply));
}

void CPageEngine::_Fail(const std::string& reason)
{
    if (m_bFailed)
        return;
    m_bFailed = true;
    m_failReason = reason;
    m_queue.clear();
    WE_TRACE(3, u"CPageEngine::_Fail", reason);
    // Reported from the loop: a failure found in the constructor has no listener yet.
    core::PostTask([self = m_self] {
        CPageEngine* engine = *self;
        if (engine && engine->m_pEvents && !engine->m_bFailureHeard) {
            engine->m_bFailureHeard = true;
            engine->m_pEvents->OnEngineFailed(engine->m_failReason);
        }
    });
}

// IPageEngine

void CPageEngine::SetEvents(kp::web::IPageEvents* pEvents)
{
    m_pEvents = pEvents;
    if (m_bFailed && !m_bFailureHeard) {
        m_bFailed = false;
        _Fail(m_failReason);
    }
}

void CPageEngine::SetBridge(kp::web::BridgeKind kind, const std::vector<std::u16string>& methodNames)
{
    m_kind = kind;
    m_methodNames = methodNames;
    m_registered = std::set<std::u16string>(methodNames.begin(), methodNames.end());
    bool again = m_bBridgeSet;
    m_bBridgeSet = true;
    if (m_bFailed || !m_bReady)
        return; // installed once the page is ready
    _InstallBridge();
    auto shown = m_frameContexts.find(m_targetId);
    if (again && shown != m_frameContexts.end()) {
        // The document already shown keeps its object until it reloads; give it the new names
        // now, in its own context and with the marker it told.
        Json::Value params;
        params["expression"] = MakeBridgeScript(m_kind, m_methodNames, m_markerPrefix, m_binding,
                                                m_limits.bridge, m_contexts[shown->second].token);
        params["contextId"] = shown->second;
        _Send("Runtime.evaluate", params);
    }
}

void CPageEngine::_InstallBridge()
{
    if (!m_scriptId.empty()) {
        Json::Value remove;
        remove["identifier"] = m_scriptId;
        _Send("Page.removeScriptToEvaluateOnNewDocument", remove);
        m_scriptId.clear();
    }
    Json::Value params;
    params["source"] = MakeBridgeScript(m_kind, m_methodNames, m_markerPrefix, m_binding, m_limits.bridge);
    _Send("Page.addScriptToEvaluateOnNewDocument", params,
          _Guard([](CPageEngine* self, const Json::Value& result, const std::string&) {
              if (result["identifier"].isString())
                  self->m_scriptId = result["identifier"].asString();
          }));
}

HRESULT CPageEngine::Navigate(const std::u16string& url)
{
    if (m_bFailed)
        return E_FAIL;
    if (url.empty() || url.size() > 2 * 1024 * 1024)
        return E_INVALIDARG;
    Json::Value params;
    params["url"] = core::ToUtf8(url);
    _Send("Page.navigate", params,
          _Guard([url](CPageEngine* self, const Json::Value&, const std::string& error) {
              // Network failures come as loadingFailed; a reply error means the URL was never tried.
              if (!error.empty() && self->m_pEvents) {
                  WE_TRACE(3, u"CPageEngine::Navigate", "cannot navigate: " + error);
                  self->m_pEvents->OnNavigationCompleted(url, false, -300);
              }
          }));
    return S_OK;
}

HRESULT CPageEngine::Reload(bool bIgnoreCache)
{
    if (m_bFailed)
        return E_FAIL;
    Json::Value params;
    params["ignoreCache"] = bIgnoreCache;
    m_bCrashed = false;
    _Send("Page.reload", params);
    return S_OK;
}

HRESULT CPageEngine::GoBack()
{
    if (m_bFailed)
        return E_FAIL;
    _GoHistory(-1);
    return S_OK;
}

HRESULT CPageEngine::GoForward()
{
    if (m_bFailed)
        return E_FAIL;
    _GoHistory(1);
    return S_OK;
}

void CPageEngine::_GoHistory(int delta)
{
    _Send("Page.getNavigationHistory", Json::Value(Json::objectValue),
          _Guard([delta](CPageEngine* self, const Json::Value& result, const std::string& error) {
              if (!error.empty() || !result["currentIndex"].isInt())
                  return;
              int index = result["currentIndex"].asInt() + delta;
              const Json::Value& entries = result["entries"];
              if (index < 0 || index >= int(entries.size()))
                  return;
              Json::Value params;
              params["entryId"] = entries[index]["id"];
              self->_Send("Page.navigateToHistoryEntry", params);
          }));
}

HRESULT CPageEngine::CallFunction(const std::u16string& function, const std::vector<std::u16string>& args)
{
    if (m_bFailed)
        return E_FAIL;
    if (!IsScriptName(function)) {
        WE_TRACE(3, u"CPageEngine::CallFunction", "not a page function name: " + core::ToUtf8(function));
        return E_INVALIDARG;
    }
    std::string expression = core::ToUtf8(function) + "(";
    for (size_t i = 0; i < args.size(); ++i)
        expression += (i ? "," : "") + QuoteForScript(args[i]);
    expression += ")";
    Json::Value params;
    params["expression"] = expression;
    _Send("Runtime.evaluate", params,
          _Guard([function](CPageEngine*, const Json::Value& result, const std::string& error) {
              if (!error.empty() || result.isMember("exceptionDetails")) {
                  std::string text = error.empty() ? result["exceptionDetails"]["text"].asString() : error;
                  const Json::Value& exception = result["exceptionDetails"]["exception"]["description"];
                  if (exception.isString())
                      text += " " + exception.asString().substr(0, 512);
                  WE_TRACE(3, u"CPageEngine::CallFunction",
                           core::ToUtf8(function) + " failed in the page: " + text);
              }
          }));
    return S_OK;
}

void CPageEngine::SetViewport(int32_t nWidth, int32_t nHeight, double dScale)
{
    if (m_bFailed)
        return;
    if (nWidth <= 0 || nHeight <= 0 || nWidth > 16384 || nHeight > 16384 || !(dScale > 0 && dScale <= 8)) {
        WE_TRACE(3, u"CPageEngine::SetViewport",
                 "viewport refused: " + std::to_string(nWidth) + "x" + std::to_string(nHeight) + " at " +
                     std::to_string(dScale));
        return;
    }
    Json::Value params;
    params["width"] = nWidth;
    params["height"] = nHeight;
    params["deviceScaleFactor"] = dScale;
    params["mobile"] = false;
    _Send("Emulation.setDeviceMetricsOverride", params);
}

void CPageEngine::SetBackgroundColor(DWORD argb)
{
    if (m_bFailed)
        return;
    Json::Value color;
    color["r"] = int((argb >> 16) & 0xFF);
    color["g"] = int((argb >> 8) & 0xFF);
    color["b"] = int(argb & 0xFF);
    color["a"] = double((argb >> 24) & 0xFF) / 255.0;
    Json::Value params;
    params["color"] = color;
    _Send("Emulation.setDefaultBackgroundColorOverride", params);
}

void CPageEngine::SetUserAgent(const std::u16string& userAgent)
{
    if (m_bFailed)
        return;
    Json::Value params;
    params["userAgent"] = core::ToUtf8(userAgent);
    _Send("Emulation.setUserAgentOverride", params);
}

void CPageEngine::CaptureScreenshot(std::function<void(std::vector<uint8_t> png)> done)
{
    if (!done)
        return;
    if (m_bFailed || m_screenshots >= m_limits.maxScreenshots) {
        if (!m_bFailed)
            WE_TRACE(3, u"CPageEngine::CaptureScreenshot", "too many screenshots in flight");
        core::PostTask([self = m_self, done = std::move(done)] {
            if (*self)
                done({});
        });
        return;
    }
    ++m_screenshots;
    Json::Value params;
    params["format"] = "png";
    params["fromSurface"] = true;
    _Send("Page.captureScreenshot", params,
          _Guard([done](CPageEngine* self, const Json::Value& result, const std::string& error) {
              --self->m_screenshots;
              done(error.empty() && result["data"].isString() ? Base64Decode(result["data"].asString())
                                                              : std::vector<uint8_t>());
          }));
}

DWORD CPageEngine::GetBrowserProcessId()
{
    return m_bFailed ? 0 : DWORD(m_pid > 0 ? m_pid : 0);
}

std::u16string CPageEngine::GetUrl()
{
    return m_url;
}

// IBrowserClient

void CPageEngine::OnBrowserGone(const std::string& reason)
{
    m_sessionId.clear();
    m_bReady = false;
    m_browserSerial = 0;
    m_pid = 0;
    _Fail(reason);
}

void CPageEngine::OnTargetEvent(const std::string& method, const Json::Value& params)
{
    if (method == "Target.targetCrashed") {
        // One crash comes as this and Inspector.targetCrashed, in either order.
        if (++m_nCrashNoticeBalance <= 0 && m_bCrashReportedEarly) {
            m_bCrashReportedEarly = false; // the session's notice reported this crash already
            return;
        }
        _OnCrashed(params["status"].asString(),
                   params["errorCode"].isInt() ? params["errorCode"].asInt() : 0);
    } else if (method == "Target.targetDestroyed") {
        if (CBrowser* browser = _Browser())
            browser->Unbind(this);
        m_sessionId.clear();
        m_targetId.clear();
        m_bReady = false;
        _Fail("the page target was closed");
    } else if (method == "Target.targetCreated") {
        _OnWindowTarget(params["targetInfo"]);
    } else if (method == "Target.targetInfoChanged") {
        std::u16string title = Wide(params["targetInfo"]["title"]);
        if (title != m_title) {
            m_title = title;
            if (m_pEvents)
                m_pEvents->OnTitleChanged(title);
        }
    }
}

void CPageEngine::OnSessionEvent(const std::string& method, const Json::Value& params)
{
    if (m_bFailed)
        return;
    auto self = m_self;
    _TrackChildFrames(method, params);
    if (!*self)
        return;
    if (method == "Fetch.requestPaused") {
        _OnRequestPaused(params);
    } else if (method == "Page.javascriptDialogOpening") {
        _OnDialog(params);
    } else if (method == "Runtime.bindingCalled") {
        _OnBinding(params);
    } else if (method == "Runtime.consoleAPICalled") {
        _OnConsole(params);
    } else if (method == "Page.frameNavigated") {
        _OnFrameNavigated(params);
    } else if (method == "Security.certificateError") {
        _OnCertificateError(params);
    } else if (method == "Page.navigatedWithinDocument") {
        const std::string frameId = params["frameId"].asString();
        if (m_frameUrls.count(frameId))
            m_frameUrls[frameId] = Wide(params["url"]);
        if (frameId != m_targetId)
            return;
        m_url = Wide(params["url"]);
        if (m_pEvents)
            m_pEvents->OnSourceChanged(m_url, true);
    } else if (method == "Page.frameRequestedNavigation") {
        std::u16string url = Wide(params["url"]);
        if (IsLoadedScheme(url) || !m_pEvents)
            return;
        kp::web::PageCaller from;
        const std::string frameId = params["frameId"].asString();
        from.bMainFrame = frameId == m_targetId;
        auto it = m_frameUrls.find(frameId);
        from.frameUrl = it != m_frameUrls.end() ? it->second : std::u16string();
        if (!from.bMainFrame)
            from.nFrameId = m_childFrames.Number(frameId);
        m_pEvents->OnCustomScheme(url, from);
    } else if (method == "Page.frameDetached") {
        m_frameUrls.erase(params["frameId"].asString());
    } else if (method == "Page.windowOpen") {
        _OnWindowOpen(params);
    } else if (method.rfind("Runtime.executionContext", 0) == 0) {
        _OnContextEvent(method, params);
    } else if (method == "Page.downloadWillBegin") {
        _OnDownloadWillBegin(params);
    } else if (method == "Page.downloadProgress") {
        _OnDownloadProgress(params);
    } else if (method == "Page.lifecycleEvent") {
        // Only a document committed since the last report: the first blank page loads on its own.
        if (params["name"].asString() != "load" || params["frameId"].asString() != m_targetId ||
            !m_bCommitted)
            return;
        m_bCommitted = false;
        if (!m_bErrorPage && m_pEvents)
            m_pEvents->OnNavigationCompleted(m_url, true, 0);
    } else if (method == "Network.requestWillBeSent") {
        if (params["type"].asString() == "Document" && params["frameId"].asString() == m_targetId &&
            m_mainDocuments.size() < 64)
            m_mainDocuments.insert(params["requestId"].asString());
    } else if (method == "Network.loadingFinished") {
        m_mainDocuments.erase(params["requestId"].asString());
    } else if (method == "Network.loadingFailed") {
        std::string id = params["requestId"].asString();
        if (!m_mainDocuments.erase(id))
            return;
        if (m_certProbe && !m_certProbe->bCommitted)
            _EndCertificateProbe(); // the document on probation never arrived
        if (m_cancelled.erase(id))
            return; // the host's own cancel: the page stays where it was
        int32_t code = NetErrorCode(params["errorText"].asString());
        if (code == -3 && m_nCancelledCertCode)
            code = m_nCancelledCertCode; // the host refused a certificate: that is why it failed
        m_nCancelledCertCode = 0;
        if (m_pEvents)
            m_pEvents->OnNavigationCompleted(m_url, false, code);
    } else if (method == "Inspector.targetCrashed") {
        // The same crash as a Target.targetCrashed, which carries the status and code: when
        // that came first it was reported; else it is on its way, and this one counts only
        // when it never comes. m_bCrashed cannot tell: a reload inside the report clears it.
        if (--m_nCrashNoticeBalance >= 0)
            return;
        core::PostTask([self = m_self] {
            CPageEngine* engine = *self;
            if (!engine || engine->m_nCrashNoticeBalance >= 0)
                return;
            engine->m_bCrashReportedEarly = true;
            engine->_OnCrashed("crashed", 0);
        });
    }
}

void CPageEngine::_OnRequestPaused(const Json::Value& params)
{
    if (params.isMember("responseStatusCode") || params.isMember("responseErrorReason"))
        return _OnResponsePaused(params);
    Json::Value answer;
    answer["requestId"] = params["requestId"];
    if (params["resourceType"].asString() != "Document" || !m_pEvents) {
        _Send("Fetch.continueRequest", answer);
        return;
    }
    kp::web::NavigationRequest request;
    request.url = Wide(params["request"]["url"]);
    request.bMainFrame = params["frameId"].asString() == m_targetId;
    request.bRedirect = params.isMember("redirectedRequestId");
    const std::string frameId = params["frameId"].asString();
    if (!request.bMainFrame)
        request.nFrameId = m_childFrames.Number(frameId);
    const std::string url = params["request"]["url"].asString();
    if (request.bMainFrame && _IsCertificateReload(url)) {
        _Send("Fetch.continueRequest", answer);
        return;
    }
    auto self = m_self;
    bool allow = m_pEvents->OnBeforeNavigate(request);
    if (!*self)
        return; // the element went away; its target closes with it
    if (allow) {
        if (request.bMainFrame)
            _OnMainDocumentRequest(url, request.bRedirect);
        else
            m_childFrames.Started(frameId, params["networkId"].asString());
        _Send("Fetch.continueRequest", answer);
        return;
    }
    answer["errorReason"] = "Aborted";
    _Send("Fetch.failRequest", answer);
    if (request.bMainFrame && params["networkId"].isString() && m_cancelled.size() < 64)
        m_cancelled.insert(params["networkId"].asString());
}

void CPageEngine::_OnDialog(const Json::Value& params)
{
    if (params["type"].asString() == "prompt" && params["message"].asString().rfind(m_markerPrefix, 0) == 0)
        return _OnBridgeDialog(params);
    // The page's own dialogs have nobody to answer them: close them at once.
    if (_Notice())
        WE_TRACE(2, u"CPageEngine::_OnDialog",
                 "page dialog (" + params["type"].asString() +
                     ") dismissed: " + params["message"].asString().substr(0, 256));
    Json::Value answer;
    answer["accept"] = params["type"].asString() == "beforeunload";
    _Send("Page.handleJavaScriptDialog", answer);
}

void CPageEngine::_OnPageCall(const std::string& payload, const kp::web::PageCaller& from)
{
    auto refuse = [&](const std::string& why) {
        _RefuseDialog(!m_calls.warned || why.find("too many") == std::string::npos ? why : std::string());
    };
    if (!m_calls.Take(m_limits.maxCallsPerSecond)) {
        refuse("too many calls (more than " + std::to_string(m_limits.maxCallsPerSecond) + " a second)");
        m_calls.warned = true;
        return;
    }
    BridgeCall call;
    std::string why;
    if (!ParseBridgeCall(payload, m_limits.bridge, &call, &why))
        return refuse(why);
    if (m_kind == kp::web::BridgeKind::Legacy && !m_registered.count(call.name))
        return refuse(core::ToUtf8(call.name) + " is not a registered method");
    PageValue result;
    if (m_pEvents) {
        auto self = m_self;
        result = m_pEvents->OnPageCall(call.name, call.args, from);
        if (!*self)
            return;
    }
    std::string text = EncodeBridgeResult(result);
    if (text.size() > m_limits.bridge.maxResultBytes) {
        WE_TRACE(3, u"CPageEngine::_OnPageCall",
                 "the result of " + core::ToUtf8(call.name) +
                     " is too large for the page; it gets undefined");
        text.clear();
    }
    Json::Value answer;
    answer["accept"] = true;
    answer["promptText"] = text;
    _Send("Page.handleJavaScriptDialog", answer);
}

void CPageEngine::_OnBinding(const Json::Value& params)
{
    if (params["name"].asString() != m_binding || !m_pEvents)
        return;
    const std::string payload = params["payload"].asString();
    if (payload.size() > 64 * 1024)
        return;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value notice;
    bool parsed = false;
    try {
        parsed = reader->parse(payload.data(), payload.data() + payload.size(), &notice, nullptr);
    } catch (const std::exception&) {
    }
    if (!parsed || !notice.isObject()) {
        WE_TRACE(3, u"CPageEngine::_OnBinding", "a malformed page notice was dropped");
        return;
    }
    // One marker a document, whatever else the page sends: never dropped with a flood.
    if (notice["k"].asString() == "bridge" && notice["m"].isString() &&
        params["executionContextId"].isInt()) {
        _OnBridgeMarker(params["executionContextId"].asInt(), notice["m"].asString());
        return;
    }
    if (!_Notice())
        return;
    if (notice["k"].asString() == "title" && notice["t"].isString()) {
        std::u16string title = Wide(notice["t"]).substr(0, 4096);
        if (title != m_title) {
            m_title = title;
            m_pEvents->OnTitleChanged(title);
        }
        return;
    }
    if (notice["k"].asString() == "close") {
        m_pEvents->OnCloseRequested();
        return;
    }
    if (notice["k"].asString() == "menu" && notice["x"].isNumeric() && notice["y"].isNumeric())
        m_pEvents->OnContextMenu(int32_t(notice["x"].asDouble()), int32_t(notice["y"].asDouble()),
                                 Wide(notice["tag"]).substr(0, 64), Wide(notice["href"]).substr(0, 8192));
}

void CPageEngine::_OnConsole(const Json::Value& params)
{
    if (!m_pEvents || !_Notice())
        return;
    const std::string type = params["type"].asString();
    int32_t level = 1;
    if (type == "debug" || type == "verbose")
        level = 0;
    else if (type == "warning")
        level = 2;
    else if (type == "error" || type == "assert")
        level = 3;
    std::string text;
    for (const auto& arg : params["args"]) {
        if (!text.empty())
            text += ' ';
        const Json::Value& value = arg["value"];
        if (value.isString())
            text += value.asString();
        else if (value.isBool() || value.isNumeric())
            text += value.asString();
        else if (arg["description"].isString())
            text += arg["description"].asString();
        else if (arg["type"].asString() == "undefined")
            text += "undefined";
        else if (value.isNull() && arg["subtype"].asString() == "null")
            text += "null";
        if (text.size() > m_limits.maxConsoleChars)
            break;
    }
    std::u16string wide = core::FromUtf8(text);
    if (wide.size() > m_limits.maxConsoleChars)
        wide.resize(m_limits.maxConsoleChars);
    m_pEvents->OnConsoleMessage(level, wide);
}

void CPageEngine::_OnFrameNavigated(const Json::Value& params)
{
    const Json::Value& frame = params["frame"];
    const std::string frameId = frame["id"].asString();
    std::u16string frameUrl = Wide(frame["url"].asString() + frame["urlFragment"].asString());
    if (m_frameUrls.size() < 512 || m_frameUrls.count(frameId))
        m_frameUrls[frameId] = frameUrl;
    if (frameId != m_targetId || _HoldProbedDocument(frame))
        return;
    if (frame["unreachableUrl"].isString()) {
        m_bErrorPage = true;
        m_url = Wide(frame["unreachableUrl"]);
        return;
    }
    m_bErrorPage = false;
    m_bCrashed = false;
    m_bCommitted = true;
    m_url = Wide(frame["url"]);
    if (m_pEvents)
        m_pEvents->OnSourceChanged(m_url, false);
}

void CPageEngine::_OnCrashed(const std::string& status, int errorCode)
{
    // The target and the page session both report one crash.
    if (m_bCrashed)
        return;
    m_bCrashed = true;
    m_childFrames.Clear(); // the frames went with their renderer
    m_frameUrls.clear();
    WE_TRACE(3, u"CPageEngine::_OnCrashed", "the page's renderer is gone: " + status);
    if (m_pEvents)
        m_pEvents->OnRenderProcessGone(TerminationStatus(status), errorCode);
}

bool CPageEngine::_Notice()
{
    if (m_notices.Take(m_limits.maxNoticesPerSecond))
        return true;
    if (!m_notices.warned) {
        m_notices.warned = true;
        WE_TRACE(3, u"CPageEngine::_Notice",
                 "the page sends more than " + std::to_string(m_limits.maxNoticesPerSecond) +
                     " notices a second; the rest of this second is dropped");
    }
    return false;
}

// New windows ---------------------------------------------------------------------------------

void CPageEngine::_OnWindowOpen(const Json::Value& params)
{
    WE_TRACE(2, u"CPageEngine::OnSessionEvent",
             "new window refused: " + params["url"].asString().substr(0, 512));
    // Its opener comes with the target the browser makes next; a window the browser
    // blocked (a sandboxed frame) gets none and is forgotten with the next one.
    CBrowser* browser = _Browser();
    m_windowOpen = WindowOpen{Wide(params["url"]), browser ? browser->MessageNumber() : 0};
}

void CPageEngine::_OnWindowTarget(const Json::Value& targetInfo)
{
    std::optional<WindowOpen> open = std::move(m_windowOpen);
    m_windowOpen.reset();
    if (!open) {
        WE_TRACE(2, u"CPageEngine::_OnWindowTarget", "a window the page did not announce was closed");
        return;
    }
    // Nobody unless the browser's two messages are adjacent: then the target is that window's.
    kp::web::PageCaller from{std::u16string(), false};
    CBrowser* browser = _Browser();
    if (browser && open->message && open->message + 1 == browser->MessageNumber() &&
        targetInfo["openerFrameId"].isString())
        from = _FrameCaller(targetInfo["openerFrameId"].asString());
    else
        WE_TRACE(2, u"CPageEngine::_OnWindowTarget",
                 "the frame that opened a window is not known: " + core::ToUtf8(open->url).substr(0, 512));
    // Refused whatever the answer: the element has one view.
    if (m_pEvents)
        m_pEvents->OnNewWindow(open->url, from);
}

kp::web::PageCaller CPageEngine::_FrameCaller(const std::string& frameId) const
{
    kp::web::PageCaller from{std::u16string(), false};
    auto it = m_frameUrls.find(frameId);
    if (it == m_frameUrls.end() && frameId != m_targetId)
        return from; // a frame this page never showed: nobody
    from.bMainFrame = frameId == m_targetId;
    from.frameUrl = it != m_frameUrls.end() ? it->second : m_url;
    return from;
}

// Child documents of another origin ----------------------------------------------------------

void CPageEngine::_OnResponsePaused(const Json::Value& params)
{
    Json::Value answer;
    answer["requestId"] = params["requestId"];
    const int status = params["responseStatusCode"].isInt() ? params["responseStatusCode"].asInt() : 0;
    auto main = m_frameUrls.find(m_targetId);
    const std::u16string mainOrigin = core::UrlOrigin(main != m_frameUrls.end() ? main->second : m_url);
    // A frame of another origin could otherwise navigate the top frame (to a host command
    // among others) after one click of its own, and the browser would name the top frame.
    bool sandbox = params["resourceType"].asString() == "Document" &&
                   params["frameId"].asString() != m_targetId && !params.isMember("responseErrorReason") &&
                   status >= 200 && !(status >= 300 && status < 400) &&
                   (mainOrigin.empty() || core::UrlOrigin(Wide(params["request"]["url"])) != mainOrigin);
    if (!sandbox) {
        _Send("Fetch.continueRequest", answer);
        return;
    }
    for (const auto& header : params["responseHeaders"]) {
        if (HeaderName(header) == "content-length" &&
            std::atoll(header["value"].asString().c_str()) > kMaxSandboxedBody) {
            WE_TRACE(3, u"CPageEngine::_OnResponsePaused",
                     "a child document of another origin is too large to hold: " +
                         params["request"]["url"].asString().substr(0, 512));
            answer["errorReason"] = "BlockedByClient";
            _Send("Fetch.failRequest", answer);
            return;
        }
    }
    // Headers changed with Fetch.continueResponse are not applied to a document's
    // policy on this engine: the response is given again whole.
    _Send("Fetch.getResponseBody", answer,
          _Guard([params](CPageEngine* self, const Json::Value& result, const std::string& error) {
              const bool ok = error.empty() && result["body"].isString();
              self->_SandboxResponse(params, ok ? result["body"].asString() : std::string(),
                                     ok && result["base64Encoded"].asBool());
          }));
}

void CPageEngine::_SandboxResponse(const Json::Value& params, const std::string& body, bool bBase64)
{
    Json::Value answer;
    answer["requestId"] = params["requestId"];
    answer["responseCode"] = params["responseStatusCode"];
    if (params["responseStatusText"].isString() && !params["responseStatusText"].asString().empty())
        answer["responsePhrase"] = params["responseStatusText"];
    Json::Value headers(Json::arrayValue);
    for (const auto& header : params["responseHeaders"]) {
        // The body comes decoded and whole.
        const std::string name = HeaderName(header);
        if (name != "content-length" && name != "content-encoding" && name != "transfer-encoding")
            headers.append(header);
    }
    Json::Value csp;
    csp["name"] = "Content-Security-Policy";
    csp["value"] = kChildSandbox;
    headers.append(csp);
    answer["responseHeaders"] = headers;
    answer["body"] = bBase64 ? body : Base64Encode(body);
    _Send("Fetch.fulfillRequest", answer);
}

// The bridge's marker per frame ----------------------------------------------------------------

// Ends a bridge call parked for its frame's marker when the marker does not come.
class CParkedCallDeadline final : public com::TComObject<INRTimerCallback>
{
public:
    explicit CParkedCallDeadline(std::shared_ptr<CPageEngine*> self) : m_self(std::move(self)) {}
    HRESULT OnTimer(UINT) override
    {
        if (*m_self)
            (*m_self)->_OnParkedDeadline();
        return S_OK;
    }

private:
    std::shared_ptr<CPageEngine*> m_self;
};

void CPageEngine::_OnContextEvent(const std::string& method, const Json::Value& params)
{
    if (method == "Runtime.executionContextCreated") {
        const Json::Value& aux = params["context"]["auxData"];
        if (params["context"]["id"].isInt() && aux["isDefault"].asBool() && aux["frameId"].isString() &&
            m_contexts.size() < 1024)
            m_contexts[params["context"]["id"].asInt()] = BridgeContext{aux["frameId"].asString(), {}};
    } else if (method == "Runtime.executionContextDestroyed") {
        auto it = params["executionContextId"].isInt() ? m_contexts.find(params["executionContextId"].asInt())
                                                       : m_contexts.end();
        if (it == m_contexts.end())
            return;
        auto frame = m_frameContexts.find(it->second.frameId);
        if (frame != m_frameContexts.end() && frame->second == it->first)
            m_frameContexts.erase(frame);
        m_contexts.erase(it);
    } else if (method == "Runtime.executionContextsCleared") {
        m_contexts.clear();
        m_frameContexts.clear();
    }
}

void CPageEngine::_OnBridgeMarker(int contextId, const std::string& token)
{
    auto it = m_contexts.find(contextId);
    // Once a document: a second marker from the same context is not its script's.
    if (it == m_contexts.end() || !it->second.token.empty() || token.empty() || token.size() > 64) {
        WE_TRACE(3, u"CPageEngine::_OnBridgeMarker", "a bridge marker was refused");
        return;
    }
    it->second.token = token;
    m_frameContexts[it->second.frameId] = contextId;
    if (!m_parkedDialog.isNull() && m_parkedDialog["frameId"].asString() == it->second.frameId) {
        Json::Value parked = std::move(m_parkedDialog);
        m_parkedDialog = Json::Value();
        NRTimer::EraseTimerCallback(m_spParkedDeadline, 0);
        if (_CarriesFrameMarker(parked))
            _OnBridgeDialog(parked);
        else
            _RefuseDialog("the call does not carry its frame's bridge marker");
    }
}

std::string CPageEngine::MarkerForTest(const std::string& frameId) const
{
    auto frame = m_frameContexts.find(frameId);
    auto context = frame != m_frameContexts.end() ? m_contexts.find(frame->second) : m_contexts.end();
    return context != m_contexts.end() ? m_markerPrefix + context->second.token : std::string();
}

bool CPageEngine::_CarriesFrameMarker(const Json::Value& dialog) const
{
    auto frame = m_frameContexts.find(dialog["frameId"].asString());
    if (frame == m_frameContexts.end())
        return false;
    auto context = m_contexts.find(frame->second);
    return context != m_contexts.end() && !context->second.token.empty() &&
           dialog["message"].asString() == m_markerPrefix + context->second.token;
}

void CPageEngine::_OnBridgeDialog(const Json::Value& params)
{
    if (_CarriesFrameMarker(params)) {
        // The calling frame as the browser saw it: nothing the page's own script could rewrite.
        kp::web::PageCaller from;
        from.frameUrl = Wide(params["url"]);
        from.bMainFrame = params["frameId"].asString() == m_targetId;
        _OnPageCall(params["defaultPrompt"].asString(), from);
        return;
    }
    // The frame's document may not have told its marker yet: wait for it a little.
    if (!m_parkedDialog.isNull())
        return _RefuseDialog("the call does not carry its frame's bridge marker");
    m_parkedDialog = params;
    if (!m_spParkedDeadline)
        m_spParkedDeadline = new CParkedCallDeadline(m_self);
    NRTimer::SetTimeout(kMarkerWaitMs, m_spParkedDeadline, 1);
}

void CPageEngine::_OnParkedDeadline()
{
    if (m_parkedDialog.isNull())
        return;
    m_parkedDialog = Json::Value();
    _RefuseDialog("the call does not carry its frame's bridge marker");
}

void CPageEngine::_RefuseDialog(const std::string& why)
{
    if (!why.empty())
        WE_TRACE(3, u"CPageEngine::_OnPageCall", "page call refused: " + why);
    Json::Value answer;
    answer["accept"] = false;
    _Send("Page.handleJavaScriptDialog", answer);
}

} // namespace webengine
