// The player window's creation, pages, room data and destruction.
#include "PlayerFixture.h"

#include "NuvaroMainModule/MainModuleRecord.h"
#include "Win7FeatureLib/Win7FeatureRecord.h"
#include "cinema/UIKinohallEmptyFrame.h"
#include "cinema/UIKinohallLoadingFrame.h"
#include "cinema/UIKinohallPlayerDlg.h"
#include "core/Utf.h"

#include "module/KinohallResources.h"
#include "win/Icon.h"
#include "win/Library.h"

#include <algorithm>

// Drives a real player window through the fixture and checks what it shows, what it registers with
// its host and what it gives back. The tests act through the player's Window(), Pages() and
// Playback() parts and observe the result by element name, window property, sink count or recorded
// host call. Timers run on a clock that the tests move by hand, so intervals are checked to the
// millisecond. Planted libraries and class factories are process-wide: they must be in place
// before the code that looks them up runs, and are taken out in the same test.
TEST_F(PlayerTest, CreateBuildsEveryNamedElementWithPagesAndPanelsHidden)
{
    CreatePlayer();
    for (const char16_t* name :
         {u"TopCtrlContainer", u"BottomCtrlContainer", u"TopNavigationFrame", u"BGFrm",
          u"LoadingNextVideoFrame", u"nextTitle", u"blurMask", u"closeLightMask", u"MainContainer",
          u"MainContainerContentWrapper", u"MiddlePanelWrapper", u"PlayerAreaContainer", u"PlayerContainer",
          u"RightPanelWrapper", u"PlayerWrapper", u"playerBG", u"BG_Large", u"BG_Small", u"ButtonRetry"})
        EXPECT_TRUE(m_driver.Find(name)) << core::ToUtf8(name);
    for (const char16_t* name : {u"RightPanelWrapper", u"LoadingNextVideoFrame", u"blurMask", u"lightPic",
                                 u"system_time", u"BlooperWrapper", u"KinohallEmptyFrame"})
        EXPECT_TRUE(Hidden(name)) << core::ToUtf8(name);
    // The model's open sequence: the loading page is on and hides the middle panel.
    EXPECT_FALSE(Hidden(u"KinohallLoadingFrame"));
    EXPECT_TRUE(Hidden(u"MiddlePanelWrapper"));
    EXPECT_TRUE(Pages()->IsLoadingShown());
    EXPECT_FALSE(Pages()->IsErrorShown());

    // The side button lives in its own pop-up window.
    khtest::KPTestDriver side(Chrome()->GetSideButtonWnd());
    EXPECT_TRUE(side.Find(u"RightSlideButton"));

    HWND hWnd = m_pPlayer->Window().GetHWND();
    ASSERT_TRUE(hWnd);
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    // The property holds the address of the player object itself. The consumer program finds the
    // player window by this same property name, so renaming it breaks lookups outside this test.
    EXPECT_EQ(reinterpret_cast<HANDLE>(m_pPlayer.get()), GetPropW(hWnd, u"KINOHALLPLAYER_DLG_OBJECT"));
    EXPECT_TRUE(GetPropW(hWnd, u"KINOHALLPLAYER_DLG_IKPWIN"));
    EXPECT_TRUE(GetPropW(hWnd, u"NUVAROPLAYER_CONTAINER"));
    EXPECT_TRUE(GetPropW(hWnd, u"NUVAROPLAYER_MainContainerWrapper"));
    EXPECT_EQ(hWnd, business::GetNuvaroKinohallPlayerDlgHwnd());
    // Comparing with a one-element list also proves that the side button's pop-up window is not
    // listed here.
    EXPECT_EQ(std::vector<HWND>{hWnd}, business::GetNuvaroDlgPopupWindows());
    EXPECT_EQ(u"Nuvaro播放器", win::WindowText(hWnd));
    // The big icon is the module's player icon; no small one is set.
    HICON hIcon = reinterpret_cast<HICON>(SendMessageW(hWnd, WM_GETICON, ICON_BIG, 0));
    win::IconPicture picture;
    ASSERT_TRUE(win::GetIconPicture(hIcon, &picture));
    EXPECT_EQ(32, picture.width);
    // LoadIconW hands out a shared icon, so loading the same resource again gives the same handle
    // and the two can be compared directly.
    EXPECT_EQ(hIcon, LoadIconW(KinohallModuleHandle(), MAKEINTRESOURCEW(IDI_KINOHALL_PLAYER)));
    EXPECT_EQ(0, SendMessageW(hWnd, WM_GETICON, ICON_SMALL, 0));

    // A second Create builds nothing new.
    IKPWnd* pFirst = Wnd();
    EXPECT_EQ(S_OK, m_pPlayer->Window().CreatePlayer(FALSE));
    EXPECT_EQ(pFirst, Wnd());
}

