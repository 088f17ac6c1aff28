/*
 * Sends usage reports and reads back what the host recorded, to pin how the fields are rewritten
 * and which host call carries them. A report enters through ReportStatistic or through a
 * StatReportContext that supplies the leading fields, and leaves as a plain or a sequenced event;
 * action ids leave as one line of text instead. Mini mode, service availability and the records
 * are host-wide, so they are reset around the tests. The module's sequence counter is not reset,
 * so tests on it compare against a number read first.
 */
#include "module/ReportStatistic.h"
#include "module/ExposureReporter.h"
#include "module/StatReportContext.h"

#include "HostShell/HostShellControl.h"
#include "com/Types.h"
#include "core/Utf.h"

#include <gtest/gtest.h>

namespace {

using hostshell::RecordedStatistic;
using hostshell::StatisticCall;

class ReportStatisticTest : public ::testing::Test
{
protected:
    void SetUp() override { hostshell::Reset(); }
    void TearDown() override { hostshell::Reset(); }

    // Gives the fields as UTF-8, so that a failed comparison prints readable text.
    static std::vector<std::string> Event(const RecordedStatistic& r)
    {
        std::vector<std::string> v;
        for (auto& s : r.event)
            v.push_back(core::ToUtf8(s));
        return v;
    }
};

// One row of the routing table: the mode and the six fields going in, then the host call and the
// six fields expected out.
struct RouteCase
{
    const char* name;
    LONG miniMode;
    // All six are needed, because the test indexes 0 to 5 without looking at the size; `out` keeps
    // the same order.
    std::vector<const char16_t*> in; // page, module, area, element, action, extra
    StatisticCall call;
    std::vector<std::string> out;
};

// The rows pin these rules. With page and module both `player`, the module gains `_minimode` or
// `_normalmode`, and on a click an extra of `player` gains it too. Clicks go out plain. An
// exposure is sequenced or plain depending on its page and, for `channel_page` and `player`, on
// its element. A plain exposure with an empty extra moves its element into the extra; a sequenced
// one keeps it in place.
TEST_F(ReportStatisticTest, RewritesAndRoutesEachReport)
{
    // Traced for "other player element is plain": module `m` is not `player`, so it gets no
    // suffix; `btn` is not `mainplayer_userenter`, so the report is plain; the extra is empty, so
    // `btn` moves there and the element becomes empty. With `mainplayer_userenter` the element
    // would stay and the report would be sequenced.
    const RouteCase cases[] = {
        {"click in mini mode",
         1,
         {u"player", u"player", u"a", u"e", u"click", u"player"},
         StatisticCall::ReportEvent,
         {"player", "player_minimode", "a", "e", "click", "player_minimode"}},
        {"click in normal mode",
         0,
         {u"player", u"player", u"a", u"e", u"click", u"player"},
         StatisticCall::ReportEvent,
         {"player", "player_normalmode", "a", "e", "click", "player_normalmode"}},
        {"other extra stays",
         0,
         {u"player", u"player", u"a", u"e", u"click", u"x"},
         StatisticCall::ReportEvent,
         {"player", "player_normalmode", "a", "e", "click", "x"}},
        {"other module stays",
         1,
         {u"player", u"Kinohall", u"a", u"e", u"click", u"player"},
         StatisticCall::ReportEvent,
         {"player", "Kinohall", "a", "e", "click", "player"}},
        {"exposure on player keeps extra",
         1,
         {u"player", u"player", u"a", u"e", u"exposure", u"player"},
         StatisticCall::ReportEvent,
         {"player", "player_minimode", "a", "e", "exposure", "player"}},
        {"all_channel exposure moves element to extra",
         0,
         {u"channel_page", u"m", u"a", u"all_channel", u"exposure", u""},
         StatisticCall::ReportEvent,
         {"channel_page", "m", "a", "", "exposure", "all_channel"}},
        {"other channel_page element is sequenced",
         0,
         {u"channel_page", u"m", u"a", u"tab", u"exposure", u""},
         StatisticCall::ReportEventSeq,
         {"channel_page", "m", "a", "tab", "exposure", ""}},
        {"player user-enter is sequenced",
         0,
         {u"player", u"player", u"a", u"mainplayer_userenter", u"exposure", u""},
         StatisticCall::ReportEventSeq,
         {"player", "player_normalmode", "a", "mainplayer_userenter", "exposure", ""}},
        {"other player element is plain",
         0,
         {u"player", u"m", u"a", u"btn", u"exposure", u""},
         StatisticCall::ReportEvent,
         {"player", "m", "a", "", "exposure", "btn"}},
        {"search click is plain",
         0,
         {u"search", u"m", u"a", u"e", u"click", u""},
         StatisticCall::ReportEvent,
         {"search", "m", "a", "e", "click", ""}},
        {"unknown page exposure unchanged",
         0,
         {u"elsewhere", u"m", u"a", u"", u"exposure", u""},
         StatisticCall::ReportEvent,
         {"elsewhere", "m", "a", "", "exposure", ""}},
        {"client is always sequenced",
         0,
         {u"client", u"m", u"a", u"", u"exposure", u""},
         StatisticCall::ReportEventSeq,
         {"client", "m", "a", "", "exposure", ""}},
        {"exposure keeps a given extra",
         0,
         {u"elsewhere", u"m", u"a", u"e", u"exposure", u"x"},
         StatisticCall::ReportEvent,
         {"elsewhere", "m", "a", "e", "exposure", "x"}},
        {"page compare is case-sensitive",
         0,
         {u"Player", u"player", u"a", u"e", u"click", u"player"},
         StatisticCall::ReportEvent,
         {"Player", "player", "a", "e", "click", "player"}},
    };
    for (const auto& c : cases) {
        // Without a reset per row the records would pile up and the count of 1 below would fail
        // from the second row on.
        hostshell::Reset();
        hostshell::SetMiniMode(c.miniMode);
        ReportStatistic(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]);
        auto rec = hostshell::RecordedStatistics();
        // Stops the test before rec[0] is read from an empty list; the streamed name tells which
        // row failed.
        ASSERT_EQ(rec.size(), 1u) << c.name;
        EXPECT_EQ(rec[0].call, c.call) << c.name;
        EXPECT_EQ(Event(rec[0]), c.out) << c.name;
    }
}

