/*
 * Exercises CPlayerTipsWindowProxy as the single entry point to three popups: a general tips
 * window, a second one that takes the centred toasts, and a next-episode window. The fixture
 * builds the proxy over the provider and player that TipsTest supplies; Create then makes the
 * windows and advises an event sink on a media control, and numbered requests go in through
 * ShowTips. Outcomes are read from the windows, the recorders behind the media controls, the
 * recorded host calls and the log. Those records add up during a test, so a test takes a baseline
 * or resets them before the step it measures. Durations are checked by advancing the test clock
 * instead of waiting.
 */
#include "TipsFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "com/Variant.h"
#include "controlbar/PlayerTipsWindowProxy.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "support/RecordedCalls.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Queries the control for its recorder interface. The result is null when pCtrl is null or does
// not offer that interface, which is why SinkCount tests it before use.
CComPtr<IMediaCtrlRecorder> Recorder(IUnknown* pCtrl)
{
    CComQIPtr<IMediaCtrlRecorder> spRec(pCtrl);
    // The returned CComPtr takes its own reference before spRec gives up the queried one, so the
    // pointer stays valid for the caller.
    return CComPtr<IMediaCtrlRecorder>(spRec.p);
}

// Gives -1 when there is no recorder, so a missing recorder cannot pass for zero sinks. Tests
// compare with a count taken beforehand, which holds whatever sinks the control already has;
// without a recorder both readings would be -1 and an expected +1 would fail.
LONG SinkCount(IUnknown* pCtrl)
{
    LONG n = -1;
    if (auto spRec = Recorder(pCtrl))
        spRec->GetSinkCount(&n);
    return n;
}

size_t Count(const std::vector<std::u16string>& tags, const std::u16string& tag)
{
    return static_cast<size_t>(std::count(tags.begin(), tags.end(), tag));
}

class TipsProxyTest : public TipsTest
{
protected:
    void SetUp() override
    {
        // The base goes first and the records are cleared after it, so calls made on the controls
        // during the base setup stay out of the counts that tests expect.
        TipsTest::SetUp();
        khtest::ResetMediaCtrlRecords();
        // Constructed but not created: some tests check how the proxy answers before Create, and
        // others create it with a player type of their own.
        m_proxy = std::make_unique<CPlayerTipsWindowProxy>(&m_provider);
    }
    void TearDown() override
    {
        // The proxy was built on m_provider and its windows stand over the player, so it must go
        // before the base takes those down. Resetting twice is harmless for tests that already
        // destroyed it.
        m_proxy.reset();
        TipsTest::TearDown();
    }

    void CreateProxy(int nPlayerType = 2)
    {
        // A failed ASSERT leaves this helper only, not the calling test, which would then run on
        // without an owner element.
        ASSERT_TRUE(m_proxy->Create(PlayerFrame(), nPlayerType));
        m_proxy->SetOwnerElement(m_spContainer);
    }
    // Without a first value ShowTips gets a null pointer, not a pointer to an empty VARIANT. The
    // second value is passed as an empty VARIANT in each call.
    void Tips(int nType, const std::u16string& text, std::optional<CComVariant> first = std::nullopt,
              int nShow = 1)
    {
        CComVariant vFirst = first ? *first : CComVariant();
        CComVariant vSecond;
        m_proxy->ShowTips(nType, text.c_str(), first ? &vFirst : nullptr, &vSecond, nShow);
    }
    CPlayerTipsWindow& General() { return m_proxy->GeneralWindow(); }
    CPlayerTipsWindow& Second() { return m_proxy->SecondWindow(); }
    static CComVariant I4(LONG n) { return CComVariant(n); }
    // Fills in VT_BOOL by hand because a VARIANT holds true as VARIANT_TRUE, which is -1, and not
    // as 1.
    static CComVariant Bool(bool b)
    {
        CComVariant v;
        v.vt = VT_BOOL;
        v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    }
    // Visible now and hidden exactly nMs after it was shown.
    static void ExpectShownFor(CPlayerTipsWindow& wnd, int nMs)
    {
        EXPECT_TRUE(wnd.IsWindowVisible());
        // For 3000 the checks fall at 2999 and at 3000, so a timer that is one millisecond off in
        // either direction fails.
        core::AdvanceClock(nMs - 1);
        EXPECT_TRUE(wnd.IsWindowVisible());
        core::AdvanceClock(1);
        EXPECT_FALSE(wnd.IsWindowVisible());
    }
    // Counts the log lines written when the proxy sets mode 0. An unchanged count across a request
    // shows that it ended before reaching that step.
    size_t ModeTraces()
    {
        return khtest::LogCount(u"[CPlayerTipsWindowProxy::SetTipsMode]emPlayerTipsMode=0",
                                khtest::KinohallLines(1));
    }

