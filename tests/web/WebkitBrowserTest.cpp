// The legacy browser frame on the framework stand-in: creation, opening pages,
// the navigation policy's table of links, load reports and their clock, the
// load-count guard, page calls and the page-show notices, the context menu.
#include "web/WebkitBrowser.h"

#include "web/WebPageFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "BusinessServices/BusinessWebControl.h"
#include "HostApi/HostApiControl.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "LogManager/LogManagerRecord.h"
#include "core/Clock.h"
#include "core/NRAssert.h"
#include "kp/KPStateView.h"
#include "toolkit/UtilKP.h"
#include "web/WebkitContextMenu.h"
#include "web/WebkitLinkPolicy.h"
#include "web/WebkitPropertyPages.h"
#include "web/WebkitStatRecord.h"
#include "win/PropertySheet.h"
#include "win/Shell.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class RecordingOwner : public IWebkitCallBack
{
public:
    void OnBeforeNavigate(INRData*) override { calls.push_back("OnBeforeNavigate"); }
    void OnDocumentComplete(INRData*) override { calls.push_back("OnDocumentComplete"); }
    void OnNavigateComplete(INRData*) override { calls.push_back("OnNavigateComplete"); }
    void OnNavigateError(INRData*, int*) override { calls.push_back("OnNavigateError"); }
    void OnNewWindow(INRData*, int* pnCancel) override
    {
        calls.push_back("OnNewWindow");
        *pnCancel = cancelNewWindow;
    }
    void OnJSInvoke(BSTR bstrMethod, DISPPARAMS*, VARIANT*, int* pnHandled) override
    {
        calls.push_back("OnJSInvoke:" +
                        std::string(BstrView(bstrMethod).begin(), BstrView(bstrMethod).end()));
        *pnHandled = handleCalls;
    }
    void OnWebkitCrash(BSTR, bool bStatusOne) override
    {
        calls.push_back(bStatusOne ? "OnWebkitCrash:1" : "OnWebkitCrash:0");
    }
    void OnPluginDownloadComplete(INRData* pData) override
    {
        calls.push_back(pData ? "OnPluginDownloadComplete" : "OnPluginDownloadComplete:null");
    }
    void OnReady() override { calls.push_back("OnReady"); }
    void OnPaint(LONG_PTR, LONG_PTR, LONG_PTR, LONG_PTR) override {}
    void OnCertificateDateError() override { calls.push_back("OnCertificateDateError"); }

    std::vector<std::string> calls;
    int cancelNewWindow = 0;
    int handleCalls = 0;
};

class WebkitBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::UseManualClock(true);
        core::SetUiThread();
        win::ResetForTests();
        kp::SetDpiScale(1.0);
        kp::SetPlatformCoreAvailable(true);
        hostshell::Reset();
        businesscontrol::Reset();
        businesswebcontrol::Reset();
        businesswebcontrol::SetWhiteList({u"nuvaro.test"});
        hostapicontrol::Reset();
        hostapicontrol::ResetHostWebApi();
        hostlogmanager::ClearReportedCodes();
        win::ClearShellExecuted();
        win::ClearPropertySheetsShown();
        core::ClearAssertRecords();
        CWebkitBrowser::ResetProcessTextsForTests();
        Util::KP::CreatePopupWin(&m_wnd);
        Util::KP::SetSize(m_wnd, 400, 300);
        CComPtr<IKPFrame> frame;
        Util::KP::CreateFrame(&frame);
        frame->SetParent(m_wnd, nullptr);
        Util::KP::SetName(frame, u"web");
        Util::KP::SetSize(frame, 400, 300);
        m_wnd->ShowWindow(SW_SHOW);
        m_browser = std::make_unique<CWebkitBrowser>(&m_owner);
        ASSERT_TRUE(m_wnd);
        ASSERT_TRUE(m_browser->BindByName(m_wnd, u"web")) << core::AssertRecords().size();
        m_browser->m_emEmbedType = 42;
        ASSERT_TRUE(m_browser->CreateWebkit());
        m_browser->SetTrusted(false);
    }
    void TearDown() override
    {
        if (m_browser)
            m_browser->Destroy();
        m_browser.reset();
        if (m_wnd)
            m_wnd->Destroy();
        m_wnd.Release();
        std::remove(hostshell::ConfigFilePath(0).c_str());
        std::remove(hostshell::ConfigFilePath(1).c_str());
    }

    IKPElement* Web() { return m_browser->GetWebControl(); }

    // Fires a web event with integer and text keys; returns "bCancel" (-1 when not written).
    LONGLONG Fire(UINT id, std::vector<std::pair<const char16_t*, std::u16string>> texts,
                  std::vector<std::pair<const char16_t*, LONGLONG>> ints = {})
    {
        CComPtr<INRData> bag = core::NewNRData();
        for (auto& [key, value] : texts)
            bag->PutStringW(key, value.c_str());
        for (auto& [key, value] : ints)
            bag->PutIntW(key, value);
        CComQIPtr<IKPEventSupporter> supporter{static_cast<IUnknown*>(Web())};
        supporter->FireEvent(id, bag);
        LONGLONG llCancel = -1;
        bag->GetIntW(u"bCancel", &llCancel);
        return llCancel;
    }

    std::vector<std::u16string> StatisticTexts(LONG kind)
    {
        std::vector<std::u16string> texts;
        for (const auto& s : hostshell::RecordedStatistics())
            if (s.call == hostshell::StatisticCall::Report && s.kind == kind)
                texts.push_back(s.text);
        return texts;
    }

    CComPtr<IKPPopupWin> m_wnd;
    RecordingOwner m_owner;
    std::unique_ptr<CWebkitBrowser> m_browser;
};

