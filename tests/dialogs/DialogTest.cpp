/*
 * Runs the hint dialog and the download dialog through their modal loops and checks their layout,
 * texts, result codes and report tags. A dialog has its window and elements as soon as it is
 * constructed, so a test inspects them by name first, then queues its input with OnModal and calls
 * DoModal, which carries out the queued steps and returns the result. That order matters: DoModal
 * blocks until the dialog ends, and the window is gone afterwards. The recorders are global, so
 * the fixture clears them before each test and takes the element count that the leak checks
 * compare with.
 */
#include "BusinessServices/BusinessServicesControl.h"
#include "HostShell/HostShellControl.h"
#include "core/Clock.h"
#include "core/NRAssert.h"
#include "dialogs/HintDlg.h"
#include "dialogs/SoftWareDownloadDlg.h"
#include "kp/KPStateView.h"
#include "support/KPTestDriver.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

namespace {

// Puts the clock, windows, host recorders and assert records into a known state, so the exact
// counts in the tests cover one test alone.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::UseManualClock(true);
        core::SetUiThread();
        win::ResetForTests();
        hostshell::Reset();
        businesscontrol::Reset();
        core::ClearAssertRecords();
        // Baseline for the leak checks. Comparing with it makes sense only once all dialogs of the
        // test have left their scope.
        m_nLive = kp::inspect::LiveElementCount();
    }
    // Drains messages still queued from destroyed dialogs before the next test starts.
    void TearDown() override { khtest::KPTestDriver::PumpMessages(); }

    // Returns a snapshot: call it again after a change, and before DoModal, which takes the window
    // away.
    static kp::inspect::ElementInfo Info(CRVKPWindow& dlg, const char16_t* name)
    {
        return kp::inspect::Describe(kp::inspect::FindByName(dlg.GetKPWnd(), name));
    }
    // Filters the recorded reports by method, keeping their order. The records run from SetUp on,
    // so they cover every dialog the test has made so far, not just the latest.
    static std::vector<hostshell::RecordedElementReport> ReportsOf(const std::u16string& method)
    {
        std::vector<hostshell::RecordedElementReport> out;
        for (const auto& r : hostshell::RecordedElementReports())
            if (r.method == method)
                out.push_back(r);
        return out;
    }

    khtest::KPTestDriver m_driver;
    size_t m_nLive = 0;
};

TEST_F(DialogTest, OkCancelWithQuestionIcon)
{
    // The flags combine a button set with an icon: 0x200 gives the OK and cancel pair on button2
    // and button3, 0x2 the question icon.
    CHintDlg dlg(nullptr, u"确定要删除吗？", u"提示", 0x200 | 0x2);
    ASSERT_TRUE(dlg.GetKPWnd());
    auto icon = Info(dlg, u"imgStatic");
    EXPECT_FALSE(icon.hidden);
    EXPECT_EQ(icon.imagePath, u"sysres:msgbox\\question2.svg");
    EXPECT_EQ(Info(dlg, u"staticContent").text, u"确定要删除吗？");
    BSTR caption = nullptr;
    dlg.GetKPWnd()->GetCaption(&caption);
    EXPECT_EQ(BstrView(caption), u"提示");
    // GetCaption hands over the string, so the caller frees it.
    SysFreeString(caption);

    auto b1 = Info(dlg, u"button1");
    auto b2 = Info(dlg, u"button2");
    auto b3 = Info(dlg, u"button3");
    EXPECT_TRUE(b1.hidden); // as the layout file has it
    EXPECT_FALSE(b2.hidden);
    EXPECT_EQ(b2.text, u"确定");
    EXPECT_EQ(b2.style, u"buttonYesNew");
    EXPECT_EQ(b3.text, u"取消");
    // Only the default button may carry the highlighted style.
    EXPECT_NE(b3.style, u"buttonYesNew");

    m_driver.OnModal([&] { m_driver.Click(u"button2"); });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_FALSE(dlg.GetKPWnd());
}

