/*
 * Drives CPicDownloadMgr against a real loopback HTTP server and a cache folder on disk.
 * RequestPic returns a state: 1 while a download is under way, 2 when the picture is there, 3 on
 * failure. Downloads run on a worker, and their answers reach the owner only when Pump runs them;
 * cache hits and immediate refusals call back before RequestPic returns. The online flag and cache
 * folder are global, so the fixture sets them for each test.
 */
#include "module/PicDownloadMgr.h"
#include "toolkit/SkiaBitmapEx.h"

#include "DataServiceLib/PictureServiceControl.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/NuvaroBase.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "gfx/ImageCodec.h"
#include "hostapi/NuvaroCommand.h"
#include "log/LogWriter.h"

#include "HttpTestServer.h"
#include "support/LogSearch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Encoding the same colour again gives the same bytes, so a cached file can be compared with a
// fresh Png call.
std::string Png(uint32_t colour)
{
    gfx::Surface s(2, 2, colour);
    std::vector<uint8_t> bytes;
    gfx::EncodePng(s, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// An empty string becomes a null BSTR, the form used for a missing argument.
BSTR B(const std::string& s)
{
    return s.empty() ? nullptr : SysAllocStringView(core::FromUtf8(s));
}

// Records the manager's state at the time of each callback, so the vector shows both how many
// notifications came and in which order. Tests declare the owner before its manager, so it
// outlives the manager.
struct Owner : IPicDownloadMgrCallback
{
    void OnPicDownloadComplete(CPicDownloadMgr* mgr) override { states.push_back(mgr->GetState()); }
    std::vector<int> states;
};

// Host paths use backslashes, which are turned into slashes for the local file system. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const std::u16string& hostPath)
{
    std::string p = core::ToUtf8(hostPath);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct PicDownloadTest : ::testing::Test
{
    void SetUp() override
    {
        // The serial number separates tests within one process, and the process id separates test
        // processes running side by side.
        static std::atomic<int> serial{0};
        core::UseManualClock(true);
        base::SetOnLine(TRUE);
        const char* tmp = std::getenv("KH_TEST_TMP");
        folder = (std::filesystem::path(tmp ? tmp : "/tmp") / "piccache" /
                  (std::to_string(::getpid()) + "-" + std::to_string(++serial)))
                     .string();
        // A process id can be reused, so a folder left by an earlier run is removed; its pictures
        // would otherwise count as cached.
        std::filesystem::remove_all(folder);
        picture_service::SetCacheFolder(folder);
        ASSERT_TRUE(server.Start());
        server.Set("/red.png", {200, "image/png", Png(0xFFFF0000u), ""});
        server.Set("/blue.png", {200, "image/png", Png(0xFF0000FFu), ""});
        server.Set("/page.html", {200, "text/html", "<html></html>", ""});
        // Needs the port in its target, so the server has to be started before this answer is set.
        server.Set("/moved.png", {302, "image/png", "", server.Url("/blue.png")});
        server.Set("/to-file.png", {302, "image/png", "", "file:///etc/hostname"});
    }
    void TearDown() override
    {
        // Pending downloads finish while the server still runs, and their answers are delivered
        // while the test's objects still exist.
        Pump();
        server.Stop();
        base::SetOnLine(TRUE);
    }
    // Lets the download worker finish (real I/O, bounded), then runs the UI-thread answers.
    void Pump()
    {
        // Waiting comes first: an answer is queued only once the worker is done, so running the
        // queue earlier could miss it.
        ASSERT_TRUE(picture_service::WaitIdle(10000));
        core::RunPending();
    }
    std::string U(const std::string& path) { return server.Url(path); }

    HttpTestServer server;
    std::string folder;
    Owner owner;
};

TEST_F(PicDownloadTest, DownloadsOverHttpThenAnswersFromTheCache)
{
    CPicDownloadMgr mgr(&owner);
    EXPECT_EQ(mgr.RequestPic(B(U("/red.png")), nullptr, nullptr), 1);
    EXPECT_EQ(mgr.RequestPic(B(U("/red.png")), nullptr, nullptr), 1); // not started twice
    EXPECT_TRUE(owner.states.empty());
    Pump();
    ASSERT_EQ(owner.states, std::vector<int>{2});
    CComBSTR path;
    // Attach takes over the returned BSTR without copying, so path frees it.
    path.Attach(mgr.GetPicFilePath());
    EXPECT_EQ(ReadAll(path.Str()), Png(0xFFFF0000u));
    EXPECT_TRUE(SkiaEx::SkiaBitmapEx(path).IsValid());

    // The same URL again only re-notifies.
    EXPECT_EQ(mgr.RequestPic(B(U("/red.png")), nullptr, nullptr), 2);
    EXPECT_EQ(owner.states, (std::vector<int>{2, 2}));

    // Another manager finds the file on disk: called back before RequestPic returns.
    Owner other;
    CPicDownloadMgr second(&other);
    EXPECT_EQ(second.RequestPic(B(U("/red.png")), nullptr, nullptr), 2);
    EXPECT_EQ(other.states, std::vector<int>{2});
    // Four RequestPic calls for this URL from two managers led to a single request.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(PicDownloadTest, FailuresTryTheFallbackOnce)
{
    struct Case
    {
        const char* name;
        std::string url, fallback;
        int finalState;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {"404 then fallback", "/missing.png", "/blue.png", 2, {"/missing.png", "/blue.png"}},
        {"both fail", "/missing.png", "/gone.png", 3, {"/missing.png", "/gone.png"}},
        {"fallback equal to url", "/missing.png", "/missing.png", 3, {"/missing.png"}},
        {"wrong content type", "/page.html", "", 3, {"/page.html"}},
        {"redirect followed", "/moved.png", "", 2, {"/moved.png", "/blue.png"}},
        {"redirect to a file refused", "/to-file.png", "", 3, {"/to-file.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps a picture downloaded by one case from answering a later one
        // without a request.
        picture_service::SetCacheFolder(folder + "/" + c.name);
        // The server's list grows over all cases, so only the entries after this point are
        // compared.
        size_t before = server.Requests().size();
        Owner o;
        CPicDownloadMgr mgr(&o);
        EXPECT_EQ(mgr.RequestPic(B(U(c.url)), c.fallback.empty() ? nullptr : B(U(c.fallback)), nullptr), 1);
        Pump();
        Pump(); // the fallback's own round
        // Exactly one callback per case: a failed first URL is not reported when a fallback takes
        // over, only the final result is.
        EXPECT_EQ(o.states, std::vector<int>{c.finalState});
        std::vector<std::string> seen = server.Requests();
        EXPECT_EQ(std::vector<std::string>(seen.begin() + long(before), seen.end()), c.requests);
    }
}

TEST_F(PicDownloadTest, EmptyUrlsBadSchemesAndUnreachableServers)
{
    CPicDownloadMgr mgr(&owner);
    // With neither URL nor fallback, the failure shows only in the return value: the state stays 0
    // and the owner is not called.
    EXPECT_EQ(mgr.RequestPic(nullptr, nullptr, B("x")), 3);
    EXPECT_EQ(mgr.GetState(), 0);
    EXPECT_TRUE(owner.states.empty());

    // An empty URL with a fallback: the fallback is the URL.
    EXPECT_EQ(mgr.RequestPic(nullptr, B(U("/blue.png")), nullptr), 1);
    Pump();
    EXPECT_EQ(owner.states, std::vector<int>{2});

    Owner o2;
    CPicDownloadMgr local(&o2);
    // Refused without a download, so no Pump is needed. Unlike the empty request above, this one
    // does call the owner.
    EXPECT_EQ(local.RequestPic(B("file:///etc/hostname"), nullptr, nullptr), 3);
    EXPECT_EQ(o2.states, std::vector<int>{3});

    // Starting and stopping a server yields a port on which nothing listens any more. RequestPic
    // still returns 1, as the failure is known only after the worker has tried to connect.
    HttpTestServer closed;
    ASSERT_TRUE(closed.Start());
    std::string dead = closed.Url("/x.png");
    closed.Stop();
    Owner o3;
    CPicDownloadMgr unreachable(&o3);
    EXPECT_EQ(unreachable.RequestPic(B(dead), nullptr, nullptr), 1);
    Pump();
    EXPECT_EQ(o3.states, std::vector<int>{3});
}

TEST_F(PicDownloadTest, OfflineUsesACachedFallbackAndRetriesWhenTheNetworkReturns)
{
    {
        // Puts /blue.png in the cache for the offline part below.
        CPicDownloadMgr warm(&owner);
        warm.RequestPic(B(U("/blue.png")), nullptr, nullptr);
        Pump();
    }
    base::SetOnLine(FALSE);
    Owner o;
    CPicDownloadMgr mgr(&o);
    // Network down: the first URL fails at once and the cached fallback answers.
    EXPECT_EQ(mgr.RequestPic(B(U("/red.png")), B(U("/blue.png")), nullptr), 2);
    EXPECT_EQ(o.states, std::vector<int>{2});

    Owner o2;
    CPicDownloadMgr alone(&o2);
    EXPECT_EQ(alone.RequestPic(B(U("/red.png")), nullptr, nullptr), 3);
    base::SetOnLine(TRUE);
    alone.OnNetConnectionChanged(1); // only VARIANT_TRUE counts as connected
    EXPECT_EQ(alone.GetState(), 3);
    logwriter::ClearLines();
    // The reconnect restarts the failed download, taking the state from 3 to 1. After Pump the
    // owner has seen 3 from the offline attempt and 2 from this one.
    alone.OnNetConnectionChanged(VARIANT_TRUE);
    EXPECT_EQ(alone.GetState(), 1);
    Pump();
    EXPECT_EQ(o2.states, (std::vector<int>{3, 2}));
    EXPECT_TRUE(khtest::Logged(u"恢复网络后，重新下载图片"));

    // Advised on the host command object, the sink gets the event from the host.
    base::SetOnLine(FALSE);
    Owner o3;
    CPicDownloadMgr advised(&o3);
    // This URL has not been requested before, so the cache cannot answer it and the offline
    // request fails. The server learns the answer only afterwards, in time for the retry.
    EXPECT_EQ(advised.RequestPic(B(U("/blue-again.png")), nullptr, nullptr), 3);
    server.Set("/blue-again.png", {200, "image/png", Png(0xFF0000FFu), ""});
    base::SetOnLine(TRUE);
    CComPtr<INuvaroCommand> command;
    ASSERT_EQ(GetCommuInst(&command), S_OK);
    advised.AdviseCommand(command);
    // The 1 matches the single advised sink; mgr and alone were never advised.
    EXPECT_EQ(hostshell::FireNetConnectionChanged(true), 1u);
    Pump();
    EXPECT_EQ(o3.states, (std::vector<int>{3, 2}));
    // The manager is on the stack, so it is taken off the command before it goes out of scope.
    advised.UnadviseCommand(command);
}

TEST_F(PicDownloadTest, LateAnswerForAnOlderUrlDoesNotFailTheCurrentOne)
{
    CPicDownloadMgr mgr(&owner);
    EXPECT_EQ(mgr.RequestPic(B(U("/missing.png")), nullptr, nullptr), 1);
    // The second request replaces the first while that is still under way. The 404 must be matched
    // to its own URL, otherwise a 3 would precede the 2 in the owner's states.
    EXPECT_EQ(mgr.RequestPic(B(U("/red.png")), nullptr, nullptr), 1);
    Pump(); // the 404 for the first URL is answered before the second picture
    EXPECT_EQ(owner.states, std::vector<int>{2});
    EXPECT_EQ(mgr.GetState(), 2);
}

TEST_F(PicDownloadTest, AManagerGoneBeforeTheAnswerIsNotCalled)
{
    {
        // The manager is destroyed with its download still outstanding. Pump then runs the answer,
        // which must not reach the owner through the dead manager.
        CPicDownloadMgr mgr(&owner);
        EXPECT_EQ(mgr.RequestPic(B(U("/red.png")), nullptr, nullptr), 1);
    }
    Pump();
    EXPECT_TRUE(owner.states.empty());
}

} // namespace
