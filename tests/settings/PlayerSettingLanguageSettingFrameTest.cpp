// The language section: the host's versions on the items, the current one
// selected, the enable notice, and a user's choice reopening the programme.
#include "support/SettingsSectionFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "DataServiceLib/PlaybackRecordControl.h"
#include "core/Utf.h"
#include "hostapi/VideoInfo.h"
#include "settings/PlayerSettingLanguageSettingFrame.h"

#include <memory>

namespace {

// The section takes its list from the common info text and the current version from the playing
// video, so a test sets both before it opens the section. The results are read from the items, the
// notices and the recorded commands.
class LanguageSectionTest : public SettingsSectionTest<CPlayerSettingLanguageSettingFrame>
{
protected:
    void SetUp() override
    {
        SettingsSectionTest::SetUp();
        // The language list and the playback records are shared state outside the section; left
        // over, they would change the items or the start time of the next test.
        CLanguageInfoHelper::ClearLanguageInfo();
        playback_record::ClearRecords();
        MakeContainer(u"languageTypes");
    }
    void TearDown() override
    {
        // The section goes before the list it works with is cleared.
        m_section.reset();
        CLanguageInfoHelper::ClearLanguageInfo();
        playback_record::ClearRecords();
        SettingsSectionTest::TearDown();
    }
    void PlayVideo(const std::u16string& cid, const std::u16string& vid)
    {
        CComPtr<IAllVideoInfo> sp;
        sp.Attach(hostshell::CreateAllVideoInfo({{u"cid", cid}, {u"vid", vid}}));
        hostshell::SetCurrentAllVideoInfo(sp);
    }
    void Open(const std::u16string& json)
    {
        // The text has to be in place first, because the section reads it while it opens.
        business::SetCommonInfo(u"player_language", json.c_str());
        SettingsSectionTest::Open();
    }
    std::u16string LastNotice()
    {
        auto notices = hostapicontrol::RecordedNotices();
        // Only the newest notice counts. One of another name gives "none", just like an empty
        // list.
        if (notices.empty() || notices.back().name != u"SetEnable_player_setting_language")
            return u"none";
        return notices.back().value;
    }
    // Collects the captions in item order, so one comparison checks the number of items, their
    // order and their text.
    std::vector<std::u16string> ShownItems()
    {
        std::vector<std::u16string> shown;
        for (LPCWSTR name : {u"rbtn_1", u"rbtn_2", u"rbtn_3", u"rbtn_4"})
            if (!Hidden(name))
                shown.push_back(Caption(name));
        return shown;
    }
};

TEST_F(LanguageSectionTest, CurrentVersionSelectedAndChoiceReopensAtStart)
{
    PlayVideo(u"c1", u"v2");
    Open(uR"({"languages":[{"name":"普通话","cid":"c1","vid":"v1"},{"name":"粤语","cid":"c1","vid":"v2"}]})");
    EXPECT_FALSE(Hidden(u"frmLanguage"));
    EXPECT_EQ(ShownItems(), (std::vector<std::u16string>{u"普通话", u"粤语"}));
    EXPECT_EQ(Selected(u"rbgLanguage"), u"rbtn_2");
    EXPECT_EQ(LastNotice(), u"1");
    // Refresh's own selection neither reports nor reopens.
    EXPECT_TRUE(hostshell::RecordedStatistics().empty());
    EXPECT_TRUE(hostshell::RecordedCommands().empty());

    // The handler notes the tip at the moment of the command, which proves that it was set before
    // the programme was reopened; reading it afterwards could not show the order. It writes to
    // this local by reference, so the variable must outlive the click.
    std::u16string tipAtCommand;
    hostshell::SetOpenNuvaroHandler([&](const std::u16string&) {
        tipAtCommand = business::GetCommonInfo(u"change_language_tip", u"");
        return true;
    });
    ASSERT_TRUE(m_driver.Click(Find(u"rbtn_1")));
    auto commands = hostshell::RecordedCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].text, u"nuvaro://sso/cid=c1&vid=v1&active=0&start=0&SkipAD=1");
    EXPECT_EQ(tipAtCommand, u"changing");
    auto stats = hostshell::RecordedStatistics();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].event, (std::vector<std::u16string>{u"player", u"player_normalmode", u"设置浮层",
                                                           u"切换语言", u"click", u"播放语言设置浮层"}));
}

// Raw ids would break the command apart: the "&command=11252" inside the cid would read as a
// parameter of its own. Encoded, the space becomes "+", "&" becomes %26, "=" becomes %3D, "/"
// becomes %2F, and 粤 its three UTF-8 bytes.
TEST_F(LanguageSectionTest, IdsOfTheListAreFormEncodedInTheCommand)
{
    PlayVideo(u"c1", u"v1");
    Open(uR"({"languages":[{"name":"普通话","cid":"c1","vid":"v1"},)"
         uR"({"name":"粤语","cid":"c 1&command=11252","vid":"v2=x/粤"}]})");
    ASSERT_TRUE(m_driver.Click(Find(u"rbtn_2")));
    auto commands = hostshell::RecordedCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].text,
              u"nuvaro://sso/cid=c+1%26command%3D11252&vid=v2%3Dx%2F%E7%B2%A4&active=0&start=0&SkipAD=1");
}

