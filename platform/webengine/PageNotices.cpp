// CPageEngine: the browser's notices about the page target and its session. Each is
// answered here or handed to the part that owns it: document requests (PageFetch.cpp),
// bridge calls (PageCalls.cpp), new windows (PageWindows.cpp), child frames' loads
// (PageFrames.cpp), certificates and downloads.
#include "webengine/PageEngine.h"

#include "core/Clock.h"
#include "core/Utf.h"
#include "webengine/Trace.h"

namespace webengine {

namespace {

// Schemes the engine loads itself; any other shows only as a requested navigation.
bool IsLoadedScheme(const std::u16string& url)
{
    // Text without a colon has no scheme. It counts as one the engine loads, so it raises no
    // custom-scheme notice.
    auto colon = url.find(u':');
    if (colon == std::u16string::npos)
        return true;
    std::u16string scheme = url.substr(0, colon);
    // Only A to Z are folded, which is enough here: "HTTPS" matches "https" in the list below.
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
    // The comparisons are exact, so an empty or unlisted status ends here and reads the same as
    // "abnormal".
    return 1;
}

} // namespace

// IBrowserClient

void CPageEngine::OnBrowserGone(const std::string& reason)
{
    // The session, serial and pid belong to the browser that is gone. They are cleared before
    // _Fail, so whatever it runs finds no live session.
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
        // Unbinding is done while the session and target ids are still set; _Fail runs last, when
        // the page is already marked as not ready.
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
        // m_title is also set by the page's own "title" notice in _OnBinding, so a title that
        // arrives both ways reaches the host once.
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
    // The copy of m_self outlives the engine and reads null once the engine is gone. Tracking
    // child frames may end in the engine's destruction, and after that no member may be touched.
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
        // Only frames already in the map are updated, so moves within a document cannot grow it
        // past the limit kept in _OnFrameNavigated.
        if (m_frameUrls.count(frameId))
            m_frameUrls[frameId] = Wide(params["url"]);
        // The main frame's id equals the target id. A child frame's move updates the map above but
        // is not told to the host as a change of source.
        if (frameId != m_targetId)
            return;
        m_url = Wide(params["url"]);
        if (m_pEvents)
            m_pEvents->OnSourceChanged(m_url, true);
    } else if (method == "Page.frameRequestedNavigation") {
        std::u16string url = Wide(params["url"]);
        // For example "mailto:x" has a scheme outside the list and goes on to the host, while an
        // https address stops here.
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
        // This is a starts-with test, so the created, destroyed and cleared notices all go to the
        // same method.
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
        // _OnFrameNavigated sets the flag when a document commits. Clearing it here gives one
        // success report for that commit, and an error page's own load is not reported as a
        // success.
        m_bCommitted = false;
        if (!m_bErrorPage && m_pEvents)
            m_pEvents->OnNavigationCompleted(m_url, true, 0);
    } else if (method == "Network.requestWillBeSent") {
        // Only document requests of the main frame are remembered, at most 64 at once.
        // Network.loadingFailed reports nothing for an id that is not in this set.
        if (params["type"].asString() == "Document" && params["frameId"].asString() == m_targetId &&
            m_mainDocuments.size() < 64)
            m_mainDocuments.insert(params["requestId"].asString());
    } else if (method == "Network.loadingFinished") {
        // A finished request only leaves the set; success is reported later, by the "load"
        // lifecycle event.
        m_mainDocuments.erase(params["requestId"].asString());
    } else if (method == "Network.loadingFailed") {
        std::string id = params["requestId"].asString();
        // Failed images, scripts and child frames were never put in the set, so erase returns 0
        // and they do not count as a failed navigation.
        if (!m_mainDocuments.erase(id))
            return;
        if (m_certProbe && !m_certProbe->bCommitted)
            _EndCertificateProbe(); // the document on probation never arrived
        if (m_cancelled.erase(id))
            return; // the host's own cancel: the page stays where it was
        int32_t code = NetErrorCode(params["errorText"].asString());
        if (code == -3 && m_nCancelledCertCode)
            code = m_nCancelledCertCode; // the host refused a certificate: that is why it failed
        // The stored certificate code is used up by this failure whether or not it replaced the
        // code, so it cannot be blamed for a later one.
        m_nCancelledCertCode = 0;
        if (m_pEvents)
            m_pEvents->OnNavigationCompleted(m_url, false, code);
    } else if (method == "Inspector.targetCrashed") {
        // The same crash as a Target.targetCrashed, which carries the status and code: when
        // that came first it was reported; else it is on its way, and this one counts only
        // when it never comes. m_bCrashed cannot tell: a reload inside the report clears it.
        if (--m_nCrashNoticeBalance >= 0)
            return;
        // From 0 the balance has dropped to -1. Waiting for a later task lets the matching
        // Target.targetCrashed bring it back to 0 first. The task holds m_self and not this,
        // because the engine may be gone when it runs.
        core::PostTask([self = m_self] {
            CPageEngine* engine = *self;
            if (!engine || engine->m_nCrashNoticeBalance >= 0)
                return;
            // Set before the report, which can run host code. The balance stays at -1, so a late
            // Target.targetCrashed raises it to 0, finds this flag and is swallowed.
            engine->m_bCrashReportedEarly = true;
            engine->_OnCrashed("crashed", 0);
        });
    }
}

