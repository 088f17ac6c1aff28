// The playback-language list of the settings panel and the kind of the current
// video information.
#include "BusinessServices/BusinessServicesControl.h"
#include "HostShell/HostShellControl.h"
#include "com/ComPtr.h"
#include "hostapi/VideoInfo.h"
#include "settings/LanguageInfoHelper.h"
#include "settings/VideoInfoKind.h"
#include "web/CurrentPlayingInfo.h"

#include <gtest/gtest.h>

namespace {

// These tests cover the parsing, storing and searching of the playback-language list, and the
// reading of the current video's kind and id from either player. Text and Describe turn an entry
// into one string, in which a null BSTR reads <absent> and an empty one stays empty, so the tests
// can tell the two apart. The language list and the host state outlive a single test, so the
// fixture clears them before and after each.
std::u16string Text(BSTR b)
{
    return b ? std::u16string(b, SysStringLen(b)) : u"<absent>";
}

// Joins name, cid and vid with bars. An entry with an empty name and no ids reads
// "|<absent>|<absent>".
std::u16string Describe(const LanguageInfo& info)
{
    return Text(info.bstrName) + u"|" + Text(info.bstrCid) + u"|" + Text(info.bstrVid);
}

class SettingsServicesTest : public ::testing::Test
{
protected:
    // The list is reached through static calls and would otherwise carry over from an earlier
    // test.
    void SetUp() override
    {
        hostshell::Reset();
        businesscontrol::Reset();
        CLanguageInfoHelper::ClearLanguageInfo();
    }
    void TearDown() override
    {
        CLanguageInfoHelper::ClearLanguageInfo();
        hostshell::Reset();
        businesscontrol::Reset();
    }
};

} // namespace

// The expected entries follow the array's order. Text of the wrong shape gives an empty list, not
// an error: languages as an object, an array at the top level, empty text and JSON cut off in the
// middle.
TEST_F(SettingsServicesTest, ParseTakesTheLanguagesArrayInOrder)
{
    struct Case
    {
        const char16_t* text;
        std::vector<std::u16string> entries;
    } const cases[] = {
        {u"{\"languages\":[{\"name\":\"普通话\",\"cid\":\"c1\",\"vid\":\"v1\"},{\"name\":\"粤语\",\"cid\":"
         u"\"c1\","
         u"\"vid\":\"v2\"}]}",
         {u"普通话|c1|v1", u"粤语|c1|v2"}},
        // Missing, null and non-string members are absent; an empty string is present and empty.
        {u"{\"languages\":[{\"name\":\"\",\"cid\":null,\"vid\":7}]}", {u"|<absent>|<absent>"}},
        // Elements that are no objects carry no version.
        {u"{\"languages\":[1,\"x\",{\"name\":\"英语\"}]}", {u"英语|<absent>|<absent>"}},
        {u"{\"languages\":{}}", {}},
        {u"[1,2]", {}},
        {u"", {}},
        {u"{\"languages\":[", {}},
    };
    for (const Case& c : cases) {
        // Building the full list of strings checks count, order and content in one comparison. The
        // input text is printed on failure, as the cases have no names.
        std::vector<std::u16string> got;
        for (const LanguageInfo& info : CLanguageInfoHelper::ParseLanguageInfo(c.text))
            got.push_back(Describe(info));
        EXPECT_EQ(c.entries, got) << testing::PrintToString(std::u16string(c.text));
    }
}

