// The real engine on loopback pages: the page bridge both ways, navigation
// policy, new windows, certificates, crashes, screenshots and the page's notices.
#include "WebEngineTestSupport.h"

#include "core/Clock.h"
#include "core/Utf.h"
#include "gfx/ImageCodec.h"
#include "kp/KPWebDriver.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using kp::web::BridgeKind;
using kp::web::PageValue;
using namespace wetest;

namespace {

// Each test gets a fresh fixture, and so its own server, port and route table. Shutdown runs once,
// after the last test of the suite, not between tests.
class WebEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { WE_REQUIRE_BROWSER(); }
    static void TearDownTestSuite() { webengine::Shutdown(); }

    // As a fixture member it outlives the locals of a test body, so a TestPage is gone before its
    // server stops.
    LoopbackServer server;
};

// The body goes in front of the script, so an inline script can already find the body's elements
// with getElementById while the page is still being parsed. The charset line is what lets the
// Chinese literals arrive intact. The script is pasted in as it stands and must not contain a
// closing script tag.
std::string Html(const std::string& script, const std::string& body = "")
{
    return "<!doctype html><html><head><meta charset=utf-8><title>t</title></head><body>" + body +
           "<script>" + script + "</script></body></html>";
}

} // namespace

// The page's script uses each result in its next statement, so a call has to hand back its value
// before the script goes on. Report then carries what the page saw back to the test, which checks
// both directions from one load.
TEST_F(WebEngineTest, PageCallCarriesTypedArgumentsInOrderAndGetsItsResult)
{
    // The raw string passes backslashes through untouched: the page's script reads two of them as
    // one, which is the single backslash the C++ literal checked below stands for.
    server.Page("/call", Html(R"JS(
        var r = window.external.Echo('中文 "q" \\ end', 42, true, undefined, null, 1.5, -7);
        var n = window.external.NoArgs();
        window.external.Report(r, typeof r, String(n), window.external.GetInt(), window.external.GetBool(),
                               window.external.GetNull());
    )JS",
                              "<iframe src='/child'></iframe>"));
    server.Page("/child", Html("window.external.FromChild()"));
    TestPage page;
    // A name without a branch gets a default PageValue. For NoArgs the page sees that as
    // undefined, which String(n) turns into the text "undefined" that Report sends back.
    page.events.pageCall = [](const std::u16string& name, const std::vector<PageValue>&) -> PageValue {
        if (name == u"Echo")
            return kp::web::PageText(u"回 \"x\" \\ y");
        if (name == u"GetInt")
            return kp::web::PageInt(-12);
        if (name == u"GetBool")
            return kp::web::PageBool(true);
        if (name == u"GetNull") {
            PageValue v;
            v.type = PageValue::Type::Null;
            return v;
        }
        return {};
    };
    ASSERT_TRUE(page.Load(server.Url("/call")));
    // Report's own arguments call GetInt, GetBool and GetNull, so once Report is recorded the main
    // page's five earlier calls are recorded too.
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Report"); }));

    const auto* echo = page.events.FindCall(u"Echo");
    ASSERT_NE(echo, nullptr);
    ASSERT_EQ(echo->args.size(), 7u);
    EXPECT_EQ(echo->args[0].type, PageValue::Type::Text);
    EXPECT_EQ(echo->args[0].text, u"中文 \"q\" \\ end");
    EXPECT_EQ(echo->args[1].type, PageValue::Type::Int);
    EXPECT_EQ(echo->args[1].i, 42);
    EXPECT_EQ(echo->args[2].type, PageValue::Type::Bool);
    EXPECT_TRUE(echo->args[2].b);
    EXPECT_EQ(echo->args[3].type, PageValue::Type::Undefined);
    EXPECT_EQ(echo->args[4].type, PageValue::Type::Null);
    EXPECT_EQ(echo->args[5].type, PageValue::Type::Number);
    EXPECT_DOUBLE_EQ(echo->args[5].d, 1.5);
    // Whole numbers arrive as Int in the field i, negative ones included, while 1.5 above arrives
    // as Number in the field d.
    EXPECT_EQ(echo->args[6].type, PageValue::Type::Int);
    EXPECT_EQ(echo->args[6].i, -7);
    EXPECT_TRUE(page.events.FindCall(u"NoArgs")->args.empty());

    // The pointer leads into events.calls, which grows while tasks are pumped. Finish with report
    // before the next PumpUntil, as the checks here do.
    const auto* report = page.events.FindCall(u"Report");
    ASSERT_EQ(report->args.size(), 6u);
    EXPECT_EQ(report->args[0].text, u"回 \"x\" \\ y");
    EXPECT_EQ(report->args[1].text, u"string");
    EXPECT_EQ(report->args[2].text, u"undefined");
    EXPECT_EQ(report->args[3].type, PageValue::Type::Int);
    EXPECT_EQ(report->args[3].i, -12);
    EXPECT_EQ(report->args[4].type, PageValue::Type::Bool);
    EXPECT_EQ(report->args[5].type, PageValue::Type::Null);

    // The child frame loads on its own schedule, so FromChild may land anywhere among the main
    // page's calls and is left out of the order. The getters come before Report because JavaScript
    // evaluates the arguments before it makes the call.
    std::vector<std::string> order;
    for (auto& c : page.events.calls)
        if (c.name != u"FromChild")
            order.push_back(core::ToUtf8(c.name));
    EXPECT_EQ(order, (std::vector<std::string>{"Echo", "NoArgs", "GetInt", "GetBool", "GetNull", "Report"}));

    // Each call names the frame it came from.
    EXPECT_TRUE(report->from.bMainFrame);
    EXPECT_EQ(report->from.frameUrl, core::FromUtf8(server.Url("/call")));
    // Waited for separately, because the end of the main page's script says nothing about how far
    // the frame has got.
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"FromChild"); }));
    EXPECT_FALSE(page.events.FindCall(u"FromChild")->from.bMainFrame);
    EXPECT_EQ(page.events.FindCall(u"FromChild")->from.frameUrl, core::FromUtf8(server.Url("/child")));
}

