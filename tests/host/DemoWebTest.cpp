// The demo host's loopback web server and its content over the demo data: what
// it serves, what it refuses, its limits, its stop, and the demo data and the
// brief-page setting pointing at it, down to a poster fetched by the host's
// picture service.
#include "BusinessServices/BusinessServices.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "DataServiceLib/PictureServiceControl.h"
#include "DemoWeb/DemoData.h"
#include "DemoWeb/DemoWebSite.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "com/Bstr.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "gfx/ImageCodec.h"
#include "hostapi/PicDataService.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

using dataservice::CDataServiceBackend;
using demoweb::CDemoWebServer;
using demoweb::CDemoWebSite;

namespace {

// The path of the running test binary comes from /proc/self/exe, and everything before its last
// slash is the folder. readlink writes no terminator, so the string is built from the returned
// length. A failed call gives an empty path and so an empty folder.
std::string OwnFolder()
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/'));
}

// What Fetch brings back. The starting values mark a transfer that never completed: status stays
// 0, which no HTTP answer carries, and contentLength stays -1, the value curl also uses for an
// unknown length.
struct Reply
{
    long status = 0;
    std::string contentType;
    std::string allow;
    curl_off_t contentLength = -1;
    std::string body;
};

// curl may hand over the body in several pieces, so each is appended. The return value must equal
// the bytes offered; any other count makes curl abort the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// curl calls this once per header line, line ending included, with the Reply itself as user
// pointer.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    std::string line(data, size * count);
    // The value starts at index 7, after "Allow:" and one space. For "Allow: GET, HEAD\r\n" the
    // last character before the line ending is at index 15, and 15 - 6 = 9 characters give "GET,
    // HEAD".
    if (line.rfind("Allow:", 0) == 0)
        static_cast<Reply*>(user)->allow = line.substr(7, line.find_last_not_of("\r\n") - 6);
    return size * count;
}

// One blocking request on a fresh curl handle, so no connection is reused between calls. The tests
// read a failure, including a timeout, from status 0 and not from an error code. The timeout
// covers the whole transfer, not just the connect.
Reply Fetch(const std::string& url, const std::string& method = "GET", long timeoutMs = 10000)
{
    Reply reply;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Bypasses any proxy named in the environment, which could not reach this machine's loopback
    // server.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // HEAD needs NOBODY: sent as a custom request name, curl would still wait for the body that
    // the content length announces. Other methods only replace the name in the request line and
    // carry no body.
    if (method == "HEAD")
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else if (method != "GET")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    if (curl_easy_perform(curl) == CURLE_OK) {
        char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &reply.contentLength);
        // The type string belongs to the curl handle, so it is copied before the cleanup below. It
        // is null when the answer has no Content-Type.
        reply.contentType = type ? type : "";
    }
    curl_easy_cleanup(curl);
    return reply;
}