TEST_F(PlayerTest, LayoutsBuildHiddenPartsAndPagesWithTheirOwnNames)
{
    auto dlg = MakeLayout<ui::UIKinohallPlayerDlg>();
    ASSERT_TRUE(dlg->Create(nullptr));
    khtest::KPTestDriver tree(dlg->GetRoot());
    for (const char16_t* name : {u"BG_Small", u"BlooperWrapper", u"lightPic", u"RightPanelWrapper"}) {
        BOOL bHidden = FALSE;
        // bHidden starts as FALSE, so an element whose state is never written fails the check
        // instead of passing by accident.
        auto f = tree.FindAs<IKPFrame>(name);
        ASSERT_TRUE(f) << core::ToUtf8(name);
        f->GetHidden(&bHidden);
        EXPECT_TRUE(bHidden) << core::ToUtf8(name);
    }
    EXPECT_TRUE(tree.Find(u"__DockPanel_1"));
    EXPECT_TRUE(tree.Find(u"__StackPanel_2"));
    EXPECT_TRUE(tree.Find(u"__Static_1"));

    // Both pages hold "EmptyPanel" and "text"; lookups start at each page's root.
    auto empty = MakeLayout<ui::UIKinohallEmptyFrame>();
    auto loading = MakeLayout<ui::UIKinohallLoadingFrame>();
    auto main = tree.FindAs<IKPFrame>(u"MainContainer");
    ASSERT_TRUE(empty->Create(main));
    ASSERT_TRUE(loading->Create(main));
    CComPtr<IKPStatic> spEmptyText, spLoadingText;
    Util::KP::FindStatic(empty->GetRoot(), u"text", &spEmptyText);
    Util::KP::FindStatic(loading->GetRoot(), u"text", &spLoadingText);
    CComBSTR a, b;
    ASSERT_TRUE(spEmptyText && spLoadingText);
    spEmptyText->GetText(&a);
    spLoadingText->GetText(&b);
    EXPECT_EQ(u"很抱歉，加载失败了", std::u16string(a.m_str));
    EXPECT_EQ(u"页面加载中...", std::u16string(b.m_str));
    // These layouts were built without CreatePlayer, so the test destroys the root itself.
    dlg->GetRoot()->Destroy();
}

// Each row sets up one screen and an optional main window, then measures a newly created player.
// The 1024 x 740 row fails both limits and still expects 860 x 474, so the width rule wins over
// the height rule. The last row shows that 1366 x 768 is already enough for the full 1360 x 750.
TEST_F(PlayerTest, InitialRectangleFollowsWorkAreaAndMainWindow)
{
    struct Case
    {
        RECT work;
        SIZE main; // 0 x 0: no main window
        SIZE expected;
    } const cases[] = {
        {{0, 0, 1366, 728}, {1400, 800}, {1024, 565}}, // height below 750
        {{0, 0, 1024, 740}, {0, 0}, {860, 474}},       // width not above 1024
        {{0, 0, 1920, 1040}, {0, 0}, {1360, 750}},
        {{0, 0, 1920, 1040}, {1200, 700}, {1024, 565}}, // the main window is smaller
        {{0, 0, 1366, 768}, {0, 0}, {1360, 750}},
    };
    for (const Case& c : cases) {
        // The monitor is 40 taller than its work area, so a size or position taken from the whole
        // monitor could be told from one taken from the work area. The areas start at 0, which
        // lets right and bottom serve as width and height.
        win::SetMonitors({{RECT{0, 0, c.work.right, c.work.bottom + 40}, c.work, true}});
        CComPtr<IKPNormalWindow> spMain;
        if (c.main.cx) {
            Util::KP::CreateWnd(&spMain);
            spMain->SetSize(c.main.cx, c.main.cy);
        }
        // For rows without a main window this passes a null pointer, which must leave the work
        // area as the only limit.
        business::SetNuvaroDlgIKPWnd(spMain);
        CreatePlayer();
        RECT rc{};
        ::GetWindowRect(m_pPlayer->Window().GetHWND(), &rc);
        EXPECT_EQ(c.expected.cx, rc.right - rc.left) << c.work.right << "x" << c.work.bottom;
        EXPECT_EQ(c.expected.cy, rc.bottom - rc.top) << c.work.right << "x" << c.work.bottom;
        // Centred in the work area.
        EXPECT_EQ((c.work.right - c.expected.cx) / 2, rc.left);
        // The player goes first, while the main window it was sized against still exists; only
        // then is the main window unregistered and destroyed, so the next row starts from nothing.
        DestroyPlayer();
        business::SetNuvaroDlgIKPWnd(nullptr);
        if (spMain)
            spMain->Destroy();
    }
}

