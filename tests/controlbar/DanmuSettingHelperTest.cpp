// The bullet-comment settings helper: level tables of both engines, the speed
// bounds from the maximum speed, font size and on-screen time from the player's
// and the screen's widths, and the two texts it publishes and sends.
#include "toolkit/ToolkitFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "controlbar/DanmuSettingHelper.h"
#include "core/Utf.h"
#include "kp/KP.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"
#include "toolkit/UtilKP.h"

#include <json/json.h>

#include <string>

namespace {

using namespace DanmuSettingHelper;

// The check does not stop the test: text that fails to parse is reported, and the caller goes on
// with whatever value is left.
Json::Value Parse(const std::string& text)
{
    Json::Value v;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
    return v;
}

class DanmuSettingHelperTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        logwriter::ClearLines();
        // Gives each case the new engine, default settings and filled tables to start from. It
        // comes after the base set-up because it writes a toggle of the shared services.
        UseNewEngine(true);
    }
    void TearDown() override
    {
        // Withdraws the container from the shared services before the fixture releases its own
        // reference, and only if a case created one.
        if (m_spContainer)
            businesscontrol::SetNuvaroPlayerContainer(nullptr);
        ToolkitTest::TearDown();
    }

    // The order matters: the defaults depend on the engine, so the toggle has to be set before the
    // reset. The font size, for one, resets to 10 with the new engine and to 30 with the old.
    static void UseNewEngine(bool bNew)
    {
        businesscontrol::SetToggle(u"IsNewDanmuEnable", bNew);
        ResetDanmuSettings();
        InitDanmuLevelTables();
    }
    static void SetScreenWidth(LONG cx) { win::SetMonitors({{{0, 0, cx, 1000}, {0, 0, cx, 960}, true}}); }
    // Creates the container on first use and afterwards just resizes it, so one case can step
    // through several widths.
    void SetContainerWidth(LONG cx)
    {
        if (!m_spContainer) {
            ASSERT_TRUE(Util::KP::CreateFrame(&m_spContainer));
        }
        m_spContainer->SetSize(cx, 600);
        businesscontrol::SetNuvaroPlayerContainer(m_spContainer);
    }
    static Json::Value Render() { return Parse(BuildDanmuRenderSettingsJson()); }

    CComPtr<IKPFrame> m_spContainer;
};

TEST(DanmuSettingTablesTest, LookupsBeforeTheTablesAreFilledGiveTheFallbacks)
{
    // The tables are process-wide: a case run earlier in the same process may have filled them.
    if (GetDanmuSpeedLevel(0) != 5)
        GTEST_SKIP() << "tables already filled in this process";
    // A plain test without the fixture, whose set-up would fill the tables. With nothing to
    // search, the size level falls back to 5 for the new engine and 7 for the old, and the speed
    // level to 5.
    businesscontrol::Reset();
    businesscontrol::SetToggle(u"IsNewDanmuEnable", true);
    EXPECT_EQ(5, GetDanmuLevelByValue(0));
    EXPECT_EQ(u"最大", GetDanmuLevelText(0));
    businesscontrol::SetToggle(u"IsNewDanmuEnable", false);
    EXPECT_EQ(7, GetDanmuLevelByValue(0));
    EXPECT_EQ(u"最大", GetDanmuLevelText(0));
    EXPECT_EQ(5, GetDanmuSpeedLevel(0));
    businesscontrol::Reset();
}

TEST_F(DanmuSettingHelperTest, SizeLevelsAndLabelsFollowTheEngineAskedAtEachCall)
{
    struct Case
    {
        bool bNew;
        int value, level;
        const char16_t* text;
    };
    // Values sit on both sides of the limits: with the new engine 4 is level 1 and 5 is level 2,
    // 24 is level 3 and 25 is level 4. Past the last row the fallbacks apply, so 51 gives level 5
    // with the label of the top level, and 61 gives 7 with the old engine.
    const Case cases[] = {
        {true, 0, 1, u"小"},    {true, 4, 1, u"小"},     {true, 5, 2, u"适中"},   {true, 24, 3, u"较大"},
        {true, 25, 4, u"大"},   {true, 44, 5, u"极大"},  {true, 50, 6, u"最大"},  {true, 51, 5, u"最大"},
        {false, 4, 1, u"最小"}, {false, 14, 2, u"极小"}, {false, 24, 3, u"小"},   {false, 34, 4, u"适中"},
        {false, 44, 5, u"大"},  {false, 54, 6, u"极大"}, {false, 60, 7, u"最大"}, {false, 61, 7, u"最大"},
    };
    for (const Case& c : cases) {
        // The engine switch alone changes the answer: the tables of both are kept.
        businesscontrol::SetToggle(u"IsNewDanmuEnable", c.bNew);
        EXPECT_EQ(c.level, GetDanmuLevelByValue(c.value)) << c.bNew << " " << c.value;
        EXPECT_EQ(c.text, GetDanmuLevelText(c.value)) << c.bNew << " " << c.value;
    }
    EXPECT_EQ(10, GetDanmuLevelStep());
}