// A name that was not registered must read as undefined on the page's object, so that page code
// testing for a function with typeof gets a true answer.
TEST_F(WebEngineTest, LegacyObjectHasOnlyTheRegisteredNames)
{
    server.Page("/legacy", Html(R"JS(
        window.external.Known('a');
        window.external.Report(typeof window.external.Unknown, typeof window.external.Known);
    )JS"));
    // Report is missing from this first list. If the second SetBridge did not replace it before
    // the load, the page could not call Report and the wait below would time out.
    TestPage page(BridgeKind::Legacy, {u"Known"});
    // The element hands over the union again after each registration; the last list holds.
    page.engine->SetBridge(BridgeKind::Legacy, {u"Known", u"Report"});
    ASSERT_TRUE(page.Load(server.Url("/legacy")));
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Report"); }));
    EXPECT_TRUE(page.events.HasCall(u"Known"));
    EXPECT_EQ(page.events.FindCall(u"Report")->args[0].text, u"undefined");
    EXPECT_EQ(page.events.FindCall(u"Report")->args[1].text, u"function");

    // A name registered later reaches the document already shown.
    page.engine->SetBridge(BridgeKind::Legacy, {u"Known", u"Report", u"Late"});
    // CallFunction takes only a function name, so the tests run free script by calling the page's
    // global eval with the script as its text argument.
    page.engine->CallFunction(u"eval", {u"window.external.Late(1)"});
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Late"); }));
    // Known, Report and Late, once each. Had the late registration reloaded the document, its
    // script would have added Known and Report a second time.
    EXPECT_EQ(page.events.calls.size(), 3u);
}

// The host passes JSON as an ordinary string argument and the page parses it itself. The text
// holds quotes, a backslash, Chinese characters and a closing script tag, each of which has to
// survive the trip into the page's script.
TEST_F(WebEngineTest, HostCallArgumentsParseWithThePagesOwnJson)
{
    server.Page("/json", Html(R"JS(
        function Nuvaro_OnObserve(name, data) {
            var o = JSON.parse(data);
            window.external.Got(name, o.text, o.list.length, o.nested.ok);
        }
    )JS"));
    TestPage page;
    ASSERT_TRUE(page.Load(server.Url("/json")));
    // Two layers of escaping: the C++ literal yields JSON in which the quotes and the backslash
    // are still escaped, and JSON.parse removes that second layer. Four backslashes here are two
    // in the JSON and one in o.text.
    std::u16string json =
        u"{\"text\":\"中文 \\\"q\\\" \\\\ </script>\",\"list\":[1,2,3],\"nested\":{\"ok\":true}}";
    // U+2028 counts as a line end inside string literals in older JavaScript, so an argument
    // pasted unescaped into a script could break the call.
    ASSERT_EQ(page.engine->CallFunction(u"Nuvaro_OnObserve", {u"onPageShow\u2028", json}), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Got"); }));
    const auto* got = page.events.FindCall(u"Got");
    EXPECT_EQ(got->args[0].text, u"onPageShow\u2028");
    EXPECT_EQ(got->args[1].text, u"中文 \"q\" \\ </script>");
    EXPECT_EQ(got->args[2].i, 3);
    EXPECT_TRUE(got->args[3].b);
    // Only a script name can be called.
    EXPECT_EQ(page.engine->CallFunction(u"alert(1);x", {}), E_INVALIDARG);
}

// Refusals are tried for a child frame, for a navigation by the host and for one by the page's own
// script. In each case the server's request list proves that nothing was sent, and a redirect then
// shows that its target is put to the listener again.
TEST_F(WebEngineTest, CancelledNavigationLeavesThePageAndReachesNoServer)
{
    server.Page("/start", Html("", "<iframe src='/child'></iframe>"));
    server.Page("/child", "child");
    server.Page("/blocked", "blocked");
    server.Route("/redirect", Response{302, "text/plain", "", {{"Location", "/after"}}});
    server.Page("/after", Html("window.external.After()"));
    TestPage page;
    // Returning false refuses the navigation. The test is on a substring, so it covers the main
    // frame and child frames alike.
    page.events.beforeNavigate = [](const kp::web::NavigationRequest& r) {
        return r.url.find(u"/blocked") == std::u16string::npos &&
               r.url.find(u"/child") == std::u16string::npos;
    };
    ASSERT_TRUE(page.Load(server.Url("/start")));
    // HasLine compares only the start of a line, so the frame number that follows "child" in the
    // log need not be known.
    EXPECT_TRUE(page.events.HasLine("before " + server.Url("/child") + " child"));

    // Navigate still returns S_OK here: the refusal comes later, from the listener, and not
    // through this result.
    ASSERT_EQ(page.engine->Navigate(core::FromUtf8(server.Url("/blocked"))), S_OK);
    page.engine->CallFunction(u"eval", {u"location.href = '/blocked'"});
    // One request comes from Navigate and one from the page's location.href, so both have reached
    // the listener when the count is 2.
    ASSERT_TRUE(PumpUntil([&] {
        int n = 0;
        for (auto& r : page.events.navigations)
            n += r.url.find(u"/blocked") != std::u16string::npos;
        return n >= 2;
    }));
    // Both refusals were answered before the page, still the same document, answers a call sent after them.
    ASSERT_EQ(page.engine->CallFunction(u"eval", {u"window.external.Still()"}), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Still"); }));
    EXPECT_FALSE(server.WasRequested("/blocked"));
    EXPECT_FALSE(server.WasRequested("/child"));
    EXPECT_EQ(page.engine->GetUrl(), core::FromUtf8(server.Url("/start")));
    // A refused navigation is not reported as a failed load.
    EXPECT_EQ(page.events.failedLoads, 0);

    // A redirect asks again, marked as one.
    ASSERT_TRUE(page.Load(server.Url("/redirect")));
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"After"); }));
    // The listener is asked first for /redirect and then for /after, and only the second request
    // has bRedirect set, which the recorder writes as the word at the end of the line.
    EXPECT_TRUE(page.events.HasLine("before " + server.Url("/after") + " main redirect"));
    EXPECT_EQ(page.engine->GetUrl(), core::FromUtf8(server.Url("/after")));
}