    std::unique_ptr<CPlayerTipsWindowProxy> m_proxy;
};

TEST_F(TipsProxyTest, CreateMakesTheThreeWindowsAndAdvisesTheCinemaControlOnce)
{
    // The list has its three slots even before Create; they just hold null handles.
    EXPECT_EQ(m_proxy->GetTipsWindows(), (std::vector<HWND>{nullptr, nullptr, nullptr}));
    // Before Create requests find no windows and change nothing.
    Tips(2, u"早到的提示");
    Tips(16, u"", Bool(true));
    m_proxy->Close();
    EXPECT_FALSE(m_proxy->IsAnyTipsVisible());
    IUnknown* pCtrl = NU_GetKinohallMediaCtrl();
    const LONG nSinks = SinkCount(pCtrl);
    CreateProxy();
    EXPECT_TRUE(m_proxy->IsCreated());
    EXPECT_EQ(m_proxy->GetPlayerType(), 2);
    std::vector<HWND> windows = m_proxy->GetTipsWindows();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0], General().GetHWND());
    EXPECT_EQ(windows[1], Second().GetHWND());
    EXPECT_EQ(windows[2], m_proxy->NextInfoWindow().GetHWND());
    for (HWND h : windows)
        EXPECT_NE(h, nullptr);
    EXPECT_NE(windows[0], windows[1]);
    EXPECT_EQ(SinkCount(pCtrl), nSinks + 1);
    EXPECT_EQ(Count(hostshell::RecordedAdvises(), u"CPlayerTipsWindowProxy::CKinohallCtrlEvent"), 1u);

    // A second call makes nothing new and does not advise again.
    EXPECT_TRUE(m_proxy->Create(PlayerFrame(), 2));
    EXPECT_EQ(m_proxy->GetTipsWindows(), windows);
    EXPECT_EQ(SinkCount(pCtrl), nSinks + 1);
    EXPECT_EQ(Count(hostshell::RecordedAdvises(), u"CPlayerTipsWindowProxy::CKinohallCtrlEvent"), 1u);
    // One Prepare over both Create calls: the second one does not prepare the control again.
    EXPECT_EQ(khtest::CountRecordedCalls(pCtrl, u"Prepare()"), 1u);

    // Teardown unadvises with the same tag.
    m_proxy.reset();
    EXPECT_EQ(SinkCount(pCtrl), nSinks);
    EXPECT_EQ(Count(hostshell::RecordedUnadvises(), u"CPlayerTipsWindowProxy::CKinohallCtrlEvent"), 1u);
}

