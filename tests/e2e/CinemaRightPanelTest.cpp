// The cinema's right panel on the real browser engine: the brief page comes
// from the demo host's loopback site, reports ready through the page bridge,
// its "watch" call reaches the host as a command, full screen moves it into
// the side panel and back without a reload, and closing the player leaves the
// blank page. Skipped without a browser, except in CI.
#include "e2e/CinemaFixture.h"

#include "BusinessServices/BusinessWebControl.h"
#include "DemoWeb/DemoWebSite.h"
#include "HostApi/HostApiControl.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrl.h"
#include "kp/KPFramework.h"
#include "kp/KPStateView.h"
#include "kp/KPWeb.h"
#include "kp/KPWebDriver.h"
#include "log/LogWriter.h"
#include "support/KPTestDriver.h"
#include "support/LogSearch.h"
#include "support/RealEngineFixture.h"
#include "webengine/WebEngine.h"
#include "win/WindowManager.h"

#include <algorithm>
#include <memory>

namespace e2e {
namespace {

class CinemaRightPanelTest : public wetest::OnRealEngine<CinemaTest>
{
protected:
    void SetUp() override
    {
        OnRealEngine::SetUp();
        if (!Ready())
            return;
        // The site serves a brief page per programme of the fixture's channel
        // and points the brief-page setting at itself (no poster folder: no posters).
        m_pSite = std::make_unique<demoweb::CDemoWebSite>("");
        std::string error;
        ASSERT_TRUE(m_pSite->Start(&error)) << error;
        // The side button's pictures as the host's resource pack sizes them.
        for (const char16_t* side : {u"right", u"left"})
            for (const char16_t* look : {u"_normal.svg", u"_hover.svg", u"_click.svg"})
                kp::SetImageSize(std::u16string(u"platformres:side_btn\\") + side + look, SIZE{24, 64});
        m_pSite->Server().TakeServed();
        Open(u"roomid=101");
        Pump();
        BOOL bCreated = FALSE;
        ASSERT_EQ(S_OK, m_spModel->IsPlayerCreated(&bCreated));
        ASSERT_TRUE(bCreated);
    }
    void TearDown() override
    {
        OnRealEngine::TearDown();
        businesswebcontrol::SetWhiteList({});
        if (m_pSite)
            m_pSite->Stop();
    }

    // The right panel's web element, wherever its frame is now.
    static IKPElement* Web()
    {
        for (auto& w : kp::inspect::Windows())
            if (auto frame = kp::inspect::FindByName(w, u"RightPanelBrowserFrameBrowser"))
                for (auto& child : kp::inspect::Children(frame))
                    if (kp::web::IsWebElement(child))
                        return child;
        return nullptr;
    }
    static CComPtr<IKPElement> WindowWith(std::u16string_view name)
    {
        for (auto& w : kp::inspect::Windows())
            if (kp::inspect::FindByName(w, name))
                return CComPtr<IKPElement>(w.p);
        return nullptr;
    }
    // How often the brief page was fetched from the site since the last call.
    size_t BriefPagesServed()
    {
        size_t n = 0;
        for (const auto& served : m_pSite->Server().TakeServed())
            n += served.target.rfind(demoweb::kBriefPath, 0) == 0;
        return n;
    }
    // The URL commands the host's web API object was given.
    static std::vector<std::u16string> HostCommands() { return hostapicontrol::RecordedCommandUrls(); }
    std::string BriefUrl() const { return m_pSite->BriefPageUrl() + "?vid=va&targetid=tgt_101&roomId=101"; }
    // Real time for the engine, host time for the cinema's timers.
    static bool PumpUntil(const std::function<bool()>& pred)
    {
        return wetest::PumpUntil([&] {
            Pump();
            return pred();
        });
    }

