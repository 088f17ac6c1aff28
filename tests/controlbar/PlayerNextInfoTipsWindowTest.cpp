/*
 * Checks the popup that announces the next video: how it is built, fed, shown, placed and
 * destroyed. A record reaches it through the host's detail service, through a dispatch call on its
 * sink or directly through OnNextPlayInfo. The record sets the title and may start a cover
 * download, whose completion callback reveals the picture. Show depends on the stored record and
 * on an existing window, so tests that look at the window call Create first, while the record
 * itself is also kept without one. Results are read from the element tree, the window handle, the
 * download counter and the log.
 */
#include "TipsFixture.h"

#include "controlbar/PlayerNextInfoTipsWindow.h"
#include "hostapi/PlayerPageDetailInfoMgr.h"
#include "kp/KPDirect2D.h"
#include "module/SharedServices.h"

#include <vector>

namespace {

class NextInfoTipsTest : public TipsTest
{
protected:
    // Looks the element up again on each call, so a test must call it anew after an event to see
    // the changed state.
    kp::inspect::ElementInfo Describe(std::u16string_view name)
    {
        return kp::inspect::Describe(kp::inspect::FindByName(m_wnd.GetKPWnd(), name));
    }
    // A window that was never created counts as not shown, just like a hidden one.
    bool IsShown() { return m_wnd.GetHWND() && ::IsWindowVisible(m_wnd.GetHWND()); }
    // A page-detail object of the host's own, as the cinema's model holds one.
    CComPtr<IPlayerPageDetailInfoMgr> HostDetailService()
    {
        CComPtr<IPlayerPageDetailInfoMgr> spMgr;
        EXPECT_EQ(CreateInstanceFromFile(u"DataServiceLib", hostapi::CLSID_PlayerPageDetailInfoMgr(), nullptr,
                                         23, IidOf<IPlayerPageDetailInfoMgr>(),
                                         reinterpret_cast<void**>(&spMgr), nullptr),
                  S_OK);
        return spMgr;
    }
    void NextInfo(const std::u16string& vid, const std::u16string& title, const std::u16string& url)
    {
        // The temporary CComBSTR objects own their strings until the call returns. The second and
        // last strings are fixed because these tests vary only the video id, title and URL.
        m_wnd.OnNextPlayInfo(nullptr, CComBSTR(u"cid1"), CComBSTR(vid), CComBSTR(title), CComBSTR(url),
                             CComBSTR(u"task"));
    }

