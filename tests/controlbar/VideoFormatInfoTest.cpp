// The current video's definition lists from the host's information object and
// from the player process: reverse index order, the fields each source
// carries, what is skipped and what is logged.
#include "controlbar/VideoFormatInfo.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "HostShell/HostShellControl.h"
#include "PlayerIpcLib/PlayerIpcLib.h"
#include "com/ComPtr.h"
#include "core/Utf.h"
#include "hostapi/VideoInfo.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"

#include <gtest/gtest.h>

namespace {

using businesscontrol::IpcVideoFormat;
using hostshell::HostVideoFormat;

// Flattens an entry to vip|textA|name|textB|value, so one vector comparison checks both the fields
// and the order of a list.
std::u16string Describe(const LiveFormatInfo& f)
{
    return core::FromUtf8(std::to_string(f.nVip)) + u"|" + f.strTextA + u"|" + f.strName + u"|" + f.strTextB +
           u"|" + core::FromUtf8(std::to_string(f.nValue));
}

// Gives name|value1,value2,value3|vip|enhance.
std::u16string Describe(const VodFormatInfo& f)
{
    std::string n = std::to_string(f.nValue1) + "," + std::to_string(f.nValue2) + "," +
                    std::to_string(f.nValue3) + "|" + std::to_string(f.nVip) + "|" +
                    std::to_string(f.nEnhance);
    return f.strName + u"|" + core::FromUtf8(n);
}

// The two element overloads must stay above this template: ordinary lookup inside it sees only
// names declared earlier, and the unnamed namespace is not searched for types declared outside it.
template <class T> std::vector<std::u16string> Describe(const std::vector<T>& list)
{
    std::vector<std::u16string> out;
    for (const auto& f : list)
        out.push_back(Describe(f));
    return out;
}

// Returns the level 3 lines as "function: text". Lines pile up from SetUp on, so a test that wants
// only later ones clears the log first.
std::vector<std::u16string> ErrorTexts()
{
    std::vector<std::u16string> texts;
    for (const auto& line : khtest::LogLinesWith(u"", {.level = 3}))
        texts.push_back(line.function + u": " + line.text);
    return texts;
}

class VideoFormatInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current video, the toggles and the log are global state behind static helpers, so
        // what one test sets would otherwise reach the next.
        hostshell::Reset();
        businesscontrol::Reset();
        logwriter::ClearLines();
        playeripccontrol::ResetCounts();
    }
    void TearDown() override
    {
        hostshell::Reset();
        businesscontrol::Reset();
    }

    // Attach takes over the creator's reference without adding another, and the smart pointer
    // gives it up on return.
    static void PlayOnHost(LONG playType, std::vector<HostVideoFormat> formats)
    {
        CComPtr<IAllVideoInfo> sp;
        sp.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v1"}}, 1, true, {playType, std::move(formats)}));
        hostshell::SetCurrentAllVideoInfo(sp);
    }
    // Turns on the toggle that sends the current-video getters to the player process; it stays on
    // until the next Reset. A null text leaves the "text" key out altogether instead of storing an
    // empty value.
    static void PlayInPlayerProcess(LONG playType, std::vector<IpcVideoFormat> formats,
                                    const char* text = "直播")
    {
        businesscontrol::SetToggle(u"IsMainPlayerEnableOpkPlayer", true);
        std::map<std::string, std::string> values{{"vid", "v1"}};
        if (text)
            values["text"] = text;
        IPCMAllVideoInfo* p =
            businesscontrol::CreateIPCMAllVideoInfo(values, 2, true, {playType, std::move(formats)});
        businesscontrol::SetCurrentIPCMAllVideoInfo(p);
        // The raw pointer still holds the creator's reference, which has to be given up by hand.
        p->Release();
    }
};

