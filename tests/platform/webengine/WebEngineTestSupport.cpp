/*
 * Gives the browser tests a task pump, loopback HTTP and TLS servers, a listener that records
 * events, and a page bundled with its engine. A test sets up routes, loads a page, and pumps tasks
 * until the recorded events or the server's request list show what it waits for. The HTTP server
 * works on its own threads, so its routes, requests and workers share one mutex, while the
 * recorder has no lock. The TLS server is an openssl child process that its object starts and
 * ends.
 */
#include "WebEngineTestSupport.h"

#include "core/Clock.h"
#include "core/Utf.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wetest {

using kp::web::PageValue;

// Only the exact value "true" counts; an unset variable or a value such as "1" means a local run.
bool IsCi()
{
    const char* ci = getenv("CI");
    return ci && std::string(ci) == "true";
}

// Runs the pending tasks, then tests the condition, and looks at the clock last. So the condition
// is checked at least once even with a timeout of 0, and one met in the final round still counts.
// The calling thread is made the UI thread first.
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs)
{
    core::SetUiThread();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        core::RunPending();
        if (pred())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        core::WaitForTask(10);
    }
}

void PumpFor(int ms)
{
    // The condition never holds, so the pump runs for the full time and its false result means
    // nothing.
    PumpUntil([] { return false; }, ms);
}

// --- loopback HTTP ---