TEST_F(TipsProxyTest, EachPlayerTypeAdvisesItsOwnSinkAndOthersNone)
{
    struct Case
    {
        int type;
        IUnknown* ctrl;
        const char16_t* tag;
    };
    // Type 3 is the row without a control: Create still succeeds, but both sink counts and both
    // recorded lists must stay as they were.
    const Case cases[] = {
        {1, NU_GetMainMediaCtrl(), u"CPlayerTipsWindowProxy::CCtrlEvent"},
        {2, NU_GetKinohallMediaCtrl(), u"CPlayerTipsWindowProxy::CKinohallCtrlEvent"},
        {3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Clears the advises and unadvises of the previous row, since each row compares the whole
        // lists and not just a count.
        hostshell::Reset();
        const LONG nMain = SinkCount(NU_GetMainMediaCtrl()), nCinema = SinkCount(NU_GetKinohallMediaCtrl());
        {
            // The inner scope destroys the proxy before the checks that follow it, which is what
            // lets them see the sink removed and the unadvise recorded.
            CPlayerTipsWindowProxy proxy(&m_provider);
            EXPECT_TRUE(proxy.Create(PlayerFrame(), c.type));
            // The comparison adds 0 or 1, so for type 1 the main control gains one sink and the
            // cinema control none, and the other way round for type 2.
            EXPECT_EQ(SinkCount(NU_GetMainMediaCtrl()), nMain + (c.type == 1));
            EXPECT_EQ(SinkCount(NU_GetKinohallMediaCtrl()), nCinema + (c.type == 2));
            EXPECT_EQ(hostshell::RecordedAdvises(),
                      c.tag ? std::vector<std::u16string>{c.tag} : std::vector<std::u16string>{});
            // Status 0 from the advised control closes the tips.
            if (c.ctrl) {
                proxy.SetOwnerElement(m_spContainer);
                proxy.ShowTips(7, u"网络异常", nullptr, nullptr, 1);
                ASSERT_TRUE(proxy.IsAnyTipsVisible());
                CComVariant status(LONG(0));
                // One positional argument and no named ones. The structure only points at status,
                // so the variant has to outlive the FireEvent call.
                DISPPARAMS params{&status, nullptr, 1, 0};
                EXPECT_EQ(Recorder(c.ctrl)->FireEvent(CtrlEventId::PlayerStatus, &params), S_OK);
                EXPECT_FALSE(proxy.IsAnyTipsVisible());
            }
        }
        EXPECT_EQ(SinkCount(NU_GetMainMediaCtrl()), nMain);
        EXPECT_EQ(SinkCount(NU_GetKinohallMediaCtrl()), nCinema);
        EXPECT_EQ(hostshell::RecordedUnadvises(),
                  c.tag ? std::vector<std::u16string>{c.tag} : std::vector<std::u16string>{});
    }
}

// The second Create changes the reported player type but not the sink. Teardown must therefore
// unadvise the control that was really advised, here the main one, and not the one that the
// current type 2 would select.
TEST_F(TipsProxyTest, ALaterCreateOfAnotherTypeKeepsTheFirstSinkAndTeardownUnadvisesIt)
{
    const LONG nMain = SinkCount(NU_GetMainMediaCtrl()), nCinema = SinkCount(NU_GetKinohallMediaCtrl());
    ASSERT_TRUE(m_proxy->Create(PlayerFrame(), 1));
    ASSERT_TRUE(m_proxy->Create(PlayerFrame(), 2));
    EXPECT_EQ(m_proxy->GetPlayerType(), 2);
    EXPECT_EQ(SinkCount(NU_GetMainMediaCtrl()), nMain + 1);
    EXPECT_EQ(SinkCount(NU_GetKinohallMediaCtrl()), nCinema);
    m_proxy.reset();
    // No sink is left behind on the host's control to call a proxy that is gone.
    EXPECT_EQ(SinkCount(NU_GetMainMediaCtrl()), nMain);
    EXPECT_EQ(hostshell::RecordedAdvises(),
              std::vector<std::u16string>{u"CPlayerTipsWindowProxy::CCtrlEvent"});
    EXPECT_EQ(hostshell::RecordedUnadvises(),
              std::vector<std::u16string>{u"CPlayerTipsWindowProxy::CCtrlEvent"});
}

TEST_F(TipsProxyTest, OnlyStatusZeroCloses)
{
    CreateProxy();
    Tips(10, u"播放失败");
    ASSERT_TRUE(General().IsWindowVisible());
    // Calls the handler directly, without the event route, to show that a nonzero status leaves
    // both the visibility and the stored steady type alone.
    m_proxy->OnNuvaroPlayerStatus(1);
    EXPECT_TRUE(General().IsWindowVisible());
    EXPECT_EQ(General().GetSteadyType(), 10);
    m_proxy->OnNuvaroPlayerStatus(0);
    EXPECT_FALSE(General().IsWindowVisible());
    EXPECT_EQ(General().GetSteadyType(), 0);
    EXPECT_EQ(
        khtest::LogCount(u"[CPlayerTipsWindowProxy::OnNuvaroPlayerStatus]status=0", khtest::KinohallLines(1)),
        1u);
}

// One request and the state it must leave behind. The rows are independent because the test closes
// everything before each of them.
struct TypeCase
{
    const char* name;
    int type;
    const char16_t* text;
    int first;   // -1 no value, else a VT_I4
    bool second; // lands on the second window
    // Differs from the requested type where type 12 has no usable link: the text is then shown as
    // a toast of type 13.
    int currentType;
    // Stays 0 for toasts, as they do not replace the stored steady tips.
    int steadyType;
    // 1 for type 3 and 2 for type 20. Rows aimed at the general window hold 0 here, and the field
    // is not checked for them.
    int secondMode; // of the second window, when it is the target
};

TEST_F(TipsProxyTest, EachTypeGoesToItsWindowAndForm)
{
    // A type 12 text counts as a link only if its first bracket pair is in order and has something
    // inside. In the row with an empty first pair the later closing bracket does not help: the
    // text still becomes a toast.
    const TypeCase cases[] = {
        {"toast", 2, u"已退出全屏", -1, false, 2, 0, 0},
        {"centred toast", 3, u"总在最前", -1, true, 3, 0, 1},
        {"centred low toast", 20, u"低处", -1, true, 20, 0, 2},
        {"once toast", 5, u"一次", -1, false, 5, 0, 0},
        {"link", 12, u"开通[会员]观看", -1, false, 12, 12, 0},
        {"link brackets empty", 12, u"开通[]观看", -1, false, 13, 0, 0},
        {"link first pair empty", 12, u"开通[]会员]观看", -1, false, 13, 0, 0},
        {"link closing first", 12, u"开通]会员[观看", -1, false, 13, 0, 0},
        {"link plain", 12, u"开通会员观看", -1, false, 13, 0, 0},
        {"speed", 21, u"3倍速播放中", -1, false, 21, 0, 0},
        {"steady 0", 0, u"零", -1, false, 0, 0, 0},
        {"steady 7", 7, u"网络异常", -1, false, 7, 7, 0},
        {"steady 10", 10, u"播放失败", -1, false, 10, 10, 0},
        {"steady 22", 22, u"其他", -1, false, 22, 22, 0},
    };
    CreateProxy();
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed between rows: a toast leaves the steady type in place, so the 12 stored by the
        // "link" row would show up in the next one, which expects 0.
        m_proxy->Close();
        Tips(c.type, c.text);
        CPlayerTipsWindow& target = c.second ? Second() : General();
        CPlayerTipsWindow& other = c.second ? General() : Second();
        // For the type 0 row this check carries the weight, since both of its types read 0 just as
        // they do after a close.
        EXPECT_TRUE(target.IsWindowVisible());
        EXPECT_FALSE(other.IsWindowVisible());
        EXPECT_EQ(target.GetCurrentType(), c.currentType);
        EXPECT_EQ(target.GetSteadyType(), c.steadyType);
        if (c.second) {
            EXPECT_EQ(Second().GetTipsMode(), c.secondMode);
        }
        // Holds in every row, also for the centred toasts: their mode goes to the second window
        // only.
        EXPECT_EQ(General().GetTipsMode(), 0);
        EXPECT_EQ(m_proxy->GetLastTips(), c.text);
    }
}

