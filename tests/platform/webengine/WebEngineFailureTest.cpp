// Bad input on the real engine: page calls that break the bridge's limits, and
// browsers that never start, never answer or die. Every case ends in a clear
// refusal or OnEngineFailed, with the UI loop still turning.
#include "WebEngineTestSupport.h"

#include "core/Clock.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/stat.h>

using kp::web::PageValue;
using namespace wetest;

namespace {

// The engine's own trace lines.
constexpr khtest::LogFilter kEngineLines{.module = u"KPWebEngine"};

class WebEngineFailureTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Undoes what a test may have changed for the whole process: the running browser, the
        // engine options and the manual clock. Without this the next test would inherit a low call
        // limit or a clock that stands still.
        webengine::Shutdown();
        webengine::SetOptions({});
        core::UseManualClock(false);
    }
};

// A stand-in browser: a shell script.
std::string FakeBrowser(const std::string& name, const std::string& body)
{
    std::string path = ScratchDir(name) + "/browser";
    // The stream is a temporary, so the script is written and closed by the end of this statement,
    // before anything can run it.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    // The file must be executable to be launched like a real browser.
    chmod(path.c_str(), 0755);
    return path;
}

} // namespace

TEST_F(WebEngineFailureTest, BadPageCallsAreRefusedAndThePageLearnsIt)
{
    WE_REQUIRE_BROWSER();
    LoopbackServer server;
    // attempt turns an exception thrown by a call into the word 'refused', so the page itself
    // reports each outcome. In order, the calls carry 65 arguments, an object, a function, a text
    // of 2,097,152 characters, and finally one plain text that must still pass.
    server.Page("/bad", R"HTML(<!doctype html><script>
        function attempt(f) { try { f(); return 'ok'; } catch (e) { return 'refused'; } }
        var results = [
            attempt(function () { window.external.Many.apply(null, new Array(65).fill(1)); }),
            attempt(function () { window.external.Typed('a', {x: 1}); }),
            attempt(function () { window.external.Typed(function () {}); }),
            attempt(function () { window.external.Huge('x'.repeat(2 * 1024 * 1024)); }),
            attempt(function () { window.external.Fine('still works'); })
        ];
        console.log(results.join(','));
    </script>)HTML");
    // The counts below are exact, so lines left by earlier tests have to go first.
    logwriter::ClearLines();
    TestPage page;
    bool ticked = false;
    // Posted before the load; it can only run if the UI loop keeps turning while the page is busy.
    core::PostTask([&] { ticked = true; });
    ASSERT_TRUE(page.Load(server.Url("/bad")));
    ASSERT_TRUE(PumpUntil([&] { return !page.events.consoleLines.empty(); }));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(page.events.consoleLines[0], u"refused,refused,refused,refused,ok");
    // The four refused calls must never reach the listener, which leaves Fine as the only one.
    ASSERT_EQ(page.events.calls.size(), 1u);
    EXPECT_EQ(page.events.calls[0].name, u"Fine");
    EXPECT_EQ(
        khtest::LogCount(u"page call refused: the call to Many has 65 arguments, more than 64", kEngineLines),
        1u);
    // Arguments are counted from 1 in the log: the text 'a' is argument 1 and the object is
    // argument 2.
    EXPECT_EQ(
        khtest::LogCount(u"page call refused: argument 2 of Typed: an argument of type object cannot cross",
                         kEngineLines),
        1u);
    EXPECT_EQ(khtest::LogCount(u"page call refused: argument 1 of Typed: an argument of type function",
                               kEngineLines),
              1u);
    EXPECT_EQ(khtest::LogCount(u"page call refused: the call to Huge is", kEngineLines), 1u);
}

TEST_F(WebEngineFailureTest, FloodedCallsAreRefusedPastTheLimit)
{
    WE_REQUIRE_BROWSER();
    webengine::EngineOptions options;
    // Low enough for one loop of 40 calls to pass it: 5 get through and 35 throw, which the page
    // prints as "5/35".
    options.limits.maxCallsPerSecond = 5;
    webengine::SetOptions(options);
    LoopbackServer server;
    server.Page("/flood", R"HTML(<!doctype html><script>
        function flood() {
            var ok = 0, refused = 0;
            for (var i = 0; i < 40; i++) { try { window.external.Flood(i); ok++; } catch (e) { refused++; } }
            console.log(ok + '/' + refused);
        }
        flood();
    </script>)HTML");
    // The limiter counts on the host clock: standing still, every call of a flood falls in one second.
    core::UseManualClock(true);
    logwriter::ClearLines();
    TestPage page;
    ASSERT_TRUE(page.Load(server.Url("/flood")));
    ASSERT_TRUE(PumpUntil([&] { return !page.events.consoleLines.empty(); }));
    EXPECT_EQ(core::ToUtf8(page.events.consoleLines[0]), "5/35");
    EXPECT_EQ(khtest::LogCount(u"too many calls", kEngineLines), 1u); // one line per second, not one per call

    // A second later the page has five calls again.
    core::AdvanceClock(1000);
    // Runs the same function again in the page already loaded, so a renewed allowance can only
    // come from the clock having moved.
    ASSERT_EQ(page.engine->CallFunction(u"flood", {}), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return page.events.consoleLines.size() == 2; }));
    EXPECT_EQ(core::ToUtf8(page.events.consoleLines[1]), "5/35");
    // The second flood adds one line of its own, again for 35 refusals.
    EXPECT_EQ(khtest::LogCount(u"too many calls", kEngineLines), 2u);
}