TEST_F(WebEngineTest, ChildFramesEndTheirLoadsUnderTheirNumberAndLeaveWithTheirPage)
{
    server.Page("/child", "child");
    server.Page("/next", Html(""));
    // Two frames show the same address and the one between them points at port 1, the load that is
    // expected to fail.
    server.Page("/frames",
                Html("", "<iframe src='/child'></iframe><iframe src='http://127.0.0.1:1/x'></iframe>"
                         "<iframe src='/child'></iframe>"));
    TestPage page;
    ASSERT_TRUE(page.Load(server.Url("/frames")));
    ASSERT_TRUE(PumpUntil([&] { return page.events.childEnds.size() == 3; }));
    // Each end carries the number its frame's request was asked about under.
    std::vector<int32_t> asked;
    for (const auto& r : page.events.navigations)
        if (!r.bMainFrame)
            asked.push_back(r.nFrameId);
    ASSERT_EQ(asked.size(), 3u);
    // The first and third requests are for the same /child address, so the number alone tells the
    // two frames apart.
    EXPECT_NE(asked[0], asked[2]);
    int failures = 0;
    for (const auto& end : page.events.childEnds) {
        EXPECT_NE(std::find(asked.begin(), asked.end(), end.nFrameId), asked.end());
        // Adds 1 for each end with bOk false. The good frames must report code 0 and the failing
        // one -312.
        failures += !end.bOk;
        EXPECT_EQ(end.nErrorCode, end.bOk ? 0 : -312);
    }
    EXPECT_EQ(failures, 1);
    // The frame whose load failed is still counted, since it remains part of the document.
    EXPECT_EQ(page.engine->ChildFrames().Frames(), 3u);
    // The browser tells nothing of the frames a new document replaced: they leave with it.
    ASSERT_TRUE(page.Load(server.Url("/next")));
    EXPECT_EQ(page.engine->ChildFrames().Frames(), 0u);
    // Still the three ends from before: frames dropped with their page do not report a further
    // end.
    EXPECT_EQ(page.events.childEnds.size(), 3u);
}