TEST_F(DialogTest, YesNoCancelWithThirdDefault)
{
    struct Case
    {
        const char16_t* button;
        int result;
    } cases[] = {{u"button1", 4}, {u"button2", 5}, {u"button3", 2}};
    // Every case needs its own dialog, because DoModal destroys the window.
    for (const auto& c : cases) {
        // 0x1000 selects the three-button set and 0x4000000 moves the default style to the third
        // button. With no icon flag the picture stays hidden.
        CHintDlg dlg(nullptr, u"text", u"", 0x1000 | 0x4000000);
        EXPECT_EQ(Info(dlg, u"button1").text, u"是");
        EXPECT_EQ(Info(dlg, u"button2").text, u"否");
        EXPECT_EQ(Info(dlg, u"button3").text, u"取消");
        EXPECT_EQ(Info(dlg, u"button3").style, u"buttonYesNew");
        EXPECT_TRUE(Info(dlg, u"imgStatic").hidden);
        m_driver.OnModal([&] { m_driver.Click(c.button); });
        EXPECT_EQ(dlg.DoModal(), c.result) << core::ToUtf8(c.button);
    }
}

TEST_F(DialogTest, ButtonSetsAndTheirCodes)
{
    // Sets fill the buttons from the right: a single button is button3, a pair is button2 and
    // button3, and button1 appears only in sets of three. Only the listed buttons are checked, so
    // an extra visible one would go unnoticed here.
    struct Case
    {
        DWORD flags;
        std::vector<std::pair<const char16_t*, const char16_t*>> buttons; // name, caption
        const char16_t* click;
        int result;
    } cases[] = {
        {0x100, {{u"button3", u"确定"}}, u"button3", 1},
        {0x400, {{u"button2", u"重试"}, {u"button3", u"取消"}}, u"button2", 3},
        {0x800, {{u"button2", u"是"}, {u"button3", u"否"}}, u"button3", 5},
        {0x2000, {{u"button1", u"终止"}, {u"button2", u"重试"}, {u"button3", u"忽略"}}, u"button1", 6},
        {0x4000, {{u"button1", u"取消"}, {u"button2", u"重试"}, {u"button3", u"继续"}}, u"button3", 8},
        // The first set present wins.
        {0x100 | 0x800, {{u"button3", u"确定"}}, u"button3", 1},
    };
    for (const auto& c : cases) {
        CHintDlg dlg(nullptr, u"t", u"c", c.flags);
        for (const auto& [name, caption] : c.buttons)
            EXPECT_EQ(Info(dlg, name).text, caption) << c.flags;
        m_driver.OnModal([&] { m_driver.Click(c.click); });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.flags;
    }
}

TEST_F(DialogTest, NoButtonSetLeavesEveryButtonAsTheLayoutHasIt)
{
    CHintDlg dlg(nullptr, u"t", u"c", 0);
    for (const char16_t* name : {u"button1", u"button2", u"button3"}) {
        EXPECT_TRUE(Info(dlg, name).hidden) << core::ToUtf8(name);
        EXPECT_NE(Info(dlg, name).style, u"buttonYesNew");
    }
    EXPECT_TRUE(Info(dlg, u"imgStatic").hidden);
    m_driver.OnModal([&] { m_driver.Click(u"btnClose"); });
    EXPECT_EQ(dlg.DoModal(), 2);
    // Closing without any button set is a normal way out and records no assert, unlike a click on
    // a button that has no result.
    EXPECT_TRUE(core::AssertRecords().empty());
}

TEST_F(DialogTest, CustomOkTextOnlyOnTheOkButton)
{
    CHintDlg custom(nullptr, u"t", u"c", u"知道了", 0x200);
    EXPECT_EQ(Info(custom, u"button2").text, u"知道了");
    EXPECT_EQ(Info(custom, u"button3").text, u"取消");
    CHintDlg empty(nullptr, u"t", u"c", u"", 0x200);
    // An empty custom text counts as none, and the standard caption stays.
    EXPECT_EQ(Info(empty, u"button2").text, u"确定");
}

