// The bullet-comment show-type row: a click hides or shows one kind of comment
// in the record, republishes and reports; a refresh only puts the record on the
// buttons; an unbound row stays inert.
#include "toolkit/ToolkitFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "controlbar/DanmuSettingHelper.h"
#include "controlbar/DanmuShowTypeFrame.h"
#include "controlbar/UIFrmShowDanmuType.h"
#include "core/Utf.h"
#include "kp/KP.h"
#include "support/HostReports.h"
#include "toolkit/UtilKP.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace {

// Reads the stored text back and parses it, so a test sees what was published and not the record
// itself. If parsing fails the expectation is recorded and the value stays null; a null value
// answers false to asBool(), so a "hidden" check alone would not notice an absent key, while the
// later "shown" check would.
Json::Value Published()
{
    const std::string text = core::ToUtf8(business::GetCommonInfo(u"DanmukuProperty", u""));
    Json::Value v;
    std::string errors;
    // newCharReader() hands over a heap object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
    return v;
}

class DanmuShowTypeFrameTest : public ToolkitTest
{
protected:
    // The record is global, so it is reset before anything reads it. The window must exist before
    // the layout is created in it, and the driver needs the finished window as its root for
    // lookups and clicks.
    void SetUp() override
    {
        ToolkitTest::SetUp();
        DanmuSettingHelper::ResetDanmuSettings();
        DanmuSettingHelper::InitDanmuLevelTables();
        Util::KP::CreatePopupWin(&m_wnd);
        Util::KP::SetSize(m_wnd, 400, 300);
        m_layout = ui::UIFrmShowDanmuType::Make();
        ASSERT_TRUE(m_layout->Create(m_wnd));
        m_wnd->ShowWindow(SW_SHOW);
        m_driver.SetRoot(m_wnd);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at its assertion, so the window is tested before
        // it is destroyed.
        if (m_wnd)
            m_wnd->Destroy();
        m_wnd.Release();
        m_layout.reset();
        ToolkitTest::TearDown();
    }

    LONG CheckOf(const char16_t* name) const
    {
        CComPtr<IKPButton> button = m_driver.FindAs<IKPButton>(name);
        // A button that is not found gives -1, which is neither 0 nor 1 and so fails whichever
        // state a test expects.
        LONG n = -1;
        if (button)
            button->GetCheckState(&n);
        return n;
    }
    // Gives an empty list when nothing was reported; callers check the size before they index into
    // it.
    static std::vector<std::u16string> LastReport()
    {
        auto events = khtest::EventReports();
        return events.empty() ? std::vector<std::u16string>{} : events.back();
    }

    CComPtr<IKPPopupWin> m_wnd;
    std::shared_ptr<ui::UIFrmShowDanmuType> m_layout;
};

TEST_F(DanmuShowTypeFrameTest, RefreshPutsTheRecordOnTheButtonsWithoutReportsOrNotices)
{
    CDanmuShowTypeFrame frame;
    frame.Init(m_wnd, u"frmShowDanmuType");
    ASSERT_TRUE(frame.IsBound());
    // The record stores "hide" while the button shows "shown": true here must give check state 0,
    // and the untouched top flag gives 1.
    DanmuSettings.bHideScroll = true;
    DanmuSettings.bHideBottom = true;
    frame.Refresh();
    EXPECT_EQ(0, CheckOf(u"btnShowScroll"));
    EXPECT_EQ(1, CheckOf(u"btnShowTop"));
    EXPECT_EQ(0, CheckOf(u"btnShowBottom"));

    // A row built again (a new page) shows the choice kept in the record.
    DanmuSettings.bHideScroll = false;
    frame.Refresh();
    EXPECT_EQ(1, CheckOf(u"btnShowScroll"));
    EXPECT_TRUE(hostshell::RecordedStatistics().empty());
    EXPECT_TRUE(businesscontrol::SentDanmuSettings().empty());
    EXPECT_EQ(u"", business::GetCommonInfo(u"DanmukuProperty", u""));
    EXPECT_TRUE(DanmuSettings.bHideBottom);
}

