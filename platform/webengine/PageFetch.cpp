// CPageEngine: document requests the browser holds for the host (its fetch domain).
// The host decides whether each goes on; a child document of another origin than
// the main page is then given back sandboxed, without the right to navigate the
// top frame.
#include "webengine/PageEngine.h"

#include "core/UrlOrigin.h"
#include "webengine/Trace.h"

#include <cctype>
#include <cstdlib>

namespace webengine {

namespace {

// What a child document of another origin than the main page may do: all but navigate the top frame.
constexpr const char* kChildSandbox =
    "sandbox allow-scripts allow-same-origin allow-forms allow-modals "
    "allow-downloads allow-pointer-lock allow-presentation allow-orientation-lock";
// Larger child documents of another origin are refused rather than held whole.
constexpr long long kMaxSandboxedBody = 16ll << 20;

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

} // namespace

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

} // namespace webengine