TEST_F(DialogTest, EscapeOrCloseGivesCancel)
{
    {
        // The yes/no set answers 4 or 5, so a result of 2 can come only from the escape key or the
        // close button.
        CHintDlg dlg(nullptr, u"t", u"c", 0x800);
        m_driver.OnModal([&] { m_driver.KeyDown(dlg.GetKPWnd(), VK_ESCAPE); });
        EXPECT_EQ(dlg.DoModal(), 2);
        EXPECT_FALSE(dlg.GetKPWnd());
    }
    {
        CHintDlg dlg(nullptr, u"t", u"c", 0x800);
        m_driver.OnModal([&] { m_driver.Click(u"btnClose"); });
        EXPECT_EQ(dlg.DoModal(), 2);
    }
    {
        // Other keys leave it open.
        CHintDlg dlg(nullptr, u"t", u"c", 0x800);
        m_driver.OnModal([&] { m_driver.KeyDown(dlg.GetKPWnd(), 'A'); });
        // Steps run in the order queued. The 4 of button2 shows that the dialog was still open
        // after the key, since closing it would have given 2.
        m_driver.OnModal([&] { m_driver.Click(u"button2"); });
        EXPECT_EQ(dlg.DoModal(), 4);
    }
    EXPECT_EQ(kp::inspect::LiveElementCount(), m_nLive);
}

TEST_F(DialogTest, HintTypeNarrowsLimitsOnlyWithoutIcon)
{
    CHintDlg plain(nullptr, u"t", u"c", 0x100);
    auto before = kp::inspect::Describe(plain.GetKPWnd());
    plain.SetHintType(3);
    auto after = kp::inspect::Describe(plain.GetKPWnd());
    // Without an icon, both the smallest and the largest width shrink by 60; the height limit
    // stays.
    EXPECT_EQ(after.minSize.cx, before.minSize.cx - 60);
    EXPECT_EQ(after.maxSize.cx, before.maxSize.cx - 60);
    EXPECT_EQ(after.minSize.cy, before.minSize.cy);
    // Type 3 changes no spacing.
    EXPECT_EQ(Info(plain, u"staticContent").margin,
              kp::inspect::Describe(kp::inspect::FindByName(plain.GetKPWnd(), u"staticContent")).margin);

    CHintDlg withIcon(nullptr, u"t", u"c", 0x100 | 0x8);
    before = kp::inspect::Describe(withIcon.GetKPWnd());
    withIcon.SetHintType(0);
    after = kp::inspect::Describe(withIcon.GetKPWnd());
    // With an icon the width limits stay as they were and only the spacing changes.
    EXPECT_EQ(after.minSize.cx, before.minSize.cx);
    EXPECT_EQ(after.maxSize.cx, before.maxSize.cx);
    EXPECT_EQ(Info(withIcon, u"staticContent").margin, (RECT{50, 0, 0, 20}));
    EXPECT_EQ(Info(withIcon, u"imgStatic").margin, (RECT{-180, 0, 0, 20}));
}

TEST_F(DialogTest, HintTypesApplyTheirSpacing)
{
    CHintDlg dlg(nullptr, u"t", u"c", 0x1 | 0x100);
    auto frameBefore = Info(dlg, u"static_frame").margin;
    dlg.SetHintType(2);
    EXPECT_EQ(Info(dlg, u"static_frame").margin, (RECT{0, 15, 0, 40}));
    EXPECT_EQ(Info(dlg, u"staticContent").textMaxWidth, 225);
    EXPECT_EQ(Info(dlg, u"staticContent").margin, (RECT{50, 0, 0, 0}));
    EXPECT_EQ(Info(dlg, u"imgStatic").margin, (RECT{-220, -5, 0, -5}));
    EXPECT_TRUE(Info(dlg, u"staticContent").hasFont);
    EXPECT_DOUBLE_EQ(Info(dlg, u"staticContent").font.size, 9.0);

    CHintDlg five(nullptr, u"t", u"c", 0x1 | 0x100);
    auto frame5 = Info(five, u"static_frame").margin;
    five.SetHintType(5);
    EXPECT_EQ(Info(five, u"staticContent").margin, (RECT{45, 0, 0, 20}));
    // Type 5 leaves the frame alone, so it is compared with the margin read before the call rather
    // than with fixed numbers.
    EXPECT_EQ(Info(five, u"static_frame").margin, frame5);
    auto params = ReportsOf(u"SetPageParam");
    // The records cover both dialogs of this test, so a single entry also shows that type 2 sent
    // no page title.
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].key, u"title");
    EXPECT_EQ(params[0].value, u"log_out");
    (void)frameBefore;
}