// A script's window.open and a click on a link with target=_blank must both end at the listener,
// with nothing fetched and the opener left where it was.
TEST_F(WebEngineTest, NewWindowsAreRefused)
{
    server.Page("/opener", Html(R"JS(
        var w = window.open('/popup');
        document.getElementById('l').click();
        window.external.Opened();
    )JS",
                                "<a id=l target=_blank href='/blank'>x</a>"));
    server.Page("/popup", Html("window.external.PopupRan()"));
    server.Page("/blank", Html("window.external.PopupRan()"));
    TestPage page;
    ASSERT_TRUE(page.Load(server.Url("/opener")));
    // Waits for both notices without assuming which comes first.
    ASSERT_TRUE(PumpUntil([&] {
        return page.events.HasLine("newwindow " + server.Url("/popup")) &&
               page.events.HasLine("newwindow " + server.Url("/blank"));
    }));
    // Both windows were refused before the opener answers a call sent after them.
    ASSERT_EQ(page.engine->CallFunction(u"eval", {u"window.external.Still()"}), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Still"); }));
    EXPECT_FALSE(server.WasRequested("/popup"));
    EXPECT_FALSE(server.WasRequested("/blank"));
    EXPECT_FALSE(page.events.HasCall(u"PopupRan"));
    EXPECT_EQ(page.engine->GetUrl(), core::FromUtf8(server.Url("/opener")));
}

