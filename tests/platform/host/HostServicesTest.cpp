#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "HostShell/HostCommand.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/NuvaroBase.h"
#include "core/Utf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string U8(const std::u16string& s)
{
    return core::ToUtf8(s);
}

// Binary mode keeps line ends as they are on disk, so a test can compare the whole file exactly. A
// file that can't be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HostDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("KH_TEST_TMP");
        // The test's name is part of the path, so tests don't see each other's files. KH_TEST_TMP
        // replaces the system's temporary folder when it is set.
        folder = (fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
                  ("host-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                     .string();
        // Removes what an earlier run of the same test left behind; a stale INI or JSON file would
        // change the defaults under test.
        fs::remove_all(folder);
        fs::create_directories(folder);
        hostshell::SetHostDataFolder(folder);
        hostshell::Reset();
        businesscontrol::Reset();
    }
    void TearDown() override
    {
        hostshell::Reset();
        businesscontrol::Reset();
    }
    void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the next host call reads it. An existing file is replaced.
        std::ofstream(fs::path(folder) / name) << text;
    }

    std::string folder;
};

TEST_F(HostDataTest, ConfigReadsBothStoresWithDefaults)
{
    // Mixes CRLF and LF line ends, spaces around "=", a negative number and non-ASCII text, all of
    // which the reader has to accept. Store 0 reads this file and store 1 reads nuvaro.ini.
    Write("NuvaroConfig.ini",
          "[Player]\r\nenableSingle = 1\r\nbrightness=-20\r\nname=影厅\n[Setup]\nskiptype=x\n"
          "big=99999999999\n");
    Write("nuvaro.ini", "[Common]\nRVKPWindowEnableD2D=0\n[PlayerCover]\nThresholdTime=450\n");
    EXPECT_EQ(GetConfigInt(u"Player", u"enableSingle", 0, 0), 1);
    EXPECT_EQ(GetConfigInt(u"player", u"ENABLESINGLE", 0, 0), 1); // names ignore case, as INI files do
    EXPECT_EQ(GetConfigInt(u"Player", u"brightness", 0, 0), -20);
    EXPECT_EQ(GetConfigInt(u"Player", u"missing", 7, 0), 7);
    EXPECT_EQ(GetConfigInt(u"Setup", u"skiptype", 1, 0), 1); // not a number: the default
    // 99999999999 does not fit in 32 bits and is clamped to the largest value, whereas text that
    // is no number gives the default.
    EXPECT_EQ(GetConfigInt(u"Setup", u"big", 0, 0), INT32_MAX);
    EXPECT_EQ(GetConfigInt(u"Common", u"RVKPWindowEnableD2D", 1, 1), 0);
    EXPECT_EQ(GetConfigInt(u"Common", u"RVKPWindowEnableD2D", 1, 0), 1); // the other store
    EXPECT_EQ(GetConfigDword(u"PlayerCover", u"ThresholdTime", 600, 1), 450u);
    EXPECT_EQ(U8(GetConfigString(u"Player", u"name", u"", 0)), "影厅");
    EXPECT_EQ(U8(GetConfigString(u"Player", u"none", u"dflt", 0)), "dflt");
    EXPECT_EQ(GetConfigInt(u"Player", u"enableSingle", 5, 7), 5); // unknown store
    EXPECT_EQ(GetConfigInt(nullptr, u"enableSingle", 5, 0), 5);
    std::u16string dir = GetNUInstallDir();
    // Callers can append a file name directly: the path ends in a backslash and holds no forward
    // slash.
    EXPECT_EQ(dir.back(), u'\\');
    EXPECT_EQ(dir.find(u'/'), std::u16string::npos);
}