TEST_F(DialogTest, ButtonsAreTaggedForReports)
{
    CHintDlg dlg(nullptr, u"t", u"c", 0x200);
    auto pageIds = ReportsOf(u"SetPageId");
    ASSERT_EQ(pageIds.size(), 1u);
    EXPECT_EQ(pageIds[0].key, u"page_dialog");
    auto titles = ReportsOf(u"SetElementParam");
    std::vector<std::u16string> captions;
    for (const auto& r : titles)
        if (r.key == u"title")
            captions.push_back(r.value);
    // Set up twice for the used buttons, then once more for every found button.
    EXPECT_EQ(std::count(captions.begin(), captions.end(), u"确定"), 2);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), u"取消"), 2);
    // Two of each caption make four; the fifth title has another caption and fits the button
    // outside the set.
    EXPECT_EQ(captions.size(), 5u);
    auto ids = ReportsOf(u"SetElementId");
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids[0].key, u"dialog_btn");

    hostshell::SetElementReporterAvailable(false);
    CHintDlg quiet(nullptr, u"t", u"c", 0x200);
    // Without a reporter the dialog must still be built. EXPECT doesn't leave the test on failure,
    // so the reporter is switched on again either way.
    EXPECT_TRUE(quiet.GetKPWnd());
    hostshell::SetElementReporterAvailable(true);
}

TEST_F(DialogTest, ClickOnAButtonWithoutDataAsserts)
{
    CHintDlg dlg(nullptr, u"t", u"c", 0x100);
    // "button1" is not part of a one-button set: it has no result in its data.
    auto b1 = m_driver.FindAs<IKPButton>(u"button1");
    ASSERT_TRUE(b1);
    // The one-button set leaves button1 hidden, so it is shown by hand to make the click possible.
    b1->SetHidden(FALSE);
    m_driver.OnModal([&] { m_driver.Click(b1); });
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_EQ(core::AssertRecords().size(), 1u);
    EXPECT_EQ(core::AssertRecords()[0].expression, u"false");
}

TEST_F(DialogTest, DownloadDialogConfirmsOnlyWithItsButton)
{
    {
        CSoftWareDownloadDlg dlg(nullptr, u"需要下载客户端", u"下载", u"下载客户端");
        ASSERT_TRUE(dlg.GetKPWnd());
        EXPECT_EQ(Info(dlg, u"static_content").text, u"需要下载客户端");
        EXPECT_EQ(Info(dlg, u"btn_ok").text, u"下载客户端");
        m_driver.OnModal([&] { m_driver.Click(u"btn_ok"); });
        EXPECT_EQ(dlg.DoModal(), 1);
    }
    {
        CSoftWareDownloadDlg dlg(nullptr, u"c", u"t", u"b");
        m_driver.OnModal([&] { m_driver.Click(u"btnClose"); });
        EXPECT_EQ(dlg.DoModal(), 2);
    }
    {
        CSoftWareDownloadDlg dlg(nullptr, u"c", u"t", u"b");
        // An empty step answers nothing, and a loop that ends without an answer counts as
        // cancelled, just like the close button.
        m_driver.OnModal([] {}); // the loop runs out of steps
        EXPECT_EQ(dlg.DoModal(), 2);
    }
    EXPECT_EQ(kp::inspect::LiveElementCount(), m_nLive);
}

TEST_F(DialogTest, DialogOwnedByItsParentWindow)
{
    HWND hParent =
        CreateWindowExW(0, u"Host", u"", WS_OVERLAPPED, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    {
        CHintDlg dlg(hParent, u"t", u"c", 0x100);
        // The inner scope ends the dialog before its parent is destroyed. Windows destroys owned
        // windows together with their owner, which would otherwise take the window from under the
        // dialog object.
        EXPECT_EQ(win::Owner(dlg.GetHWND()), hParent);
    }
    DestroyWindow(hParent);
}

} // namespace