namespace {

// Binary mode keeps the bytes as they are for an exact comparison of PEM text. A file that cannot
// be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Certificates made for this run: a self-signed one for 127.0.0.1, and one for
// another name from a test root that a private certificate database trusts.
struct TestCertificates
{
    std::string dir;
    // True only when every openssl and certutil command succeeded. Until then the paths under dir
    // may name files that were not made.
    bool ok = false;

    // Generates everything by running the command line tools in a scratch directory. On success it
    // also changes HOME for the whole process, and nothing here sets it back.
    TestCertificates()
    {
        dir = ScratchDir("certs");
        auto at = [&](const char* f) { return dir + "/" + f; };
        // The temporary streams close at the end of their statements, so both files are complete
        // on disk before a command reads them. The signing step takes the name other.test from ext
        // through -extfile.
        std::ofstream(at("ext")) << "subjectAltName=DNS:other.test\nextendedKeyUsage=serverAuth\n";
        std::ofstream(at("index.html"))
            << "<!doctype html><title>secure</title><script>window.external.Secure()</script>";
        std::string home = at("home");
        // certutil is pointed at this directory below, so it has to exist before the database is
        // created in it.
        std::filesystem::create_directories(home + "/.pki/nssdb");
        const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                             "-nodes"};
        // Puts the shared options for an unencrypted P-256 key in front of the given arguments.
        // With -x509 the result is a self-signed certificate, without it a signing request.
        auto req = [&](std::vector<std::string> args) {
            std::vector<std::string> cmd = {"openssl", "req"};
            cmd.insert(cmd.end(), ec.begin(), ec.end());
            cmd.insert(cmd.end(), args.begin(), args.end());
            return Run(cmd);
        };
        // The order matters: the root must exist before it signs wrong.csr, and the database
        // before the root is added to it. The chain stops at the first command that fails. The
        // trust flags "C,," make the root a trusted issuer of server certificates.
        ok = req({"-x509", "-keyout", at("self.key"), "-out", at("self.crt"), "-days", "30", "-subj",
                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}) &&
             req({"-x509", "-keyout", at("ca.key"), "-out", at("ca.crt"), "-days", "30", "-subj",
                  "/CN=Kinohall Test Root", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                  "keyUsage=critical,keyCertSign,cRLSign"}) &&
             req({"-keyout", at("wrong.key"), "-out", at("wrong.csr"), "-subj", "/CN=other.test"}) &&
             Run({"openssl", "x509", "-req", "-in", at("wrong.csr"), "-CA", at("ca.crt"), "-CAkey",
                  at("ca.key"), "-CAcreateserial", "-out", at("wrong.crt"), "-days", "30", "-extfile",
                  at("ext")}) &&
             Run({"certutil", "-N", "-d", "sql:" + home + "/.pki/nssdb", "--empty-password"}) &&
             Run({"certutil", "-A", "-d", "sql:" + home + "/.pki/nssdb", "-n", "kinohall-test-root", "-t",
                  "C,,", "-i", at("ca.crt")});
        // The browser reads its certificate database under HOME.
        if (ok)
            setenv("HOME", home.c_str(), 1);
    }
};

} // namespace