namespace {

int ListenLoopback(int* port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back below, so servers
    // running side by side do not collide.
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

LoopbackServer::LoopbackServer()
{
    // The socket has to be ready before the thread starts, because _Accept reads m_listen at once.
    m_listen = ListenLoopback(&m_port);
    m_acceptor = std::thread([this] { _Accept(); });
}

LoopbackServer::~LoopbackServer()
{
    // The flag comes first: shutdown wakes the blocked accept4 with an error, and _Accept leaves
    // only if it then finds m_stop set. The descriptor is closed after the join, so its number
    // cannot be reused while the acceptor still holds it.
    m_stop = true;
    shutdown(m_listen, SHUT_RDWR);
    m_acceptor.join();
    close(m_listen);
    std::vector<std::thread> workers;
    {
        // The threads are moved out and joined without the lock, since _Serve takes the same mutex
        // and joining under it could wait forever.
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (auto& w : workers)
        w.join();
}

// A second route for the same path replaces the first, and the lock lets a test do this while the
// server is answering.
void LoopbackServer::Route(const std::string& path, Response response)
{
    std::lock_guard lock(m_mutex);
    m_routes[path] = std::move(response);
}

std::string LoopbackServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LoopbackServer::Requests() const
{
    // Returns a copy made under the lock, so callers can walk it while workers add more requests.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool LoopbackServer::WasRequested(const std::string& path) const
{
    // Compares the whole target including a query, so "/a?x=1" does not count as "/a".
    for (auto& r : Requests())
        if (r == path)
            return true;
    return false;
}

void LoopbackServer::_Accept()
{
    while (!m_stop) {
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (m_stop)
                return;
            continue;
        }
        std::lock_guard lock(m_mutex);
        // One thread for each connection, so a held response does not block other requests. The
        // threads are kept until the destructor joins them.
        m_workers.emplace_back([this, fd] { _Serve(fd); });
    }
}

void LoopbackServer::_Serve(int fd)
{
    // A connection that stays silent for two seconds is given up. Without this an idle one would
    // keep its worker, and so the destructor, waiting.
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string request;
    char buffer[4096];
    // Reads up to the blank line that ends the headers, and stops once 65536 bytes have come in.
    // The method and any request body play no part in the answer.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, size_t(n));
    }
    if (request.find("\r\n\r\n") == std::string::npos) {
        close(fd); // a speculative connection that never asked anything
        return;
    }
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    Response response{404, "text/plain", "not found", {}};
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the route is looked up, so targets that end in a 404 or a held response
        // show up in Requests as well.
        m_requests.push_back(target);
        auto it = m_routes.find(target);
        if (it != m_routes.end())
            response = it->second;
    }
    // A held response leaves the browser waiting with its request sent, until the server is
    // destroyed.
    if (response.bHeld) {
        while (!m_stop)
            usleep(10000);
        close(fd);
        return;
    }
    // no-store keeps the browser from answering a later load out of its cache, which the request
    // list would miss. Connection: close fits a worker that serves a single request.
    std::string out = "HTTP/1.1 " + std::to_string(response.status) +
                      " X\r\nContent-Type: " + response.contentType +
                      "\r\nContent-Length: " + std::to_string(response.body.size()) +
                      "\r\nCache-Control: no-store\r\nConnection: close\r\n";
    for (auto& [k, v] : response.headers)
        out += k + ": " + v + "\r\n";
    out += "\r\n" + response.body;
    size_t sent = 0;
    while (sent < out.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a browser that
        // hung up into an error here instead of a SIGPIPE that would end the test process.
        ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    close(fd);
}

// --- loopback TLS ---

bool Run(const std::vector<std::string>& argv)
{
    // The arguments go to the program directly and not through a shell, so they need no quoting. A
    // program that cannot be found ends the child with 127, which the caller sees as false.
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execvp(args[0], args.data());
        // _exit leaves without running the exit handlers and flushing the buffers copied from the
        // test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives, for example, /tmp/webengine-certs-1234 for "certs" in process 1234. The directory is
// emptied first, so a second call with the same name in one process discards what the first one
// held.
std::string ScratchDir(const std::string& name)
{
    const char* root = getenv("KH_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(root && *root ? root : "/tmp") /
                                ("webengine-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

bool TlsServer::Start(const std::string& folder, const std::string& cert, const std::string& key)
{
    int fd = ListenLoopback(&m_port);
    if (fd < 0)
        return false;
    close(fd); // s_server binds it again; nothing else on the machine takes loopback ports this fast
    pid_t pid = fork();
    if (pid == 0) {
        // With -WWW openssl serves files from its working directory. The move happens before
        // openssl opens cert and key, so relative paths for them would be taken from folder.
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        std::string accept = "127.0.0.1:" + std::to_string(m_port);
        execlp("openssl", "openssl", "s_server", "-quiet", "-accept", accept.c_str(), "-cert", cert.c_str(),
               "-key", key.c_str(), "-WWW", nullptr);
        _exit(127);
    }
    m_pid = pid;
    // openssl takes its time to start on a loaded machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBrowserDeadlineMs);
    // Tries to connect every 10 ms until the server accepts. If the deadline passes, m_pid stays
    // set and the destructor ends the child.
    while (std::chrono::steady_clock::now() < end) {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(uint16_t(m_port));
        bool up = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(s);
        if (up)
            return true;
        // The child has already exited, for example because openssl is missing. It is reaped here,
        // and -1 keeps the destructor from signalling a process number that may since belong to
        // another process.
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        usleep(10000);
    }
    return false;
}

TlsServer::~TlsServer()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        // Collects the killed child, so that no zombie is left behind for the rest of the run.
        waitpid(m_pid, nullptr, 0);
    }
}

std::string TlsServer::Url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

// --- listener ---

bool RecordingEvents::HasCall(const std::u16string& name) const
{
    return FindCall(name) != nullptr;
}

// Returns the first call of that name or null, so a repeated call has to be looked up in calls
// itself. The pointer leads into calls and should not be kept while more calls may be recorded.
const RecordingEvents::Call* RecordingEvents::FindCall(const std::u16string& name) const
{
    for (auto& c : calls)
        if (c.name == name)
            return &c;
    return nullptr;
}

bool RecordingEvents::HasLine(const std::string& prefix) const
{
    for (auto& l : log)
        if (l.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Recorded before the test's hook decides, so refused navigations are listed as well. Without a
// hook every navigation is allowed.
bool RecordingEvents::OnBeforeNavigate(const kp::web::NavigationRequest& request)
{
    navigations.push_back(request);
    log.push_back("before " + core::ToUtf8(request.url) +
                  (request.bMainFrame ? " main" : " child " + std::to_string(request.nFrameId)) +
                  (request.bRedirect ? " redirect" : ""));
    return beforeNavigate ? beforeNavigate(request) : true;
}

void RecordingEvents::OnCustomScheme(const std::u16string& url, const kp::web::PageCaller& from)
{
    log.push_back("scheme " + core::ToUtf8(url) + (from.bMainFrame ? " main " : " child ") +
                  core::ToUtf8(from.frameUrl));
}

bool RecordingEvents::OnNewWindow(const std::u16string& url, const kp::web::PageCaller& from)
{
    log.push_back("newwindow " + core::ToUtf8(url) + (from.bMainFrame ? " main " : " child ") +
                  core::ToUtf8(from.frameUrl));
    // With this answer no new window loads its address; NewWindowsAreRefused relies on it.
    return true;
}

bool RecordingEvents::OnCertificateError(const kp::web::CertificateError& error)
{
    certificateErrors.push_back(error);
    log.push_back("certificate " + std::to_string(error.nEngineCode));
    // Without a hook the certificate is refused, unlike navigations and downloads, which get true
    // by default.
    return certificate ? certificate(error) : false;
}

void RecordingEvents::OnNavigationCompleted(const std::u16string& url, bool bOk, int32_t nErrorCode)
{
    log.push_back(std::string(bOk ? "loaded " : "failed ") + core::ToUtf8(url) + " " +
                  std::to_string(nErrorCode));
    if (bOk)
        ++completed;
    else {
        ++failedLoads;
        lastError = nErrorCode;
    }
}

void RecordingEvents::OnSourceChanged(const std::u16string& url, bool bWithinDocument)
{
    log.push_back(std::string(bWithinDocument ? "within " : "source ") + core::ToUtf8(url));
}

void RecordingEvents::OnTitleChanged(const std::u16string& title)
{
    log.push_back("title " + core::ToUtf8(title));
}

void RecordingEvents::OnChildFrameCompleted(int32_t nFrameId, bool bOk, int32_t nErrorCode)
{
    childEnds.push_back({nFrameId, bOk, nErrorCode});
    log.push_back(std::string(bOk ? "child loaded " : "child failed ") + std::to_string(nFrameId) + " " +
                  std::to_string(nErrorCode));
}

bool RecordingEvents::OnDownload(const kp::web::DownloadRequest& request)
{
    downloads.push_back(request);
    log.push_back("download " + core::ToUtf8(request.url) + " " + core::ToUtf8(request.suggestedName));
    return download ? download(request) : true;
}

void RecordingEvents::OnCloseRequested()
{
    ++closeRequests;
    log.push_back("close");
}

void RecordingEvents::OnContextMenu(int32_t x, int32_t y, const std::u16string& tagName,
                                    const std::u16string& linkUrl)
{
    log.push_back("menu " + std::to_string(x) + "," + std::to_string(y) + " " + core::ToUtf8(tagName) + " " +
                  core::ToUtf8(linkUrl));
}

void RecordingEvents::OnConsoleMessage(int32_t nLevel, const std::u16string& text)
{
    consoleLines.push_back(text);
    log.push_back("console " + std::to_string(nLevel) + " " + core::ToUtf8(text));
}

void RecordingEvents::OnRenderProcessGone(int32_t nStatus, int32_t nErrorCode)
{
    ++crashes;
    log.push_back("gone " + std::to_string(nStatus) + " " + std::to_string(nErrorCode));
}

void RecordingEvents::OnEngineFailed(const std::string& reason)
{
    // An empty failure means that the engine did not fail, so a failure without a reason is stored
    // as "?".
    failure = reason.empty() ? "?" : reason;
    log.push_back("enginefailed " + reason);
}

PageValue RecordingEvents::OnPageCall(const std::u16string& name, const std::vector<PageValue>& args,
                                      const kp::web::PageCaller& from)
{
    // Stored before the hook runs, so the call is on record whatever the hook answers.
    calls.push_back({name, args, from});
    log.push_back("call " + core::ToUtf8(name));
    return pageCall ? pageCall(name, args) : PageValue{};
}

// A click takes both events at the same point; a press without its release would leave the button
// down in the page.
void Click(webengine::CPageEngine& engine, int x, int y)
{
    for (const char* type : {"mousePressed", "mouseReleased"}) {
        Json::Value params;
        params["type"] = type;
        params["x"] = x;
        params["y"] = y;
        params["button"] = "left";
        params["clickCount"] = 1;
        engine.SendForTest("Input.dispatchMouseEvent", params);
    }
}

TestPage::TestPage(kp::web::BridgeKind kind, std::vector<std::u16string> names)
{
    core::SetUiThread();
    engine = std::make_unique<webengine::CPageEngine>(kind);
    // The listener and the names are in place before the first Load, so no event or call of that
    // page is missed.
    engine->SetEvents(&events);
    engine->SetBridge(kind, names);
}

bool TestPage::Load(const std::string& url, int timeoutMs)
{
    // Counting from here keeps earlier loads from ending the wait. A failed load does not raise
    // completed, so it lasts until the timeout and gives false; tests that expect a failure call
    // Navigate and watch failedLoads instead.
    int before = events.completed;
    if (FAILED(engine->Navigate(core::FromUtf8(url))))
        return false;
    return PumpUntil([&] { return events.completed > before || !events.failure.empty(); }, timeoutMs) &&
           events.failure.empty();
}

} // namespace wetest
