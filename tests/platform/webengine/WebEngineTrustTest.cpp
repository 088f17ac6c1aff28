// The real engine names the frame behind every page call, link and window as
// the browser saw it, whatever the page does: a window names the frame that
// opened it, a frame of another origin cannot navigate the top frame even after
// a real click, the bridge's references and markers are out of the page's
// reach, and a marker works only in the frame whose document told it.
#include "WebEngineTestSupport.h"

#include "core/Utf.h"
#include "kp/KPWebDriver.h"

#include <gtest/gtest.h>

using kp::web::PageValue;
using namespace wetest;

namespace {

class WebEngineTrustTest : public ::testing::Test
{
protected:
    void SetUp() override { WE_REQUIRE_BROWSER(); }
    static void TearDownTestSuite() { webengine::Shutdown(); }

    // The same server under another origin (another host name of this machine).
    std::string Other(const std::string& path) const
    {
        std::string url = server.Url(path);
        url.replace(url.find("127.0.0.1"), 9, "localhost");
        return url;
    }
    static std::string Html(const std::string& script, const std::string& body = "")
    {
        return "<!doctype html><html><head><meta charset=utf-8></head><body style='margin:0'>" + body +
               "<script>" + script + "</script></body></html>";
    }
    static std::string Frame(const std::string& url)
    {
        return "<iframe src='" + url +
               "' style='position:absolute;left:0;top:0;width:300px;height:200px;"
               "border:0'></iframe>";
    }
    static std::u16string Text(const RecordingEvents::Call* call)
    {
        return call && !call->args.empty() ? call->args[0].text : u"<no call>";
    }
    LoopbackServer server;
};

} // namespace

TEST_F(WebEngineTrustTest, ANewWindowNamesTheFrameThatOpenedIt)
{
    server.Page("/opener",
                Html("function openNow() { window.open('/from-main'); }",
                     "<iframe src='/same'></iframe><iframe src='" + Other("/other") + "'></iframe>"));
    server.Page("/same", Html("window.open('nuvaro://sso/videoid=same'); window.external.Done('same');"));
    // Another origin's frame is sandboxed without pop-ups: the browser opens nothing for it.
    server.Page("/other", Html("window.open('nuvaro://sso/videoid=other'); window.external.Done('other');"));
    TestPage page;
    ASSERT_TRUE(page.Load(server.Url("/opener")));
    ASSERT_TRUE(PumpUntil([&] { return page.events.calls.size() >= 2; }));
    page.engine->CallFunction(u"openNow", {});
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasLine("newwindow " + server.Url("/from-main")); }));
    EXPECT_TRUE(
        page.events.HasLine("newwindow " + server.Url("/from-main") + " main " + server.Url("/opener")));
    EXPECT_TRUE(page.events.HasLine("newwindow nuvaro://sso/videoid=same child " + server.Url("/same")));
    EXPECT_FALSE(page.events.HasLine("newwindow nuvaro://sso/videoid=other"));
    EXPECT_FALSE(server.WasRequested("/from-main"));
}

TEST_F(WebEngineTrustTest, AFrameOfAnotherOriginCannotNavigateTheTopFrameAfterARealClick)
{
    const std::string kTry = R"JS(
        document.getElementById('b').onclick = function () {
          var r = 'navigated';
          try { top.location = 'nuvaro://sso/videoid=top'; } catch (e) { r = e.name; }
          window.external.Tried(r);
        };
        window.external.Ready();
    )JS";
    const std::string kButton = "<button id=b style='width:300px;height:200px'>go</button>";
    server.Page("/other", Html(kTry, kButton));
    server.Page("/same", Html(kTry, kButton));
    for (bool sameOrigin : {false, true}) {
        SCOPED_TRACE(sameOrigin ? "same origin" : "another origin");
        const std::string child = sameOrigin ? server.Url("/same") : Other("/other");
        server.Page("/top", Html("", Frame(child)));
        TestPage page;
        page.engine->SetViewport(400, 300, 1);
        ASSERT_TRUE(page.Load(server.Url("/top")));
        ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Ready"); }));
        Click(*page.engine, 50, 50);
        ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Tried"); }));
        if (sameOrigin) {
            // The browser lets it script its page: it acts as the page, and the engine names the top frame.
            EXPECT_EQ(Text(page.events.FindCall(u"Tried")), u"navigated");
            EXPECT_TRUE(PumpUntil([&] {
                return page.events.HasLine("scheme nuvaro://sso/videoid=top main " + server.Url("/top"));
            }));
        } else {
            EXPECT_EQ(Text(page.events.FindCall(u"Tried")), u"SecurityError");
            EXPECT_FALSE(page.events.HasLine("scheme "));
            // Its own origin and bridge stay: only the top frame is out of its reach.
            EXPECT_FALSE(page.events.FindCall(u"Tried")->from.bMainFrame);
            EXPECT_EQ(page.events.FindCall(u"Tried")->from.frameUrl, core::FromUtf8(child));
        }
    }
}