TEST_F(WebEngineTest, CertificateErrorsReachTheListenerAndBothAnswersWork)
{
    // Built before the page because its constructor sets HOME, which should be in place before the
    // page's engine is created.
    TestCertificates certs;
    // Missing tools fail the test in CI, so it cannot quietly drop out there, but only skip it on
    // a developer's machine.
    if (!certs.ok) {
        if (IsCi())
            FAIL() << "openssl and certutil (libnss3-tools) are needed";
        GTEST_SKIP() << "openssl or certutil missing";
    }
    // Two servers on two ports are two origins, so the refusal given for the first does not answer
    // for the second.
    TlsServer self, wrongName;
    ASSERT_TRUE(self.Start(certs.dir, certs.dir + "/self.crt", certs.dir + "/self.key"));
    ASSERT_TRUE(wrongName.Start(certs.dir, certs.dir + "/wrong.crt", certs.dir + "/wrong.key"));
    TestPage page;

    // Cancel: the load fails with the certificate's code.
    page.events.certificate = [](const kp::web::CertificateError&) { return false; };
    ASSERT_EQ(page.engine->Navigate(core::FromUtf8(self.Url("/index.html"))), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return page.events.failedLoads > 0; }));
    // An assertion that ends the test, because the lines below index element 0.
    ASSERT_EQ(page.events.certificateErrors.size(), 1u);
    EXPECT_EQ(page.events.certificateErrors[0].nEngineCode, -202);
    EXPECT_EQ(page.events.certificateErrors[0].strType, "ERR_CERT_AUTHORITY_INVALID");
    EXPECT_EQ(page.events.certificateErrors[0].url, core::FromUtf8(self.Url("/index.html")));
    // Read from the document that was let through with scripts off: the server's own certificate.
    EXPECT_EQ(page.events.certificateErrors[0].rootPem, ReadAll(certs.dir + "/self.crt"));
    EXPECT_EQ(page.events.lastError, -202);
    EXPECT_FALSE(page.events.HasCall(u"Secure"));

    // Continue: the page loads and runs.
    page.events.certificate = [](const kp::web::CertificateError&) { return true; };
    ASSERT_TRUE(page.Load(wrongName.Url("/index.html")));
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Secure"); }));
    // The count runs over both servers, with one question for each.
    ASSERT_EQ(page.events.certificateErrors.size(), 2u)
        << "the reload of an accepted origin is not asked about";
    EXPECT_EQ(page.events.certificateErrors[1].nEngineCode, -200); // trusted root, wrong name
    // The server is started with this one certificate and no issuer, so rootPem is the leaf and
    // not the test root that signed it.
    EXPECT_EQ(page.events.certificateErrors[1].rootPem, ReadAll(certs.dir + "/wrong.crt"))
        << "the chain as the server sent it: here its own certificate only";
}

// Kills the page's renderer on purpose, then checks that the listener hears of it once and that
// the same engine object can bring the page back.
TEST_F(WebEngineTest, CrashIsReportedAndReloadRecovers)
{
    server.Page("/crash", Html("window.external.Alive()"));
    TestPage page;
    ASSERT_TRUE(page.Load(server.Url("/crash")));
    // Makes sure the page's script has run once, so that the second call further down can only
    // come from the reload.
    ASSERT_TRUE(PumpUntil([&] { return page.events.calls.size() == 1; }));
    page.engine->SendForTest("Page.crash", Json::Value(Json::objectValue));
    ASSERT_TRUE(PumpUntil([&] { return page.events.crashes > 0; }));
    // The browser's second notice of the crash came before its answer to a call made after the first.
    bool bAnswered = false;
    page.engine->SendForTest("Page.getNavigationHistory", Json::Value(Json::objectValue),
                             [&](const Json::Value&, const std::string&) { bAnswered = true; });
    ASSERT_TRUE(PumpUntil([&] { return bAnswered; }));
    core::RunPending(); // what that notice posted
    EXPECT_EQ(page.events.crashes, 1);
    // The line holds the status and then the error code. The space after 3 keeps a status such as
    // 30 from matching.
    EXPECT_TRUE(page.events.HasLine("gone 3 "));
    // Losing the renderer counts as a crash of the page, not as a failure of the engine.
    EXPECT_TRUE(page.events.failure.empty());

    ASSERT_EQ(page.engine->Reload(false), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return page.events.calls.size() == 2; }));
    EXPECT_EQ(page.engine->GetUrl(), core::FromUtf8(server.Url("/crash")));
}