TEST_F(DanmuSettingHelperTest, DefaultsAndResetFollowTheEngine)
{
    // Values that differ from the defaults, so the checks below prove that the reset wiped them,
    // including the word set.
    DanmuSettings.nSpeed = 60;
    DanmuSettings.bHideTop = true;
    DanmuSettings.setBanWords.insert(u"x");
    UseNewEngine(false);
    EXPECT_EQ(30, DanmuSettings.nFontSize);
    EXPECT_EQ(150, DanmuSettings.nSpeed);
    EXPECT_FALSE(DanmuSettings.bHideTop);
    EXPECT_TRUE(DanmuSettings.setBanWords.empty());
    EXPECT_TRUE(DanmuSettings.bHideVertical);
    EXPECT_TRUE(DanmuSettings.bShowEgg);
    UseNewEngine(true);
    EXPECT_EQ(10, DanmuSettings.nFontSize);
}

TEST_F(DanmuSettingHelperTest, SpeedBoundsComeFromTheMaximumSpeedReadAtInit)
{
    EXPECT_EQ(250, GetDanmuMaxSpeed());
    // With a maximum of 250 the levels change at 75, 125, 175 and 225, each bound belonging to the
    // higher level. 251 lies past the maximum and still gets level 5.
    const std::pair<int, int> defaults[] = {{74, 1},  {75, 2},  {124, 2}, {125, 3},
                                            {175, 4}, {225, 5}, {250, 5}, {251, 5}};
    for (auto [speed, level] : defaults)
        EXPECT_EQ(level, GetDanmuSpeedLevel(speed)) << speed;

    // M = 131: s = 20, s/2 = 10, bounds 60, 80, 100, 120, 132; taken only at the next init.
    ASSERT_TRUE(WriteConfigInt(u"Setup", u"danmu_max_speed", 131, 0));
    EXPECT_EQ(2, GetDanmuSpeedLevel(75));
    InitDanmuLevelTables();
    const std::pair<int, int> changed[] = {{59, 1}, {60, 2}, {79, 2}, {80, 3}, {100, 4}, {119, 4}, {120, 5}};
    for (auto [speed, level] : changed)
        EXPECT_EQ(level, GetDanmuSpeedLevel(speed)) << speed;
}

TEST_F(DanmuSettingHelperTest, FontSizeGrowsWithThePlayerWidthDownToTheLevelFloor)
{
    struct Case
    {
        bool bNew;
        int value;
        LONG width; // 0: no container
        int size;
    };
    // In the level 3 rows the size is (width - 1920) / 48 + 40 in whole numbers. 2400 gives 10 +
    // 40 = 50; 1872 gives -1 + 40 = 39; at 1873 the quotient is cut to 0, so it is 40. At 1000 the
    // result would be 21, and the floor of 26 takes over, as it does without a container.
    const Case cases[] = {
        {true, 24, 2400, 50}, {true, 24, 1000, 26},  {true, 24, 0, 26},    {true, 24, 1872, 39},
        {true, 24, 1873, 40}, {true, 0, 1920, 20},   {true, 50, 2460, 90}, {false, 60, 2048, 32},
        {false, 60, 0, 20},   {false, 45, 2560, 93},
    };
    for (const Case& c : cases) {
        // The toggle alone is enough, since the tables of both engines are already filled.
        businesscontrol::SetToggle(u"IsNewDanmuEnable", c.bNew);
        if (c.width)
            SetContainerWidth(c.width);
        else
            businesscontrol::SetNuvaroPlayerContainer(nullptr);
        DanmuSettings.nFontSize = c.value;
        EXPECT_EQ(c.size, GetDanmuFontSize()) << c.bNew << " " << c.value << " " << c.width;
    }
}