// The position belongs to the version being left: a record of v1 at 95 makes v2 start at 95. A
// record of v7, which is not playing, is ignored and v2 starts at 0, as it does without a record.
TEST_F(LanguageSectionTest, SwitchResumesOnlyFromARecordOfTheCurrentVersion)
{
    struct Case
    {
        const char16_t* recordVid; // null: no record
        const char16_t* command;
    } const cases[] = {
        {nullptr, u"nuvaro://sso/cid=c1&vid=v2&active=0&start=0&SkipAD=1"},
        {u"v1", u"nuvaro://sso/cid=c1&vid=v2&active=0&start=95&SkipAD=1"},
        {u"v7", u"nuvaro://sso/cid=c1&vid=v2&active=0&start=0&SkipAD=1"},
    };
    PlayVideo(u"c1", u"v1");
    Open(uR"({"languages":[{"name":"普通话","cid":"c1","vid":"v1"},{"name":"粤语","cid":"c1","vid":"v2"}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(core::ToUtf8(c.command)));
        playback_record::ClearRecords();
        if (c.recordVid)
            playback_record::SetRecord(u"c1", c.recordVid, 95);
        // Empties the commands of the previous row, so each row can demand exactly one.
        hostshell::Reset();
        PlayVideo(u"c1", u"v1");
        // The previous row ended on the second item. Showing the section again selects the playing
        // v1, which makes the click below a real change.
        m_section->Show(TRUE);
        ASSERT_TRUE(m_driver.Click(Find(u"rbtn_2")));
        auto commands = hostshell::RecordedCommands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].text, c.command);
    }
}

TEST_F(LanguageSectionTest, ListsOnTheItems)
{
    // The host's text may nest past the reader's limit: refused like any broken text.
    static const std::u16string deep = u"{\"languages\":" + std::u16string(20000, u'[');
    // The rows hold plain pointers, so the long text above has to be a string that outlives them.
    // The notice is "1" only when there are at least two versions to choose from; a single one, or
    // the default item, gives "0".
    struct Case
    {
        const char16_t* json;
        const char16_t* vid;
        std::vector<std::u16string> shown;
        const char16_t* selected;
        const char16_t* notice;
    } const cases[] = {
        {u"", u"v9", {u"默认语言"}, u"rbtn_1", u"0"},
        {u"not json", u"v9", {u"默认语言"}, u"rbtn_1", u"0"},
        {deep.c_str(), u"v9", {u"默认语言"}, u"rbtn_1", u"0"},
        {uR"({"languages":[{"name":"英语","cid":"c1","vid":"v1"}]})", u"v1", {u"英语"}, u"rbtn_1", u"0"},
        // An entry without a vid matches the current video by cid alone.
        {uR"({"languages":[{"name":"普通话","cid":"c0","vid":"v1"},{"name":"日语","cid":"c1"}]})",
         u"v5",
         {u"普通话", u"日语"},
         u"rbtn_2",
         u"1"},
        // Only four items; nothing matches, so nothing is selected.
        {uR"({"languages":[{"name":"a","vid":"1"},{"name":"b","vid":"2"},{"name":"c","vid":"3"},
            {"name":"d","vid":"4"},{"name":"e","vid":"5"}]})",
         u"5",
         {u"a", u"b", u"c", u"d"},
         u"",
         u"1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(core::ToUtf8(c.json)));
        // Clears the notices of the previous row, so the last one found below was sent for this
        // list.
        hostapicontrol::Reset();
        m_section.reset();
        // Each row gets a fresh window, so no caption, selection or hidden item carries over. The
        // section is released before the window that holds its elements.
        m_spWnd->Destroy();
        m_spWnd.Release();
        m_spContainer.Release();
        MakeContainer(u"languageTypes");
        PlayVideo(u"c1", c.vid);
        Open(c.json);
        EXPECT_EQ(ShownItems(), c.shown);
        EXPECT_EQ(Selected(u"rbgLanguage"), c.selected);
        EXPECT_EQ(LastNotice(), c.notice);
    }
}

TEST_F(LanguageSectionTest, HighQualityLayoutAndMissingContainer)
{
    // The toggle has to be set before Create, which picks the layout.
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    CPlayerSettingLanguageSettingFrame section;
    ASSERT_TRUE(section.Create(m_spContainer));
    EXPECT_TRUE(Find(u"frmLanguageHighQuality"));
    CComQIPtr<IKPFrame> spInner(Find(u"frmLanguage").p);
    ASSERT_TRUE(spInner);
    // The inner frame is checked as well, since it keeps its name in both layouts and only its
    // size tells them apart.
    EXPECT_EQ(Util::KP::GetSize(spInner).cx, 400);
    EXPECT_EQ(Util::KP::GetSize(spInner).cy, 40);
    // Built hidden; shown only by Show.
    EXPECT_TRUE(Hidden(u"frmLanguageHighQuality"));
    section.Show(TRUE);
    EXPECT_FALSE(Hidden(u"frmLanguageHighQuality"));

    // Create fails without a container, and the later calls then have no frame to show or refresh
    // and must simply return.
    CPlayerSettingLanguageSettingFrame orphan;
    EXPECT_FALSE(orphan.Create(nullptr));
    orphan.Show(TRUE);
    orphan.RefreshIfVisible();
}

} // namespace