TEST_F(WebEngineTest, ScreenshotHasThePagesPixelsAtTheViewportScale)
{
    server.Page("/red", "<!doctype html><style>html,body{margin:0;background:#ff0000}"
                        "#b{position:absolute;left:0;top:0;width:50px;height:50px;background:#0000ff}</style>"
                        "<div id=b></div>");
    TestPage page;
    // Set before the load, so the page is laid out at this size from the start.
    page.engine->SetViewport(200, 100, 1.5);
    ASSERT_TRUE(page.Load(server.Url("/red")));
    std::vector<uint8_t> png;
    bool done = false;
    page.engine->CaptureScreenshot([&](std::vector<uint8_t> bytes) {
        png = std::move(bytes);
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    gfx::DecodedImage image;
    ASSERT_TRUE(gfx::DecodeImage(png.data(), png.size(), image));
    // 200 by 100 CSS pixels at scale 1.5 give an image of 300 by 150.
    EXPECT_EQ(image.pixels.width, 300);
    EXPECT_EQ(image.pixels.height, 150);
    // The 50 pixel box covers 75 image pixels each way at scale 1.5. So 30,30 lies inside the blue
    // box and 250,120 well out on the red ground, and as PNG is lossless the channels can be
    // compared exactly.
    uint32_t blue = image.pixels.At(30, 30), red = image.pixels.At(250, 120);
    EXPECT_EQ(gfx::B(blue), 255);
    EXPECT_EQ(gfx::R(blue), 0);
    EXPECT_EQ(gfx::R(red), 255);
    EXPECT_EQ(gfx::B(red), 0);
}

TEST_F(WebEngineTest, PageNoticesReachTheListener)
{
    // The script's first half runs while the page is parsed. The prompt halts it until the dialog
    // is dismissed, so onload is only assigned if that happens without a user. The title, the
    // custom scheme and the download come from a timer started in onload, and therefore after the
    // load event.
    server.Page("/notices",
                Html(R"JS(
        console.log('hello', 42, null);
        console.error('bad');
        location.hash = '#part';
        document.getElementById('a').dispatchEvent(new MouseEvent('contextmenu', {bubbles: true, clientX: 5, clientY: 6}));
        window.prompt('own prompt');
        window.onload = function () {
            setTimeout(function () {
                document.title = 'Title 中';
                location.href = 'nuvaro://sso/videoid=1';
                document.getElementById('d').click();
            }, 0);
        };
    )JS",
                     "<a id=a href='/link'><b>x</b></a><a id=d href='/file' download='f.bin'>d</a>"));
    server.Route("/file", Response{200, "application/octet-stream", "data", {}});
    TestPage page;
    page.engine->SetUserAgent(u"KinohallTest/1");
    ASSERT_TRUE(page.Load(server.Url("/notices")));
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasLine("download "); }));
    // A second wait, because the title notice need not come before the download notice.
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasLine("title Title 中"); }));
    auto& e = page.events;
    // The arguments are joined with spaces and null is written out. console.log arrives as level 1
    // and console.error as level 3.
    EXPECT_TRUE(e.HasLine("console 1 hello 42 null"));
    EXPECT_TRUE(e.HasLine("console 3 bad"));
    EXPECT_TRUE(e.HasLine("within " + server.Url("/notices#part")));
    EXPECT_TRUE(e.HasLine("menu 5,6 A " + server.Url("/link")));
    // The caller's address already ends in #part, since the script set the hash before the timer
    // ran.
    EXPECT_TRUE(e.HasLine("scheme nuvaro://sso/videoid=1 main " + server.Url("/notices#part")));
    EXPECT_TRUE(e.HasLine("download " + server.Url("/file") + " f.bin"));
    // Neither the custom scheme link nor the download moved the page away from its address.
    EXPECT_EQ(page.engine->GetUrl(), core::FromUtf8(server.Url("/notices#part")));
    EXPECT_NE(page.engine->GetBrowserProcessId(), 0u);
    EXPECT_TRUE(khtest::Logged(u"page dialog (prompt) dismissed: own prompt"));
}
