// The main settings page's two code-built layouts: the names other parts bind
// by, row order, the switches' images and the items' looks.
#include "support/SettingsSectionFixture.h"

#include "settings/UIFrmMain.h"

#include <gtest/gtest.h>

using kp::inspect::Describe;

namespace {

// These tests build each of the two page layouts directly into the container, without the page
// object, and inspect the resulting element tree. The names matter most, because the page and its
// sections find their holders and switches by them. Sizes, margins, images and row order are
// compared with the values that the layouts declare. Both layouts share many names, so each test
// builds just one.
class MainLayoutTest : public SettingsPageTest
{
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        MakeContainer(u"frmSettingPage");
    }
    // Lists direct children only, in tree order, so comparing the result checks presence and order
    // together and also fails on an extra child.
    std::vector<std::u16string> ChildNames(LPCWSTR pszName)
    {
        std::vector<std::u16string> names;
        for (auto& sp : kp::inspect::Children(Find(pszName)))
            names.push_back(Describe(sp).name);
        return names;
    }
};

const char16_t* const kActive = u"platformres:ctrlbar_btn\\player_setting\\switch_btn_active.svg";

TEST_F(MainLayoutTest, NormalLayoutRowsItemsAndSwitches)
{
    auto layout = ui::UIFrmMain::Make();
    EXPECT_TRUE(layout->Create(m_spContainer));
    ASSERT_TRUE(layout->GetRoot());
    EXPECT_EQ(Describe(layout->GetRoot()).name, u"frmMain");
    EXPECT_EQ(Describe(layout->GetRoot()).anchor, u"TOPLEFT,BOTTOMRIGHT");

    const std::vector<std::u16string> rows = {u"frmPlaySpeedRate",
                                              u"frmHotKeyPlaySpeedRate",
                                              u"danmu",
                                              u"videoScale",
                                              u"videoBright",
                                              u"language",
                                              u"singleRepeat",
                                              u"multiWindow",
                                              u"autoSkipHeadTail",
                                              u"supperResolution"};
    // The stack panel places its children in order, so this list is also the order of the rows on
    // screen.
    EXPECT_EQ(ChildNames(u"stackpanelLayoutHelper"), rows);
    EXPECT_EQ(Describe(Find(u"frmPlaySpeedRate")).declaredSize.cx, 300);
    EXPECT_EQ(Describe(Find(u"frmPlaySpeedRate")).declaredSize.cy, 66);
    EXPECT_EQ(Describe(Find(u"supperResolution")).declaredSize.cy, 35);

    // Every rate item exists, also the ones the speed group may hide, in table order.
    const std::vector<std::u16string> rates = {u"rbtn_1", u"rbtn_6", u"rbtn_2", u"rbtn_3", u"rbtn_4",
                                               u"rbtn_7", u"rbtn_5", u"rbtn_8", u"rbtn_9", u"rbtn_10"};
    // The numbers in the names do not follow the order on screen: rbtn_6 comes second and rbtn_7
    // sits between rbtn_4 and rbtn_5. Code that needs a certain rate must go by name, not by
    // position.
    EXPECT_EQ(ChildNames(u"rbgPlayRate"), rates);
    EXPECT_EQ(
        ChildNames(u"rbgHotKeyPlayRate"),
        (std::vector<std::u16string>{u"rhotkeybtn_1", u"rhotkeybtn_2", u"rhotkeybtn_3", u"rhotkeybtn_4"}));
    EXPECT_EQ(Caption(u"rbtn_2"), u"正常");
    EXPECT_EQ(Caption(u"rbtn_10"), u"3x");
    auto item = Describe(Find(u"rbtn_7"));
    EXPECT_EQ(item.declaredSize.cx, 40);
    EXPECT_EQ(item.margin.left, 3);
    EXPECT_EQ(item.margin.top, 4);
    EXPECT_EQ(item.cursor, u"hand");
    EXPECT_EQ(Describe(Find(u"rbgPlayRate")).margin.top, 20);
    EXPECT_EQ(Describe(Find(u"rbgHotKeyPlayRate")).margin.top, 2);
    EXPECT_EQ(Describe(Find(u"__Static_1")).text, u"播放倍速");

    // These are the containers that the sections build into; the scale section, for example, looks
    // for VideoScaleRadioGroup. A renamed holder would leave its section without a parent. The
    // left margin of 60 leaves room for the row's title.
    for (LPCWSTR holder : {u"VideoScaleRadioGroup", u"VideoBrightSlider", u"languageTypes"}) {
        auto info = Describe(Find(holder));
        // The message carries just the first three letters of the name, narrowed to plain
        // characters: "lan" for languageTypes.
        EXPECT_EQ(info.margin.left, 60) << std::string(holder, holder + 3);
        EXPECT_EQ(info.anchor, u"TOPLEFT,BOTTOMRIGHT");
    }

    // Two states make this a switch with separate checked images. The pressed image of the checked
    // state is the active picture, so the switch does not change its look while held down.
    auto sw = Describe(Find(u"btnSkipHeadTail"));
    EXPECT_EQ(sw.stateCount, 2);
    EXPECT_EQ(sw.anchor, u"RIGHTCENTER");
    EXPECT_EQ(sw.declaredSize.cx, 24);
    EXPECT_EQ(sw.images["bkHover"], u"platformres:ctrlbar_btn\\player_setting\\switch_btn_hover.svg");
    EXPECT_EQ(sw.images["checkedBkPressed"], kActive);
    // This switch declares no fixed width and takes it from its picture, so its pictures need a
    // known size before it can be clicked.
    EXPECT_TRUE(Describe(Find(u"btnSingleRepeat")).autoWidth);
    EXPECT_TRUE(Describe(Find(u"btnSupperResolution")).cursor.empty());
    EXPECT_EQ(Describe(Find(u"__Static_3")).background.imagePath,
              u"platformres:ctrlbar_btn\\player_setting\\right_arrow_normal.svg");
    // The window-size row belongs to the high-quality layout alone.
    EXPECT_FALSE(Find(u"windowSizeMode"));
}

