// One page target of the browser behind one web element (IPageEngine). The
// target is made and attached without waiting; commands given before it exists
// are queued in order. Every notice runs on the UI thread and is answered at
// once, so a page blocked inside a synchronous bridge call never waits for
// anything but the host's own answer (a call that came before its frame's
// marker waits for that marker, two seconds at most). Every call, link and window is told with
// the frame the browser named for it: a page call by the frame of its dialog
// (and only with the marker that frame's document told), a window by the frame
// that opened it; child documents of another origin than the main page are
// held at their answer and sandboxed, so that they cannot move the top frame.
// Owned by its element; UI thread only.
#pragma once

#include "webengine/Browser.h"
#include "webengine/FrameLoads.h"
#include "webengine/WebEngine.h"

#include "com/ComPtr.h"
#include "core/NRTimer.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace webengine {

// Text of a protocol value (empty unless it is a string).
std::u16string Wide(const Json::Value& v);
// The engine's net error code for its error text ("net::ERR_ABORTED" -> -3); -2 when unknown.
int32_t NetErrorCode(const std::string& text);

class CPageEngine final : public kp::web::IPageEngine, private IBrowserClient
{
public:
    explicit CPageEngine(kp::web::BridgeKind kind);
    ~CPageEngine() override;

    // IPageEngine
    void SetEvents(kp::web::IPageEvents* pEvents) override;
    void SetBridge(kp::web::BridgeKind kind, const std::vector<std::u16string>& methodNames) override;
    HRESULT Navigate(const std::u16string& url) override;
    HRESULT Reload(bool bIgnoreCache) override;
    HRESULT GoBack() override;
    HRESULT GoForward() override;
    HRESULT CallFunction(const std::u16string& function, const std::vector<std::u16string>& args) override;
    void SetViewport(int32_t nWidth, int32_t nHeight, double dScale) override;
    void SetBackgroundColor(DWORD argb) override;
    void SetUserAgent(const std::u16string& userAgent) override;
    void CaptureScreenshot(std::function<void(std::vector<uint8_t> png)> done) override;
    DWORD GetBrowserProcessId() override;
    std::u16string GetUrl() override;

    // Test hooks.
    bool IsFailed() const { return m_bFailed; }
    const CFrameLoads& ChildFrames() const { return m_childFrames; }
    bool IsReady() const { return m_bReady; }
    const std::string& TargetId() const { return m_targetId; }
    // Sends a raw protocol command on this page's session (after the queue).
    void SendForTest(const std::string& method, Json::Value params, CBrowser::Reply reply = {});
    // The bridge marker the document in that frame told (empty while it has told none).
    std::string MarkerForTest(const std::string& frameId) const;

private:
    struct Queued
    {
        std::string method;
        Json::Value params;
        CBrowser::Reply reply;
    };
    // Counts events of one kind in the current second of host time (real in
    // the host, driven by the test on the manual clock).
    struct RateWindow
    {
        uint64_t startMs = 0;
        size_t count = 0;
        bool warned = false;
        bool Take(size_t limit);
    };

    // IBrowserClient
    void OnSessionEvent(const std::string& method, const Json::Value& params) override;
    void OnTargetEvent(const std::string& method, const Json::Value& params) override;
    void OnBrowserGone(const std::string& reason) override;

    // Set-up and sending (PageEngine.cpp).
    CBrowser* _Browser();
    void _Send(const std::string& method, Json::Value params, CBrowser::Reply reply = {});
    void _OnTargetCreated(const std::string& targetId);
    void _OnAttached(const std::string& sessionId);
    void _OnReady();
    void _InstallBridge();
    void _Fail(const std::string& reason);
    // A reply callback that does nothing once this engine is gone.
    CBrowser::Reply _Guard(std::function<void(CPageEngine*, const Json::Value&, const std::string&)> f);
    void _GoHistory(int delta);

    // The browser's notices (PageNotices.cpp).
    void _OnBinding(const Json::Value& params);
    void _OnConsole(const Json::Value& params);
    void _OnFrameNavigated(const Json::Value& params);
    void _OnCrashed(const std::string& status, int errorCode);
    bool _Notice(); // false (with one trace line a second) when notices flood

    // Document requests held for the host (PageFetch.cpp). Child documents of another
    // origin than the main page lose top navigation.
    void _OnRequestPaused(const Json::Value& params);
    void _OnResponsePaused(const Json::Value& params);
    void _SandboxResponse(const Json::Value& params, const std::string& body, bool bBase64);

    // New windows (PageWindows.cpp). Who opened a window: the browser names the opener
    // frame only with the target it makes, in the message right after the page's own notice.
    void _OnWindowOpen(const Json::Value& params);
    void _OnWindowTarget(const Json::Value& targetInfo);
    kp::web::PageCaller _FrameCaller(const std::string& frameId) const;