TEST_F(TipsProxyTest, ToastsLastTheirTime)
{
    struct Case
    {
        const char* name;
        int type;
        std::optional<CComVariant> first;
        bool second;
        int ms;
    };
    // Types 2 and 3 take a positive VT_I4 as their time; zero, a negative number or a string falls
    // back to 3000. Types 5 and 21 ignore the 9000 they are given and keep 3000 and 1000.
    const Case cases[] = {
        {"no value", 2, std::nullopt, false, 3000},
        {"I4 8000", 2, I4(8000), false, 8000},
        {"I4 0", 2, I4(0), false, 3000},
        {"I4 -5", 2, I4(-5), false, 3000},
        {"BSTR", 2, CComVariant(u"8000"), false, 3000},
        {"centred I4 4500", 3, I4(4500), true, 4500},
        {"centred low", 20, std::nullopt, true, 3000},
        {"once", 5, I4(9000), false, 3000},
        {"link toast", 12, std::nullopt, false, 5000},
        {"speed", 21, I4(9000), false, 1000},
    };
    CreateProxy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_proxy->Close();
        // The text has no brackets, so the type 12 row takes the toast path and its 5000 ms.
        Tips(c.type, u"提示", c.first);
        ExpectShownFor(c.second ? Second() : General(), c.ms);
    }
}