TEST_F(HostDataTest, WritesAreRecordedAndKeepTheRestOfTheFile)
{
    Write("NuvaroConfig.ini", "; comment\n[Player]\nbrightness=3\nother=keep\n[Setup]\nskiptype=1\n");
    EXPECT_TRUE(WriteConfigInt(u"Player", u"brightness", -40, 0));
    EXPECT_TRUE(WriteConfigDword(u"Setup", u"skiptype", 0, 0));
    EXPECT_TRUE(WriteConfigInt(u"Player", u"newKey", 5, 0));
    EXPECT_TRUE(WriteConfigString(u"HotKeyPlaySpeed", u"user_hotkeyplayspeedG1", u"1.5", 0));
    // A changed key stays on its line, and a new key goes to the end of its own section, so newKey
    // stands before [Setup]. A section that did not exist is added at the end of the file. The
    // comment and the untouched key survive.
    EXPECT_EQ(ReadFile(hostshell::ConfigFilePath(0)),
              "; comment\n[Player]\nbrightness=-40\nother=keep\nnewKey=5\n[Setup]\nskiptype=0\n"
              "[HotKeyPlaySpeed]\nuser_hotkeyplayspeedG1=1.5\n");
    EXPECT_EQ(GetConfigInt(u"Player", u"brightness", 0, 0), -40);

    // Text that would break the file's lines is refused and nothing changes.
    const std::string before = ReadFile(hostshell::ConfigFilePath(0));
    // A line feed would start a new line, "]" would end the section name early and "=" would move
    // the border between key and value. An empty key and the unknown store 9 are refused too.
    EXPECT_FALSE(WriteConfigString(u"Player", u"k", u"a\nb=c", 0));
    EXPECT_FALSE(WriteConfigInt(u"Play]er", u"k", 1, 0));
    EXPECT_FALSE(WriteConfigInt(u"Player", u"k=v", 1, 0));
    EXPECT_FALSE(WriteConfigInt(u"Player", u"", 1, 0));
    EXPECT_FALSE(WriteConfigInt(u"Player", u"k", 1, 9));
    EXPECT_EQ(ReadFile(hostshell::ConfigFilePath(0)), before);

    auto writes = hostshell::RecordedConfigWrites();
    // Four writes succeeded and five were refused; only the successful ones are recorded, in call
    // order.
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(U8(writes[0].section), "Player");
    EXPECT_EQ(U8(writes[0].key), "brightness");
    EXPECT_EQ(U8(writes[0].value), "-40");
    EXPECT_EQ(writes[0].storeKind, 0);
}

TEST_F(HostDataTest, UrlCommandsAreRecordedAndAnsweredAsScripted)
{
    EXPECT_TRUE(OpenNuvaro(u"nuvaro://sso/videoid=v1"));
    hostshell::SetOpenNuvaroAccepts(false);
    EXPECT_FALSE(OpenNuvaro(u"nuvaro://sso/videoid=v2"));
    // The handler decides from here on: "ok" is accepted although the plain switch is still set to
    // refuse.
    hostshell::SetOpenNuvaroHandler(
        [](const std::u16string& c) { return c.find(u"ok") != std::u16string::npos; });
    EXPECT_TRUE(OpenNuvaro(u"nuvaro://ok"));
    EXPECT_FALSE(OpenNuvaro(nullptr));
    AsynOpenSSO(u"nuvaro://sso/roomid=r1");
    auto c = hostshell::RecordedCommands();
    // The null command is refused but still recorded, so the five entries are v1, v2, ok, null and
    // the asynchronous one.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(U8(c[0].text), "nuvaro://sso/videoid=v1");
    EXPECT_TRUE(c[0].accepted);
    EXPECT_FALSE(c[1].accepted);
    EXPECT_TRUE(c[2].accepted);
    EXPECT_FALSE(c[3].accepted);
    EXPECT_TRUE(c[4].asynchronous);

    CheckAdvise(u"CKinohallModel::CNuvaroCommandEvent");
    CheckUnadvise(u"CKinohallModel::CNuvaroCommandEvent");
    EXPECT_EQ(hostshell::RecordedAdvises().size(), 1u);
    EXPECT_EQ(hostshell::RecordedUnadvises().size(), 1u);
    // Reset drops the scripted answers along with the records: v3 below is accepted, which the
    // handler would have refused for lack of "ok".
    hostshell::Reset();
    EXPECT_TRUE(hostshell::RecordedCommands().empty());
    EXPECT_TRUE(hostshell::RecordedAdvises().empty());

    std::vector<std::string> printed;
    hostshell::SetRecordObserver([&](const std::u16string& line) { printed.push_back(U8(line)); });
    OpenNuvaro(u"nuvaro://sso/videoid=v3");
    WriteConfigInt(u"Player", u"brightness", 2, 0);
    // The observer holds a reference to the local vector, so it is detached before the test ends.
    // The v4 command that follows must not be printed.
    hostshell::SetRecordObserver(nullptr);
    OpenNuvaro(u"nuvaro://sso/videoid=v4");
    EXPECT_EQ(printed, (std::vector<std::string>{"OpenNuvaro nuvaro://sso/videoid=v3 (accepted)",
                                                 "WriteConfig [Player] brightness=2"}));
}