// Handles JSON text that script in the page sends through the binding. Size, syntax and field
// types are checked before use, and a notice that does not fit is dropped without an answer to the
// page.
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
    // The JSON reader can throw as well as return false, for instance on very deep nesting; both
    // end as a malformed notice.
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
    // From here on notices draw on the same per-second allowance as console lines.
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
    // Types not named here, such as "log" and "info", keep level 1.
    if (type == "debug" || type == "verbose")
        level = 0;
    else if (type == "warning")
        level = 2;
    else if (type == "error" || type == "assert")
        level = 3;
    std::string text;
    for (const auto& arg : params["args"]) {
        // The test is on the text so far, so leading empty arguments add no space: "" and "a" give
        // "a".
        if (!text.empty())
            text += ' ';
        const Json::Value& value = arg["value"];
        // Primitives are taken from their value, while objects and numbers JSON cannot hold, such
        // as NaN, come through their description. Logging "n", 3 and null gives "n 3 null".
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
        // Stops one call with many arguments from building a huge string. This counts UTF-8 bytes
        // while the final cut below counts UTF-16 units: at the default 65536, 30000 three-byte
        // characters end the loop yet are kept whole.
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
    // The fragment arrives apart from the address, with its own '#', and adds nothing when absent.
    std::u16string frameUrl = Wide(frame["url"].asString() + frame["urlFragment"].asString());
    // At 512 entries new frames are no longer added, but a frame already known still gets its new
    // address.
    if (m_frameUrls.size() < 512 || m_frameUrls.count(frameId))
        m_frameUrls[frameId] = frameUrl;
    if (frameId != m_targetId || _HoldProbedDocument(frame))
        return;
    // For an error page m_url becomes the address that could not be reached, and m_bErrorPage
    // keeps the page's load event from counting as success.
    if (frame["unreachableUrl"].isString()) {
        m_bErrorPage = true;
        m_url = Wide(frame["unreachableUrl"]);
        return;
    }
    // The state is complete before the host hears of the new source, as it may call back. Clearing
    // m_bCrashed lets a crash of this new document be reported again.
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

// Takes one notice from the page's allowance for this second; on false the caller must drop its
// notice.
bool CPageEngine::_Notice()
{
    if (m_notices.Take(m_limits.maxNoticesPerSecond))
        return true;
    // The flag keeps the warning itself from flooding the log: further refusals are silent while
    // it is set.
    if (!m_notices.warned) {
        m_notices.warned = true;
        WE_TRACE(3, u"CPageEngine::_Notice",
                 "the page sends more than " + std::to_string(m_limits.maxNoticesPerSecond) +
                     " notices a second; the rest of this second is dropped");
    }
    return false;
}

} // namespace webengine