    // Page calls (PageCalls.cpp). Bridge calls carry the marker their frame's document
    // told through the binding.
    void _OnDialog(const Json::Value& params);
    void _OnPageCall(const std::string& payload, const kp::web::PageCaller& from);
    void _OnContextEvent(const std::string& method, const Json::Value& params);
    void _OnBridgeMarker(int contextId, const std::string& token);
    void _OnBridgeDialog(const Json::Value& params);
    bool _CarriesFrameMarker(const Json::Value& dialog) const;
    void _RefuseDialog(const std::string& why);
    void _OnParkedDeadline();
    friend class CParkedCallDeadline;

    // Child frames' loads (PageFrames.cpp): watches every session event, consumes none.
    void _TrackChildFrames(const std::string& method, const Json::Value& params);

    // Certificates (PageCertificates.cpp). A main-frame document whose certificate the
    // browser refuses is let through with scripts off, so that its chain can be read
    // once it has committed; the host's answer then loads it for real or empties it.
    struct CertificateProbe
    {
        uint64_t nSerial = 0;
        std::string origin;
        std::string url;
        std::string type;
        int32_t nCode = 0;
        bool bCommitted = false;
    };
    void _OnCertificateError(const Json::Value& params);
    void _StartCertificateProbe(const Json::Value& params, const std::string& origin);
    // True when the main frame's document is the one on probation: nothing is reported.
    bool _HoldProbedDocument(const Json::Value& frame);
    void _OnProbedChain(const Json::Value& chain);
    void _EndCertificateProbe();
    // The main-frame request the host let go (_OnRequestPaused): a new one ends a probe.
    void _OnMainDocumentRequest(const std::string& url, bool bRedirect);
    // The main-frame request of the reload after the host accepted a certificate: the host
    // let this URL go already, so it is not asked again.
    bool _IsCertificateReload(const std::string& url);

    // Downloads (PageDownloads.cpp).
    void _OnDownloadWillBegin(const Json::Value& params);
    void _OnDownloadProgress(const Json::Value& params);

    kp::web::BridgeKind m_kind;
    std::vector<std::u16string> m_methodNames;
    std::set<std::u16string> m_registered;
    kp::web::IPageEvents* m_pEvents = nullptr;
    EngineLimits m_limits;
    std::shared_ptr<CPageEngine*> m_self; // cleared on destruction; held by pending replies
    uint64_t m_browserSerial = 0;
    std::string m_targetId;
    std::string m_sessionId;
    std::deque<Queued> m_queue;
    std::string m_markerPrefix;
    std::string m_binding;
    std::string m_scriptId;
    int m_nSetupPending = 0;
    bool m_bReady = false;
    bool m_bBridgeSet = false;
    bool m_bFailed = false;
    bool m_bFailureHeard = false;
    std::string m_failReason;
    bool m_bCrashed = false;
    int m_nCrashNoticeBalance = 0;      // target crash notices less session ones
    bool m_bCrashReportedEarly = false; // from a session notice whose target notice is still due
    bool m_bErrorPage = false;
    bool m_bCommitted = false;
    std::u16string m_url;
    std::u16string m_title;
    std::map<std::string, std::u16string> m_frameUrls; // frame id -> its document's URL
    std::set<std::string> m_mainDocuments;             // network ids of main-frame document requests
    std::set<std::string> m_cancelled;                 // main-frame requests the host cancelled
    int32_t m_nCancelledCertCode = 0;
    CFrameLoads m_childFrames;
    std::string m_mainRequestUrl; // of the main-frame document request in flight
    std::optional<CertificateProbe> m_certProbe;
    uint64_t m_nProbeSerial = 0;
    std::string m_certReloadUrl;             // reloaded after the host accepted its certificate
    std::set<std::string> m_acceptedOrigins; // whose certificate the host accepted, for the page's life
    struct Download
    {
        bool bCancelled = false;
        std::string destination;
    };
    std::map<std::string, Download> m_downloads; // by the browser's download id
    size_t m_screenshots = 0;
    int m_pid = 0;
    RateWindow m_calls;
    RateWindow m_notices;
    struct WindowOpen
    {
        std::u16string url;
        uint64_t message = 0; // the browser's number of the page's notice
    };
    std::optional<WindowOpen> m_windowOpen;
    struct BridgeContext
    {
        std::string frameId;
        std::string token; // empty until the document told its marker
    };
    std::map<int, BridgeContext> m_contexts;    // default script contexts of the page's frames
    std::map<std::string, int> m_frameContexts; // frame id -> the context that told its marker last
    Json::Value m_parkedDialog;                 // a bridge call that came before its frame's marker
    CComPtr<INRTimerCallback> m_spParkedDeadline;
};

} // namespace webengine