TEST_F(WebEngineFailureTest, MissingBrowserIsReportedByTheFactory)
{
    webengine::EngineOptions options;
    options.browser = "/nonexistent/browser";
    webengine::SetOptions(options);
    std::string error;
    // A failed install must give its reason and leave no default factory behind.
    EXPECT_FALSE(webengine::InstallAsDefault(&error));
    EXPECT_NE(error.find("no browser"), std::string::npos);
    EXPECT_FALSE(kp::web::GetPageEngineFactory());

    // An engine made anyway reports the failure once it has a listener.
    TestPage page;
    // The failure comes through the listener and not from the constructor, so the loop has to be
    // pumped for it.
    ASSERT_TRUE(PumpUntil([&] { return !page.events.failure.empty(); }, 2000));
    EXPECT_NE(page.events.failure.find("no browser"), std::string::npos);
    // Once failed, the engine refuses work at once instead of waiting for a browser, and reports 0
    // as its process id.
    EXPECT_EQ(page.engine->Navigate(u"http://127.0.0.1/"), E_FAIL);
    EXPECT_EQ(page.engine->GetBrowserProcessId(), 0u);
}

TEST_F(WebEngineFailureTest, BrowserThatExitsAtOnceOrNeverAnswersFailsTheEngine)
{
    // One script quits, which shows as a closed pipe; the other stays alive without a word and
    // runs into the timeout. exec makes sleep take over the shell's process, so killing that pid
    // leaves no sleep behind.
    struct Case
    {
        const char* name;
        const char* script;
        const char* reason;
    } cases[] = {
        {"exits", "exit 3", "closed its pipe"},
        {"silent", "exec sleep 30", "did not answer within 300 ms"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        webengine::EngineOptions options;
        options.browser = FakeBrowser(c.name, c.script);
        // The silent case's reason quotes this number, so the two must change together.
        options.process.firstAnswerTimeoutMs = 300;
        webengine::SetOptions(options);
        TestPage page;
        // The wait is far longer than the 300 ms timeout, leaving a slow machine time to start the
        // script and deliver the report.
        ASSERT_TRUE(PumpUntil([&] { return !page.events.failure.empty(); }, 5000));
        EXPECT_NE(page.events.failure.find(c.reason), std::string::npos) << page.events.failure;
        EXPECT_EQ(page.engine->Navigate(u"http://127.0.0.1/"), E_FAIL);
        webengine::Shutdown(); // kills the silent one by its pid
    }
}

TEST_F(WebEngineFailureTest, BrowserThatDiesIsReportedAndTheNextEngineStartsAnother)
{
    WE_REQUIRE_BROWSER();
    LoopbackServer server;
    server.Page("/p", "<!doctype html><script>window.external.Up()</script>");
    // Held by pointer so that the page and its dead engine can be destroyed before the next page
    // is made.
    auto page = std::make_unique<TestPage>();
    ASSERT_TRUE(page->Load(server.Url("/p")));
    // Read while the browser still runs; it is needed for the kill and for the comparison at the
    // end.
    DWORD pid = page->engine->GetBrowserProcessId();
    ASSERT_NE(pid, 0u);
    page->events.pageCall = [&](const std::u16string&, const std::vector<PageValue>&) { return PageValue{}; };
    // SIGKILL cannot be caught, so the browser gets no chance to close down in order and the
    // engine has to notice the loss itself.
    kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(PumpUntil([&] { return !page->events.failure.empty(); }));
    // An engine whose browser died stays failed; it does not start another one by itself here.
    EXPECT_EQ(page->engine->Reload(false), E_FAIL);
    page.reset();

    TestPage again;
    ASSERT_TRUE(again.Load(server.Url("/p")));
    // The call arriving shows that the bridge works in the new browser, not merely that the page
    // loaded.
    ASSERT_TRUE(PumpUntil([&] { return again.events.HasCall(u"Up"); }));
    EXPECT_NE(again.engine->GetBrowserProcessId(), pid);
}
