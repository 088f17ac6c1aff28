// CPageEngine: the page target's set-up, the queue of commands sent on its session,
// and the element's own requests (IPageEngine). The browser's notices are answered
// in PageNotices.cpp and the files it hands them to.
#include "webengine/PageEngine.h"

#include "core/Clock.h"
#include "core/Utf.h"
#include "webengine/Trace.h"

#include <cstring>
#include <random>

namespace webengine {

namespace {

// Draws 16 hex digits, four bits from each call of the random device. The constructor takes one
// token for the marker prefix and another for the binding name, so two engines do not share
// either.
std::string RandomToken()
{
    std::random_device device;
    std::string token;
    static const char* hex = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
        token += hex[device() & 15];
    return token;
}

// Collects six bits per character and emits a byte whenever eight are there. Characters outside
// the alphabet, such as line breaks and the "=" padding, are skipped, and bits left over at the
// end are dropped. "TWE=" gives 19, 22 and 4: after the second character 12 bits are held and 0x4D
// goes out, after the third 10 are held and 0x61 goes out, and the last two bits are discarded.
std::vector<uint8_t> Base64Decode(const std::string& text)
{
    static int8_t table[256];
    // The static initialiser fills the table once, on the first call; -1 marks a character that is
    // not in the alphabet.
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
        // Old bits simply shift out at the top. At most 12 bits are still wanted at a time, and
        // the cast to uint8_t below cuts off those already emitted.
        bits = (bits << 6) | uint32_t(v);
        if ((count += 6) >= 8) {
            count -= 8;
            out.push_back(uint8_t(bits >> count));
        }
    }
    return out;
}

} // namespace

// Gives an empty string for a missing value or one of another type. Without the test asString
// would turn a number into its digits and throw for an object or array.
std::u16string Wide(const Json::Value& v)
{
    return v.isString() ? core::FromUtf8(v.asString()) : std::u16string();
}

// Turns the browser's error name into its number, with or without the "net::" in front:
// "net::ERR_CERT_DATE_INVALID" and "ERR_CERT_DATE_INVALID" both give -201. A name that is not in
// the table gives -2, the same as ERR_FAILED, so callers cannot tell the two apart.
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

// Counts calls in a window that opens with its first call and is replaced by the first call 1000
// ms or more later. With a limit of 3, calls at 0, 10 and 20 ms pass, one at 30 ms is refused and
// one at 1000 ms opens a new window. Refused calls are counted too but do not lengthen the window.
// Clearing warned lets _OnPageCall trace the refusal once in each window.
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

// Only starts the set-up, which goes on from reply to reply: the target is created,
// _OnTargetCreated attaches to it, _OnAttached turns its domains on and _OnReady releases the
// queue. The host may call the engine before that ends, as _Send holds the commands back. m_self
// is a shared cell with the engine's address, which callbacks copy to learn whether the engine
// still exists.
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
    // The serial is kept, not the pointer, so that each use looks the browser up again through
    // _Browser.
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

// The shared cell is cleared before anything else. Replies still on their way then do nothing, and
// a method that was calling the host when the host destroyed the engine sees the null and returns
// without touching a member.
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

// Wraps a reply handler so that it runs only while the engine exists. The wrapper owns a share of
// the cell, not of the engine, so the test works after the destructor has run. Handlers get the
// engine as an argument and should not capture this. Nothing is used after f returns, because f
// may call a host that destroys the engine.
CBrowser::Reply
CPageEngine::_Guard(std::function<void(CPageEngine*, const Json::Value&, const std::string&)> f)
{
    return [self = m_self, f = std::move(f)](const Json::Value& result, const std::string& error) {
        if (*self)
            f(*self, result, error);
    };
}

// Null when the engine got no browser or it can no longer be found. Ask again after calling the
// host, as _OnDownloadWillBegin does, since the earlier pointer may be out of date.
CBrowser* CPageEngine::_Browser()
{
    return m_browserSerial ? CBrowser::Find(m_browserSerial) : nullptr;
}

void CPageEngine::_OnTargetCreated(const std::string& targetId)
{
    CBrowser* browser = _Browser();
    if (!browser || targetId.empty())
        return _Fail("the page target was not created");
    // This id also serves as the main frame's id: _OnBridgeDialog compares a caller's frameId with
    // it, and SetBridge looks up the main document's context by it.
    m_targetId = targetId;
    browser->BindTarget(targetId, this);
    Json::Value params;
    params["targetId"] = targetId;
    // A flat session shares the browser's connection and is told apart by its session id, which is
    // why later commands pass m_sessionId.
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
        // Counted before the send and taken off at the reply, so the last reply calls _OnReady.
        // This relies on replies coming after _OnAttached has returned: one delivered inside Send
        // would bring the count to zero too early. A failed command is traced but still counted
        // off, so it does not hold the page back.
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
    // A request that matches a pattern stays paused until it is answered, so whoever widens the
    // patterns must also answer the new requests.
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
    // From here on a certificate error waits for Security.handleCertificateError, which
    // _OnCertificateError or the probe sends.
    Json::Value override;
    override["override"] = true;
    send("Security.setOverrideCertificateErrors", override);
    Json::Value binding;
    binding["name"] = m_binding;
    send("Runtime.addBinding", binding);
}

// m_bReady is set first, because otherwise _Send would put the bridge script at the end of the
// queue. The script goes out ahead of the queued commands, so a Navigate made before the page was
// ready loads a document that already has the bridge, even if SetBridge was called after it.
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