TEST_F(WebEngineTrustTest, WhateverThePageReplacesTheBridgeSendsItsCallAndNeverItsMarker)
{
    // Every global the bridge could use, replaced by the page before it calls; each
    // replacement records what it was given.
    const std::string kForge = R"JS(
        var seen = '', apply = Reflect.apply, from = Array.from;
        function note(where, args) {
          for (var i = 0; i < args.length; i++)
            if (typeof args[i] === 'string' && args[i].charCodeAt(0) === 1) seen += where + ' ';
        }
        window.prompt = function () { note('prompt', arguments); return null; };
        Function.prototype.call = function (t) { note('call', arguments); return apply(this, t, from(arguments).slice(1)); };
        Function.prototype.apply = function (t, a) { note('apply', a || []); return apply(this, t, a || []); };
        var stringify = JSON.stringify;
        JSON.stringify = function (v) { note('stringify', [v]); return stringify(v); };
        JSON.parse = function () { return ['s', 'forged']; };
        Object.prototype.toJSON = function () { return {n: 'Forged', a: []}; };
        String.prototype.slice = function () { note('slice', [String(this)]); return 'Forged'; };
        Array.prototype.push = function () { note('push', arguments); return 0; };
        Array.prototype.join = function () { return '"Forged"'; };
        var answer = window.external.Echo('x', 2);
        window.external.Leak(seen || 'none', String(answer));
    )JS";
    server.Page("/forged", Html(kForge, "<iframe src='" + Other("/forged-child") + "'></iframe>"));
    server.Page("/forged-child", Html(kForge));
    TestPage page;
    page.events.pageCall = [](const std::u16string& name, const std::vector<PageValue>&) -> PageValue {
        return name == u"Echo" ? kp::web::PageText(u"echoed") : PageValue{};
    };
    ASSERT_TRUE(page.Load(server.Url("/forged")));
    ASSERT_TRUE(PumpUntil([&] {
        size_t leaks = 0;
        for (const auto& c : page.events.calls)
            leaks += c.name == u"Leak";
        return leaks == 2;
    }));
    for (const auto& c : page.events.calls) {
        EXPECT_NE(c.name, u"Forged");
        if (c.name == u"Echo") {
            ASSERT_EQ(c.args.size(), 2u);
            EXPECT_EQ(c.args[0].text, u"x");
            EXPECT_EQ(c.args[1].i, 2);
        }
        if (c.name != u"Leak")
            continue;
        // The page's answer came through untouched, and no replacement ever saw the marker.
        ASSERT_EQ(c.args.size(), 2u);
        EXPECT_EQ(c.args[0].text, u"none") << core::ToUtf8(c.from.frameUrl);
        EXPECT_EQ(c.args[1].text, u"echoed");
        // Each call names its own frame, as the browser saw it.
        EXPECT_EQ(c.from.bMainFrame, c.from.frameUrl == core::FromUtf8(server.Url("/forged")));
    }
    EXPECT_EQ(page.events.calls.size(), 4u);
}

TEST_F(WebEngineTrustTest, APageThatRedefinesItsBridgeObjectOnlyTalksToItself)
{
    server.Page("/redefined", Html(R"JS(
        Object.defineProperty(window, 'external', {value: {OpenNuvaro: function (u) { return prompt(u); }}});
        var r = window.external.OpenNuvaro('nuvaro://sso/videoid=1');
        document.title = 'done ' + r;
    )JS"));
    TestPage page;
    ASSERT_TRUE(page.Load(server.Url("/redefined")));
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasLine("title done"); }));
    EXPECT_TRUE(page.events.calls.empty());
}

TEST_F(WebEngineTrustTest, AMarkerWorksOnlyInTheFrameWhoseDocumentToldIt)
{
    server.Page("/main", Html("function pass(m) { frames[0].postMessage(m, '*'); }",
                              "<iframe src='/child'></iframe>"));
    server.Page("/child", Html(R"JS(
        window.onmessage = function (e) {
          var r = prompt(e.data, '{"n":"Stolen","a":[]}');
          window.external.Result(String(r));
        };
        window.external.Ready();
    )JS"));
    TestPage page;
    ASSERT_TRUE(page.Load(server.Url("/main")));
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Ready"); }));
    const std::string mainMarker = page.engine->MarkerForTest(page.engine->TargetId());
    ASSERT_FALSE(mainMarker.empty());
    // The child frame (same origin) is handed the main frame's marker and uses it.
    page.engine->CallFunction(u"pass", {core::FromUtf8(mainMarker)});
    ASSERT_TRUE(PumpUntil([&] { return page.events.HasCall(u"Result"); }));
    EXPECT_EQ(Text(page.events.FindCall(u"Result")), u"null");
    EXPECT_FALSE(page.events.HasCall(u"Stolen"));
    // A new document in the same frame tells a marker of its own.
    ASSERT_TRUE(page.Load(server.Url("/main")));
    ASSERT_TRUE(PumpUntil([&] {
        return !page.engine->MarkerForTest(page.engine->TargetId()).empty() &&
               page.engine->MarkerForTest(page.engine->TargetId()) != mainMarker;
    }));
}