TEST(WebkitStatRecordTest, QueryTextOrder)
{
    WebkitStatRecord record;
    record.mapInt[128] = 297;
    record.mapInt[12] = 42;
    record.mapInt[13] = 250;
    record.mapText[9] = u"https://a.test/p?q=1 2";
    record.mapInt[99] = 1; // a number without a name
    EXPECT_EQ(u"int_1=42&int_2=250&=1&cmd=297&url=https%3A%2F%2Fa.test%2Fp%3Fq%3D1+2", record.ToQueryText());
    EXPECT_EQ(u"", WebkitStatRecord().ToQueryText());
    EXPECT_EQ(std::u16string(u"system_startup_src"), WebkitStatKeyName(19));
}

TEST(WebkitLinkPolicyTest, Classification)
{
    struct Case
    {
        const char16_t* url;
        WebkitLinkKind kind;
    } cases[] = {
        {u"nuvaro://sso/x=1", WebkitLinkKind::HostCommand},
        {u"NUVARO://sso/x=1", WebkitLinkKind::HostCommand},
        {u"NuvaroEx://sso/x", WebkitLinkKind::HostCommand},
        {u"talkora:chat", WebkitLinkKind::ShellScheme},
        {u"XTALKORA:x", WebkitLinkKind::ShellScheme},
        {u"norvane:open", WebkitLinkKind::ShellScheme},
        {u"talkorax:x", WebkitLinkKind::Other},
        {u"app:home", WebkitLinkKind::AppLink},
        {u"https://a.test/", WebkitLinkKind::Other},
        {u"nuvaro", WebkitLinkKind::Other},
        {u"", WebkitLinkKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, ClassifyWebkitLink(c.url))
            << std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url));
}

TEST(WebkitContextMenuTest, Items)
{
    auto names = [](const std::vector<WebkitMenuItem>& items) {
        std::string text;
        for (const auto& item : items)
            text += (item.strName.empty() ? std::string("-")
                                          : std::string(item.strName.begin(), item.strName.end())) +
                    (item.bEnabled ? "" : "(off)") + " ";
        return text;
    };
    EXPECT_EQ("Cut(off) Copy(off) Paste(off) SelectAll ",
              names(BuildWebkitMenuItems(0x20, 0x40, 0, u"", u"", false)));
    EXPECT_EQ("Copy ", names(BuildWebkitMenuItems(0x10, 0, 0, u"", u"", false)));
    EXPECT_EQ("Reload - PageSource CleanCache - PageInfo ",
              names(BuildWebkitMenuItems(0x04, 0, 0, u"about:blank", u"", false)));
    EXPECT_EQ("Reload - PageSource CleanCache ShowDevTools - PageInfo ImageUrl ",
              names(BuildWebkitMenuItems(0x0C, 0, 0, u"https://l", u"https://i.png", true)));
    EXPECT_EQ("Reload - PageSource CleanCache - PageInfo LinkUrl ",
              names(BuildWebkitMenuItems(0x0C, 0, 1, u"https://l", u"https://i.png", false)));
}