TEST_F(TipsProxyTest, SteadyTipsFollowTheShowFlagAndTypeFourItsValue)
{
    CreateProxy();
    // A show flag of 0 still stores the tips; it only keeps the window hidden.
    Tips(9, u"清晰度切换中", std::nullopt, 0);
    EXPECT_EQ(General().GetSteadyType(), 9);
    EXPECT_FALSE(General().IsWindowVisible());
    m_proxy->Close();

    Tips(4, u"开关", Bool(true));
    EXPECT_EQ(General().GetSteadyType(), 4);
    EXPECT_TRUE(General().IsWindowVisible());
    // A steady tips has no time limit here: a minute later it is still up.
    core::AdvanceClock(60000);
    EXPECT_TRUE(General().IsWindowVisible());

    // VARIANT_FALSE closes whatever the general window shows, a toast included.
    Tips(2, u"吐司");
    ASSERT_EQ(General().GetCurrentType(), 2);
    Tips(4, u"开关", Bool(false));
    EXPECT_FALSE(General().IsWindowVisible());
    EXPECT_EQ(General().GetSteadyType(), 0);
    EXPECT_EQ(General().GetCurrentType(), 0);
}

// The general window holds steady type 7 covered by speed toast 21. A type 5 request must then
// leave both types, the mode and the position alone; what does change is the last text and the
// speed frame, which gets hidden.
TEST_F(TipsProxyTest, OnceToastOverAVisibleTipsChangesNothingButTheText)
{
    CreateProxy();
    Tips(7, u"网络异常");
    Tips(21, u"倍速");
    ASSERT_TRUE(General().IsWindowVisible());
    ASSERT_FALSE(
        kp::inspect::Describe(kp::inspect::FindByName(General().GetKPWnd(), u"frm_multispeed_playing"))
            .hidden);
    const size_t nModes = ModeTraces();
    RECT rcBefore = WindowRectOf(General().GetHWND());
    // Moves the player without telling the proxy. If the request placed the window again, the tips
    // would jump by this move and the comparison of the two rectangles would fail.
    SetWindowPos(m_hPlayer, nullptr, 300, 200, 1000, 600, SWP_NOZORDER | SWP_NOACTIVATE);

    Tips(5, u"您正在使用家庭卡附属账号，此功能将后续逐步支持");
    EXPECT_EQ(m_proxy->GetLastTips(), u"您正在使用家庭卡附属账号，此功能将后续逐步支持");
    EXPECT_EQ(General().GetCurrentType(), 21);
    EXPECT_EQ(General().GetSteadyType(), 7);
    EXPECT_EQ(ModeTraces(), nModes);
    RECT rcAfter = WindowRectOf(General().GetHWND());
    EXPECT_EQ(rcAfter.left, rcBefore.left);
    EXPECT_EQ(rcAfter.top, rcBefore.top);
    EXPECT_TRUE(
        kp::inspect::Describe(kp::inspect::FindByName(General().GetKPWnd(), u"frm_multispeed_playing"))
            .hidden);
    // A placement would have followed the moved player.
    m_proxy->UpdatePosition();
    EXPECT_EQ(WindowRectOf(General().GetHWND()).left, rcBefore.left + 200);
}