TEST_F(PlayerTest, RetryOnTheFailurePageReloadsThePlayList)
{
    CreatePlayer();
    // Creation leaves the loading page on, so it is turned off before the failure page, whose
    // element is KinohallEmptyFrame, is shown.
    m_pPlayer->Pages().ShowOrHideLoadingFrame(FALSE);
    m_pPlayer->Pages().ShowOrHideErrorFrame(TRUE);
    EXPECT_FALSE(Hidden(u"KinohallEmptyFrame"));
    EXPECT_TRUE(m_driver.Click(u"ButtonRetry"));
    EXPECT_EQ(1u, m_callback.Count(u"ReloadPlayList"));
}

TEST_F(PlayerTest, RoomListTurnsBothPagesOffAndRefreshesTheRoomsEveryFiveMinutes)
{
    CreatePlayer();
    // A null first argument is enough to turn both pages off and start the refresh interval.
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    EXPECT_FALSE(Pages()->IsLoadingShown());
    EXPECT_FALSE(Pages()->IsErrorShown());
    EXPECT_FALSE(Hidden(u"MiddlePanelWrapper"));
    // Five minutes are 300000 ms: at 299999 nothing may have fired, and the one millisecond that
    // follows must fire exactly once.
    khtest::KPTestDriver::AdvanceClock(299999);
    EXPECT_EQ(0u, m_callback.Count(u"RefreshRoomList"));
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_EQ(1u, m_callback.Count(u"RefreshRoomList"));
    // A second room list restarts the interval rather than adding one.
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    // The second list arrives just as the first interval ends. Had the old timer survived beside
    // the new one, both would fire now and the count would be 3.
    khtest::KPTestDriver::AdvanceClock(300000);
    EXPECT_EQ(2u, m_callback.Count(u"RefreshRoomList"));
}

TEST_F(PlayerTest, DestroyLeavesNothingRegistered)
{
    // The count is taken before the player exists, so timers that belong to others do not disturb
    // the comparison after Destroy.
    size_t nTimers = NRTimer::TimerCount();
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(std::u16string(u"nuvaro://sso/videoid=v1&openKinohallPlayer=1&active=0"));
    HWND hWnd = m_pPlayer->Window().GetHWND();
    ASSERT_TRUE(Playback()->GetMediaCtrl());
    // spRec keeps its own reference to the media control, so the sinks can still be counted after
    // the window and the player object are gone.
    CComQIPtr<IMediaCtrlRecorder> spRec = static_cast<IUnknown*>(m_spMedia.p);
    LONG nSinks = 0;
    spRec->GetSinkCount(&nSinks);
    // The player, both control windows, the main control frame and its volume button, the top bar and the
    // tips proxy.
    EXPECT_EQ(7, nSinks);

    m_pPlayer->Window().Destroy();
    EXPECT_FALSE(m_pPlayer->Window().IsWindowCreated());
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(nTimers, NRTimer::TimerCount());
    EXPECT_EQ(nullptr, business::GetNuvaroKinohallPlayerDlgHwnd());
    EXPECT_TRUE(business::GetNuvaroDlgPopupWindows().empty());
    // Only the tips proxy is still advised: it goes with the player object.
    spRec->GetSinkCount(&nSinks);
    EXPECT_EQ(1, nSinks);
    // A second destroy finds nothing left to release.
    m_pPlayer->Window().Destroy();
    // Deleting the player object releases the tips proxy, which takes the last sink away.
    m_pPlayer.reset();
    spRec->GetSinkCount(&nSinks);
    EXPECT_EQ(0, nSinks);
    // Only the totals are compared: as many connections were ended as were made.
    EXPECT_EQ(hostshell::RecordedAdvises().size(), hostshell::RecordedUnadvises().size());
    EXPECT_TRUE(core::AssertRecords().empty());
}