    // The provider belongs to the base fixture, which is built before this member and destroyed
    // after it, so the pointer stays valid for the window's whole life.
    CPlayerNextInfoTipsWindow m_wnd{&m_provider};
};

TEST_F(NextInfoTipsTest, CreateBuildsAnOwnedToolPopupOnceAndListensToTheDetailService)
{
    ASSERT_TRUE(m_wnd.Create(PlayerFrame()));
    HWND hWnd = m_wnd.GetHWND();
    ASSERT_NE(hWnd, nullptr);
    // A second Create succeeds but keeps the existing handle.
    EXPECT_TRUE(m_wnd.Create(PlayerFrame()));
    EXPECT_EQ(m_wnd.GetHWND(), hWnd);

    DWORD dwStyle = static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE));
    // Masking both bits proves that the popup style is set and the child style is not; GW_OWNER
    // below then names the player as owner, not parent.
    EXPECT_EQ(dwStyle & (WS_POPUP | WS_CHILD), DWORD(WS_POPUP));
    EXPECT_NE(static_cast<DWORD>(GetWindowLongW(hWnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW, 0u);
    EXPECT_EQ(GetWindow(hWnd, GW_OWNER), m_hPlayer);
    EXPECT_EQ(kp::HwndMaxDirect2DLevel(hWnd), 3);
    EXPECT_FALSE(IsShown());

    auto root = Describe(u"PlayerNextInfoWnd");
    EXPECT_EQ(root.kind, "PopupWin");
    EXPECT_EQ(root.declaredSize.cx, 390);
    EXPECT_EQ(root.declaredSize.cy, 80);
    EXPECT_EQ(Describe(u"__IKPFrame_1").background.argb, 0xFF000000u);
    EXPECT_EQ(Describe(u"__ImageStatic_1").imagePath, u"@cataloxpluginres:cataloxpanel\\defaultpic.svg");
    EXPECT_EQ(Describe(u"__Frame_1").background.argb, 0xE50F0F0Fu);
    EXPECT_EQ(Describe(u"__Static_1").text, u"下一个");
    auto title = Describe(u"subTitle");
    EXPECT_EQ(title.anchor, u"BOTTOMLEFT,RIGHT");
    EXPECT_EQ(title.declaredSize.cy, 42);
    EXPECT_DOUBLE_EQ(title.font.size, 10.5);

    // The host's service tells every page-detail object; the window hears it.
    HostDetailService()->SetNextVideoDetail(CComBSTR(u"player"), CComBSTR(u"c9"), CComBSTR(u"v9"),
                                            CComBSTR(u"第二集"), CComBSTR(u"http://127.0.0.1:9/p.png"),
                                            CComBSTR(u"t"));
    EXPECT_EQ(m_wnd.GetNextVid(), u"v9");
    EXPECT_EQ(m_wnd.GetNextTitle(), u"第二集");
    EXPECT_EQ(Describe(u"subTitle").text, u"第二集");
    // The cover has not been fetched yet, so the image element stays hidden although the text is
    // already updated.
    EXPECT_TRUE(Describe(u"nextImage").hidden);
    EXPECT_EQ(
        khtest::LogCount(u"[CPlayerNextInfoTipsWindow::OnNextPlayInfo]Get Next Info,Cid isc9, Vid isv9,title "
                         u"is 第二集,url is http://127.0.0.1:9/p.png, videoDetailTask is t",
                         khtest::KinohallLines(1)),
        1u);

    // After Destroy the window no longer listens.
    m_wnd.Destroy();
    // The id stays v9 instead of becoming v10, which shows two things: the subscription ended with
    // Destroy, and the last record outlives the window.
    HostDetailService()->SetNextVideoDetail(CComBSTR(u"player"), CComBSTR(u"c"), CComBSTR(u"v10"),
                                            CComBSTR(u"x"), CComBSTR(u"u"), CComBSTR(u""));
    EXPECT_EQ(m_wnd.GetNextVid(), u"v9");
}

TEST_F(NextInfoTipsTest, DetailEventsTakeTheirArgumentCountsAndOnlyTheFirstActs)
{
    struct Case
    {
        DISPID dispid;
        UINT args;
        HRESULT expected;
    };
    const Case cases[] = {
        {1, 6, S_OK}, {1, 5, DISP_E_BADPARAMCOUNT}, {2, 2, S_OK}, {3, 3, S_OK}, {4, 1, S_OK}, {5, 0, S_OK},
        {6, 1, S_OK}, {6, 2, DISP_E_BADPARAMCOUNT}, {7, 3, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dispid);
        std::vector<CComVariant> args(c.args, CComVariant(u"x"));
        // Taking the address of the first element of an empty vector is not allowed, so event 5,
        // which has no arguments, passes null.
        DISPPARAMS params{args.empty() ? nullptr : &args[0], nullptr, c.args, 0};
        EXPECT_EQ(m_wnd.SinkDispatch()->Invoke(c.dispid, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                                               nullptr, nullptr),
                  c.expected);
        // The comparison binds tighter than the conditional, so "x" is expected only for event 1
        // with six arguments and an empty id for all other rows.
        EXPECT_EQ(m_wnd.GetNextVid(), c.dispid == 1 && c.expected == S_OK ? u"x" : u"");
        // Clears the record between rows. Otherwise the "x" stored by the first row would still be
        // there when {1, 5} is refused and expects an empty id.
        NextInfo(u"", u"", u"");
    }
}

TEST_F(NextInfoTipsTest, ShowsOnlyACompleteRecord)
{
    ASSERT_TRUE(m_wnd.Create(PlayerFrame()));
    // No record has arrived yet, so Show refuses and logs the reason.
    m_wnd.Show(TRUE);
    EXPECT_FALSE(IsShown());
    EXPECT_EQ(khtest::LogCount(u"next infodata is not legal and do not show tips", khtest::KinohallLines(1)),
              1u);

    struct Case
    {
        const char16_t* vid;
        const char16_t* title;
        const char16_t* url;
        bool shown;
    };
    // The local picture is not needed: these covers are still downloading.
    const Case cases[] = {
        {u"v1", u"标题", u"", false},
        {u"", u"标题", u"http://127.0.0.1:9/a.png", false},
        {u"v1", u"", u"http://127.0.0.1:9/a.png", false},
        {u"v1", u"标题", u"http://127.0.0.1:9/a.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("vid ") + core::ToUtf8(c.vid) + " url " + core::ToUtf8(c.url));
        // Each row overwrites id, title and URL together, so nothing from the previous row can
        // complete a record.
        NextInfo(c.vid, c.title, c.url);
        m_wnd.Show(TRUE);
        EXPECT_EQ(IsShown(), c.shown);
        m_wnd.Hide();
        EXPECT_FALSE(IsShown());
    }
    EXPECT_EQ(khtest::LogCount(u"cannot get next video picUrl", khtest::KinohallLines(2)), 1u);
}

TEST_F(NextInfoTipsTest, ShowWithoutWindowDoesNothing)
{
    // The record is complete, so the missing window is the only reason for nothing to appear. The
    // log line proves that Show was reached, and the null handle that neither call creates a
    // window.
    NextInfo(u"v1", u"t", u"http://127.0.0.1:9/a.png");
    m_wnd.Show(TRUE);
    m_wnd.UpdatePosition();
    EXPECT_EQ(m_wnd.GetHWND(), nullptr);
    EXPECT_EQ(khtest::LogCount(u"bShow=1", khtest::KinohallLines(1)), 1u);
}

TEST_F(NextInfoTipsTest, CachedCoverShowsAtOnce)
{
    ASSERT_TRUE(m_wnd.Create(PlayerFrame()));
    const std::u16string url = u"http://127.0.0.1:9/cached.png";
    // The picture has to be in the cache before the record arrives, because the record triggers
    // the request. The completion callback then runs within NextInfo, and no wait is needed.
    PlantCachedPicture(url);
    NextInfo(u"v1", u"t", url);
    auto image = Describe(u"nextImage");
    EXPECT_FALSE(image.hidden);
    EXPECT_FALSE(image.imagePath.empty());
    EXPECT_EQ(m_wnd.GetPicUrl(), image.imagePath);
    EXPECT_EQ(khtest::LogCount(u"[CPlayerNextInfoTipsWindow::OnPicDownloadComplete] enter",
                               khtest::KinohallLines(1)),
              1u);
}

TEST_F(NextInfoTipsTest, ADownloadInProgressIsNotStartedAgainAndAFailureKeepsThePlaceholder)
{
    ASSERT_TRUE(m_wnd.Create(PlayerFrame()));
    // Counting from a baseline keeps downloads started earlier out of the result.
    const int nStarted = picture_service::DownloadsStarted();
    NextInfo(u"v1", u"one", u"http://127.0.0.1:9/one.png");
    EXPECT_EQ(picture_service::DownloadsStarted(), nStarted + 1);
    // While the first cover is loading, the second record is stored but starts no download, so the
    // count stays at nStarted + 1.
    NextInfo(u"v2", u"two", u"http://127.0.0.1:9/two.png");
    EXPECT_EQ(picture_service::DownloadsStarted(), nStarted + 1);
    EXPECT_EQ(m_wnd.GetNextVid(), u"v2");

    // The first download ends without a picture. The window then asks for the cover of the record
    // it holds now, v2, which brings the count to nStarted + 2.
    FinishDownloads();
    EXPECT_TRUE(Describe(u"nextImage").hidden);
    EXPECT_TRUE(m_wnd.GetPicUrl().empty());
    // Nothing is busy now: the current record's cover is asked for.
    EXPECT_EQ(picture_service::DownloadsStarted(), nStarted + 2);
}

TEST_F(NextInfoTipsTest, ACallFromAnotherManagerIsIgnored)
{
    ASSERT_TRUE(m_wnd.Create(PlayerFrame()));
    NextInfo(u"v1", u"t", u"http://127.0.0.1:9/mine.png");
    const std::u16string url = u"http://127.0.0.1:9/other.png";
    PlantCachedPicture(url);
    // This callback does nothing, so the other manager's completion reaches the window only
    // through the explicit call below.
    struct Quiet : IPicDownloadMgrCallback
    {
        void OnPicDownloadComplete(CPicDownloadMgr*) override {}
    } quiet;
    CPicDownloadMgr other(&quiet);
    other.RequestPic(SysAllocStringView(url), nullptr, nullptr);
    // The foreign manager must have finished with a picture; otherwise the image could stay hidden
    // merely because there was nothing to show.
    ASSERT_EQ(other.GetState(), CPicDownloadMgr::kDone);
    m_wnd.OnPicDownloadComplete(&other);
    auto image = Describe(u"nextImage");
    EXPECT_TRUE(image.hidden);
    EXPECT_TRUE(image.imagePath.empty());
}

struct PlaceCase
{
    const char* name;
    double scale;
    BOOL fullScreen;
    bool anchor;
    // Given in unscaled units, like the margins: 40 becomes 60 pixels at 150 %.
    int offset;
};

TEST_F(NextInfoTipsTest, PlacesItselfAtTheBottomLeftOfItsReference)
{
    ASSERT_TRUE(m_wnd.Create(PlayerFrame()));
    const PlaceCase cases[] = {
        {"full screen", 1.0, TRUE, true, 40},          {"full screen without offset", 1.0, TRUE, false, 0},
        {"full screen at 150 %", 1.5, TRUE, true, 40}, {"anchor", 1.0, FALSE, true, 40},
        {"anchor at 150 %", 1.5, FALSE, true, 40},     {"no anchor", 1.0, FALSE, false, 0},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        kp::SetDpiScale(c.scale);
        m_provider.bFullScreen = c.fullScreen;
        if (c.fullScreen)
            SetWindowPos(m_hPlayer, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(m_hPlayer, nullptr, 100, 50, 1000, 600, SWP_NOZORDER | SWP_NOACTIVATE);
        m_wnd.SetAnchorElement(c.anchor ? m_spContainer.p : nullptr);
        m_wnd.SetBottomOffset(c.offset);
        m_wnd.UpdatePosition();

        // In full screen the owner's rectangle is the reference even when an anchor is set. With
        // neither, it stays all zero, so the last row expects left 10 and top 0 - 80 - 20 - 0 =
        // -100.
        RECT rcRef{0, 0, 0, 0};
        if (c.fullScreen)
            rcRef = WindowRectOf(m_hPlayer);
        else if (c.anchor)
            m_spContainer->GetScreenRect(&rcRef);
        // Each distance is scaled and truncated on its own. At 150 % the margin 10 becomes 15, and
        // with offset 40 the top lies 120 + 30 + 60 = 210 pixels above the reference's bottom.
        auto px = [&](LONG v) { return static_cast<LONG>(v * c.scale); };
        RECT rc = WindowRectOf(m_wnd.GetHWND());
        EXPECT_EQ(rc.left, rcRef.left + px(10));
        EXPECT_EQ(rc.top, rcRef.bottom - px(80) - px(20) - px(c.offset));
        EXPECT_EQ(rc.right - rc.left, px(390));
        EXPECT_EQ(rc.bottom - rc.top, px(80));
    }
    // The worked example: a 1920 x 1080 owner, offset 40, 100 %.
    kp::SetDpiScale(1.0);
    m_provider.bFullScreen = TRUE;
    SetWindowPos(m_hPlayer, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER | SWP_NOACTIVATE);
    m_wnd.SetBottomOffset(40);
    m_wnd.UpdatePosition();
    RECT rc = WindowRectOf(m_wnd.GetHWND());
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 940);
}

} // namespace
