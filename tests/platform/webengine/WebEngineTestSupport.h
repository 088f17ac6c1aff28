// Shared pieces of the web engine suites: a loopback HTTP server that records
// what it was asked, a loopback TLS server (openssl s_server) for certificate
// cases, a recording page listener, and a pump for the UI loop. Only loopback
// addresses are ever used.
#pragma once

#include "kp/KPPageEngine.h"
#include "webengine/PageEngine.h"
#include "webengine/WebEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wetest {

// Skips the test without a browser; under CI=true a missing browser fails it.
#define WE_REQUIRE_BROWSER()                                                                                 \
    do {                                                                                                     \
        if (webengine::FindBrowser().empty()) {                                                              \
            if (wetest::IsCi())                                                                              \
                FAIL() << "CI=true and no browser: install chromium-headless-shell (scripts/setup.sh)";      \
            GTEST_SKIP() << "no browser (chromium-headless-shell) on this machine; web engine test skipped"; \
        }                                                                                                    \
    } while (0)

bool IsCi();

// The longest wait for a browser: a deadline only for what never comes, as
// browsers on a loaded machine take many seconds for what usually takes a few
// milliseconds.
constexpr int kBrowserDeadlineMs = 60000;

// Runs the UI loop until pred holds or timeoutMs of real time passed.
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = kBrowserDeadlineMs);
// Runs the UI loop for ms of real time.
void PumpFor(int ms);

struct Response
{
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    bool bHeld = false; // never answered: the connection stays open until the server stops
};

class LoopbackServer
{
public:
    LoopbackServer();
    ~LoopbackServer();
    void Route(const std::string& path, Response response);
    void Page(const std::string& path, const std::string& html)
    {
        Route(path, Response{200, "text/html; charset=utf-8", html, {}});
    }
    std::string Url(const std::string& path) const;
    // Paths requested so far, in order.
    std::vector<std::string> Requests() const;
    bool WasRequested(const std::string& path) const;

private:
    void _Accept();
    void _Serve(int fd);
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_workers;
    std::map<std::string, Response> m_routes;
    std::vector<std::string> m_requests;
};

// A loopback HTTPS server in a child process, serving files of its folder.
class TlsServer
{
public:
    // False when openssl is missing or the server did not come up.
    bool Start(const std::string& folder, const std::string& cert, const std::string& key);
    ~TlsServer();
    std::string Url(const std::string& path) const;

private:
    int m_pid = -1;
    int m_port = 0;
};

// A real click of the left button at (x, y) of the page, in CSS pixels.
void Click(webengine::CPageEngine& engine, int x, int y);

// Runs a command line of fixed words; true on exit status 0.
bool Run(const std::vector<std::string>& argv);
// A fresh folder under the test scratch folder.
std::string ScratchDir(const std::string& name);

// Records every notice as a line ("call Echo", "nav /x main" ...) and answers
// through replaceable handlers.
class RecordingEvents : public kp::web::IPageEvents
{
public:
    std::function<bool(const kp::web::NavigationRequest&)> beforeNavigate;
    std::function<bool(const kp::web::CertificateError&)> certificate;
    std::function<kp::web::PageValue(const std::u16string&, const std::vector<kp::web::PageValue>&)> pageCall;
    std::function<bool(const kp::web::DownloadRequest&)> download;

    struct Call
    {
        std::u16string name;
        std::vector<kp::web::PageValue> args;
        kp::web::PageCaller from;
    };
    std::vector<std::string> log;
    std::vector<Call> calls;
    std::vector<kp::web::NavigationRequest> navigations;
    std::vector<kp::web::CertificateError> certificateErrors;
    std::vector<std::u16string> consoleLines;
    struct ChildEnd
    {
        int32_t nFrameId;
        bool bOk;
        int32_t nErrorCode;
    };
    std::vector<ChildEnd> childEnds;
    std::vector<kp::web::DownloadRequest> downloads;
    int closeRequests = 0;
    std::string failure;
    int completed = 0;
    int failedLoads = 0;
    int32_t lastError = 0;
    int crashes = 0;

    bool HasCall(const std::u16string& name) const;
    const Call* FindCall(const std::u16string& name) const;
    bool HasLine(const std::string& prefix) const;

    bool OnBeforeNavigate(const kp::web::NavigationRequest& request) override;
    void OnCustomScheme(const std::u16string& url, const kp::web::PageCaller& from) override;
    bool OnNewWindow(const std::u16string& url, const kp::web::PageCaller& from) override;
    bool OnCertificateError(const kp::web::CertificateError& error) override;
    void OnNavigationCompleted(const std::u16string& url, bool bOk, int32_t nErrorCode) override;
    void OnSourceChanged(const std::u16string& url, bool bWithinDocument) override;
    void OnTitleChanged(const std::u16string& title) override;
    void OnChildFrameCompleted(int32_t nFrameId, bool bOk, int32_t nErrorCode) override;
    bool OnDownload(const kp::web::DownloadRequest& request) override;
    void OnCloseRequested() override;
    void OnContextMenu(int32_t x, int32_t y, const std::u16string& tagName,
                       const std::u16string& linkUrl) override;
    void OnConsoleMessage(int32_t nLevel, const std::u16string& text) override;
    void OnRenderProcessGone(int32_t nStatus, int32_t nErrorCode) override;
    void OnEngineFailed(const std::string& reason) override;
    kp::web::PageValue OnPageCall(const std::u16string& name, const std::vector<kp::web::PageValue>& args,
                                  const kp::web::PageCaller& from) override;
};

// An engine with its listener, set up as an element would.
struct TestPage
{
    RecordingEvents events;
    std::unique_ptr<webengine::CPageEngine> engine;

    explicit TestPage(kp::web::BridgeKind kind = kp::web::BridgeKind::Webview,
                      std::vector<std::u16string> names = {});
    // Navigates and waits for the page to load.
    bool Load(const std::string& url, int timeoutMs = kBrowserDeadlineMs);
};

} // namespace wetest