TEST_F(PlayerTest, HostRegistrationsComeAndGoWithTheWindow)
{
    // Both records are cleared before creation, because the checks below expect this window's
    // calls at index 0.
    hostmainmodule::ClearCalls();
    win7feature::ClearCalls();
    CreatePlayer();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    // The recorded calls spell window handles as decimal numbers, so the expected texts are built
    // from the same form.
    const std::u16string h = core::FromUtf8(std::to_string(reinterpret_cast<uintptr_t>(hWnd)));
    auto main = hostmainmodule::Calls();
    ASSERT_FALSE(main.empty());
    EXPECT_EQ(u"AddPlayerWindow(" + h + u",0)", main[0]);
    EXPECT_EQ(u"BindWindow(" + h + u",1)", win7feature::Calls().at(0));
    // One second later the shadow window is made and registered with its margins.
    khtest::KPTestDriver::AdvanceClock(1000);
    HWND hShadow = Screen()->GetShadowWnd().GetHWND();
    ASSERT_TRUE(hShadow);
    const std::u16string s = core::FromUtf8(std::to_string(reinterpret_cast<uintptr_t>(hShadow)));
    // main is a copy of the record, so it has to be fetched again after each step.
    main = hostmainmodule::Calls();
    EXPECT_EQ(u"AddShadowWindow(" + s + u"," + h + u",30,30,30,30,15,15,15,15,15,15,15,15)", main.back());
    EXPECT_TRUE(::IsWindowVisible(hShadow));

    m_pPlayer->Playback().PlayVideo(std::u16string(u"nuvaro://sso/videoid=v1&openKinohallPlayer=1&active=0"));
    auto w7 = win7feature::Calls();
    EXPECT_NE(w7.end(), std::find(w7.begin(), w7.end(), u"OnPlayStart()"));

    DestroyPlayer();
    main = hostmainmodule::Calls();
    EXPECT_NE(main.end(), std::find(main.begin(), main.end(), u"RemovePlayerWindow(" + h + u")"));
    EXPECT_NE(main.end(), std::find(main.begin(), main.end(), u"RemoveShadowWindow(" + s + u")"));
    EXPECT_FALSE(::IsWindow(hShadow));
}

namespace {
// The planted export is a plain function without a context argument, so it can only report through
// a variable at namespace level. The test clears it first.
std::vector<HWND> g_touchWindows;
BOOL RecordTouchWindow(HWND hWnd, ULONG)
{
    g_touchWindows.push_back(hWnd);
    return TRUE;
}
// Takes the place of a library's class object entry point. It clears the result, as COM asks of a
// failing call, and refuses every class.
HRESULT RefuseClassObject(REFCLSID, REFIID, void** ppv)
{
    if (ppv)
        *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}
} // namespace

TEST_F(PlayerTest, TouchInputIsRegisteredWhenTheSystemHasIt)
{
    g_touchWindows.clear();
    CreatePlayer(); // no such export here: nothing happens
    EXPECT_TRUE(g_touchWindows.empty());
    DestroyPlayer();
    win::PlantLibrary(u"user32.dll", {{"RegisterTouchWindow", reinterpret_cast<void*>(&RecordTouchWindow)}});
    CreatePlayer();
    win::UnplantLibrary(u"user32.dll");
    // Exactly one registration is expected, for the player window and none of its helper windows.
    EXPECT_EQ(std::vector<HWND>{m_pPlayer->Window().GetHWND()}, g_touchWindows);
}

TEST_F(PlayerTest, FailingPlayControlIsTriedOnceAndTheWindowCloses)
{
    win::PlantClassFactory(u"MediaHostLib", &RefuseClassObject);
    CreatePlayer();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    m_pPlayer->Playback().PlayVideo(std::u16string(u"nuvaro://sso/videoid=v1&openKinohallPlayer=1&active=0"));
    EXPECT_TRUE(khtest::Logged(u"create player failed!"));
    EXPECT_EQ(nullptr, Playback()->GetPlayCtrl());
    EXPECT_FALSE(::IsWindowVisible(hWnd)); // closed: hidden, not destroyed
    EXPECT_TRUE(::IsWindow(hWnd));
    // The media control still gets the command; the creation is not tried again.
    logwriter::ClearLines();
    m_pPlayer->Playback().PlayVideo(std::u16string(u"nuvaro://sso/videoid=v2&openKinohallPlayer=1&active=0"));
    EXPECT_FALSE(khtest::Logged(u"create player failed!"));
    CComQIPtr<IMediaCtrlRecorder> spRec = static_cast<IUnknown*>(m_spMedia.p);
    CComBSTR bstrParam, bstrVid;
    spRec->GetPlayParam(&bstrParam, &bstrVid);
    // The second command uses another video id, so finding v2 proves that this command, not the
    // first, reached the media control.
    EXPECT_EQ(u"v2", std::u16string(bstrVid.m_str));
    win::UnplantLibrary(u"MediaHostLib");
}