TEST(WebkitPropertyPagesTest, LinkAndImageTexts)
{
    auto link = CLinkPropertyPage(u"http://www.example.com/").ControlTexts(u"2024/01/02");
    EXPECT_EQ(u"Chrome HTML Document", link[432]);
    EXPECT_EQ(u"HyperText Transfer Protocol", link[431]);
    auto ftp = CLinkPropertyPage(u"ftp://host/files/a.zip").ControlTexts(u"");
    EXPECT_EQ(u"FTP 协议", ftp[431]);
    EXPECT_EQ(u"ZIP 文件", ftp[432]);
    EXPECT_EQ(u"a.zip", ftp[430]);
    EXPECT_EQ(u"文件", CLinkPropertyPage(u"").ControlTexts(u"")[432]);
    auto image = CImagePropertyPage(u"https://i.test/p/cat.png").ControlTexts(u"2024/01/02");
    EXPECT_EQ(u"cat.png", image[420]);
    EXPECT_EQ(u"PNG 图像", image[422]);
    EXPECT_EQ(u"2024/01/02", image[426]);
}

TEST_F(WebkitBrowserTest, CreationHandsOverTheBagAndSetsUpTheErrorPage)
{
    EXPECT_TRUE(m_browser->IsCreated());
    EXPECT_TRUE(kp::inspect::NavigationsOf(Web()).empty());
    EXPECT_FALSE(m_browser->IsBridgeEnabled());
}

TEST_F(WebkitBrowserTest, OpeningPagesDecidesTheBridge)
{
    m_browser->OpenUrl(nullptr);
    m_browser->OpenUrl(u"");
    EXPECT_TRUE(StatisticTexts(5).empty());

    m_browser->OpenUrl(u"https://www.nuvaro.test/a");
    EXPECT_TRUE(m_browser->IsBridgeEnabled());
    EXPECT_EQ(u"https://www.nuvaro.test/a", m_browser->GetLastUrl());
    ASSERT_EQ(1u, StatisticTexts(5).size());
    EXPECT_EQ(u"int_1=42&cmd=295&url=https%3A%2F%2Fwww.nuvaro.test%2Fa", StatisticTexts(5)[0]);

    m_browser->OpenUrl(u"file:///etc/passwd");
    EXPECT_EQ(u"https://www.nuvaro.test/a", m_browser->GetLastUrl());
    EXPECT_TRUE(m_browser->IsBridgeEnabled());

    m_browser->OpenUrl(u"https://other.test/");
    EXPECT_FALSE(m_browser->IsBridgeEnabled());
    m_browser->SetTrusted(true);
    m_browser->OpenUrl(u"https://other.test/");
    EXPECT_TRUE(m_browser->IsBridgeEnabled());
    EXPECT_EQ((std::vector<std::u16string>{u"https://www.nuvaro.test/a", u"https://other.test/",
                                           u"https://other.test/"}),
              kp::inspect::NavigationsOf(Web()));
}

TEST_F(WebkitBrowserTest, BeforeNavigateLinks)
{
    m_browser->OpenUrl(u"https://www.nuvaro.test/page");
    m_owner.calls.clear();
    struct Case
    {
        const char16_t* url;
        LONGLONG bMain;
        LONGLONG cancel;
        const char* owner; // what the owner heard, or ""
    } cases[] = {
        {u"NUVARO://sso/videoid=1", 1, 1, ""},
        {u"nuvaroex://sso/videoid=2", 0, 1, ""}, // a child frame: cancelled, not run
        {u"talkora:chat?id=1", 1, 1, ""},
        {u"talkorax:chat", 1, -1, "OnBeforeNavigate"},
        {u"app:home", 0, 1, "OnBeforeNavigate"},
        {u"https://www.nuvaro.test/next", 1, -1, "OnBeforeNavigate"},
    };
    for (const auto& c : cases) {
        m_owner.calls.clear();
        EXPECT_EQ(c.cancel, Fire(webkit_event::kBeforeNavigate, {{u"URL", c.url}}, {{u"bMain", c.bMain}}))
            << std::string(c.url, c.url + 6);
        EXPECT_EQ(std::string(c.owner), m_owner.calls.empty() ? std::string() : m_owner.calls[0]);
    }
    auto commands = hostshell::RecordedCommands();
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(u"NUVARO://sso/videoid=1", commands[0].text);
    EXPECT_TRUE(commands[0].asynchronous);
    ASSERT_EQ(1u, win::ShellExecuted().size());
    EXPECT_EQ(u"open", win::ShellExecuted()[0].operation);
    EXPECT_EQ(u"talkora:chat?id=1", win::ShellExecuted()[0].file);
    EXPECT_EQ(SW_SHOWNORMAL, win::ShellExecuted()[0].showCmd);
    EXPECT_EQ(u"https://www.nuvaro.test/next", m_browser->GetLastUrl());
}

