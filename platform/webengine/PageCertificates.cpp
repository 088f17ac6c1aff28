// CPageEngine: certificate errors. The browser names only the error and the URL
// when it refuses a certificate; the certificate itself it gives only for a
// document that has committed. So a main-frame document (WebView2 kind) whose
// certificate fails is let through with scripts off, so that nothing of the page
// runs; once it has committed its chain is read and the host is asked with the
// last certificate of the chain the server sent, as PEM. An accepted document is
// then reloaded for real; a refused one is emptied and reported as the failed
// load it is.
//
// An origin the host accepted stays accepted for the page's life: its later
// requests (subresources, frames, the reload) go on without asking, since their
// own certificates cannot be read at error time. Any other certificate error
// (the legacy kind, a frame or subresource of another origin) is asked about
// without a chain.
#include "webengine/PageEngine.h"

#include "core/Utf.h"
#include "webengine/Trace.h"

namespace webengine {

namespace {

constexpr size_t kMaxAcceptedOrigins = 64;

// scheme://host[:port] of a URL; empty when it has none.
std::string OriginOf(const std::string& url)
{
    auto scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0)
        return {};
    return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

// One certificate (base64 DER, as the browser gives it) in PEM form, lines of 64.
std::string PemOf(const std::string& base64Der)
{
    std::string pem = "-----BEGIN CERTIFICATE-----\n";
    for (size_t i = 0; i < base64Der.size(); i += 64)
        pem += base64Der.substr(i, 64) + "\n";
    return pem + "-----END CERTIFICATE-----\n";
}

} // namespace

void CPageEngine::_OnCertificateError(const Json::Value& params)
{
    const std::string url = params["requestURL"].asString();
    const std::string origin = OriginOf(url);
    Json::Value answer;
    answer["eventId"] = params["eventId"];
    answer["action"] = "continue";
    if (!origin.empty() && m_acceptedOrigins.count(origin)) {
        _Send("Security.handleCertificateError", answer);
        return;
    }
    if (m_certProbe) {
        // A redirect of the document on probation goes on with it; anything else
        // it asks for meanwhile is not needed by a page that runs nothing.
        if (origin == m_certProbe->origin && url == m_mainRequestUrl && !m_certProbe->bCommitted)
            m_certProbe->url = url;
        else
            answer["action"] = "cancel";
        _Send("Security.handleCertificateError", answer);
        return;
    }
    if (m_kind == kp::web::BridgeKind::Webview && !origin.empty() && url == m_mainRequestUrl && m_pEvents) {
        _StartCertificateProbe(params, origin);
        return;
    }
    kp::web::CertificateError error;
    error.url = core::FromUtf8(url);
    error.strType = params["errorType"].asString();
    error.nEngineCode = NetErrorCode(error.strType);
    bool proceed = false;
    if (m_pEvents) {
        auto self = m_self;
        proceed = m_pEvents->OnCertificateError(error);
        if (!*self)
            return;
    }
    answer["action"] = proceed ? "continue" : "cancel";
    m_nCancelledCertCode = proceed ? 0 : error.nEngineCode;
    _Send("Security.handleCertificateError", answer);
}

void CPageEngine::_StartCertificateProbe(const Json::Value& params, const std::string& origin)
{
    CertificateProbe probe;
    probe.nSerial = ++m_nProbeSerial;
    probe.origin = origin;
    probe.url = params["requestURL"].asString();
    probe.type = params["errorType"].asString();
    probe.nCode = NetErrorCode(probe.type);
    m_certProbe = probe;
    WE_TRACE(1, u"CPageEngine::_StartCertificateProbe",
             "the browser refused the certificate of " + origin + " (" + probe.type +
                 "): its document loads with scripts off until the host has seen the chain");
    Json::Value answer;
    answer["eventId"] = params["eventId"];
    Json::Value off;
    off["value"] = true;
    // The document may go through only once scripts are off for certain.
    _Send("Emulation.setScriptExecutionDisabled", off,
          _Guard([answer](CPageEngine* self, const Json::Value&, const std::string& error) mutable {
              answer["action"] = error.empty() ? "continue" : "cancel";
              if (!error.empty()) {
                  WE_TRACE(3, u"CPageEngine::_StartCertificateProbe",
                           "scripts cannot be turned off: " + error);
                  self->m_nCancelledCertCode = self->m_certProbe ? self->m_certProbe->nCode : 0;
                  self->m_certProbe.reset();
              }
              self->_Send("Security.handleCertificateError", answer);
          }));
}

bool CPageEngine::_HoldProbedDocument(const Json::Value& frame)
{
    if (!m_certProbe || m_certProbe->bCommitted)
        return false;
    if (frame["unreachableUrl"].isString() || OriginOf(frame["url"].asString()) != m_certProbe->origin) {
        _EndCertificateProbe();
        return false;
    }
    m_certProbe->bCommitted = true;
    Json::Value params;
    params["origin"] = m_certProbe->origin;
    _Send("Network.getCertificate", params,
          _Guard([serial = m_certProbe->nSerial](CPageEngine* self, const Json::Value& result,
                                                 const std::string& error) {
              if (!self->m_certProbe || self->m_certProbe->nSerial != serial)
                  return; // the host navigated elsewhere meanwhile
              if (!error.empty())
                  WE_TRACE(3, u"CPageEngine::_HoldProbedDocument", "the certificate was not read: " + error);
              self->_OnProbedChain(result["tableNames"]);
          }));
    return true;
}

void CPageEngine::_OnProbedChain(const Json::Value& chain)
{
    const CertificateProbe probe = *m_certProbe;
    kp::web::CertificateError error;
    error.url = core::FromUtf8(probe.url);
    error.strType = probe.type;
    error.nEngineCode = probe.nCode;
    // The server's chain, leaf first: the host's check is about the last one.
    if (chain.isArray() && !chain.empty() && chain[chain.size() - 1].isString())
        error.rootPem = PemOf(chain[chain.size() - 1].asString());
    bool allow = false;
    if (m_pEvents) {
        auto self = m_self;
        allow = m_pEvents->OnCertificateError(error);
        if (!*self)
            return;
    }
    if (!m_certProbe || m_certProbe->nSerial != probe.nSerial)
        return;
    _EndCertificateProbe();
    if (allow) {
        if (m_acceptedOrigins.size() >= kMaxAcceptedOrigins)
            m_acceptedOrigins.clear();
        m_acceptedOrigins.insert(probe.origin);
        m_certReloadUrl = probe.url;
        Json::Value reload;
        reload["ignoreCache"] = true;
        _Send("Page.reload", reload);
        return;
    }
    // Refused: the page behind the host's error shows nothing of the document.
    Json::Value empty;
    empty["frameId"] = m_targetId;
    empty["html"] = "";
    _Send("Page.setDocumentContent", empty);
    m_url = error.url;
    if (m_pEvents)
        m_pEvents->OnNavigationCompleted(error.url, false, probe.nCode);
}

void CPageEngine::_EndCertificateProbe()
{
    if (!m_certProbe)
        return;
    m_certProbe.reset();
    Json::Value on;
    on["value"] = false;
    _Send("Emulation.setScriptExecutionDisabled", on);
}

bool CPageEngine::_IsCertificateReload(const std::string& url)
{
    if (m_certReloadUrl.empty())
        return false;
    bool bReload = url == m_certReloadUrl;
    m_certReloadUrl.clear();
    if (bReload)
        _OnMainDocumentRequest(url, false);
    return bReload;
}

void CPageEngine::_OnMainDocumentRequest(const std::string& url, bool bRedirect)
{
    m_mainRequestUrl = url;
    if (!bRedirect)
        _EndCertificateProbe();
}

} // namespace webengine