TEST_F(SettingsServicesTest, UpdateReplacesTheListAndABadTextEmptiesIt)
{
    CLanguageInfoHelper::UpdateLanguageInfo(u"{\"languages\":[{\"name\":\"a\"},{\"name\":\"b\"}]}");
    ASSERT_EQ(2u, CLanguageInfoHelper::GetLanguageInfoList().size());
    // The copy is a copy: changing it leaves the list alone.
    auto copy = CLanguageInfoHelper::GetLanguageInfoList();
    copy.clear();
    EXPECT_EQ(2u, CLanguageInfoHelper::GetLanguageInfoList().size());
    // Text that cannot be parsed must not leave the two earlier entries in place, or the panel
    // would offer the languages of another video.
    CLanguageInfoHelper::UpdateLanguageInfo(u"not json");
    EXPECT_TRUE(CLanguageInfoHelper::GetLanguageInfoList().empty());
    CLanguageInfoHelper::UpdateLanguageInfo(u"{\"languages\":[{\"name\":\"a\"}]}");
    CLanguageInfoHelper::ClearLanguageInfo();
    EXPECT_TRUE(CLanguageInfoHelper::GetLanguageInfoList().empty());
}

// An entry matches when its vid equals the wanted one, whatever the cid, or when it has no vid and
// its cid matches. So c9 with v3 finds the third entry by vid, and c1 with zz finds the first by
// cid because its vid is empty. No match gives an entry with all members null.
TEST_F(SettingsServicesTest, FindMatchesByCidWithoutVidOrByVid)
{
    CLanguageInfoHelper::UpdateLanguageInfo(u"{\"languages\":[{\"name\":\"vidless\",\"cid\":\"c1\",\"vid\":"
                                            u"\"\"},{\"name\":\"second\",\"cid\":\"c2\","
                                            u"\"vid\":\"v2\"},{\"name\":\"cidless\",\"vid\":\"v3\"}]}");
    struct Case
    {
        const char16_t* cid;
        const char16_t* vid;
        const char16_t* found;
    } const cases[] = {
        {u"c1", u"zz", u"vidless|c1|"},
        {u"c2", u"v2", u"second|c2|v2"},
        {u"c9", u"v3", u"cidless|<absent>|v3"},
        // An entry with a vid is not found by its cid alone.
        {u"c2", u"v9", u"<absent>|<absent>|<absent>"},
        {nullptr, u"v2", u"second|c2|v2"},
    };
    for (const Case& c : cases) {
        // A null pointer makes a null BSTR, so the last case searches with no cid at all and must
        // still match by vid.
        CComBSTR cid(c.cid), vid(c.vid);
        EXPECT_EQ(c.found, Describe(CLanguageInfoHelper::FindLanguageInfo(cid, vid)))
            << testing::PrintToString(std::u16string(c.cid ? c.cid : u"null"));
    }
}

TEST_F(SettingsServicesTest, VideoInfoKindAndVidComeFromTheCurrentVideoInformation)
{
    // Without a current video the kind is 0 and the id is empty.
    EXPECT_EQ(0, GetCurrentVideoInfoKind());
    EXPECT_EQ(u"", GetCurrentPlayingVid());

    CComPtr<IAllVideoInfo> spInfo;
    // The second argument, 2, is the kind expected back below.
    spInfo.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v1"}}, 2));
    hostshell::SetCurrentAllVideoInfo(spInfo);
    EXPECT_EQ(2, GetCurrentVideoInfoKind());
    EXPECT_EQ(u"v1", GetCurrentPlayingVid());

    // The separate-process player's objects when the host plays there.
    businesscontrol::SetToggle(u"IsMainPlayerEnableOpkPlayer", true);
    IPCMAllVideoInfo* pIpc = businesscontrol::CreateIPCMAllVideoInfo({{"vid", "ipc-v"}}, 1);
    businesscontrol::SetCurrentIPCMAllVideoInfo(pIpc);
    pIpc->Release();
    EXPECT_EQ(1, GetCurrentVideoInfoKind());
    EXPECT_EQ(u"ipc-v", GetCurrentPlayingVid());
    businesscontrol::SetCurrentIPCMAllVideoInfo(nullptr);
    // The result is 0 and not 2: with the toggle on there is no fall back to the in-process video
    // that is still current.
    EXPECT_EQ(0, GetCurrentVideoInfoKind());
}