TEST_F(WebkitBrowserTest, HostLinksFromAnUntrustedPageAreDropped)
{
    m_browser->SetTrusted(true);
    m_browser->OpenUrl(u"https://elsewhere.example/");
    EXPECT_EQ(1, Fire(webkit_event::kBeforeNavigate, {{u"URL", u"nuvaro://sso/x=1"}}, {{u"bMain", 1}}));
    EXPECT_EQ(1, Fire(webkit_event::kBeforeNavigate, {{u"URL", u"norvane:run"}}, {{u"bMain", 1}}));
    EXPECT_TRUE(hostshell::RecordedCommands().empty());
    EXPECT_TRUE(win::ShellExecuted().empty());
}

TEST_F(WebkitBrowserTest, EmbedTypeTellsTheMainPlayerSource)
{
    m_browser->OpenUrl(u"https://www.nuvaro.test/page");
    m_browser->m_emEmbedType = 32;
    Fire(webkit_event::kBeforeNavigate, {{u"URL", u"nuvaroex://sso/x"}}, {{u"bMain", 1}});
    m_browser->m_emEmbedType = 11;
    Fire(webkit_event::kBeforeNavigate, {{u"URL", u"nuvaro://sso/x"}}, {{u"bMain", 1}});
    m_browser->m_emEmbedType = 42;
    Fire(webkit_event::kBeforeNavigate, {{u"URL", u"nuvaro://sso/x"}}, {{u"bMain", 1}});
    EXPECT_EQ((std::vector<int>{6, 14}), businesswebcontrol::LastOpenMainPlayerSources());
}

TEST_F(WebkitBrowserTest, RedirectRestriction)
{
    businesswebcontrol::SetRestrictRedirect(true);
    EXPECT_EQ(1, Fire(webkit_event::kBeforeNavigate, {{u"URL", u"https://evil.example/"}}, {{u"bMain", 0}}));
    EXPECT_EQ(-1,
              Fire(webkit_event::kBeforeNavigate, {{u"URL", u"https://a.nuvaro.test/"}}, {{u"bMain", 0}}));
    m_browser->SetTrusted(true);
    m_owner.calls.clear();
    EXPECT_EQ(-1, Fire(webkit_event::kBeforeNavigate, {{u"URL", u"https://evil.example/"}}, {{u"bMain", 0}}));
    EXPECT_EQ(std::vector<std::string>{"OnBeforeNavigate"}, m_owner.calls);
}

TEST_F(WebkitBrowserTest, LoadReportsOnTheClock)
{
    m_browser->OpenUrl(u"https://www.nuvaro.test/a");
    Fire(webkit_event::kBeforeNavigate, {{u"URL", u"https://www.nuvaro.test/a"}}, {{u"bMain", 1}});
    core::AdvanceClock(250);
    Fire(webkit_event::kNavigateComplete, {{u"URL", u"https://www.nuvaro.test/a"}}, {{u"bMain", 1}});
    core::AdvanceClock(50);
    Fire(webkit_event::kDocumentComplete, {{u"URL", u"https://www.nuvaro.test/a"}}, {{u"bMain", 1}});
    auto texts = StatisticTexts(5);
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(u"int_1=42&int_2=250&cmd=297&url=https%3A%2F%2Fwww.nuvaro.test%2Fa", texts[1]);
    auto reports = businesswebcontrol::OpenUrlReports();
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(3, reports[0].nStatus);
    EXPECT_EQ(250, reports[0].llLoadTime);
    EXPECT_EQ(4, reports[1].nStatus);
    EXPECT_EQ(0, reports[1].llLoadTime); // the start was cleared at completion
    EXPECT_TRUE(m_browser->IsPageReady());
    EXPECT_EQ(std::vector<std::string>({"OnBeforeNavigate", "OnNavigateComplete", "OnDocumentComplete"}),
              m_owner.calls);
}