// A raw connection, for what a well-behaved client never sends; from another
// loopback address (127.0.0.N) when from is given.
class RawClient
{
public:
    // Connects at once and leaves the outcome to Connected(), as a constructor has no return
    // value. A failed bind returns early with m_connected still false.
    explicit RawClient(uint16_t port, uint8_t from = 1)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + from);
        if (from != 1 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)
            return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    bool Connected() const { return m_connected; }
    // The server may already have closed the connection. MSG_NOSIGNAL turns that into an error
    // return instead of a SIGPIPE that would end the test process, and the result is dropped
    // because callers judge by what they read.
    void Send(const std::string& bytes) { (void)!::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Everything the server sends until it closes (or 5 s pass).
    std::string ReadToClose()
    {
        std::string text;
        char buffer[4096];
        pollfd p{m_fd, POLLIN, 0};
        // The 5 s limit applies to each wait, so it starts again after every piece received. On a
        // timeout the text gathered so far is returned, which may be empty.
        while (::poll(&p, 1, 5000) > 0) {
            ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative value an error such as a reset; both end the
            // reading.
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
        }
        return text;
    }
    // True once the server has closed the connection, within ms.
    bool ClosedWithin(int ms)
    {
        char buffer[256];
        // A fixed deadline on the steady clock keeps the total wait to ms, however many pieces of
        // data or early wake-ups come in between.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (auto now = std::chrono::steady_clock::now(); now < deadline;
             now = std::chrono::steady_clock::now()) {
            pollfd p{m_fd, POLLIN, 0};
            const int left =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
            // The cast cuts a remainder below one millisecond to 0, and poll with 0 returns at
            // once, so the wait is at least 1 ms to keep the loop from spinning.
            if (::poll(&p, 1, std::max(left, 1)) <= 0)
                continue;
            // Bytes that arrive before the close, such as an error answer, are read and dropped;
            // otherwise poll would keep reporting them and the close behind them would stay
            // unseen. A reset counts as closed too, while EAGAIN and EINTR only mean trying again.
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                return true;
        }
        return false;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

// Gives each test its own running site over the demo channel. The backend is one process-wide
// instance, so the channel file is loaded anew before each site starts, and the site is destroyed
// after each test. A fatal failure in SetUp skips the test body.
class DemoWebTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(Backend().LoadChannelFile(CDataServiceBackend::DefaultChannelFile(), &error)) << error;
        // The posters are looked up beside the test binary, so the tests do not depend on the
        // working directory.
        m_pSite = std::make_unique<CDemoWebSite>(OwnFolder() + "/demo-data/posters");
        ASSERT_TRUE(m_pSite->Start(&error)) << error;
    }
    void TearDown() override { m_pSite.reset(); }

    static CDataServiceBackend& Backend() { return CDataServiceBackend::Instance(); }
    // The origin ends with the port and has no slash, so target must begin with one.
    std::string Url(const std::string& target) const { return m_pSite->Origin() + target; }

    std::unique_ptr<CDemoWebSite> m_pSite;
};

// Checks the counts first, then one poster down to its decoded pixels, then one brief page down to
// the script calls in its text. Second fetches with other ids prove that the content depends on
// the request.
TEST_F(DemoWebTest, ServesEveryPosterAsARealPictureAndABriefPagePerProgramme)
{
    EXPECT_EQ(m_pSite->PosterCount(), 200u);
    EXPECT_EQ(m_pSite->MissingPosterCount(), 0u);
    EXPECT_EQ(m_pSite->BriefPageCount(), 200u);

    Reply poster = Fetch(Url("/posters/v10101a.jpg"));
    ASSERT_EQ(poster.status, 200);
    EXPECT_EQ(poster.contentType, "image/jpeg");
    gfx::DecodedImage image;
    // Decoding proves that the bytes are an image, which the content type alone would not show.
    ASSERT_TRUE(gfx::DecodeImage(poster.body.data(), poster.body.size(), image));
    EXPECT_EQ(image.pixels.width, 640);
    EXPECT_EQ(image.pixels.height, 360);
    // A server that answered every poster path with the same picture would pass the checks above
    // but fail here.
    EXPECT_NE(Fetch(Url("/posters/v10102b.jpg")).body, poster.body);

    Reply head = Fetch(Url("/posters/v10101a.jpg"), "HEAD");
    EXPECT_EQ(head.status, 200);
    // HEAD must announce the length that GET delivers while sending no body.
    EXPECT_EQ(head.contentLength, curl_off_t(poster.body.size()));
    EXPECT_TRUE(head.body.empty());

    // The right panel's own query: the vid picks the page, the other values ride along.
    Reply page = Fetch(Url("/kinohall/brief?vid=v10101a&targetid=tgt_101&roomId=101"));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("<title>星河彼岸 Beyond the Star River</title>"), std::string::npos);
    EXPECT_NE(page.body.find("<img src=\"/posters/v10101a.jpg\""), std::string::npos);
    EXPECT_NE(page.body.find("window.external"), std::string::npos);
    EXPECT_NE(page.body.find("bridge.CallHandler(command, params)"), std::string::npos);
    EXPECT_NE(page.body.find("call(\"OnReady\", \"\")"), std::string::npos);
    EXPECT_NE(page.body.find(R"("vid":"v10101a")"), std::string::npos);
    // Here vid is the second value of the query, so it must be found by name and not by position.
    EXPECT_NE(Fetch(Url("/kinohall/brief?targetid=tgt_101&vid=v10102b")).body, page.body);
}