TEST_F(DanmuShowTypeFrameTest, EachClickFlipsOnlyItsOwnFlagRepublishesAndReports)
{
    struct Case
    {
        const char16_t* button;
        // A pointer to member lets one loop read the flag under test and compare it with the flags
        // of the other rows.
        bool DanmuSettingsRecord::*flag;
        // The published key has the opposite sense of the flag: bHideScroll true is published as
        // "flowShow" false.
        const char* shownKey;
        const char16_t* hiddenText;
        const char16_t* shownText;
    };
    const Case cases[] = {
        {u"btnShowScroll", &DanmuSettingsRecord::bHideScroll, "flowShow", u"屏蔽滚动弹幕", u"显示滚动弹幕"},
        {u"btnShowTop", &DanmuSettingsRecord::bHideTop, "topShow", u"屏蔽顶部弹幕", u"显示顶部弹幕"},
        {u"btnShowBottom", &DanmuSettingsRecord::bHideBottom, "bottomShow", u"屏蔽底部弹幕", u"显示底部弹幕"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::ToUtf8(c.button));
        // All three stores start afresh in each pass, because the counts below (1, then 2) are
        // absolute.
        DanmuSettingHelper::ResetDanmuSettings();
        hostshell::Reset();
        businesscontrol::Reset();
        CDanmuShowTypeFrame frame;
        frame.Init(m_wnd, u"frmShowDanmuType");
        frame.Refresh();

        // Shown (1) -> hidden.
        ASSERT_TRUE(m_driver.Click(c.button));
        EXPECT_EQ(0, CheckOf(c.button));
        EXPECT_TRUE(DanmuSettings.*c.flag);
        for (const Case& other : cases) {
            if (other.flag != c.flag) {
                EXPECT_FALSE(DanmuSettings.*other.flag) << core::ToUtf8(other.button);
            }
        }
        Json::Value published = Published();
        EXPECT_FALSE(published[c.shownKey].asBool());
        EXPECT_EQ(1u, businesscontrol::SentDanmuSettings().size());
        EXPECT_EQ((std::vector<std::u16string>{u"player", u"player_normalmode", u"弹幕显示设置", c.hiddenText,
                                               u"click", u"弹幕设置浮层"}),
                  LastReport());

        // Hidden -> shown again.
        ASSERT_TRUE(m_driver.Click(c.button));
        EXPECT_EQ(1, CheckOf(c.button));
        EXPECT_FALSE(DanmuSettings.*c.flag);
        EXPECT_TRUE(Published()[c.shownKey].asBool());
        // The count covers both clicks of this pass: one message for hiding and one for showing
        // again.
        EXPECT_EQ(2u, businesscontrol::SentDanmuSettings().size());
        ASSERT_EQ(6u, LastReport().size());
        EXPECT_EQ(c.shownText, LastReport()[3]);
        EXPECT_EQ(2u, hostshell::RecordedStatistics().size());
    }
}

TEST_F(DanmuShowTypeFrameTest, WithoutParentOrNameTheRowStaysUnboundAndInert)
{
    for (auto [parent, name] : {std::pair<IKPElement*, LPCWSTR>{nullptr, u"frmShowDanmuType"},
                                std::pair<IKPElement*, LPCWSTR>{m_wnd, nullptr}}) {
        CDanmuShowTypeFrame frame;
        frame.Init(parent, name);
        EXPECT_FALSE(frame.IsBound());
        // A refresh that reached the button would set it to 0, so the 1 found below proves that
        // the unbound row touched nothing.
        DanmuSettings.bHideTop = true;
        frame.Refresh(); // reaches no button
        EXPECT_EQ(1, CheckOf(u"btnShowTop"));
        ASSERT_TRUE(m_driver.Click(u"btnShowTop"));
        EXPECT_TRUE(DanmuSettings.bHideTop); // nobody listens: the record keeps its value
        EXPECT_TRUE(hostshell::RecordedStatistics().empty());
        EXPECT_TRUE(businesscontrol::SentDanmuSettings().empty());
        // Undoes the click above on the button itself, since the next pass uses the same window
        // and again expects to find it at 1.
        ASSERT_TRUE(m_driver.Click(u"btnShowTop"));
    }
}

} // namespace