    std::unique_ptr<demoweb::CDemoWebSite> m_pSite;
};

TEST_F(CinemaRightPanelTest, TheBriefPageLoadsCallsTheHostMovesToTheSidePanelAndEndsBlank)
{
    ASSERT_TRUE(Web());
    // The page opened on the play session comes from the loopback site and says it is ready.
    ASSERT_TRUE(
        PumpUntil([] { return khtest::LogCount(u"[info][CRightPanelBrowser::CallHandler]OnReady") > 0; }));
    EXPECT_EQ(core::FromUtf8(BriefUrl()), kp::web::State(Web()).url);
    EXPECT_EQ(1u, BriefPagesServed());
    EXPECT_EQ(1u, khtest::LogCount(u"curvid=va"));
    const size_t nNavigations = kp::web::State(Web()).navigations.size();
    // Ready at the load check: no reopen.
    Advance(15000);
    EXPECT_EQ(0u, khtest::LogCount(u"retry time"));

    // Watching the programme from the page: the global "play" handler hands the host its command.
    CComQIPtr<IKPWebControl> spControl{Web()};
    ASSERT_TRUE(spControl);
    CComVariant result;
    spControl->CallPageFunction(CComBSTR(u"watchProgramme"), 0, nullptr, &result);
    const std::u16string kWatch = u"nuvaro://sso/videoid=va&start=0&cid=ca&vid=va";
    ASSERT_TRUE(PumpUntil([&] {
        auto commands = HostCommands();
        return std::find(commands.begin(), commands.end(), kWatch) != commands.end();
    })) << testing::PrintToString(HostCommands());

    // Full screen: the page's frame goes into the side panel, which the side button slides in.
    Advance(1000); // the side panel is made on the player's timer
    IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl();
    ASSERT_TRUE(pCtrl);
    ASSERT_EQ(S_OK, pCtrl->ExecCommand(11302));
    Pump();
    CComPtr<IKPElement> spSide = WindowWith(u"RightPanelDlg");
    ASSERT_TRUE(spSide);
    EXPECT_TRUE(kp::inspect::FindByName(spSide, u"RightPanelBrowserFrameBrowser"));
    // The pointer over the picture brings the side button.
    khtest::KPTestDriver player(WindowWith(u"PlayerAreaContainer"));
    ASSERT_TRUE(player.Move(u"PlayerAreaContainer"));
    CComPtr<IKPElement> spButtonWnd = WindowWith(u"RightSlideButton");
    ASSERT_TRUE(spButtonWnd);
    EXPECT_TRUE(kp::inspect::Describe(spButtonWnd).visible);
    khtest::KPTestDriver button(spButtonWnd);
    ASSERT_TRUE(button.Click(u"RightSlideButton"));
    EXPECT_TRUE(::IsWindowVisible(kp::inspect::Describe(spSide).hwnd));
    // Back to the window: the frame returns to the player.
    ASSERT_EQ(S_OK, pCtrl->ExecCommand(11303));
    Pump();
    EXPECT_FALSE(kp::inspect::FindByName(spSide, u"RightPanelBrowserFrameBrowser"));
    ASSERT_TRUE(Web());
    // The page lived through both moves: it answers a second watch, and there
    // was no navigation, no fetch, no second ready call.
    spControl->CallPageFunction(CComBSTR(u"watchProgramme"), 0, nullptr, &result);
    ASSERT_TRUE(PumpUntil([&] {
        auto commands = HostCommands();
        return std::count(commands.begin(), commands.end(), kWatch) == 2;
    })) << testing::PrintToString(HostCommands());
    EXPECT_EQ(nNavigations, kp::web::State(Web()).navigations.size());
    EXPECT_EQ(0u, BriefPagesServed());
    EXPECT_EQ(1u, khtest::LogCount(u"[info][CRightPanelBrowser::CallHandler]OnReady"));

    // Closing the player leaves the blank page.
    ASSERT_EQ(S_OK, m_spModel->ClosePlayer());
    EXPECT_TRUE(PumpUntil([] { return Web() && kp::web::State(Web()).url == u"about:blank"; }))
        << core::ToUtf8(kp::web::State(Web()).url);
}

} // namespace
} // namespace e2e