// Walks a table of targets and methods and compares the status of each. Unknown names, folder
// paths and climbing paths get 404, and methods other than GET and HEAD get 405. The OPTIONS row
// joins an unknown path with a refused method and expects 405, so the method decides before the
// path does.
TEST_F(DemoWebTest, RefusesPathsOutsideItsTableAndMethodsOtherThanGetAndHead)
{
    const struct
    {
        const char* target;
        const char* method;
        long status;
    } cases[] = {
        {"/posters/nothing.jpg", "GET", 404},
        {"/posters/", "GET", 404},
        {"/posters/../demo-data/kinohall-channel.json", "GET", 404},
        {"/posters/%2e%2e/kinohall-channel.json", "GET", 404},
        {"/demo-data/posters/v10101a.jpg", "GET", 404},
        {"/kinohall/brief", "GET", 404},
        {"/kinohall/brief?vid=nothing", "GET", 404},
        {"/kinohall/brief/v10101a", "GET", 404},
        {"/posters/v10101a.jpg", "POST", 405},
        {"/posters/v10101a.jpg", "PUT", 405},
        {"/posters/v10101a.jpg", "DELETE", 405},
        {"/nothing", "OPTIONS", 405},
    };
    for (const auto& c : cases) {
        Reply reply = Fetch(Url(c.target), c.method);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
        // A 405 answer must name the permitted methods in its Allow header; the 404 rows are not
        // checked for one.
        if (c.status == 405) {
            EXPECT_EQ(reply.allow, "GET, HEAD") << c.method;
        }
    }
    // A long but valid target is still only a lookup.
    EXPECT_EQ(Fetch(Url("/kinohall/brief?vid=" + std::string(3000, 'a'))).status, 414);
}