TEST_F(DanmuSettingHelperTest, LifeTimeAndRatioFollowSpeedLevelAndScreen)
{
    SetScreenWidth(1545); // F = 12
    EXPECT_FLOAT_EQ(12.0f, GetDanmuScreenFactor());
    // No container is set yet, so the ratio falls back to 1.
    EXPECT_FLOAT_EQ(1.0f, GetPlayerScreenRatio());
    // One speed per level, from 1 to 5. Level 3 gives the screen factor itself, and each level up
    // or down takes away or adds 2.
    const std::pair<int, float> times[] = {
        {60, 16.0f}, {100, 14.0f}, {150, 12.0f}, {200, 10.0f}, {250, 8.0f}};
    for (auto [speed, time] : times) {
        DanmuSettings.nSpeed = speed;
        EXPECT_FLOAT_EQ(time, GetDanmuLifeTime()) << speed;
    }
    DanmuSettings.nSpeed = 150;
    DanmuSettings.fLifeTimeFactor = 0.5f;
    // The extra 0.5 is added to the 12 of level 3; as a multiplier it would have given 6.
    EXPECT_FLOAT_EQ(12.5f, GetDanmuLifeTime());

    SetContainerWidth(1236);
    // 1236 / 1545.
    EXPECT_FLOAT_EQ(0.8f, GetPlayerScreenRatio());
    // The screen width is taken unscaled.
    kp::SetDpiScale(2.0);
    // At a scale of 2 these 3090 pixels count as 1545, so the factor stays at 12.
    SetScreenWidth(3090);
    EXPECT_FLOAT_EQ(12.0f, GetDanmuScreenFactor());
}

TEST_F(DanmuSettingHelperTest, RenderSettingsCarryTheRecordScaledAndMeasured)
{
    SetScreenWidth(1545);
    SetContainerWidth(1236);
    DanmuSettings.nFontSize = 24; // level 3: (1236 - 1920) / 48 + 40 = 26
    DanmuSettings.nSpeed = 60;    // level 1: T = 16
    DanmuSettings.nAlpha = 40;
    DanmuSettings.nMaxLine = 2;
    DanmuSettings.bHideColorful = true;
    DanmuSettings.fLineTopMargin = 1.5f;
    kp::SetDpiScale(1.5);
    SetScreenWidth(2318); // unscaled 1545

    const std::string text = BuildDanmuRenderSettingsJson();
    Json::Value v = Parse(text);
    EXPECT_EQ(2, v["max_line"].asInt());
    // The scaled size has to stay an integer in the text, so the type is checked apart from the
    // value.
    ASSERT_TRUE(v["font_size"].isInt());
    EXPECT_EQ(39, v["font_size"].asInt()); // 26 x 1.5
    // Player ratio times screen factor, in milliseconds: 9600. The speed level has no part in it
    // and goes out through danmu_speed.
    EXPECT_NEAR(0.8 * 12 * 1000, v["default_life_time"].asDouble(), 0.01);
    // The screen factor over the on-screen time of level 1, 12 / 16.
    EXPECT_NEAR(0.75, v["danmu_speed"].asDouble(), 1e-6);
    EXPECT_NEAR(0.4, v["opacity"].asDouble(), 1e-6);
    // The record says what to hide while the text says what to show, so the flag is inverted.
    EXPECT_FALSE(v["is_color_danmu"].asBool());
    EXPECT_NEAR(1.5, v["line_top_margin"].asDouble(), 1e-6);
    EXPECT_EQ(0.0, v["line_bottom_margin"].asDouble());
    // The margin and thickness rules read the unscaled size (26, not 39).
    EXPECT_EQ(0.0, v["left_right_margin"].asDouble());
    EXPECT_NEAR(0.2, v["thickness"].asDouble(), 1e-6);
    // An empty word set is written as null and not as an empty array.
    EXPECT_TRUE(v["ban_words"].isNull());
    // Guards the set of keys: adding or dropping one must be a deliberate change here too.
    EXPECT_EQ(13u, v.size());
    EXPECT_NE(std::string::npos, text.find("\"ban_words\" : null")) << text;
}