TEST_F(VideoFormatInfoTest, HostListsComeInReverseIndexOrder)
{
    // Index 0 first as the host keeps them; the vip mark is the flag's low byte.
    PlayOnHost(2, {{u"sd", u"a0", u"b0", 0x101, 0},
                   {u"hd", u"a1", u"b1", 0, 4},
                   {u"gone", u"", u"", 0, 0, true},
                   {u"fhd", u"a3", u"b3", 0x2FF, 7}});
    // Walking down from index 3 gives fhd, hd, sd, and the entry flagged true at index 2 is left
    // out. 0x2FF keeps its low byte 0xFF = 255 and 0x101 keeps 1. The host's 7 and 4 do not reach
    // the last field of a live entry, which stays 0.
    EXPECT_EQ((std::vector<std::u16string>{u"255|a3|fhd|b3|0", u"0|a1|hd|b1|0", u"1|a0|sd|b0|0"}),
              Describe(VideoInfoHelper::GetCurrentLiveFormatInfoFromHost()));
    // On demand: no play-type check; the host's enhance value is carried, the three values stay 0.
    EXPECT_EQ((std::vector<std::u16string>{u"fhd|0,0,0|255|7", u"hd|0,0,0|0|4", u"sd|0,0,0|1|0"}),
              Describe(VideoInfoHelper::GetVodFormatInfoFromHost()));
    // Without the player-process toggle the current-video getter takes the host's list.
    EXPECT_EQ(Describe(VideoInfoHelper::GetVodFormatInfoFromHost()),
              Describe(VideoInfoHelper::GetCurrentVodFormatInfo()));
    // Skipping the flagged entry leaves no error here, unlike in the player-process list.
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(VideoFormatInfoTest, HostLiveListNeedsALiveVideoAndStaysQuiet)
{
    // Play type 1 is not live, so the live list is empty while the same object still yields its
    // one on-demand entry.
    PlayOnHost(1, {{u"hd", u"a", u"b", 0, 0}});
    EXPECT_TRUE(VideoInfoHelper::GetCurrentLiveFormatInfoFromHost().empty());
    EXPECT_EQ(1u, VideoInfoHelper::GetVodFormatInfoFromHost().size());
    hostshell::SetCurrentAllVideoInfo(nullptr);
    EXPECT_TRUE(VideoInfoHelper::GetCurrentLiveFormatInfo().empty());
    EXPECT_TRUE(VideoInfoHelper::GetCurrentVodFormatInfo().empty());
    EXPECT_TRUE(logwriter::Lines().empty());
}

TEST_F(VideoFormatInfoTest, PlayerProcessOnDemandListDropsUhdWhileTheKitRunsInTheHost)
{
    // The third entry is flagged true, and the vip flag 0x100 of the first has a low byte of 0.
    const std::vector<IpcVideoFormat> formats = {{"hd", "", 0x100, 1, 2, 3},
                                                 {"uhd", "", 1, 4, 5, 6},
                                                 {"x", "", 0, 0, 0, 0, true},
                                                 {"fhd", "", 0x1, 7, 8, 9}};
    PlayInPlayerProcess(1, formats);
    // The host's object is not asked while the kit plays.
    PlayOnHost(1, {{u"host", u"", u"", 0, 0}});
    // From the last index down: fhd is kept, x is skipped with one logged error, uhd is dropped
    // without a log line, and hd comes out with vip 0.
    EXPECT_EQ((std::vector<std::u16string>{u"fhd|7,8,9|1|0", u"hd|1,2,3|0|0"}),
              Describe(VideoInfoHelper::GetCurrentVodFormatInfo()));
    EXPECT_EQ(std::vector<std::u16string>{u"VideoInfoHelper::GetFormatInfoFromOpkPlayer: defn_info error"},
              ErrorTexts());

    // With this second toggle on, uhd returns to its place between fhd and hd, while x is still
    // skipped.
    businesscontrol::SetToggle(u"IsMainOPKPlayerSubProcessEnable", true);
    EXPECT_EQ((std::vector<std::u16string>{u"fhd|7,8,9|1|0", u"uhd|4,5,6|1|0", u"hd|1,2,3|0|0"}),
              Describe(VideoInfoHelper::GetFormatInfoFromOpkPlayer()));
}

TEST_F(VideoFormatInfoTest, PlayerProcessLiveListCarriesTheVideosTextAndFreesIt)
{
    PlayInPlayerProcess(2, {{"sd", "b0", 0x3, 11}, {"hd", "b1", 0, 12}});
    // The video's own text fills the second field of both entries, and the fourth number of each
    // format, 11 or 12, becomes the value.
    EXPECT_EQ((std::vector<std::u16string>{u"0|直播|hd|b1|12", u"3|直播|sd|b0|11"}),
              Describe(VideoInfoHelper::GetCurrentLiveFormatInfo()));
    // SetUp reset the counts and only one list has been read since, so both frees belong to that
    // call, and no string is left allocated.
    EXPECT_EQ(2u, playeripccontrol::FreedStringCount());
    EXPECT_EQ(0u, playeripccontrol::LiveStringCount());

    // An absent text counts as empty.
    PlayInPlayerProcess(2, {{"sd", "b0", 0, 1}}, nullptr);
    EXPECT_EQ(std::vector<std::u16string>{u"0||sd|b0|1"},
              Describe(VideoInfoHelper::GetCurrentLiveFormatInfo()));
    EXPECT_TRUE(ErrorTexts().empty());
}

TEST_F(VideoFormatInfoTest, PlayerProcessListsLogWhatIsMissing)
{
    const char16_t* live = u"VideoInfoHelper::GetCurrentLiveFormatInfoFromOpkPlayer: ";
    const char16_t* vod = u"VideoInfoHelper::GetFormatInfoFromOpkPlayer: ";
    // Play type 1 again yields no live list, but this source logs an error where the host's stays
    // quiet.
    PlayInPlayerProcess(1, {{"hd", "", 0, 1}});
    EXPECT_TRUE(VideoInfoHelper::GetCurrentLiveFormatInfoFromOpkPlayer().empty());
    EXPECT_EQ(std::vector<std::u16string>{std::u16string(live) + u"GetPCMPlayType error"}, ErrorTexts());

    logwriter::ClearLines();
    // The toggle is still on, so both getters keep asking the player process, and each logs its
    // own error for the absent object.
    businesscontrol::SetCurrentIPCMAllVideoInfo(nullptr);
    EXPECT_TRUE(VideoInfoHelper::GetCurrentLiveFormatInfo().empty());
    EXPECT_TRUE(VideoInfoHelper::GetCurrentVodFormatInfo().empty());
    EXPECT_EQ((std::vector<std::u16string>{std::u16string(live) + u"wrapper error",
                                           std::u16string(vod) + u"wrapper error"}),
              ErrorTexts());
    for (const auto& line : logwriter::Lines())
        EXPECT_EQ(u"Kinohall.dll", line.module);
}

TEST(ReleaseIpcPlayerU8String, FreesThroughThePlayerLibrary)
{
    char* text = AllocU8String("x");
    // Read after the allocation, so the baseline includes this string. No fixture resets the
    // counts here, hence the relative check: two releases lower the count by just one, as the null
    // release changes nothing.
    const size_t live = playeripccontrol::LiveStringCount();
    ReleaseIpcPlayerU8String(text);
    ReleaseIpcPlayerU8String(nullptr);
    EXPECT_EQ(live - 1, playeripccontrol::LiveStringCount());
}

} // namespace