// Each case sends a refused request and a valid poster request in a single write. The server has
// then probably received both when it answers the first, which shows whether it goes on reading
// after a refusal.
TEST_F(DemoWebTest, MalformedOrOversizedRequestsGetOneAnswerAndTheConnectionCloses)
{
    const struct
    {
        std::string request;
        const char* statusLine;
    } cases[] = {
        {"GARBAGE\r\n\r\n", "HTTP/1.1 400"},
        {"GET /posters/v10101a.jpg HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431"},
        {"POST /posters/v10101a.jpg HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n" +
             std::string(5000, 'a'),
         "HTTP/1.1 413"},
    };
    for (const auto& c : cases) {
        RawClient client(m_pSite->Server().Port());
        ASSERT_TRUE(client.Connected());
        client.Send(c.request + "GET /posters/v10101a.jpg HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string answer = client.ReadToClose();
        // rfind with start position 0 can match only at the very beginning, so this is a
        // starts-with test. An empty answer fails it as well.
        EXPECT_EQ(answer.rfind(c.statusLine, 0), 0u) << answer.substr(0, 80);
        // Nothing after the refused request is served on that connection.
        EXPECT_EQ(answer.find("image/jpeg"), std::string::npos);
    }
}

// Fills every place from several loopback addresses, checks that further clients get 503, frees
// one place and takes it again, and finally stops the server with the connections still open.
TEST_F(DemoWebTest, KeepsItsConnectionsBoundedPerClientAndInAllAnsweringTheRestBusy)
{
    const uint16_t port = m_pSite->Server().Port();
    const std::string busy = "HTTP/1.1 503 Service Unavailable\r\n";
    const std::string head = "HEAD /posters/v10101a.jpg HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    // Each address has its share: one more from the same address is told the server is busy.
    std::vector<std::unique_ptr<RawClient>> idle;
    const uint8_t addresses = CDemoWebServer::kMaxConnections / CDemoWebServer::kMaxConnectionsPerClient;
    for (uint8_t from = 2; from < 2 + addresses; ++from)
        for (size_t i = 0; i < CDemoWebServer::kMaxConnectionsPerClient; ++i) {
            // Held by pointer because a RawClient closes its socket when destroyed; the
            // connections must stay open until the list drops them.
            idle.push_back(std::make_unique<RawClient>(port, from));
            ASSERT_TRUE(idle.back()->Connected()) << "from 127.0.0." << int(from);
        }
    {
        RawClient again(port, 2);
        again.Send(head);
        EXPECT_EQ(again.ReadToClose().rfind(busy, 0), 0u);
    }
    // Each idle one has been accepted once a request on the last one is answered.
    idle.back()->Send(head);
    EXPECT_EQ(idle.back()->ReadToClose().rfind("HTTP/1.1 200", 0), 0u);
    idle.pop_back();
    // The freed place is taken again; then the server is full for every address.
    idle.push_back(std::make_unique<RawClient>(port, 1 + addresses));
    RawClient extra(port, 1);
    extra.Send("GET /posters/v10101a.jpg HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string answer = extra.ReadToClose();
    EXPECT_EQ(answer.rfind(busy, 0), 0u) << answer.substr(0, 80);
    EXPECT_NE(answer.find("Retry-After: 1\r\n"), std::string::npos);
    EXPECT_EQ(answer.find("image/jpeg"), std::string::npos);
    // The two refusals are the clients named again and extra; no accepted connection may count as
    // one.
    EXPECT_EQ(m_pSite->Server().RefusedCount(), 2u);

    m_pSite->Stop();
    EXPECT_FALSE(m_pSite->Server().IsRunning());
    EXPECT_EQ(idle.front()->ReadToClose().size(), 0u); // closed by the stop
    // With the listening socket gone, even the connect fails, where a full server would accept and
    // answer 503.
    EXPECT_FALSE(RawClient(port).Connected());
}

TEST_F(DemoWebTest, ClientsSendingTheirRequestsByteByByteStarveNobody)
{
    const uint16_t port = m_pSite->Server().Port();
    // Forty connections from one address, each sending a request head a byte at a time.
    constexpr size_t kSlow = 40;
    std::vector<std::unique_ptr<RawClient>> slow;
    for (size_t i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<RawClient>(port, 2));
        ASSERT_TRUE(slow.back()->Connected());
        slow.back()->Send("G");
    }
    // Those beyond the address's share are turned away at once.
    const size_t refused = kSlow - CDemoWebServer::kMaxConnectionsPerClient;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The server counts refusals on its own time, so the test polls for up to 10 s. The assertion
    // after the loop then demands the exact number, which also catches one refusal too many.
    while (m_pSite->Server().RefusedCount() < refused && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(m_pSite->Server().RefusedCount(), refused);
    std::atomic<bool> bStop{false};
    // Only EXPECT checks may stand between here and the join. An ASSERT would return from the test
    // early, and destroying a thread that is still joinable ends the process.
    std::thread dribble([&] {
        const std::string rest = "ET /posters/v10101a.jpg HTTP/1.1\r\nHost: x\r\nX-Slow: ";
        // The "G" went out above, so rest[0] continues it. After the 51 characters of rest, about
        // 5 s at 100 ms a round, each further byte only lengthens the X-Slow value, so the head
        // never ends. Clients already turned away are written to as well; those sends just fail.
        for (size_t k = 0; !bStop; ++k) {
            for (auto& client : slow)
                client->Send(std::string(1, k < rest.size() ? rest[k] : 'a'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Every ordinary request meanwhile is answered, each within a second.
    for (int i = 0; i < 52; ++i)
        EXPECT_EQ(Fetch(Url("/posters/v10101a.jpg"), "GET", 1000).status, 200) << "request " << i;
    // A slow one that got in loses its place at the request's deadline, long before the idle time.
    EXPECT_TRUE(
        slow.front()->ClosedWithin(int(std::chrono::milliseconds(CDemoWebServer::kIdleTimeout).count() / 2)));
    // The stop comes while the other thread is still sending, so it is tested against clients that
    // have not given up.
    m_pSite->Stop();
    EXPECT_FALSE(m_pSite->Server().IsRunning());
    EXPECT_TRUE(slow.back()->ClosedWithin(5000));
    // The thread uses slow and bStop by reference, so it has to end before either goes out of
    // scope.
    bStop = true;
    dribble.join();
}

TEST_F(DemoWebTest, PointsTheDemoDataAndTheBriefPageSettingAtItself)
{
    const std::string origin = m_pSite->Origin();
    ASSERT_EQ(origin, "http://127.0.0.1:" + std::to_string(m_pSite->Server().Port()));
    // A port of 0 would mean that the port really bound was never read back, and every address
    // built from it would be useless.
    EXPECT_NE(m_pSite->Server().Port(), 0);
    EXPECT_EQ(core::ToUtf8(business::GetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", u"")),
              origin + "/kinohall/brief");
    size_t programmes = 0;
    std::string first;
    // Visits each programme of the loaded channel and checks that its picture address starts with
    // this site's origin. The first address is kept and fetched afterwards, to show that these
    // addresses really lead to the running server.
    demoweb::ForEachProgramme(Backend().ChannelSource(),
                              [&](const Json::Value&, const Json::Value& programme) {
                                  const std::string url = programme["pic_640_360"].asString();
                                  EXPECT_EQ(url.rfind(origin + "/posters/", 0), 0u) << url;
                                  if (first.empty())
                                      first = url;
                                  ++programmes;
                              });
    EXPECT_EQ(programmes, 200u);
    EXPECT_EQ(Fetch(first).status, 200);
}

// Receives the picture service's answer. It lives on the test's stack, so AddRef and Release count
// nothing and never delete; the test must keep it alive until the service can no longer call it.
struct PictureWaiter : IPicDataCallback
{
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnGetPicDataFinished(LONG, BSTR, BSTR bstrLocalFile, LONG) override
    {
        localFile = core::ToUtf8(BstrView(bstrLocalFile));
        // The local path may come with backslashes, which the file stream used by the test would
        // take as part of a file name here.
        for (char& c : localFile)
            if (c == '\\')
                c = '/';
        // Counted so that the test can tell exactly one answer from none or from a repeated one.
        ++answers;
        return S_OK;
    }
    std::string localFile;
    int answers = 0;
};

// Follows a poster from the demo site through the picture service into its cache folder and
// compares the cached file with the served bytes. The server's own log then confirms the request.
TEST_F(DemoWebTest, TheHostsPictureServiceDownloadsAPosterOfTheDemoData)
{
    core::UseManualClock(true);
    base::SetOnLine(TRUE);
    const char* tmp = std::getenv("KH_TEST_TMP");
    const std::filesystem::path cache =
        std::filesystem::path(tmp ? tmp : "/tmp") / ("demo-web-pictures-" + std::to_string(::getpid()));
    // The folder name holds the process id, so runs side by side do not share it. Clearing it
    // first makes sure that the picture has to be downloaded and is not found from an earlier run.
    std::filesystem::remove_all(cache);
    picture_service::SetCacheFolder(cache.string());

    CComPtr<IPicDataService> spService;
    ASSERT_EQ(FileCoCreateInstance(u"DataServiceLib.dll", hostapi::CLSID_PicDataService(), nullptr, 0x17,
                                   IidOf<IPicDataService>(), reinterpret_cast<void**>(&spService)),
              S_OK);
    const std::string url = m_pSite->Origin() + "/posters/v10205e.jpg";
    PictureWaiter waiter;
    BOOL bPending = FALSE;
    CComBSTR bstrLocal;
    CComBSTR bstrUrl(core::FromUtf8(url));
    ASSERT_EQ(spService->GetPicData(0, bstrUrl, &waiter, &bPending, &bstrLocal, 0, 0), S_OK);
    // Nothing is cached yet, so the call returns without the picture and the answer comes through
    // the waiter.
    EXPECT_TRUE(bPending);
    // WaitIdle gives the download up to 10 s of real time, and RunPending then runs the queued
    // work on this thread. The answer is expected only after both, so their order matters.
    ASSERT_TRUE(picture_service::WaitIdle(10000));
    core::RunPending();
    ASSERT_EQ(waiter.answers, 1);
    std::ifstream in(waiter.localFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, Fetch(url).body);
    const auto served = m_pSite->Server().TakeServed();
    ASSERT_FALSE(served.empty());
    EXPECT_EQ(served.front().target, "/posters/v10205e.jpg");
    EXPECT_EQ(served.front().status, 200);
    // Released by hand because waiter is declared after spService and would otherwise be destroyed
    // before it. This also lets go of the service before its cache folder is removed.
    spService.Release();
    std::filesystem::remove_all(cache);
}

} // namespace