TEST_F(ReportStatisticTest, SequenceCountsOnlySentReports)
{
    const auto before = hostshell::RecordedStatistics().size();
    EXPECT_EQ(before, 0u);
    // The module's reporter keeps counting across tests; learn where it stands.
    ReportStatistic(u"usercenter", u"m", u"a", u"e", u"exposure", u"");
    auto first = hostshell::RecordedStatistics();
    ASSERT_EQ(first.size(), 1u);
    long long n = std::stoll(core::ToUtf8(first[0].seq));

    // Two attempts follow while the service is away, one through the free function and one on the
    // reporter itself. Neither may be recorded or use up a number.
    hostshell::SetStatisticAvailable(false);
    ReportStatistic(u"search", u"m", u"a", u"e", u"exposure", u"");
    GetExposureReporter().Report(u"search", u"m", u"a", u"e", u"exposure", u"");
    EXPECT_EQ(hostshell::RecordedStatistics().size(), 1u);

    hostshell::SetStatisticAvailable(true);
    ReportStatistic(u"channel_list_page", u"m", u"a", u"e", u"exposure", u"");
    auto rec = hostshell::RecordedStatistics();
    ASSERT_EQ(rec.size(), 2u);
    // If the first report carried 4, this one must carry 5. A 6 or 7 would mean that a dropped
    // report had advanced the counter. It also shows that different pages share one counter.
    EXPECT_EQ(core::ToUtf8(rec[1].seq), std::to_string(n + 1));
}

// Uses its own reporter, whose count starts at zero whatever ran before. The two dropped reports
// leave it there, so the sent ones carry 0 and 1, not 2 and 3. There is no fixture here, hence the
// resets at both ends.
TEST(ExposureReporterTest, FirstReportOfAReporterCarriesZero)
{
    hostshell::Reset();
    CExposureReporter reporter;
    hostshell::SetStatisticAvailable(false);
    reporter.Report(u"client", u"m", u"a", u"e", u"exposure", u"");
    reporter.Report(u"client", u"m", u"a", u"e", u"exposure", u"");
    hostshell::SetStatisticAvailable(true);
    reporter.Report(u"client", u"m", u"a", u"e", u"exposure", u"");
    reporter.Report(u"client", u"m", u"a", u"e", u"exposure", u"");
    auto rec = hostshell::RecordedStatistics();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].seq, u"0");
    EXPECT_EQ(rec[1].seq, u"1");
    hostshell::Reset();
}

TEST_F(ReportStatisticTest, ActionReports)
{
    // The largest 32-bit unsigned value: formatted as signed it would come out as -1.
    ReportActionId(4294967295u);
    ReportActionId(111);
    auto rec = hostshell::RecordedStatistics();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].call, StatisticCall::Report);
    EXPECT_EQ(rec[0].kind, 2);
    EXPECT_EQ(rec[0].text, u"cmd=190&actionid=4294967295");
    EXPECT_EQ(rec[1].text, u"cmd=190&actionid=111");

    // An unavailable service makes both kinds of report vanish silently, so the count stays at 2.
    hostshell::SetStatisticAvailable(false);
    ReportActionId(5);
    ReportStatistic(u"p", u"m", u"a", u"e", u"click", u"");
    EXPECT_EQ(hostshell::RecordedStatistics().size(), 2u);
}

TEST_F(ReportStatisticTest, NullTextsCountAsEmpty)
{
    // A null BSTR is by COM convention an empty string, so both it and a plain nullptr are tried
    // in different positions.
    BSTR none = nullptr;
    ReportStatistic(u"channel_page", none, nullptr, u"all_channel", u"exposure", none);
    StatReportContext context(nullptr, u"m", none);
    context.Report(none, u"click", nullptr);
    auto rec = hostshell::RecordedStatistics();
    ASSERT_EQ(rec.size(), 2u);
    // The null extra counts as empty, so the element still moves into it, just as with u"" in the
    // routing table.
    EXPECT_EQ(Event(rec[0]),
              (std::vector<std::string>{"channel_page", "", "", "", "exposure", "all_channel"}));
    EXPECT_EQ(Event(rec[1]), (std::vector<std::string>{"", "m", "", "", "click", ""}));
}

TEST_F(ReportStatisticTest, ContextSendsItsLeadingFields)
{
    hostshell::SetMiniMode(1);
    {
        // Page, module and area are given once, and Report adds element, action and extra. The
        // scope ends before the records are read, so the count of 2 also shows that destroying the
        // context sends nothing.
        StatReportContext context(u"player", u"player", u"play_control_area");
        context.Report(u"btn_play", u"click", u"player");
        context.Report(u"btn_stop", u"hover", u"");
    }
    auto rec = hostshell::RecordedStatistics();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(Event(rec[0]), (std::vector<std::string>{"player", "player_minimode", "play_control_area",
                                                       "btn_play", "click", "player_minimode"}));
    // The module suffix does not depend on the action. The element stays in place despite the
    // empty extra, because only exposures move it.
    EXPECT_EQ(Event(rec[1]), (std::vector<std::string>{"player", "player_minimode", "play_control_area",
                                                       "btn_stop", "hover", ""}));
}

} // namespace