TEST_F(HostDataTest, HostObjectsCanBeMissing)
{
    IStatistic* s = nullptr;
    INuvaroCommand* c = nullptr;
    // Simulates a host without these objects. The getters then leave the out pointers null, and
    // callers have to check for that.
    hostshell::SetStatisticAvailable(false);
    hostshell::SetCommandObjectAvailable(false);
    GetStatisticInst(&s);
    GetCommuInst(&c);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(GetStatisticInst(nullptr), E_POINTER);
    EXPECT_EQ(NU_GetCurrentIAllVideoInfo(), nullptr);
    hostshell::SetMiniMode(1);
    EXPECT_EQ(GetMiniModeGStatus(), 1);
}

TEST_F(HostDataTest, RemoteValuesComeFromTheJsonFileAndSurviveABrokenOne)
{
    EXPECT_EQ(U8(business::GetRemoteConfig(u"k", u"dflt")), "dflt");
    EXPECT_TRUE(business::GetToggle(u"pc_player_enable_speed_rates_250_300", true));
    // The number 12 is stored unquoted and must still come back as the text "12". A toggle found
    // in the file wins over the caller's default, so false replaces true.
    Write("RemoteConfig.json",
          R"({"config":{"pc_web_check_pay_tips_is_coupon_tips_key_word":"券","n":12},)"
          R"("toggles":{"pc_player_enable_speed_rates_250_300":false,"IsAsioSchedulerTimerEnable":true}})");
    EXPECT_EQ(U8(business::GetRemoteConfig(u"pc_web_check_pay_tips_is_coupon_tips_key_word", u"")), "券");
    EXPECT_EQ(U8(business::GetRemoteConfig(u"n", u"")), "12");
    EXPECT_FALSE(business::GetToggle(u"pc_player_enable_speed_rates_250_300", true));
    EXPECT_TRUE(business::IsAsioSchedulerTimerEnable());
    EXPECT_FALSE(business::UseHighQualityPlayer());

    Write("RemoteConfig.json", "{\"config\": {\"n\": 13,"); // cut short, and of another size
    // The text holds n = 13 before it breaks off, but a file that fails to parse is not applied in
    // part, so the earlier 12 remains.
    EXPECT_EQ(U8(business::GetRemoteConfig(u"n", u"")), "12");
    // Nested past the reader's limit: refused (not thrown through the host), the values stay.
    Write("RemoteConfig.json", "{\"config\": " + std::string(100000, '['));
    EXPECT_EQ(U8(business::GetRemoteConfig(u"n", u"")), "12");
    // A value set through the control interface wins over the one loaded from the file.
    businesscontrol::SetRemoteConfig(u"n", u"14");
    EXPECT_EQ(U8(business::GetRemoteConfig(u"n", u"")), "14");
}

TEST_F(HostDataTest, CommonInfoWindowsAndPlayerType)
{
    EXPECT_EQ(U8(business::GetCommonInfo(u"change_language_tip", u"")), "");
    business::SetCommonInfo(u"change_language_tip", u"changing", 1, nullptr);
    EXPECT_EQ(U8(business::GetCommonInfo(u"change_language_tip", u"")), "changing");
    EXPECT_EQ(U8(business::GetCommonInfoRef(u"change_language_tip", u"")), "changing");
    // Only has to return without crashing on a null key.
    business::SetCommonInfo(nullptr, u"x");
    EXPECT_EQ(business::GetNuvaroDlgHwnd(), nullptr);
    // An arbitrary value is enough, as the handle is stored and compared but never used as a
    // window.
    HWND h = reinterpret_cast<HWND>(uintptr_t(0x1234));
    businesscontrol::SetNuvaroDlgHwnd(h);
    business::SetNuvaroKinohallPlayerDlgHwnd(h);
    EXPECT_EQ(business::GetNuvaroDlgHwnd(), h);
    EXPECT_EQ(business::GetNuvaroKinohallPlayerDlgHwnd(), h);
    EXPECT_EQ(business::GetActivePlayerType(), 1);
    business::SetActivePlayerType(2);
    EXPECT_EQ(business::GetActivePlayerType(), 2);
    EXPECT_EQ(business::NU_GetIDFromIAllVideoInfo(nullptr, u"cid"), u"");
}