// Each request writes the same four reports on the second window, even when the tips itself goes
// to the general one. The two rows with the limit text expect its id; the type 2 row with another
// text expects an empty id, which replaces the earlier one.
TEST_F(TipsProxyTest, EveryRequestTagsTheSecondWindowForTheIdentityLimitReport)
{
    CreateProxy();
    IUnknown* pSecond = Second().GetKPWnd();
    // Picks the reports aimed at the second window and then clears the whole recording, so each
    // call returns just what came in since the last one.
    auto reportsOnSecond = [&] {
        std::vector<std::u16string> out;
        for (const auto& r : hostshell::RecordedElementReports())
            if (r.target == pSecond)
                out.push_back(r.method + u"(" + r.key + u"," + r.value + u")");
        hostshell::Reset();
        return out;
    };
    hostshell::Reset();
    const std::u16string strLimit = u"您正在使用家庭卡附属账号，此功能将后续逐步支持";
    struct Case
    {
        int type;
        std::u16string text;
        const char16_t* id;
    };
    for (const Case& c : {Case{5, strLimit, u"toast_identity_limit"}, Case{2, u"已退出全屏", u""},
                          Case{15, strLimit, u"toast_identity_limit"}}) {
        SCOPED_TRACE(c.type);
        Tips(c.type, c.text);
        // Comparing whole vectors fixes the order of the reports as well, and rules out a fifth
        // one.
        EXPECT_EQ(reportsOnSecond(), (std::vector<std::u16string>{
                                         u"SetElementId(" + std::u16string(c.id) + u",)",
                                         u"SetElementParam(pgid,page_detail_left)",
                                         u"SetElementParam(dt_pgid,page_detail_left)",
                                         u"SetSecondReportPolicy(,3)",
                                     }));
    }
}

TEST_F(TipsProxyTest, EmptyLinkTipsAndTypeFifteenSkipTheTail)
{
    CreateProxy();
    Tips(14, u"网络不稳定");
    ASSERT_EQ(General().GetSteadyType(), 14);
    const size_t nModes = ModeTraces();
    // An empty type 12 text ends the request early: the stored type 14 survives and no mode is
    // set.
    Tips(12, u"");
    EXPECT_EQ(General().GetSteadyType(), 14);
    EXPECT_EQ(ModeTraces(), nModes);

    // Type 15 closes a steady type 14, and nothing else.
    Tips(15, u"");
    EXPECT_EQ(General().GetSteadyType(), 0);
    EXPECT_FALSE(General().IsWindowVisible());
    EXPECT_EQ(ModeTraces(), nModes);
    // Type 10 is stored in place of 14 to show that type 15 looks at the stored type before it
    // closes anything.
    Tips(10, u"播放失败");
    Tips(15, u"");
    EXPECT_EQ(General().GetSteadyType(), 10);
    EXPECT_TRUE(General().IsWindowVisible());
}

TEST_F(TipsProxyTest, CloseSparesTheTipsOfALanguageChange)
{
    CreateProxy();
    auto& next = m_proxy->NextInfoWindow();
    next.OnNextPlayInfo(nullptr, CComBSTR(u"c"), CComBSTR(u"v2"), CComBSTR(u"第二集"),
                        CComBSTR(u"http://127.0.0.1:9/n.png"), CComBSTR(u""));
    struct Case
    {
        const char16_t* info;
        bool tipsStay;
    };
    // Only the value "changing" spares the tips; "done" counts the same as an empty value.
    for (const Case& c : {Case{u"", false}, Case{u"done", false}, Case{u"changing", true}}) {
        SCOPED_TRACE(core::ToUtf8(c.info));
        business::SetCommonInfo(u"change_language_tip", c.info);
        Tips(10, u"切换语言中");
        Tips(3, u"总在最前");
        Tips(16, u"", Bool(true));
        ASSERT_TRUE(next.IsWindowVisible());
        // The close comes as a status 0 event on the cinema control, the one CreateProxy advises
        // by default.
        CComVariant status(LONG(0));
        DISPPARAMS params{&status, nullptr, 1, 0};
        Recorder(NU_GetKinohallMediaCtrl())->FireEvent(CtrlEventId::PlayerStatus, &params);
        EXPECT_EQ(General().IsWindowVisible(), c.tipsStay);
        EXPECT_EQ(Second().IsWindowVisible(), c.tipsStay);
        EXPECT_EQ(General().GetSteadyType(), c.tipsStay ? 10 : 0);
        // The exception does not reach the next-episode window, which is hidden in all three rows.
        EXPECT_FALSE(next.IsWindowVisible());
        // Cleared ahead of the Close, so that the cleanup between rows does not itself run under
        // "changing".
        business::SetCommonInfo(u"change_language_tip", u"");
        m_proxy->Close();
    }
}