TEST_F(MainLayoutTest, HighQualityLayoutRowsIconsAndSkipButtons)
{
    auto layout = ui::UIFrmMainHighQuality::Make();
    EXPECT_TRUE(layout->Create(m_spContainer));
    EXPECT_EQ(Describe(layout->GetRoot()).name, u"frmMainHighQuality");
    const std::vector<std::u16string> rows = {
        u"videoScale",       u"windowSizeMode",   u"LongPressPlaySpeedRate",
        u"language",         u"multiWindow",      u"singleRepeat",
        u"autoSkipHeadTail", u"supperResolution", u"frmRecordUserPlayerWndSize"};
    EXPECT_EQ(ChildNames(u"stackpanelLayoutHelper"), rows);
    // This layout has neither the rate group nor the brightness slider, so code that looks them up
    // must cope with a null result.
    EXPECT_FALSE(Find(u"rbgPlayRate"));
    EXPECT_FALSE(Find(u"VideoBrightSlider"));
    // The holders start further right than in the normal layout, 100 against 60 for the language
    // row.
    EXPECT_EQ(Describe(Find(u"languageTypes")).margin.left, 100);
    EXPECT_EQ(Describe(Find(u"LongPressPlaySpeedRateRadioGroup")).margin.left, 103);

    auto title = Describe(Find(u"staticLanguage"));
    EXPECT_TRUE(title.hasFont);
    EXPECT_DOUBLE_EQ(title.font.size, 14.0);
    EXPECT_EQ(title.textColor, 0xFFAAAAAAu);
    EXPECT_EQ(Describe(Find(u"__ImageStatic_2")).toolTip, u"当长按键盘右键时，会以选择的速度快进");
    auto record = Describe(Find(u"__ImageStatic_3"));
    EXPECT_EQ(record.margin.left, 8);
    EXPECT_EQ(record.margin.top, 2);

    // The page decides which skip button shows; the layout starts with the unavailable one.
    EXPECT_TRUE(Hidden(u"btnSkipHeadTail"));
    EXPECT_FALSE(Hidden(u"btnSkipHeadTailDisable"));
    auto disabled = Describe(Find(u"btnSkipHeadTailDisable"));
    // With one state there is no checked look, so clicking cannot make this button appear switched
    // on.
    EXPECT_EQ(disabled.stateCount, 1);
    EXPECT_EQ(disabled.images["bkPressed"],
              u"platformres:ctrlbar_btn\\player_setting\\switch_btn_disable_high_quality.svg");
    auto sw = Describe(Find(u"btnRecordUserPlayerWndSize"));
    // The switches here measure 36 by 20 and use their own set of pictures, against a width of 24
    // in the normal layout.
    EXPECT_EQ(sw.declaredSize.cx, 36);
    EXPECT_EQ(sw.declaredSize.cy, 20);
    EXPECT_EQ(sw.images["bkNormal"],
              u"platformres:ctrlbar_btn\\player_setting\\switch_btn_normal_high_quality.svg");
}

TEST_F(MainLayoutTest, OpenBatchOfTheParentIsNotOpenedTwice)
{
    m_spContainer->BeginUpdate();
    // Clearing after the test's own BeginUpdate leaves only the layout's calls in the record, so
    // the expected count is 0 and not 1.
    kp::inspect::ClearCalls();
    auto layout = ui::UIFrmMain::Make();
    EXPECT_TRUE(layout->Create(m_spContainer));
    int nParentBegins = 0;
    for (const auto& c : kp::inspect::Calls())
        if (c.op == "BeginUpdate" && c.element == m_spContainer.p)
            ++nParentBegins;
    EXPECT_EQ(nParentBegins, 0);
    // Closes the batch that the test opened, as each BeginUpdate needs its EndUpdate.
    m_spContainer->EndUpdate();
}

} // namespace
