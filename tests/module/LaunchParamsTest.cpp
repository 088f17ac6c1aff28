/*
 * Feeds launch command texts to the record parser and checks the fields that come out. Parse
 * starts from a new record each time, while tests about what survives a parse call the method on a
 * record they have prepared. ExpectSameRecord compares two records field by field, and the
 * out-of-memory test combines it with the counting operator new. The play kind depends on a
 * process-wide online flag, which the fixture sets before and after its tests.
 */
#include "module/LaunchParams.h"

#include "FailingAllocations.h"
#include "NuvaroBase/NuvaroBase.h"
#include "core/Utf.h"

#include <gtest/gtest.h>

#include <string>

#include <filesystem>
#include <fstream>
#include <new>

namespace {

// The record is new, so a field holds either its initial value or something read from this text,
// never a leftover of an earlier command.
LaunchParams Parse(const std::u16string& text)
{
    LaunchParams p;
    p.ParseLaunchCommand(text, TRUE);
    return p;
}

// Narrow text keeps the expected values plain and makes failure messages readable.
std::string U8(const std::u16string& s)
{
    return core::ToUtf8(s);
}

// Online is the state the tests assume. TearDown restores it even when a failed assertion leaves a
// test while it is offline.
class LaunchParamsTest : public ::testing::Test
{
protected:
    void SetUp() override { base::SetOnLine(TRUE); }
    void TearDown() override { base::SetOnLine(TRUE); }
};

// Compares every field so that "nothing else changed" is checked, not assumed.
void ExpectSameRecord(const LaunchParams& a, const LaunchParams& b)
{
// The macros print the field's name on a mismatch and use EXPECT, so one run reports all fields
// that differ. A field added to LaunchParams has to be added to this list too, or the tests built
// on it will not notice a change in it.
#define KH_EQ_TEXT(f) EXPECT_EQ(U8(a.f), U8(b.f)) << #f
#define KH_EQ(f) EXPECT_EQ(a.f, b.f) << #f
    KH_EQ_TEXT(strPid);
    KH_EQ_TEXT(strSid);
    KH_EQ_TEXT(strChid);
    KH_EQ_TEXT(strTvid);
    KH_EQ_TEXT(strLocalFile);
    KH_EQ_TEXT(strLocalLnk);
    KH_EQ(dwZxUin);
    KH_EQ_TEXT(strMinVersion);
    KH_EQ_TEXT(strVideoId);
    KH_EQ_TEXT(strVBarId);
    KH_EQ_TEXT(strTopId);
    KH_EQ_TEXT(strTraceId);
    KH_EQ_TEXT(strSceneId);
    KH_EQ_TEXT(strMainTitle);
    KH_EQ(nAudio);
    KH_EQ(nVFormat);
    KH_EQ(nPrevFormat);
    KH_EQ(nPlayKind);
    KH_EQ_TEXT(strIeParam);
    KH_EQ(nActive);
    KH_EQ(nSiblingActive);
    KH_EQ(nHidePhone);
    KH_EQ(nLogin);
    KH_EQ(nSilentLogout);
    KH_EQ(nChangeAccount);
    KH_EQ(nLogout);
    KH_EQ(nShowGetVipTips);
    KH_EQ(nShowVipPromotionDlg);
    KH_EQ(nTips);
    KH_EQ(nShowSetting);
    KH_EQ_TEXT(strOpenLocal);
    KH_EQ_TEXT(strDefn);
    KH_EQ(dwCommand);
    KH_EQ(nStart);
    KH_EQ(nPay);
    KH_EQ(nSkipAD);
    KH_EQ(bCacheSso);
    KH_EQ_TEXT(strMiniPayUrl);
    KH_EQ(bTrailer);
    KH_EQ(imageLink.bValid);
    KH_EQ_TEXT(imageLink.strHead);
    KH_EQ_TEXT(imageLink.strName);
    KH_EQ_TEXT(imageLink.strImgUrl);
    KH_EQ_TEXT(strWithPayUrl);
    KH_EQ_TEXT(strWithTalkoraPayUrl);
    KH_EQ(bStopLast);
    KH_EQ(bSwitchPortal);
    KH_EQ(bActiveHome);
    KH_EQ(bUseSimple);
    KH_EQ(bAutoNext);
    KH_EQ(bPageLoop);
    KH_EQ(bCidLoop);
    KH_EQ(bLoop);
    KH_EQ(bOpenKinohallPlayer);
    KH_EQ(bKinohallOnNext);
    KH_EQ(bKinohallRefresh);
    KH_EQ(bPathEncoded);
    KH_EQ(bAutoRun);
    KH_EQ_TEXT(strATag);
    KH_EQ_TEXT(strReportLogId);
    KH_EQ_TEXT(strLogoutTitle);
    KH_EQ_TEXT(strReceiver);
    KH_EQ(nForceRefresh);
    KH_EQ(nPlayFromMultiScene);
    KH_EQ(bKinohallPlayerRequested);
    KH_EQ_TEXT(strQuestionFeedbackUrl);
    KH_EQ_TEXT(strHistoryFeedbackUrl);
    KH_EQ(nFeedbackTabIndex);
    KH_EQ(nRepairAndFeedbackDlgTabIndex);
    KH_EQ(bIgnoreHistoryVid);
    KH_EQ_TEXT(strPidFrom);
    KH_EQ_TEXT(strSTag);
    KH_EQ_TEXT(strRedirect);
    KH_EQ(bForceUpdatePlayerTitle);
    KH_EQ_TEXT(strFromWhere);
    KH_EQ_TEXT(strUrl);
    KH_EQ(bHasStartPos);
    KH_EQ_TEXT(strMiniModeRect);
    KH_EQ(bSwitchRole);
    KH_EQ(bToast);
    KH_EQ_TEXT(strDiamonPurchase);
    KH_EQ_TEXT(strToastMsg);
    KH_EQ_TEXT(strToastParent);
    KH_EQ(nToastDuration);
    KH_EQ_TEXT(strHandoffTitle);
    KH_EQ_TEXT(strPgType);
    KH_EQ_TEXT(strDirList);
#undef KH_EQ
#undef KH_EQ_TEXT
}

TEST_F(LaunchParamsTest, FreshRecordHasItsInitialValues)
{
    LaunchParams p;
    EXPECT_EQ(p.nAudio, -1);
    EXPECT_EQ(p.nTips, 1u);
    // All ones means that no value was given, which keeps it apart from showsetting=0, a real
    // value of 0.
    EXPECT_EQ(p.nShowSetting, 0xFFFFFFFFu);
    EXPECT_EQ(p.nStart, -1);
    EXPECT_EQ(p.bActiveHome, TRUE);
    EXPECT_EQ(p.nToastDuration, 5);
    EXPECT_EQ(p.imageLink.bValid, FALSE);
    EXPECT_EQ(p.nPlayKind, 0);

    // Parsing an empty text must leave the defaults, so a fresh record and a parsed empty one are
    // interchangeable.
    LaunchParams parsed = Parse(u"");
    ExpectSameRecord(parsed, LaunchParams());
}

// The commands the component and its neighbours really build, with what the
// player and the page bridge read from them.
struct CommandCase
{
    const char16_t* command;
    const char* videoId;
    const char* vbarId;
    int playKind;
    int start;
    UINT active;
    int skipAD;
    BOOL openKinohallPlayer;
    BOOL kinohallOnNext;
    BOOL kinohallRefresh;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in
// ::testing::Test a second time.
class RealCommands : public LaunchParamsTest, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(RealCommands, ParseAsThePlayerReadsThem)
{
    const CommandCase& c = GetParam();
    LaunchParams p = Parse(c.command);
    // The ids and the play kind are read through their getters, the remaining values straight from
    // the fields.
    EXPECT_EQ(U8(p.GetVideoId()), c.videoId);
    EXPECT_EQ(U8(p.GetVBarId()), c.vbarId);
    EXPECT_EQ(p.GetPlayKind(), c.playKind);
    EXPECT_EQ(p.nStart, c.start);
    EXPECT_EQ(p.nActive, c.active);
    EXPECT_EQ(p.nSkipAD, c.skipAD);
    EXPECT_EQ(p.bOpenKinohallPlayer, c.openKinohallPlayer);
    // One expected value serves two fields: the parse has to set the requested flag together with
    // the open flag.
    EXPECT_EQ(p.bKinohallPlayerRequested, c.openKinohallPlayer);
    EXPECT_EQ(p.bKinohallOnNext, c.kinohallOnNext);
    EXPECT_EQ(p.bKinohallRefresh, c.kinohallRefresh);
}

// The rows show how the play kind follows from the ids: 8 with a video id, 9 with only a bar id, 0
// with neither. An absent start stays -1. In the sixth row cid and vid stand in for vbarid and
// videoid, and in the eighth the scheme is found in the middle of a quoted command line. The third
// row has hoverRefresh=1, which must not count as KinohallRefresh.
INSTANTIATE_TEST_SUITE_P(
    LaunchParams, RealCommands,
    ::testing::Values(
        CommandCase{u"nuvaro://sso/videoid=v100&openKinohallPlayer=1&kinohallOnNext=1&active=0&SkipAD=1&"
                    u"playstatisic=pg_type%3Dkinohall%26pos%3D2",
                    "v100", "", 8, -1, 0, 1, TRUE, TRUE, FALSE},
        CommandCase{u"nuvaro://sso/roomid=r7&videoid=mzc00200&openKinohallPlayer=1&SkipAD=1&start=125&"
                    u"playstatisic=x&KinohallRefresh=1&active=1",
                    "mzc00200", "", 8, 125, 1, 1, TRUE, FALSE, TRUE},
        CommandCase{u"nuvaro://sso/roomid=r7&openKinohallPlayer=1&SkipAD=1&hoverRefresh=1", "", "", 0, -1, 0,
                    1, TRUE, FALSE, FALSE},
        CommandCase{u"nuvaro://sso/vbarid=b12&videoid=v9&playstatisic=s", "v9", "b12", 8, -1, 0, 0, FALSE,
                    FALSE, FALSE},
        CommandCase{u"nuvaro://sso/vbarid=b12&playstatisic=s", "", "b12", 9, -1, 0, 0, FALSE, FALSE, FALSE},
        CommandCase{u"nuvaro://sso/cid=c5&vid=v5&active=0&start=300&SkipAD=1", "v5", "c5", 8, 300, 0, 1,
                    FALSE, FALSE, FALSE},
        CommandCase{u"nuvaro://sso/vbarid=b1&videoid=v1&defsrc=3&stoplast=1", "v1", "b1", 8, -1, 0, 0, FALSE,
                    FALSE, FALSE},
        CommandCase{u"\"C:\\Program Files\\Nuvaro\\Nuvaro.exe\" -url nuvaro://sso/videoid=v77&start=5", "v77",
                    "", 8, 5, 0, 0, FALSE, FALSE, FALSE},
        CommandCase{u"nuvaroex://sso/minipayurl=https%3A%2F%2Fpay", "", "", 0, -1, 0, 0, FALSE, FALSE, FALSE},
        CommandCase{u"nuvaro://repairDirver/type=2", "", "", 0, -1, 0, 0, FALSE, FALSE, FALSE}),
    // Stable names: the default prints the case's bytes, pointers included.
    [](const ::testing::TestParamInfo<CommandCase>& info) { return "Command" + std::to_string(info.index); });

TEST_F(LaunchParamsTest, EdgeCasesOfTheMainPath)
{
    // The video id ends at the dash, so "ab12-x" gives "ab12", and videoid wins over a vid that
    // follows it.
    LaunchParams p = Parse(u"nuvaro://sso/videoid=ab12-x&vid=zz&start=30");
    EXPECT_EQ(U8(p.strVideoId), "ab12");
    EXPECT_EQ(p.nStart, 30);
    EXPECT_EQ(p.nPlayKind, 8);

    // An empty vbarid counts as missing, so the cid is taken, and without a video id the kind is
    // 9.
    p = Parse(u"nuvaro://sso/vbarid=&cid=c77");
    EXPECT_EQ(U8(p.strVBarId), "c77");
    EXPECT_EQ(p.nPlayKind, 9);

    // A pid decides the kind ahead of a video id: 1 here, not 8. The next text has the pid second,
    // so it must be found after "&" as well as after "/".
    p = Parse(u"nuvaro://sso/pid=12&videoid=v1");
    EXPECT_EQ(U8(p.strPid), "12");
    EXPECT_EQ(p.nPlayKind, 1);
    p = Parse(u"nuvaro://sso/videoid=v1&pid=13");
    EXPECT_EQ(U8(p.strPid), "13");

    // startpos supplies the position when start is -1, and its presence is recorded in a flag of
    // its own.
    p = Parse(u"nuvaro://sso/start=-1&startpos=40");
    EXPECT_EQ(p.nStart, 40);
    EXPECT_EQ(p.bHasStartPos, TRUE);

    // A sid with anything but digits is dropped whole, unlike start, where "12abc" still gives 12.
    // An empty sid lets projectid take its place.
    EXPECT_EQ(U8(Parse(u"nuvaro://sso/sid=12a").strSid), "");
    EXPECT_EQ(U8(Parse(u"nuvaro://sso/sid=&projectid=77").strSid), "77");

    // All ones is treated as no number and becomes 0, so 4294967294 is the largest value that gets
    // through.
    EXPECT_EQ(Parse(u"nuvaro://sso/zxuin=4294967295").dwZxUin, 0u);
    EXPECT_EQ(Parse(u"nuvaro://sso/zxuin=abc").dwZxUin, 0u);
    EXPECT_EQ(Parse(u"nuvaro://sso/zxuin=99999999999").dwZxUin, 0u); // overflow reads as all ones
    EXPECT_EQ(Parse(u"nuvaro://sso/zxuin=4294967294").dwZxUin, 4294967294u);

    // An empty tips keeps the initial 1, whereas an empty hidephone gives 0; the two keys do not
    // share a rule for empty values.
    EXPECT_EQ(Parse(u"nuvaro://sso/tips=").nTips, 1u);
    EXPECT_EQ(Parse(u"nuvaro://sso/videoid=v").bActiveHome, TRUE);
    EXPECT_EQ(Parse(u"nuvaro://sso/activeHome=0").bActiveHome, FALSE);
    // The receiver is read only when a reportLogID is present.
    EXPECT_EQ(U8(Parse(u"nuvaro://sso/receiver=r").strReceiver), "");
    EXPECT_EQ(U8(Parse(u"nuvaro://sso/reportLogID=L&receiver=r").strReceiver), "r");
    EXPECT_EQ(Parse(u"nuvaro://sso/page=loop").bPageLoop, TRUE);
    EXPECT_EQ(Parse(u"nuvaro://sso/page=loops").bPageLoop, FALSE);
    EXPECT_EQ(Parse(u"nuvaro://sso/hidephone=").nHidePhone, 0u);
    EXPECT_EQ(Parse(u"nuvaro://sso/hidephone=1").nHidePhone, 1u);
}

TEST_F(LaunchParamsTest, ImageLinkEndsParsing)
{
    const std::u16string text = u"nuvaro://sso/x&img_url=u&name=n&command=5";
    LaunchParams p = Parse(text);
    EXPECT_EQ(U8(p.imageLink.strHead), "nuvaro://sso/x");
    EXPECT_EQ(U8(p.imageLink.strName), "n");
    EXPECT_EQ(U8(p.imageLink.strImgUrl), "u");
    EXPECT_EQ(p.imageLink.bValid, TRUE);
    // Defaults plus the image link are the whole expected record, so any other field filled from
    // the text would fail the comparison.
    LaunchParams expected;
    expected.imageLink = p.imageLink;
    ExpectSameRecord(p, expected); // the command id is ignored

    // Without a name the link stays invalid and its parts empty, yet parsing still ends there:
    // command=5 is not read.
    p = Parse(u"nuvaro://sso/x&img_url=u&command=5");
    EXPECT_EQ(U8(p.imageLink.strHead), "");
    EXPECT_EQ(p.imageLink.bValid, FALSE);
    EXPECT_EQ(p.dwCommand, 0u);
}

// Memory that runs out anywhere in a parse leaves the record exactly as it was;
// with enough, the parse gives what it always gives.
TEST_F(LaunchParamsTest, ARecordIsFilledWhollyOrNotAtAll)
{
    // One text for each route through the parser: the long main command, the image link, the
    // toast, and a text without a known scheme that reaches only the common tail. Values too long
    // for a string's internal buffer make the parse allocate at many points.
    const std::u16string commands[] = {
        u"nuvaro://sso/videoid=mzc002001longvalue&vbarid=b120400000&sid=12&trace_id=trace-000001&"
        u"withpayurl=https%3A%2F%2Fpay%2Fa&redirect=r%20x&minipayurl=mini-pay-url&defn=fhd-long&"
        u"reportLogID=report-log&receiver=receiver-1&handoffTitle=%E5%B7%B2%E5%88%87&"
        u"playstatisic=pg_type%3Dkinohall%26room%3D7&start=125&SkipAD=1&openKinohallPlayer=1",
        u"nuvaro://sso/prefix-text-here&img_url=https://img/long/picture.png&name=a-long-name",
        u"nuvaro://toast/msg=a%20message%20text&parent=player-window&duration=30",
        u"--launch atag=tag-of-the-caller&url=https://example/page&stag=stag-value",
    };
    // A record that already has values shows whether a failed parse loses or mixes any of them; a
    // fresh one could hide that.
    LaunchParams filled;
    filled.ParseLaunchCommand(u"nuvaro://sso/pid=p77longvalue&vid=old-video-0001&mainTitle=a-title&"
                              u"tips=0&command=7&atag=old-tag-value",
                              TRUE);
    for (const LaunchParams& start : {LaunchParams(), filled})
        for (const std::u16string& command : commands) {
            SCOPED_TRACE(U8(command));
            // Computed with no limit in force, as the reference for the attempt that finally
            // succeeds.
            LaunchParams expected = start;
            expected.ParseLaunchCommand(command, TRUE);
            // Each round allows one allocation more than the last, so the failure moves through
            // the parse step by step until a round completes and ends the loop.
            for (long limit = 0;; ++limit) {
                // The copy is made before the limit is set, so its own allocations are not counted
                // against the parse.
                LaunchParams p = start;
                bool bFailed = false;
                failingalloc::FailAfter(limit);
                try {
                    p.ParseLaunchCommand(command, TRUE);
                } catch (const std::bad_alloc&) {
                    bFailed = true;
                }
                // Must come before the trace and the comparison, which allocate themselves and
                // would otherwise throw.
                failingalloc::NeverFail();
                SCOPED_TRACE("allocations allowed: " + std::to_string(limit));
                ExpectSameRecord(p, bFailed ? start : expected);
                // Also stops at the first mismatch, since the following limits would mostly repeat
                // the same report.
                if (!bFailed || ::testing::Test::HasFailure())
                    break;
            }
        }
}

TEST_F(LaunchParamsTest, ToastPath)
{
    LaunchParams p = Parse(u"nuvaro://toast/msg=hi&duration=12x");
    EXPECT_EQ(p.bToast, TRUE);
    EXPECT_EQ(U8(p.strToastMsg), "hi");
    // A duration with a trailing letter gives 0, neither the leading 12 nor the default 5; the
    // default remains only when the key is absent.
    EXPECT_EQ(p.nToastDuration, 0);
    p = Parse(u"nuvaro://toast/msg=hi&parent=player");
    EXPECT_EQ(p.nToastDuration, 5);
    EXPECT_EQ(U8(p.strToastParent), "player");
    EXPECT_EQ(Parse(u"nuvaro://toast/duration=8").nToastDuration, 8);
}

TEST_F(LaunchParamsTest, WithoutSchemeOnlyTheCommonTailRunsAndNothingIsReset)
{
    // Values set beforehand reveal a reset: the text has no scheme, so only the command and the
    // start may change. The command key is also found at the very beginning of the text, with no
    // separator before it.
    LaunchParams p;
    p.strVideoId = u"kept";
    p.nPlayKind = 8;
    p.ParseLaunchCommand(u"command=12003&start=5", TRUE);
    EXPECT_EQ(p.dwCommand, 12003u);
    EXPECT_EQ(p.nStart, 5);
    EXPECT_EQ(U8(p.strVideoId), "kept");
    EXPECT_EQ(p.nPlayKind, 8);
}

TEST_F(LaunchParamsTest, DecodesStatisticsAndTitles)
{
    // The statistics are decoded twice. The first pass gives "a=1&pg_type=hall%20room", from which
    // pg_type is taken, and the second turns "hall%20room" into "hall room". Decoding only once
    // would leave the %20 in place.
    LaunchParams p = Parse(u"nuvaro://sso/videoid=v&playstatisic=a%3D1%26pg_type%3Dhall%2520room");
    EXPECT_EQ(U8(p.strPgType), "hall room");
    p = Parse(u"nuvaro://sso/handoffTitle=%E5%BD%B1%E5%8E%85&redirect=a%2Fb&fromwhere=x%20y");
    EXPECT_EQ(U8(p.strHandoffTitle), "影厅");
    EXPECT_EQ(U8(p.strRedirect), "a/b");
    EXPECT_EQ(U8(p.strFromWhere), "x y");
    // With pathencoded=1 both paths come out decoded. The localvideo key fills strLocalFile, and
    // the kind is 10 even though the fixture is online, as no video id competes with the file.
    p = Parse(u"nuvaro://sso/locallnk=%2Fhome%2Fa.lnk&localvideo=C%3A%5Cv.mp4&pathencoded=1");
    EXPECT_EQ(U8(p.strLocalLnk), "/home/a.lnk");
    EXPECT_EQ(U8(p.strLocalFile), "C:\\v.mp4");
    EXPECT_EQ(p.nPlayKind, 10);
}

TEST_F(LaunchParamsTest, KeysAreNotFoundInsideLongerKeys)
{
    // "vid=" inside "tvid=", "logout=" inside "silentlogout=", "url=" inside "minipayurl=".
    LaunchParams p = Parse(u"nuvaro://sso/tvid=t1&silentlogout=1&minipayurl=m&login=1");
    EXPECT_EQ(U8(p.strVideoId), "");
    EXPECT_EQ(U8(p.strTvid), "t1");
    EXPECT_EQ(p.nPlayKind, 0);
    EXPECT_EQ(p.nSilentLogout, 1u);
    EXPECT_EQ(p.nLogout, 0u);
    EXPECT_EQ(U8(p.strUrl), "");
    EXPECT_EQ(U8(p.strMiniPayUrl), "m");
    EXPECT_EQ(p.nLogin, 1u);

    // The search has to go on past a match inside a longer key: "logout=" first appears within
    // silentlogout=0, and the real logout=1 comes last.
    p = Parse(u"nuvaro://sso/changeaccount=1&parent=p&silentlogout=0&hidephone=1&logout=1");
    EXPECT_EQ(p.nChangeAccount, 1u);
    EXPECT_EQ(p.nLogout, 1u);
    EXPECT_EQ(p.nHidePhone, 1u);
    EXPECT_EQ(Parse(u"nuvaro://sso/restart=9").nStart, -1);
}

TEST_F(LaunchParamsTest, OfflineVideoFallsBackToTheLocalFile)
{
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("KH_TEST_TMP");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "launch";
    fs::create_directories(dir);
    fs::path file = dir / "movie.mp4";
    // The temporary stream closes at the end of this statement, so the file exists with its
    // content before the parser looks for it.
    std::ofstream(file) << "x";
    std::u16string path = core::FromUtf8(file.string());

    // Offline, a video id gives way to a local file only if that file exists: the real path gives
    // kind 10, the missing one stays at 8. The is_encode_video flag gives 10 without a file, and
    // back online the same path gives 8 again.
    base::SetOnLine(FALSE);
    LaunchParams p = Parse(u"nuvaro://sso/videoid=v1&localfile=" + path);
    EXPECT_EQ(p.nPlayKind, 10);
    EXPECT_EQ(Parse(u"nuvaro://sso/videoid=v1&localfile=/no/such/file").nPlayKind, 8);
    EXPECT_EQ(Parse(u"nuvaro://sso/videoid=v1&is_encode_video=1").nPlayKind, 10);
    base::SetOnLine(TRUE);
    EXPECT_EQ(Parse(u"nuvaro://sso/videoid=v1&localfile=" + path).nPlayKind, 8);
}

TEST_F(LaunchParamsTest, NumbersFollowThe32BitRuntime)
{
    // Values out of range stop at the 32-bit limits, whatever the width of long on the machine
    // running the test.
    EXPECT_EQ(Parse(u"nuvaro://sso/start=99999999999").nStart, INT32_MAX);
    EXPECT_EQ(Parse(u"nuvaro://sso/start=-99999999999").nStart, INT32_MIN);
    EXPECT_EQ(Parse(u"nuvaro://sso/start=12abc").nStart, 12);
    EXPECT_EQ(Parse(u"nuvaro://sso/start=abc").nStart, 0);
    // An unsigned value accepts a minus sign and wraps, so -1 becomes all ones; 4294967296 is one
    // too large and is held at all ones instead.
    EXPECT_EQ(Parse(u"nuvaro://sso/command=-1").dwCommand, 0xFFFFFFFFu);
    EXPECT_EQ(Parse(u"nuvaro://sso/command=4294967296").dwCommand, 0xFFFFFFFFu);
    EXPECT_EQ(Parse(u"nuvaro://sso/showsetting=0").nShowSetting, 0u);
    EXPECT_EQ(Parse(u"nuvaro://sso/pay=").nPay, 0);
    EXPECT_EQ(Parse(u"nuvaro://sso/audio=").nAudio, 0); // found with an empty value: no digits
}

TEST(ParseNumber32, BoundsSignsAndLongRunsOfDigits)
{
    struct Case
    {
        std::u16string_view text;
        DWORD unsignedValue;
        int signedValue;
        bool digits;
    };
    // The unsigned reader checks the digits for overflow first and applies the sign afterwards. So
    // -2147483649 wraps to 4294967296 - 2147483649 = 2147483647 and -4294967295 to 1, but
    // -4294967296 is already too large and gives all ones. The signed reader clamps all three to
    // INT32_MIN. Leading zeros do not count towards overflow, and a sign without digits reports
    // that none were found.
    const Case cases[] = {
        {u"", 0, 0, false},
        {u" \t+", 0, 0, false},
        {u"  +7x", 7, 7, true},
        {u"-0", 0, 0, true},
        {u"2147483647", 2147483647u, INT32_MAX, true},
        {u"2147483648", 2147483648u, INT32_MAX, true},
        {u"-2147483648", 2147483648u, INT32_MIN, true},
        {u"-2147483649", 2147483647u, INT32_MIN, true},
        {u"4294967295", 0xFFFFFFFFu, INT32_MAX, true},
        {u"4294967296", 0xFFFFFFFFu, INT32_MAX, true},
        {u"-4294967295", 1u, INT32_MIN, true},
        {u"-4294967296", 0xFFFFFFFFu, INT32_MIN, true},
        {u"000000000000000000042", 42u, 42, true},
        {u"123456789012345678901234567890", 0xFFFFFFFFu, INT32_MAX, true},
        {u"-123456789012345678901234567890", 0xFFFFFFFFu, INT32_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(std::u16string(c.text)));
        // Set to the opposite of the expected answer, so a reader that forgets to write the flag
        // fails.
        bool digits = !c.digits;
        EXPECT_EQ(ParseUnsigned32(c.text, &digits), c.unsignedValue);
        EXPECT_EQ(digits, c.digits);
        digits = !c.digits;
        EXPECT_EQ(ParseSigned32(c.text, &digits), c.signedValue);
        EXPECT_EQ(digits, c.digits);
    }
}

TEST_F(LaunchParamsTest, BadInputNeverCrashesOrLeavesGarbage)
{
    const std::u16string longValue(100000, u'a');
    // The text with a null inside is given its length of 32, since otherwise it would end at
    // "videoid=a". The last entry has half of a surrogate pair at each end, which no valid UTF-16
    // text contains.
    const std::u16string cases[] = {
        u"nuvaro://sso/",
        u"nuvaro://sso/=&&&=",
        u"nuvaro://sso/handoffTitle=%&redirect=%4&fromwhere=%zz%",
        u"nuvaro://sso/playstatisic=%FF%FE%80&handoffTitle=%C3%28",
        u"nuvaro://sso/videoid=" + longValue,
        u"nuvaro://sso/&img_url=",
        u"&img_url=x&name=y",
        std::u16string(u"nuvaro://sso/videoid=a\0b&start=1", 32),
        u"nuvaro://toast/duration=",
        u"morlette://sso/active=&dir_list=",
        std::u16string(1, char16_t(0xD800)) + u"nuvaro://sso/vid=\xDC00",
    };
    // Nothing is compared here: a case passes when parsing and reading the kind return without a
    // crash or an exception.
    for (const auto& c : cases) {
        LaunchParams p = Parse(c);
        (void)p.GetPlayKind();
    }
    LaunchParams p = Parse(u"nuvaro://sso/handoffTitle=%E5%BD&redirect=%zz");
    // An escape without two hex digits stays as it was written.
    EXPECT_EQ(U8(p.strRedirect), "%zz");
    // A cut UTF-8 sequence comes out as replacement characters, never as raw bytes.
    ASSERT_FALSE(p.strHandoffTitle.empty());
    // The loop would pass on an empty title, which is why the title is first asserted to have
    // text.
    for (char16_t c : p.strHandoffTitle)
        EXPECT_EQ(c, u'\xFFFD');
    // A value of 100000 characters is kept whole, not cut at some buffer size.
    EXPECT_EQ(U8(Parse(u"nuvaro://sso/videoid=" + longValue).strVideoId).size(), longValue.size());
}

TEST_F(LaunchParamsTest, SiblingSchemeReadsItsOwnKeys)
{
    // Under this scheme active fills the sibling's field as well as the common one. dir_list
    // belongs to this scheme alone: the last check finds it ignored in a nuvaro command.
    LaunchParams p = Parse(u"morlette://sso/active=3&dir_list=a;b");
    EXPECT_EQ(p.nSiblingActive, 3u);
    EXPECT_EQ(p.nActive, 3u);
    EXPECT_EQ(U8(p.strDirList), "a;b");
    EXPECT_EQ(U8(Parse(u"nuvaro://sso/dir_list=a").strDirList), "");
}

} // namespace