// One lookup; "value" is compared only when "found" is true.
struct KeyCase
{
    const char16_t* text;
    const char16_t* key;
    bool found;
    const char* value;
};

TEST(NuvaroBaseTest, KeyLookup)
{
    // A key counts only where a parameter starts: at the start of the text or after "/", "?" or
    // "&". So "vid=" is not found inside "tvid=2". A key that brings its own separator must match
    // it literally: "/pid=" does not match "&pid=5". The value ends at the next "&" and may be
    // empty; an empty key is never found.
    const KeyCase cases[] = {
        {u"nuvaro://sso/vid=1&tvid=2", u"vid=", true, "1"},
        {u"nuvaro://sso/tvid=2", u"vid=", false, ""},
        {u"nuvaro://sso/tvid=2&vid=3", u"vid=", true, "3"},
        {u"silentlogout=1", u"logout=", false, ""},
        {u"vid=9", u"vid=", true, "9"},
        {u"x?vid=9", u"vid=", true, "9"},
        {u"a=1&vid=", u"vid=", true, ""},
        {u"nuvaro://sso/pid=5", u"/pid=", true, "5"},
        {u"q=1&pid=5", u"/pid=", false, ""},
        {u"xx&loop=1", u"&loop=", true, "1"},
        {u"cidloop=1", u"&loop=", false, ""},
        {u"trace_id=t&scene_id=s", u"scene_id=", true, "s"},
        {u"a=b", u"", false, ""},
        {u"", u"a=", false, ""},
    };
    for (const auto& c : cases) {
        // The marker shows that a failed lookup leaves the caller's string alone.
        std::u16string value = u"untouched";
        bool found = base::GetKeyValue(c.text, c.key, value);
        EXPECT_EQ(found, c.found) << U8(c.text) << " / " << U8(c.key);
        EXPECT_EQ(U8(value), c.found ? c.value : "untouched") << U8(c.text);
    }
}

TEST(NuvaroBaseTest, UrlCoding)
{
    std::u16string text = u"影厅 a+b&c=d/é~";
    base::FormUrlEncode(text, base::CP_UTF8);
    // Form coding works in place, turns a space into "+" and also escapes "~". UrlEncode below
    // returns a new string, writes the space as %20 and keeps "~".
    EXPECT_EQ(U8(text), "%E5%BD%B1%E5%8E%85+a%2Bb%26c%3Dd%2F%C3%A9%7E");
    EXPECT_EQ(U8(base::UrlDecode(text, base::CP_UTF8)), "影厅 a+b&c=d/é~");
    EXPECT_EQ(U8(base::UrlEncode(u"a b~", base::CP_UTF8)), "a%20b~");
    // Escapes without two hex digits are kept as they are: "zz" is not hex and "%4%" has only one
    // digit.
    EXPECT_EQ(U8(base::UrlDecode(u"%zz%4%", base::CP_UTF8)), "%zz%4%");
    EXPECT_EQ(U8(base::UrlDecode(u"%e5%bd%b1影", base::CP_UTF8)), "影影");
    // The byte FF cannot occur in UTF-8, so it decodes to one replacement character.
    std::u16string bad = base::UrlDecode(u"%FF", base::CP_UTF8);
    EXPECT_EQ(bad, std::u16string(1, u'\xFFFD'));
}

TEST(NuvaroBaseTest, SmallChecks)
{
    // Digits only: a leading zero is fine, but a sign or an empty text is not a number.
    EXPECT_TRUE(base::IsNumber(u"0123"));
    EXPECT_FALSE(base::IsNumber(u""));
    EXPECT_FALSE(base::IsNumber(u"-1"));
    EXPECT_FALSE(base::IsNumber(u"12a"));
    base::SetOnLine(FALSE);
    EXPECT_FALSE(base::GetOnLine());
    base::SetOnLine(TRUE);
    EXPECT_TRUE(base::GetOnLine());
    EXPECT_FALSE(base::CheckFileExist(u""));
    // The Windows-style path has to be mapped to the machine's own /tmp. An existing directory
    // does not count as a file.
    EXPECT_TRUE(base::IsDirectoryExist(u"\\tmp"));
    EXPECT_FALSE(base::CheckFileExist(u"\\tmp"));
    EXPECT_EQ(base::GetExeFolder().back(), u'\\');
}

} // namespace