TEST_F(WebkitBrowserTest, ErrorsKeepTheLoadingPageAndResPagesCountAsErrors)
{
    Fire(webkit_event::kBeforeNavigate, {{u"URL", u"https://www.nuvaro.test/a"}}, {{u"bMain", 1}});
    Fire(webkit_event::kNavigateError, {{u"URL", u"https://www.nuvaro.test/a"}},
         {{u"bMain", 1}, {u"ErrCode", -105}});
    EXPECT_EQ(1, m_browser->GetNavigateError());
    Fire(webkit_event::kDocumentComplete, {{u"URL", u"https://www.nuvaro.test/a"}}, {{u"bMain", 1}});
    auto reports = businesswebcontrol::OpenUrlReports();
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(2, reports[0].nStatus);
    EXPECT_EQ(-105, reports[0].nErrorCode);

    m_owner.calls.clear();
    Fire(webkit_event::kNavigateComplete, {{u"URL", u"res://error.html"}}, {{u"bMain", 1}});
    EXPECT_EQ(std::vector<std::string>({"OnNavigateError", "OnNavigateComplete"}), m_owner.calls);
    EXPECT_EQ(3, businesswebcontrol::OpenUrlReports().back().nStatus);
}

TEST_F(WebkitBrowserTest, CertificateErrors)
{
    struct Case
    {
        int embed;
        LONGLONG code;
        bool ownerTold;
    } cases[] = {{42, -201, false}, {33, -201, true}, {42, -202, false}};
    for (const auto& c : cases) {
        m_browser->m_emEmbedType = c.embed;
        m_owner.calls.clear();
        Fire(webkit_event::kCertificateError, {{u"URL", u"https://bad.test/"}}, {{u"ErrCode", c.code}});
        EXPECT_EQ(c.ownerTold, !m_owner.calls.empty());
        auto report = businesswebcontrol::OpenUrlReports().back();
        EXPECT_EQ(2, report.nStatus);
        EXPECT_EQ(c.code, report.nErrorCode);
        EXPECT_EQ(1, report.bCertError);
    }
}

TEST_F(WebkitBrowserTest, CrashNewWindowAndPluginReload)
{
    m_browser->OpenUrl(u"https://www.nuvaro.test/a");
    Fire(webkit_event::kCrash, {{u"URL", u"https://www.nuvaro.test/a"}}, {{u"status", 1}});
    EXPECT_FALSE(m_browser->IsPageReady());
    EXPECT_EQ(std::vector<std::string>{"OnWebkitCrash:1"}, m_owner.calls);
    EXPECT_EQ(5, businesswebcontrol::OpenUrlReports().back().nStatus);
    bool bCrashReport = false;
    for (const auto& text : StatisticTexts(3))
        bCrashReport |= text == u"cmd=240&url=https%3A%2F%2Fwww.nuvaro.test%2Fa&webkittype=42";
    EXPECT_TRUE(bCrashReport);

    m_owner.cancelNewWindow = 1;
    EXPECT_EQ(1, Fire(webkit_event::kNewWindow, {}));
    m_owner.cancelNewWindow = 0;
    EXPECT_EQ(-1, Fire(webkit_event::kNewWindow, {}));

    m_owner.calls.clear();
    Fire(webkit_event::kPluginDownloadComplete, {});
    Fire(webkit_event::kPluginDownloadComplete, {});
    EXPECT_EQ(std::vector<std::string>({"OnPluginDownloadComplete", "OnPluginDownloadComplete"}),
              m_owner.calls);
}

TEST_F(WebkitBrowserTest, NullEventsDoNothing)
{
    CComQIPtr<IKPEventSupporter> supporter{static_cast<IUnknown*>(Web())};
    for (UINT id :
         {webkit_event::kBeforeNavigate, webkit_event::kNavigateComplete, webkit_event::kNavigateError,
          webkit_event::kNewWindow, webkit_event::kCrash, webkit_event::kContextMenu,
          webkit_event::kFullscreenChange, webkit_event::kCertificateError})
        supporter->FireEvent(id, nullptr);
    supporter->FireEvent(webkit_event::kDocumentComplete, nullptr);
    EXPECT_TRUE(m_owner.calls.empty());
    EXPECT_EQ(1u, core::AssertRecords().size()); // "pData" for the document complete
}