TEST_F(DanmuSettingHelperTest, MarginAndThicknessSwitchAtFortyPixels)
{
    DanmuSettings.nFontSize = 24;
    // 39 and 40 are neighbouring sizes, so the two widths show that 40 already belongs to the
    // larger margin and thickness.
    SetContainerWidth(1872); // 39
    Json::Value v = Render();
    EXPECT_EQ(0.0, v["left_right_margin"].asDouble());
    EXPECT_NEAR(0.2, v["thickness"].asDouble(), 1e-6);
    SetContainerWidth(1920); // 40
    v = Render();
    EXPECT_EQ(20.0, v["left_right_margin"].asDouble());
    EXPECT_NEAR(0.3, v["thickness"].asDouble(), 1e-6);
}

TEST_F(DanmuSettingHelperTest, VerticalAndEggCommentsAreOnUnlessTheHighQualityPlayerSaysOtherwise)
{
    // Both settings ask for the comments to be off, yet both flags come out true while the toggle
    // is unset. Once it is set, the record decides.
    DanmuSettings.bHideVertical = true;
    DanmuSettings.bShowEgg = false;
    Json::Value v = Render();
    EXPECT_TRUE(v["is_vertical_danmu"].asBool());
    EXPECT_TRUE(v["is_egg_danmu"].asBool());

    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    v = Render();
    EXPECT_FALSE(v["is_vertical_danmu"].asBool());
    EXPECT_FALSE(v["is_egg_danmu"].asBool());
    DanmuSettings.bHideVertical = false;
    DanmuSettings.bShowEgg = true;
    v = Render();
    EXPECT_TRUE(v["is_vertical_danmu"].asBool());
    EXPECT_TRUE(v["is_egg_danmu"].asBool());
}

TEST_F(DanmuSettingHelperTest, NotifyPublishesTheDisplayPropertiesTracesThemAndSendsTheRenderSettings)
{
    // Size 44 is published as its level, 5 in fontNumber, and not as the raw value.
    DanmuSettings.nFontSize = 44;
    DanmuSettings.nAlpha = 60;
    DanmuSettings.nSpeed = 200;
    DanmuSettings.nMaxLine = 3;
    DanmuSettings.bHideTop = true;
    DanmuSettings.bNoAutoAdapt = true;
    NotifyDanmuPageDisplay();

    const std::u16string published = business::GetCommonInfo(u"DanmukuProperty", u"");
    // Compared as a whole, so the key order and the compact form without spaces count too. Hide
    // flags appear inverted, as with topShow and autoAdapt.
    EXPECT_EQ(u"{\"adaptArea\":0,\"alpha\":60,\"autoAdapt\":false,\"banWords\":null,\"bottomShow\":true,"
              u"\"code\":0,\"colorShow\":true,\"flowShow\":true,\"fontNumber\":5,\"speed\":200,"
              u"\"topShow\":false,\"user_select_max_line\":3}",
              published);

    EXPECT_TRUE(khtest::Logged(u"[DanmuSettingHelper::NotifyDanmuPageDisplay]bstrParam=" + published,
                               {.level = 1, .match = khtest::LogFilter::Match::Whole}));

    const auto sent = businesscontrol::SentDanmuSettings();
    ASSERT_EQ(1u, sent.size());
    // The settings have not changed since the call, so building the text again must give exactly
    // what was sent.
    EXPECT_EQ(BuildDanmuRenderSettingsJson(), sent[0]);
    EXPECT_EQ(3, Parse(sent[0])["max_line"].asInt());
}

TEST_F(DanmuSettingHelperTest, BanWordsAreWrittenInSetOrderAsUtf8)
{
    // Given out of order on purpose. The set sorts by code unit, which puts capital Z before small
    // a and the Chinese word last.
    DanmuSettings.setBanWords = {u"剧透", u"abc", u"Zz"};
    NotifyDanmuPageDisplay();
    // The published text is UTF-16 and has to be converted before parsing; the sent one is already
    // a byte string.
    Json::Value display = Parse(core::ToUtf8(business::GetCommonInfo(u"DanmukuProperty", u"")));
    Json::Value render = Parse(businesscontrol::SentDanmuSettings().at(0));
    for (const Json::Value* words : {&display["banWords"], &render["ban_words"]}) {
        ASSERT_TRUE(words->isArray());
        // Stops before the elements are indexed if a word is missing.
        ASSERT_EQ(3u, words->size());
        EXPECT_EQ("Zz", (*words)[0].asString());
        EXPECT_EQ("abc", (*words)[1].asString());
        EXPECT_EQ("剧透", (*words)[2].asString());
    }
}

} // namespace