// The way to the page's session for everything but the set-up commands, which go to the browser
// directly since here they would wait for themselves. Before _OnReady commands are queued and keep
// their order; when the queue is full the new command is dropped, not an older one.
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

// Keeps the first reason and ignores later failures. From then on the element's requests are
// turned away, and the host hears of it once through OnEngineFailed.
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
            // Set before the call, because the host may destroy the engine while it handles the
            // failure.
            engine->m_bFailureHeard = true;
            engine->m_pEvents->OnEngineFailed(engine->m_failReason);
        }
    });
}

// IPageEngine

void CPageEngine::SetEvents(kp::web::IPageEvents* pEvents)
{
    m_pEvents = pEvents;
    // The failure was posted while nobody listened, or its task has not run yet. Clearing
    // m_bFailed gets _Fail past its early return so that it posts again; if both tasks find a
    // listener, the first sets m_bFailureHeard and the second does nothing.
    if (m_bFailed && !m_bFailureHeard) {
        m_bFailed = false;
        _Fail(m_failReason);
    }
}

void CPageEngine::SetBridge(kp::web::BridgeKind kind, const std::vector<std::u16string>& methodNames)
{
    m_kind = kind;
    m_methodNames = methodNames;
    // _OnPageCall checks Legacy calls against this set, so the new names count at once, even while
    // the page still has its old object.
    m_registered = std::set<std::u16string>(methodNames.begin(), methodNames.end());
    bool again = m_bBridgeSet;
    m_bBridgeSet = true;
    if (m_bFailed || !m_bReady)
        return; // installed once the page is ready
    _InstallBridge();
    // An entry exists only if the main document has told its marker. Child frames are not updated
    // here and get the new names with their next document.
    auto shown = m_frameContexts.find(m_targetId);
    if (again && shown != m_frameContexts.end()) {
        // The document already shown keeps its object until it reloads; give it the new names
        // now, in its own context and with the marker it told.
        Json::Value params;
        // The known token is passed so that the script reuses it and does not tell it again:
        // _OnBridgeMarker refuses a second marker from one context, and calls with a new one would
        // be refused as well.
        params["expression"] = MakeBridgeScript(m_kind, m_methodNames, m_markerPrefix, m_binding,
                                                m_limits.bridge, m_contexts[shown->second].token);
        params["contextId"] = shown->second;
        _Send("Runtime.evaluate", params);
    }
}

// Replaces the script that runs in each new document. The old one is removed by its identifier, or
// both would run. No token is passed here, so each document makes its own. Both callers make sure
// the page is ready first.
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

// S_OK means only that the request was accepted; the outcome comes later through
// OnNavigationCompleted. The length limit counts UTF-16 units, not bytes.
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
                  // -300 is ERR_INVALID_URL in the table of NetErrorCode.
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

// Works in two steps, as the browser goes to a history entry by its id and not by an offset. With
// three entries and currentIndex 2, a delta of -1 goes to entry 1, while +1 gives 3, which is past
// the end, and nothing happens. GoBack and GoForward have returned S_OK by then, so the host is
// not told.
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

// Builds a call such as app.events.notify("a","b") and evaluates it in the page. The function name
// goes in unquoted, so IsScriptName must accept it first; arguments are quoted and all arrive as
// strings, "5" included. An exception in the page is only traced.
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
                  // An Error's description can hold a whole stack trace, hence the cut at 512
                  // bytes.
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
    // The scale test is written as a negated range so that NaN, which fails every comparison, is
    // refused too. A refused call leaves the earlier viewport in force.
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

// Splits 0xAARRGGBB; the browser takes colours as 0 to 255 but alpha as 0 to 1. 0x80FF0000 gives r
// 255, g 0, b 0 and a 128/255, about 0.5.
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

// Called before Navigate, it also reaches the browser first, because the queue keeps the order of
// calls.
void CPageEngine::SetUserAgent(const std::u16string& userAgent)
{
    if (m_bFailed)
        return;
    Json::Value params;
    params["userAgent"] = core::ToUtf8(userAgent);
    _Send("Emulation.setUserAgentOverride", params);
}

// Hands done the PNG, or an empty vector when the capture fails or is turned away. done is not
// called if the engine is destroyed first.
void CPageEngine::CaptureScreenshot(std::function<void(std::vector<uint8_t> png)> done)
{
    if (!done)
        return;
    if (m_bFailed || m_screenshots >= m_limits.maxScreenshots) {
        if (!m_bFailed)
            WE_TRACE(3, u"CPageEngine::CaptureScreenshot", "too many screenshots in flight");
        // Posted so that done does not run inside this call, just as with a real capture.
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
              // Counted off before done runs, since done may ask for the next screenshot or
              // destroy the engine.
              --self->m_screenshots;
              done(error.empty() && result["data"].isString() ? Base64Decode(result["data"].asString())
                                                              : std::vector<uint8_t>());
          }));
}

DWORD CPageEngine::GetBrowserProcessId()
{
    // 0 stands for no process. Without the test a negative pid would become a large number: -1
    // would read as 4294967295.
    return m_bFailed ? 0 : DWORD(m_pid > 0 ? m_pid : 0);
}

// After a refused certificate this is the refused URL, although _OnProbedChain has emptied the
// page.
std::u16string CPageEngine::GetUrl()
{
    return m_url;
}

} // namespace webengine