TEST_F(TipsProxyTest, NextEpisodeTipsFollowTheFlagAndSitAboveAVisibleTips)
{
    CreateProxy();
    auto& next = m_proxy->NextInfoWindow();
    next.OnNextPlayInfo(nullptr, CComBSTR(u"c"), CComBSTR(u"v2"), CComBSTR(u"第二集"),
                        CComBSTR(u"http://127.0.0.1:9/n.png"), CComBSTR(u""));
    m_proxy->SetBottomOffset(40);
    EXPECT_EQ(m_proxy->GetBottomOffset(), 40);
    EXPECT_EQ(next.GetBottomOffset(), 40);
    EXPECT_EQ(General().GetBottomOffset(), 40);
    EXPECT_EQ(Second().GetBottomOffset(), 40);

    Tips(16, u"", Bool(true));
    EXPECT_TRUE(next.IsWindowVisible());
    EXPECT_TRUE(m_proxy->IsAnyTipsVisible());
    RECT rcAlone = WindowRectOf(next.GetHWND());
    // The container's bottom (650) less the window, 20 and the offset.
    EXPECT_EQ(rcAlone.top, 650 - 80 - 20 - 40);

    // A visible general tips adds 40 to the next-episode window's own offset: 40 + 40 = 80, which
    // lifts its top from 510 to 470. With the proxy's offset at 0 the extra 40 remains.
    Tips(7, u"网络异常");
    EXPECT_EQ(next.GetBottomOffset(), 80);
    EXPECT_EQ(WindowRectOf(next.GetHWND()).top, rcAlone.top - 40);
    m_proxy->SetBottomOffset(0);
    EXPECT_EQ(next.GetBottomOffset(), 40);
    EXPECT_EQ(General().GetBottomOffset(), 0);

    // Closing takes the tips away and hides the next-episode window too.
    m_proxy->Close();
    EXPECT_FALSE(m_proxy->IsAnyTipsVisible());
    // With no tips showing the extra 40 is gone, and the window gets the plain offset again.
    m_proxy->SetBottomOffset(40);
    EXPECT_EQ(next.GetBottomOffset(), 40);

    Tips(16, u"", Bool(true));
    Tips(16, u"", Bool(false));
    EXPECT_FALSE(next.IsWindowVisible());
    // Type 16 without a value does not show the window.
    Tips(16, u"");
    EXPECT_FALSE(next.IsWindowVisible());
}

