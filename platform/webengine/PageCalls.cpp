// CPageEngine: the page's dialogs. A bridge call comes as a prompt that carries the
// marker its frame's document told through the binding, and is served only with the
// marker of the frame the browser names for it; the page's own dialogs are closed.
#include "webengine/PageEngine.h"

#include "com/TComObject.h"
#include "core/Utf.h"
#include "webengine/Trace.h"

namespace webengine {

using kp::web::PageValue;

namespace {

// How long a bridge call waits for its frame's marker (real time).
constexpr UINT kMarkerWaitMs = 2000;

} // namespace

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
