/*
 * Drives the full-screen top bar window with a simulated clock and simulated clicks, then checks
 * what reached the recording media control and the host. Each test gets a new window created on
 * the fixture's player window, and m_top finds the bar's elements by name under that window's
 * root. The media recorder is emptied at the end of SetUp, so creation traffic does not count in a
 * test. The bar window must go before the fixture takes down the player window it was created on.
 */
#include "cinema/ctrlbar/KinohallCtrlWndTop.h"

#include "CtrlBarFixture.h"

namespace {

class CtrlWndTopTest : public CtrlBarTest
{
protected:
    void SetUp() override
    {
        CtrlBarTest::SetUp();
        m_pTop = std::make_unique<CKinohallCtrlWndTop>();
        ASSERT_TRUE(m_pTop->Create(Wnd()));
        khtest::KPTestDriver::AdvanceClock(500); // sync and the buttons' listeners
        m_top.SetRoot(m_pTop->GetKPWnd());
        // Fixed 20 by 20 boxes without margins give the clicks a target and keep widths
        // independent of text and pictures; the title width test counts on exactly 20 per button.
        for (auto name : {u"Btn_Min", u"Btn_Max", u"Btn_Close", u"ctrl_program_name", u"system_time"}) {
            CComPtr<IKPFrame> f = m_top.FindAs<IKPFrame>(name);
            ASSERT_TRUE(f);
            f->SetAutoWidth(0);
            f->SetAutoHeight(0);
            f->SetSize(20, 20);
            f->SetMargin(0, 0, 0, 0);
        }
        ResetMedia();
    }
    void TearDown() override
    {
        m_pTop.reset();
        CtrlBarTest::TearDown();
    }
    void EnterFullScreen()
    {
        m_pTop->SetFullScreenMode(0);
        m_pTop->ShowWindow(4);
    }
    BOOL TopVisible()
    {
        BOOL b = FALSE;
        m_pTop->GetKPWnd()->GetVisible(&b);
        return b;
    }
    std::unique_ptr<CKinohallCtrlWndTop> m_pTop;
    khtest::KPTestDriver m_top;
};

TEST_F(CtrlWndTopTest, RegistersAndRemovesTheSameSubWindowKind)
{
    HWND h = m_pTop->GetHWND();
    EXPECT_EQ(h, hostshell::PlayerSubWindow(CKinohallCtrlWndTop::kSubWindowKind));
    m_pTop->Destroy();
    EXPECT_EQ(nullptr, hostshell::PlayerSubWindow(15));
    // The literal pins the value of kSubWindowKind: changing the constant alone fails here.
    EXPECT_EQ(15, hostshell::RecordedPlayerSubWindows().back().kind);
    // The object outlives its window, so both calls must cope with having none.
    m_pTop->ShowWindow(4);
    m_pTop->UpdateLayout();
}

TEST_F(CtrlWndTopTest, DestroyUnadvisesTheMediaControlOnce)
{
    const std::u16string tag = u"CKinohallCtrlWndTop::CKinohallCtrlEvent";
    auto count = [&](const std::vector<std::u16string>& tags) {
        return std::count(tags.begin(), tags.end(), tag);
    };
    // The player of the fixture has control windows of its own under the same tag.
    const auto before = count(hostshell::RecordedUnadvises());
    // More advises than unadvises under the tag means a sink is still connected, so Destroy has
    // something to remove.
    ASSERT_GT(count(hostshell::RecordedAdvises()), before);
    m_pTop->Destroy();
    m_pTop->Destroy();
    EXPECT_EQ(count(hostshell::RecordedUnadvises()), before + 1);
}

TEST_F(CtrlWndTopTest, ShownOnlyInFullScreenAndHiddenAfterThreeSeconds)
{
    m_pTop->ShowWindow(4);
    EXPECT_FALSE(TopVisible());
    // Parks the pointer far outside the window, so the bar is left alone while the hide delay
    // runs.
    SetCursorPos(-5000, -5000);
    EnterFullScreen();
    EXPECT_TRUE(TopVisible());
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_FALSE(TopVisible());

    // Held bars stay: no hide timer.
    CComQIPtr<IMediaCtrlRecorder> rec = static_cast<IUnknown*>(m_spMedia.p);
    rec->SetHoldState(VARIANT_TRUE);
    m_pTop->ShowWindow(4);
    // Twice the 3000 ms after which the bar vanished above, so a running hide timer would have
    // fired by now.
    khtest::KPTestDriver::AdvanceClock(6000);
    EXPECT_TRUE(TopVisible());
    rec->SetHoldState(VARIANT_FALSE);
}

TEST_F(CtrlWndTopTest, MaximiseMeansTheSameAsTheTopBar)
{
    m_pTop->SetFullScreenMode(4);
    ASSERT_TRUE(m_top.Click(u"Btn_Max")); // to state 1: maximise
    EXPECT_EQ((std::vector<UINT>{11201}), MediaCommands());
    ASSERT_TRUE(m_top.Click(u"Btn_Max")); // back to 0: restore
    EXPECT_EQ((std::vector<UINT>{11201, 11202}), MediaCommands());
    EXPECT_TRUE(HasAction(392));
    ASSERT_TRUE(m_top.Click(u"Btn_Min"));
    EXPECT_EQ(1u, CountCommand(11200));
    EXPECT_TRUE(HasAction(323));
    ASSERT_TRUE(m_top.Click(u"Btn_Close"));
    EXPECT_EQ(1u, CountCall(u"ShowCtrlBar(2)"));
    EXPECT_TRUE(HasAction(391));
    EXPECT_TRUE(HasClickReport(u"关闭"));
}

TEST_F(CtrlWndTopTest, TitleDoubleClickWithinHalfASecond)
{
    CComPtr<IKPFrame> title = m_top.FindAs<IKPFrame>(u"ctrl_program_name");
    // Shown by hand because no title text has arrived in this test, and a hidden element cannot
    // take the clicks.
    title->SetHidden(FALSE);
    m_pTop->SetFullScreenMode(4);
    m_pTop->GetKPWnd()->ShowWindow(4);
    khtest::KPTestDriver::AdvanceClock(1000);
    struct Case
    {
        uint64_t gap;
        bool moved;
        size_t maximises;
    };
    // The limit is inclusive: a gap of 500 ms still maximises, 501 does not. A mouse move before
    // the second release cancels the double click even at 100 ms.
    for (const Case& c : {Case{500, false, 1}, Case{501, false, 0}, Case{100, true, 0}}) {
        SCOPED_TRACE(c.gap);
        ResetMedia();
        m_top.ButtonDown(title);
        m_top.ButtonUp(title);
        khtest::KPTestDriver::AdvanceClock(c.gap);
        m_top.ButtonDown(title);
        if (c.moved)
            m_top.Send(m_pTop->GetKPWnd(), KPMsg_Move, {0, 0});
        m_top.ButtonUp(title);
        EXPECT_EQ(c.maximises, MediaCommands().size());
        // Longer than the double-click limit, so the last click of this case cannot pair with the
        // first click of the next.
        khtest::KPTestDriver::AdvanceClock(2000);
    }
}

TEST_F(CtrlWndTopTest, TitleTextAndClock)
{
    Fire(CtrlEventId::TextChanged, {UI4(1113), CComVariant(CComBSTR(u"The Programme"))});
    CComQIPtr<IKPStatic> title = static_cast<IUnknown*>(m_top.FindAs<IKPFrame>(u"ctrl_program_name").p);
    CComBSTR text;
    title->GetText(&text);
    EXPECT_EQ(u"The Programme", std::u16string(BstrView(text)));
    EXPECT_FALSE(IsHidden(title));
    EXPECT_EQ(u"09:05", CKinohallCtrlWndTop::FormatClock(9, 5));
    EXPECT_EQ(u"23:59", CKinohallCtrlWndTop::FormatClock(23, 59));
}

TEST_F(CtrlWndTopTest, TitleWidthAndPriorityFromTheRoomLeft)
{
    m_pTop->SetFullScreenMode(4); // the clock leaves the sums
    CComPtr<IKPFrame> title = m_top.FindAs<IKPFrame>(u"ctrl_program_name");
    auto& mgr = m_pTop->GetFrameMgr();
    struct Case
    {
        LONG closeWidth;
        int available;
        int priority;
    };
    // Minimise and maximise are 20 wide each; the player is 1000 wide, no right panel.
    for (const Case& c : {Case{20, 2 * (500 - 60) - 20, 4}, Case{450, 108, 0}}) {
        SCOPED_TRACE(c.closeWidth);
        // With 20 the three buttons take 60, giving 2 * (500 - 60) - 20 = 860. With 450 they take
        // 490 and the same sum gives 0, yet 108 comes back, and the title's priority drops from 4
        // to 0.
        m_top.FindAs<IKPFrame>(u"Btn_Close")->SetSize(c.closeWidth, 20);
        SizePlayer(1000, 600);
        EXPECT_EQ(c.available, m_pTop->GetTitleAvailableWidth());
        m_pTop->UpdateLayout();
        EXPECT_EQ(c.priority, mgr.GetFramePriority(title));
    }
}

} // namespace