// The player hides its tips for a while and shows them again: hiding forgets
// nothing but a toast, showing brings back what was shown, both re-place.
TEST_F(TipsProxyTest, ShowFalseHidesWithoutForgettingAndShowTrueBringsTheTipsBack)
{
    CreateProxy();
    auto& next = m_proxy->NextInfoWindow();
    next.OnNextPlayInfo(nullptr, CComBSTR(u"c"), CComBSTR(u"v2"), CComBSTR(u"第二集"),
                        CComBSTR(u"http://127.0.0.1:9/n.png"), CComBSTR(u""));
    // Builds three cases at once: a steady tips covered by a toast in the general window, a toast
    // alone in the second, and the next-episode window.
    Tips(7, u"网络异常");
    Tips(16, u"", Bool(true));
    Tips(2, u"吐司"); // a toast over the steady tips
    Tips(3, u"总在最前");
    ASSERT_TRUE(General().IsWindowVisible());
    ASSERT_TRUE(Second().IsWindowVisible());
    ASSERT_TRUE(next.IsWindowVisible());

    m_proxy->Show(FALSE);
    EXPECT_FALSE(m_proxy->IsAnyTipsVisible());
    EXPECT_EQ(General().GetSteadyType(), 7);
    EXPECT_EQ(General().GetSteadyText(), u"网络异常");
    // The toast's end does not bring anything back while hidden.
    core::AdvanceClock(5000);
    // 5000 ms is past the 3000 of both toasts, so their end has come and gone while the windows
    // were hidden.
    EXPECT_FALSE(m_proxy->IsAnyTipsVisible());

    const RECT rcBefore = WindowRectOf(General().GetHWND());
    SetWindowPos(m_hPlayer, nullptr, 300, 200, 1000, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    m_proxy->Show(TRUE);
    EXPECT_TRUE(General().IsWindowVisible());
    // The steady type 7 returns and not the toast that covered it, because hiding dropped the
    // toast.
    EXPECT_EQ(General().GetCurrentType(), 7);
    EXPECT_TRUE(next.IsWindowVisible());
    EXPECT_FALSE(Second().IsWindowVisible()); // it held only a toast
    EXPECT_EQ(WindowRectOf(General().GetHWND()).left, rcBefore.left + 200);

    // A close while hidden leaves nothing to bring back.
    m_proxy->Show(FALSE);
    // Close must also clear what Show(FALSE) had set aside, otherwise the next Show(TRUE) would
    // bring back closed tips.
    m_proxy->Close();
    m_proxy->Show(TRUE);
    EXPECT_FALSE(m_proxy->IsAnyTipsVisible());

    // Only what was shown comes back.
    Tips(9, u"清晰度切换中", std::nullopt, 0);
    // Type 9 is stored but was not visible when Show(FALSE) came, so there is nothing to restore.
    // A second Show(TRUE) without a hide in between changes nothing either.
    m_proxy->Show(FALSE);
    m_proxy->Show(TRUE);
    EXPECT_FALSE(m_proxy->IsAnyTipsVisible());
    m_proxy->Show(TRUE);
    EXPECT_FALSE(m_proxy->IsAnyTipsVisible());
}

TEST_F(TipsProxyTest, SettersReachTheirWindows)
{
    CreateProxy();
    m_proxy->SetSmallMode(TRUE);
    EXPECT_TRUE(m_proxy->IsSmallMode());
    EXPECT_TRUE(General().IsSmallMode());
    EXPECT_TRUE(Second().IsSmallMode());
    // The mode goes to the general window alone, whereas small mode above reaches both tips
    // windows.
    m_proxy->SetTipsMode(2);
    EXPECT_EQ(General().GetTipsMode(), 2);
    EXPECT_EQ(Second().GetTipsMode(), 0);
    m_proxy->SetRightPanelIsShow(TRUE);
    m_proxy->Show(FALSE);
    EXPECT_EQ(khtest::LogCount(u"[CPlayerTipsWindowProxy::SetSmallMode]bSmall=1", khtest::KinohallLines(1)),
              1u);
    EXPECT_EQ(khtest::LogCount(u"[CPlayerTipsWindowProxy::SetRightPanelIsShow]Enter bRightPanelShow=1",
                               khtest::KinohallLines(1)),
              1u);
    EXPECT_EQ(khtest::LogCount(u"[CPlayerTipsWindowProxy::Show] Enter, bShow=0", khtest::KinohallLines(1)),
              1u);
}

TEST_F(TipsProxyTest, FocusAndForegroundQueriesLookAtTheTipsWindows)
{
    // Before Create both queries answer FALSE, as there are no windows to compare with.
    EXPECT_FALSE(m_proxy->IsFocusInTips());
    EXPECT_FALSE(m_proxy->IsForegroundTips());
    CreateProxy();
    SetForegroundWindow(m_hPlayer);
    SetFocus(m_hPlayer);
    EXPECT_FALSE(m_proxy->IsFocusInTips());
    EXPECT_FALSE(m_proxy->IsForegroundTips());
    Tips(7, u"网络异常");
    SetForegroundWindow(General().GetHWND());
    SetFocus(General().GetHWND());
    EXPECT_TRUE(m_proxy->IsFocusInTips());
    EXPECT_TRUE(m_proxy->IsForegroundTips());
    // The next-episode window counts for focus, not for the foreground.
    SetForegroundWindow(m_proxy->NextInfoWindow().GetHWND());
    SetFocus(m_proxy->NextInfoWindow().GetHWND());
    EXPECT_TRUE(m_proxy->IsFocusInTips());
    EXPECT_FALSE(m_proxy->IsForegroundTips());
}

} // namespace
