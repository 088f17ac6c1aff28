// The game download operations: tasks driven through the download service
// stand-in from start to finish, failed and cancelled ones, the store edition,
// a missing service, and the way a task's state is summed up for a page.
#include "web/GameOper.h"
#include "web/WebHandlerFixture.h"

#include "HostShell/HostShell.h"
#include "support/FreshProcess.h"

namespace webtest {
namespace {

using gamedownload::Calls;

// Builds the exact answer expected from a status call. The comparison is by text, so the keys
// stand in alphabetical order and numbers are passed as strings to keep forms such as 0.0 and 1.0.
// The arguments follow another order than the output: progress comes after state, install and
// enable but is written before them. Name and picture default to those of kDownloadG1, and values
// go in unescaped.
std::u16string Status(const char16_t* state, const char16_t* install, const char16_t* enable,
                      const char16_t* progress, const char16_t* name = u"Star Farm",
                      const char16_t* code = u"", const char16_t* msg = u"",
                      const char16_t* pic = u"https://pic.example/g1.png")
{
    return std::u16string(u"{\"code\":0,\"downloadProgress\":") + progress + u",\"downloadState\":" + state +
           u",\"enable\":" + enable + u",\"errorCode\":\"" + code + u"\",\"errorMsg\":\"" + msg +
           u"\",\"gameName\":\"" + name + u"\",\"gamePic\":\"" + pic + u"\",\"installState\":" + install +
           u"}";
}

// A download request whose text fields all differ, so a swapped field shows up in the recorded
// task info. Backslashes are escaped twice, once for C++ and once for JSON: four in the source
// give one in the path.
constexpr char16_t kDownloadG1[] =
    u"{\"oper\":\"download\",\"gameId\":\"g1\",\"url\":\"https://dl.example/g1.exe\",\"gameName\":\"Star "
    u"Farm\","
    u"\"gamePic\":\"https://pic.example/"
    u"g1.png\",\"md5\":\"abc\",\"ExistRootkey\":\"HKCU\",\"ExistSubKey\":\"S\\\\G\","
    u"\"ExistKeyName\":\"Path\",\"OpenRootkey\":\"HKLM\",\"OpenSubKey\":\"O\",\"OpenKeyName\":\"Exe\","
    u"\"OpenAppendPath\":\"bin\\\\g.exe\",\"gamePackageName\":\"pkg\",\"gamesrc\":7,\"Ext1\":\"e1\",\"Ext2\":"
    u"\"e2\","
    u"\"Ext3\":\"e3\"}";

class GameOperTest : public WebHandlerTest
{
protected:
    // Static, so that the captureless lambda of the store edition test can call it.
    static std::u16string Oper(const std::u16string& json) { return Call(u"gameOper", json.c_str()); }
    static std::u16string StatusOf(const char16_t* id)
    {
        return Oper(u"{\"oper\":\"status\",\"gameId\":\"" + std::u16string(id) + u"\"}");
    }
};

TEST_F(GameOperTest, DownloadInstallAndOpenAGameFromStartToFinish)
{
    // A game without a task still gets a full answer: state 0, enabled, with empty name and
    // picture.
    EXPECT_EQ(Status(u"0", u"0", u"1", u"0.0", u"", u"", u"", u""), StatusOf(u"g1"));

    EXPECT_EQ(u"{\"code\":0}", Oper(kDownloadG1));
    // No task yet: the host's download list opens with the game's name first.
    EXPECT_EQ(std::vector<std::u16string>{u"nuvaro://GameDownloadList/gamename=Star+Farm"},
              hostapicontrol::RecordedCommandUrls());
    auto infos = gamedownload::TaskInfos();
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ(u"StartDownload", infos[0].call);
    EXPECT_EQ(
        (std::vector<std::u16string>{u"g1", u"https://dl.example/g1.exe", u"exe", u"Star Farm",
                                     u"https://pic.example/g1.png", u"abc", u"HKCU", u"S\\G", u"Path",
                                     u"HKLM", u"O", u"Exe", u"bin\\g.exe", u"pkg", u"e1", u"e2", u"e3"}),
        infos[0].texts);
    EXPECT_EQ(3, infos[0].gameType); // the page gave none
    EXPECT_EQ(7, infos[0].gameSrc);
    EXPECT_TRUE(Logged(u"webinterface::gameOper-->uGameType=3, uGameSrc=7, strGameId=g1, strMd5=abc"));

    EXPECT_EQ(Status(u"1", u"0", u"1", u"0.0"), StatusOf(u"g1"));
    // Progress is counted in thousandths here: 250 reads as 0.25, and the 750 added after the
    // pause makes 1.0.
    gamedownload::AdvanceTask(u"g1", 250);
    EXPECT_EQ(Status(u"1", u"0", u"1", u"0.25"), StatusOf(u"g1"));
    EXPECT_TRUE(Logged(u"[callers][webinterface::gameOper]params={\"code\":0,\"downloadProgress\":0.25"));

    // The operation is lower-cased before it is matched.
    EXPECT_EQ(u"{\"code\":0}", Oper(u"{\"oper\":\"PAUSE\",\"gameId\":\"g1\"}"));
    EXPECT_EQ(Status(u"3", u"0", u"1", u"0.25"), StatusOf(u"g1"));
    EXPECT_FALSE(gamedownload::AdvanceTask(u"g1", 100));
    Oper(u"{\"oper\":\"resume\",\"gameId\":\"g1\"}");
    gamedownload::AdvanceTask(u"g1", 750);
    EXPECT_EQ(Status(u"2", u"0", u"1", u"1.0"), StatusOf(u"g1"));

    // The task exists now: a second download only starts it.
    hostapicontrol::ResetHostWebApi();
    Oper(kDownloadG1);
    // The recorded addresses were cleared just before, so an empty list means the second download
    // opened none.
    EXPECT_TRUE(hostapicontrol::RecordedCommandUrls().empty());

    // Opening fails while the game is downloaded but not installed; the same call succeeds below,
    // once the install state has gone from 0 through 1 to 2.
    EXPECT_EQ(u"{\"code\":0,\"fail\":true}", Oper(u"{\"oper\":\"open\",\"gameId\":\"g1\"}"));
    Oper(u"{\"oper\":\"install\",\"gameId\":\"g1\"}");
    EXPECT_EQ(Status(u"2", u"1", u"1", u"1.0"), StatusOf(u"g1"));
    gamedownload::FinishInstall(u"g1");
    EXPECT_EQ(Status(u"2", u"2", u"1", u"1.0"), StatusOf(u"g1"));
    EXPECT_EQ(u"{\"code\":0,\"fail\":false}", Oper(u"{\"oper\":\"open\",\"gameId\":\"g1\"}"));

    // Only the presence of these calls is checked, not their order or number, as the status
    // requests above add calls of their own.
    const auto calls = Calls();
    for (const char16_t* expected :
         {u"HasTask(g1,0)", u"StartDownload(g1)", u"PauseTask(g1)", u"ResumeTask(g1)", u"InstallGame(g1)",
          u"OpenGame(g1)", u"HasTask(g1,1)", u"GetTask(g1,1)"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << core::ToUtf8(expected);
}

TEST_F(GameOperTest, AFailedDownloadIsRefreshedAndResumed)
{
    Oper(u"{\"oper\":\"download\",\"gameId\":\"g2\",\"gameName\":\"Two\",\"gametype\":3}");
    gamedownload::AdvanceTask(u"g2", 125);
    gamedownload::FailTask(u"g2", u"-19904", u"connection lost");
    EXPECT_EQ(Status(u"4", u"0", u"1", u"0.125", u"Two", u"-19904", u"connection lost", u""),
              StatusOf(u"g2"));

    EXPECT_EQ(
        u"{\"code\":0}",
        Oper(u"{\"oper\":\"refresh\",\"gameId\":\"g2\",\"gameName\":\"Two\",\"gamesrc\":9,\"url\":\"u\"}"));
    auto infos = gamedownload::TaskInfos();
    ASSERT_EQ(2u, infos.size());
    EXPECT_EQ(u"RefreshTask", infos[1].call);
    EXPECT_EQ(0, infos[1].gameSrc); // a refresh carries no source
    EXPECT_EQ(u"u", infos[1].texts[1]);
    EXPECT_TRUE(Logged(u"[webinterface::gameOper] strErrorCode=-19904"));
    // A refresh after code -19904 also resumes the task. This must be read before StatusOf, which
    // adds calls of its own and would replace the last entry.
    EXPECT_EQ(u"ResumeTask(g2)", Calls().back());
    EXPECT_EQ(Status(u"1", u"0", u"1", u"0.125", u"Two", u"", u"", u""), StatusOf(u"g2"));

    // Another error code is only refreshed.
    gamedownload::FailTask(u"g2", u"-5", u"disk full");
    Oper(u"{\"oper\":\"refresh\",\"gameId\":\"g2\"}");
    // The last call is the lookup of the task, so no resume followed, and the error stays in the
    // status.
    EXPECT_EQ(u"GetTask(g2,1)", Calls().back());
    EXPECT_EQ(Status(u"4", u"0", u"1", u"0.125", u"Two", u"-5", u"disk full", u""), StatusOf(u"g2"));
}

TEST_F(GameOperTest, CancelledTasksAndTheTaskList)
{
    // With no tasks the list is null and not an empty array.
    EXPECT_EQ(u"{\"allstatus\":null,\"code\":0}", Oper(u"{\"oper\":\"allstatus\"}"));
    // Added out of alphabetical order, so the position checks below can tell the service's order
    // from a sorted one.
    for (const char16_t* id : {u"b", u"a", u"c"})
        Oper(u"{\"oper\":\"download\",\"gameId\":\"" + std::u16string(id) + u"\",\"gameName\":\"" + id +
             u"\"}");
    gamedownload::AdvanceTask(u"a", 500);

    // Cancelled but kept: no download state any more.
    Oper(u"{\"oper\":\"cancel\",\"gameId\":\"c\",\"removeTask\":0}");
    EXPECT_EQ(u"CancelTask(c,0,1)", Calls().back());
    // The name is still known because the task is kept; the progress goes back to 0.0.
    EXPECT_EQ(Status(u"0", u"0", u"1", u"0.0", u"c", u"", u"", u""), StatusOf(u"c"));

    const std::u16string all = Oper(u"{\"oper\":\"allstatus\",\"gameId\":\"ignored\"}");
    // One object per task in the service's order.
    EXPECT_EQ(0u, all.find(u"{\"allstatus\":[{"));
    EXPECT_LT(all.find(u"\"gameId\":\"b\""), all.find(u"\"gameId\":\"a\""));
    EXPECT_LT(all.find(u"\"gameId\":\"a\""), all.find(u"\"gameId\":\"c\""));
    EXPECT_NE(std::u16string::npos, all.find(u"\"downloadProgress\":0.5,\"downloadState\":1"));
    EXPECT_EQ(3u, gamedownload::Tasks().size());

    // Removed: gone from the list.
    Oper(u"{\"oper\":\"Cancel\",\"gameId\":\"b\",\"removeTask\":1}");
    Oper(u"{\"oper\":\"cancel\",\"gameId\":\"a\",\"removeTask\":1}");
    Oper(u"{\"oper\":\"cancel\",\"gameId\":\"c\",\"removeTask\":1}");
    EXPECT_EQ(u"{\"allstatus\":null,\"code\":0}", Oper(u"{\"oper\":\"allstatus\"}"));
    // Unlike the cancelled but kept task above, a removed one has lost its name too, so it looks
    // like a game never seen.
    EXPECT_EQ(Status(u"0", u"0", u"1", u"0.0", u"", u"", u"", u""), StatusOf(u"a"));
}

TEST_F(GameOperTest, AllStatusWritesOneObjectPerTaskWithItsOwnCode)
{
    gamedownload::TaskValues task;
    task.gameId = u"x";
    task.gameName = u"X";
    task.state = gamedownload::kStatePaused;
    gamedownload::PutTask(task);
    // An object in the list carries the fields of a status answer plus gameId, and has its own
    // code beside the outer one.
    EXPECT_EQ(u"{\"allstatus\":[{\"code\":0,\"downloadProgress\":0.0,\"downloadState\":3,\"enable\":1,"
              u"\"errorCode\":\"\",\"errorMsg\":\"\",\"gameId\":\"x\",\"gameName\":\"X\",\"gamePic\":\"\","
              u"\"installState\":0}],\"code\":0}",
              Oper(u"{\"oper\":\"allstatus\"}"));
}

// The edition is read once for the process, so this case runs in a process of its own.
TEST_F(GameOperTest, StoreEditionStartsOpensAndInstallsNothing)
{
    // The answer to open, the addresses and the service calls, joined with bars. The single
    // HasTask shows that download looked for the task but that nothing was started, opened or
    // installed.
    const std::u16string expected =
        u"{\"code\":0,\"fail\":true}|nuvaro://GameDownloadList/gamename=Star+Farm|HasTask(g1,0)|";
    khtest::ExpectInFreshProcess(expected, [] {
        // Must come before the first operation, as an edition already read would stay for the rest
        // of the process.
        WriteConfigInt(u"Install", u"PackType", 1, 1);
        businesscontrol::HostValues values;
        values.certification = 1;
        businesscontrol::SetHostValues(values);
        std::u16string seen = Oper(u"{\"oper\":\"open\",\"gameId\":\"g1\"}") + u"|";
        Oper(u"{\"oper\":\"install\",\"gameId\":\"g1\"}");
        Oper(kDownloadG1);
        for (const auto& url : hostapicontrol::RecordedCommandUrls())
            seen += url + u"|";
        for (const auto& call : Calls())
            seen += call + u"|";
        return seen;
    });
}

TEST_F(GameOperTest, WithoutTheServiceNothingIsCalled)
{
    gamedownload::SetAvailable(false);
    EXPECT_EQ(u"{\"code\":0,\"fail\":true}", Oper(u"{\"oper\":\"open\",\"gameId\":\"g1\"}"));
    EXPECT_EQ(Status(u"0", u"0", u"1", u"0.0", u"", u"", u"", u""), StatusOf(u"g1"));
    EXPECT_EQ(u"{\"allstatus\":null,\"code\":0}", Oper(u"{\"oper\":\"allstatus\"}"));
    // Without the service there is no task to find, so the download list is still opened.
    EXPECT_EQ(u"{\"code\":0}", Oper(kDownloadG1));
    EXPECT_EQ(std::vector<std::u16string>{u"nuvaro://GameDownloadList/gamename=Star+Farm"},
              hostapicontrol::RecordedCommandUrls());
    for (const char16_t* oper : {u"pause", u"resume", u"cancel", u"install", u"refresh"})
        EXPECT_EQ(u"{\"code\":0}", Oper(u"{\"oper\":\"" + std::u16string(oper) + u"\",\"gameId\":\"g1\"}"));
    gamedownload::SetAvailable(true);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(gamedownload::Tasks().empty());
}

TEST_F(GameOperTest, UnusableParametersAndUnknownOperations)
{
    // Text that cannot be parsed, an unknown operation and a missing one are answered with code 0;
    // a value of the wrong type, such as a list for oper or a word for removeTask, gives the
    // exception answer.
    struct
    {
        const char16_t* params;
        const char16_t* answer;
    } cases[] = {
        {nullptr, u"{\"code\":0}"},
        {u"", u"{\"code\":0}"},
        {u"{\"oper\":", u"{\"code\":0}"},
        {u"{\"oper\":\"fly\",\"gameId\":\"g1\"}", u"{\"code\":0}"},
        {u"{}", u"{\"code\":0}"},
        {u"{\"oper\":[\"pause\"]}", u"{\"code\":-1,\"msg\":\"exception!\"}"},
        {u"{\"oper\":\"pause\",\"gametype\":\"3\"}", u"{\"code\":-1,\"msg\":\"exception!\"}"},
        {u"{\"oper\":\"cancel\",\"gameId\":\"g\",\"removeTask\":\"yes\"}",
         u"{\"code\":-1,\"msg\":\"exception!\"}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, Call(u"gameOper", c.params)) << (c.params ? core::ToUtf8(c.params) : "<null>");
    // Holds for the pause with a bad gametype as well: the wrong type stops the request before the
    // service is reached.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(hostapicontrol::RecordedCommandUrls().empty());
}

TEST(GameTaskSummaryTest, StatesFlagsAndProgress)
{
    using gameoper::TaskSnapshot;
    auto kind = [](LONG k, LONG state) {
        TaskSnapshot t;
        t.lKind = k;
        t.lState = state;
        return t;
    };
    // Columns are whether a task exists, its kind and state, then the expected download state,
    // install state and enable flag. The first two rows share a snapshot: without a task it is
    // ignored and gives 0, with one it gives 1.
    struct
    {
        bool has;
        TaskSnapshot task;
        LONG download, install, enable;
    } cases[] = {
        {false, kind(3, 2), 0, 0, 1}, {true, kind(3, 2), 1, 0, 1}, {true, kind(3, 1), 3, 0, 1},
        {true, kind(3, 12), 4, 0, 1}, {true, kind(2, 4), 2, 0, 1}, // held
        {true, kind(2, 7), 2, 1, 0},                               // installing
        {true, kind(2, 9), 2, 0, 1},  {true, kind(2, 3), 1, 0, 1}, {true, kind(0, 5), 4, 0, 1},
    };
    for (const auto& c : cases) {
        auto s = gameoper::SummariseTask(c.has, c.task);
        EXPECT_EQ(c.download, s.lDownloadState) << c.task.lKind << "/" << c.task.lState;
        EXPECT_EQ(c.install, s.lInstallState) << c.task.lKind << "/" << c.task.lState;
        EXPECT_EQ(c.enable, s.lEnable) << c.task.lKind << "/" << c.task.lState;
    }
    TaskSnapshot flags = kind(3, 2);
    flags.lFlagC = 1;
    // The cancel flag turns download state 1 into 0; it stays set below, where lFlagA is added and
    // overrides it.
    EXPECT_EQ(0, gameoper::SummariseTask(true, flags).lDownloadState);
    flags.lFlagA = 1; // installed wins over cancelled
    EXPECT_EQ(2, gameoper::SummariseTask(true, flags).lDownloadState);
    EXPECT_EQ(2, gameoper::SummariseTask(true, flags).lInstallState);
    // Codes 2028 and 2030 clear the enable flag, while their outer neighbours 2027 and 2031 leave
    // it at 1.
    for (LONG detail : {2027, 2028, 2030, 2031}) {
        TaskSnapshot t = kind(2, 3);
        t.lDetailCode = detail;
        EXPECT_EQ(detail >= 2028 && detail <= 2030 ? 0 : 1, gameoper::SummariseTask(true, t).lEnable)
            << detail;
    }
}

TEST(GameTaskSummaryTest, StageProgressNeverWrapsAround)
{
    // Marks are hundredths of a percent, and the stage's share is added to the low mark: 2000 +
    // (6000 - 2000) * 1 / 2 = 4000, reported as 40.0.
    auto stage = [](ULONG low, ULONG high, ULONGLONG done, ULONGLONG total) {
        gameoper::TaskSnapshot t;
        t.lKind = 2;
        t.ulStageLow = low;
        t.ulStageHigh = high;
        t.ullStageDone = done;
        t.ullStageTotal = total;
        return gameoper::SummariseTask(true, t).dProgress;
    };
    EXPECT_DOUBLE_EQ(40.0, stage(2000, 6000, 1, 2));
    EXPECT_DOUBLE_EQ(20.0, stage(2000, 6000, 5, 0)); // no stage total: the low mark
    // High below low: the stage has no span, the figure stays at the low mark.
    EXPECT_DOUBLE_EQ(60.0, stage(6000, 2000, 1, 2));
    // Byte counts whose product with the span passes 64 bits.
    EXPECT_DOUBLE_EQ(100.0, stage(0, 10000, ULONGLONG(1) << 62, ULONGLONG(1) << 62));

    // Kind 3 works on plain byte counts and a scale of 0 to 1, unlike the stage figures, which
    // reach 100: 3 of 4 bytes is 0.75.
    gameoper::TaskSnapshot bytes;
    bytes.lKind = 3;
    bytes.ullDone = 3;
    bytes.ullTotal = 4;
    EXPECT_DOUBLE_EQ(0.75, gameoper::SummariseTask(true, bytes).dProgress);
    bytes.ullTotal = 0;
    // A total of zero gives 0.0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(0.0, gameoper::SummariseTask(true, bytes).dProgress);
}

} // namespace
} // namespace webtest