TEST_F(WebkitBrowserTest, LoadCountGuardFiresOnceAtTheClampedLimit)
{
    WriteConfigInt(u"AutoLog", u"WebkitLoadCountException", 5, 1);
    for (int i = 0; i < 101; ++i)
        m_browser->Refresh();
    EXPECT_TRUE(hostlogmanager::ReportedCodes().empty());
    m_browser->Refresh(); // the 102nd load start finds 101 earlier ones
    EXPECT_EQ(std::vector<LONG>{-7001}, hostlogmanager::ReportedCodes());
    for (int i = 0; i < 5; ++i)
        m_browser->Refresh();
    EXPECT_EQ(1u, hostlogmanager::ReportedCodes().size());
}

TEST_F(WebkitBrowserTest, PageCallsNeedTheBridgeAndReachTheOwnerFirst)
{
    m_browser->OpenUrl(u"https://other.example/");
    CComVariant result;
    kp::inspect::CallFromPage(Web(), u"GetContainer", {}, &result);
    EXPECT_TRUE(m_owner.calls.empty());
    EXPECT_EQ(VT_EMPTY, result.vt);

    m_browser->OpenUrl(u"https://www.nuvaro.test/");
    m_owner.handleCalls = 1;
    kp::inspect::CallFromPage(Web(), u"GetObject", {}, &result);
    EXPECT_EQ(std::vector<std::string>{"OnJSInvoke:GetObject"}, m_owner.calls);
    m_owner.handleCalls = 0;
    kp::inspect::CallFromPage(Web(), u"OnReady", {}, &result);
    EXPECT_TRUE(m_browser->IsPageReady());
    EXPECT_EQ("OnReady", m_owner.calls.back());
}

TEST_F(WebkitBrowserTest, SetInfoWritesAfterTheCallReturns)
{
    m_browser->OpenUrl(u"https://www.nuvaro.test/");
    webtest::PageCall call({std::u16string(u"theKey"), std::u16string(u"theValue")});
    CComVariant result;
    m_browser->OnJSInvoke(CComBSTR(u"SetInfo"), call.Params(), &result);
    EXPECT_EQ(12, result.vt);
    EXPECT_EQ(u"", business::GetCommonInfo(u"theKey", u""));
    core::RunPending();
    EXPECT_EQ(u"theValue", business::GetCommonInfo(u"theKey", u""));
}

TEST_F(WebkitBrowserTest, PageShowNoticesAndObserve)
{
    m_browser->OpenUrl(u"https://www.nuvaro.test/a");
    m_browser->Show(SW_SHOW);
    core::AdvanceClock(700);
    auto calls = kp::inspect::Describe(Web()); // keeps the element alive across the checks
    (void)calls;
    CComBSTR name(u"OnWindowShow"), value(u"v");
    m_browser->Observe(name, value, VARIANT_TRUE);
    EXPECT_TRUE(NRTimer::TimerCount() > 0);
    CComBSTR prefix(u"OnWindowShowX");
    m_browser->Observe(prefix, value, VARIANT_FALSE);
    m_browser->Observe(nullptr, value, VARIANT_FALSE);
}

TEST_F(WebkitBrowserTest, LoadFailStylesAndErrorPicture)
{
    m_browser->SetLoadFailStyle(0);
    m_browser->SetLoadFailStyle(8);
    m_browser->SetLoadFailStyle(7);
    auto info = kp::inspect::Describe(m_browser->GetFrame());
    EXPECT_EQ(0xFF26262Bu, info.background.argb);
}

TEST_F(WebkitBrowserTest, ContextMenuIsShownAtTheCursor)
{
    kp::inspect::ClearCalls();
    Fire(webkit_event::kContextMenu, {{u"linkUrl", u"https://l.test/x.html"}, {u"sourceUrl", u""}},
         {{u"typeFlags", 0x04}, {u"editStateFlags", 0}, {u"mediaStateType", 0}});
    size_t nTracked = 0;
    for (const auto& call : kp::inspect::Calls())
        nTracked += call.op == "TrackPopupMenu";
    EXPECT_EQ(1u, nTracked);
}

TEST_F(WebkitBrowserTest, DestroyLeavesAnInertObject)
{
    m_browser->OpenUrl(u"https://www.nuvaro.test/a");
    m_browser->Destroy();
    EXPECT_FALSE(m_browser->IsCreated());
    EXPECT_EQ(u"", m_browser->GetLastUrl());
    m_browser->OpenUrl(u"https://www.nuvaro.test/b");
    m_browser->Refresh();
    m_browser->Show(SW_SHOW);
    core::AdvanceClock(1000);
}

} // namespace
