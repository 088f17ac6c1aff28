// Child-frame loads as the browser's notices feed them: every load the host let go
// ends exactly once, with the right frame number and code, and a frame's entry
// goes with the frame.
#include "webengine/FrameLoads.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using webengine::CFrameLoads;

namespace {

// Turns one step's result into a string the tables can compare: "-" when no load ended, otherwise
// the frame number, the outcome and the code, so frame 1 failing with -312 reads "1 failed -312".
std::string Describe(const std::optional<CFrameLoads::End>& end)
{
    if (!end)
        return "-";
    return std::to_string(end->nFrameId) + (end->bOk ? " ok " : " failed ") + std::to_string(end->nErrorCode);
}

} // namespace

TEST(FrameLoadsTest, EachLoadEndsOnceWithItsFrameAndCode)
{
    struct Case
    {
        const char* name;
        // Plays the notices in order on a fresh object and returns only the results the case
        // checks.
        std::function<std::vector<std::optional<CFrameLoads::End>>(CFrameLoads&)> play;
        std::vector<std::string> ends; // what each step returned that could end a load
    };
    const Case cases[] = {
        {"loads",
         [](CFrameLoads& f) {
             f.Number("F");
             f.Started("F", "n1");
             f.Committed("F", "n1", false);
             // Braced initialisers run left to right, so the calls listed here are notices in the
             // written order. The first Loaded ends the load; its repeat and the detach find
             // nothing left to end.
             return std::vector{f.Loaded("F", "n1"), f.Loaded("F", "n1"), f.Detached("F")};
         },
         {"1 ok 0", "-", "-"}},
        {"fails before it commits, then shows an error page",
         [](CFrameLoads& f) {
             f.Number("F");
             f.Started("F", "n1");
             // Kept in a local because the error page has to commit between the failure and its
             // Loaded. The failure has already ended the load, so the error page's own Loaded
             // reports nothing.
             auto failed = f.Failed("n1", -312);
             f.Committed("F", "n1", true);
             return std::vector{failed, f.Loaded("F", "n1")};
         },
         {"1 failed -312", "-"}},
        {"error page before the failure",
         [](CFrameLoads& f) {
             f.Number("F");
             f.Started("F", "n1");
             f.Committed("F", "n1", true);
             // Committing the error page does not end the load, so the failure that follows can
             // still supply the real code, -105.
             return std::vector{f.Failed("n1", -105), f.Loaded("F", "n1")};
         },
         {"1 failed -105", "-"}},
        {"error page whose failure never came",
         [](CFrameLoads& f) {
             f.Number("F");
             f.Started("F", "n1");
             f.Committed("F", "n1", true);
             // With no failure notice to give a code, the error page's Loaded must still end the
             // load as failed, with -2 in place of a code from the browser.
             return std::vector{f.Loaded("F", "n1")};
         },
         {"1 failed -2"}},
        {"frame gone mid-load",
         [](CFrameLoads& f) {
             f.Number("F");
             f.Started("F", "n1");
             // The detach ends the open load as aborted, -3. The later notices for n1 then match
             // no load, which keeps it to a single end.
             return std::vector{f.Detached("F"), f.Failed("n1", -3), f.Loaded("F", "n1")};
         },
         {"1 failed -3", "-", "-"}},
        {"a redirect is the same load",
         [](CFrameLoads& f) {
             f.Number("F");
             f.Started("F", "n1");
             // Starting again with the same load id continues the load, so one Loaded closes it
             // and no end is owed for the first Started.
             f.Started("F", "n1");
             f.Committed("F", "n1", false);
             return std::vector{f.Loaded("F", "n1")};
         },
         {"1 ok 0"}},
        {"a new load replaces the old one, whose end is not its own",
         [](CFrameLoads& f) {
             f.Number("F");
             f.Started("F", "n1");
             // From here the frame's load is n2. Notices that still name n1 must not end it, so
             // both return nothing and only n2's own Loaded counts.
             f.Started("F", "n2");
             auto oldFailed = f.Failed("n1", -3);
             auto oldLoaded = f.Loaded("F", "n1");
             f.Committed("F", "n2", false);
             return std::vector{oldFailed, oldLoaded, f.Loaded("F", "n2")};
         },
         {"-", "-", "1 ok 0"}},
        {"the old document's load before the new one commits",
         [](CFrameLoads& f) {
             f.Number("F");
             f.Started("F", "n2");
             // A Loaded that arrives before the commit is ignored and leaves the load open; the
             // same notice after the commit ends it.
             auto early = f.Loaded("F", "n2");
             f.Committed("F", "n2", false);
             return std::vector{early, f.Loaded("F", "n2")};
         },
         {"-", "1 ok 0"}},
        {"a request the host cancelled never started",
         [](CFrameLoads& f) {
             f.Number("F");
             return std::vector{f.Failed("n1", -3), f.Detached("F")};
         },
         {"-", "-"}},
        {"notices of frames never seen",
         [](CFrameLoads& f) {
             // X was never given a number, so Started makes no load for it and the later notices
             // have nothing to report.
             f.Started("X", "n1");
             f.Committed("X", "n1", false);
             return std::vector{f.Loaded("X", "n1"), f.Failed("n1", -2), f.Detached("X")};
         },
         {"-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, because the expected strings rely on the first frame being
        // number 1.
        CFrameLoads frames;
        std::vector<std::string> ends;
        for (const auto& end : c.play(frames))
            ends.push_back(Describe(end));
        EXPECT_EQ(ends, c.ends);
        // Whatever the order of notices, no case may leave a load open.
        EXPECT_EQ(frames.Loading(), 0u);
    }
}

TEST(FrameLoadsTest, FramesKeepTheirNumberAndLeaveWithTheirFrame)
{
    // Room for three frames, so A, B and C fill the table and D is turned away until others leave.
    CFrameLoads frames(3);
    int32_t a = frames.Number("A");
    EXPECT_EQ(frames.Number("A"), a);
    int32_t b = frames.Number("B");
    EXPECT_NE(a, b);
    // 0 is the answer for "no number", as the full table shows below, so a real frame must never
    // get it.
    EXPECT_NE(a, 0);
    EXPECT_EQ(frames.Number(""), 0);
    frames.Number("C");
    EXPECT_EQ(frames.Number("D"), 0) << "the table is full";
    frames.Started("A", "n1");
    frames.Started("B", "n2");
    EXPECT_EQ(frames.Loading(), 2u);
    // A is still loading and C is idle; both entries go, which leaves B alone and makes room for
    // D.
    frames.Detached("A");
    frames.Detached("C");
    EXPECT_EQ(frames.Frames(), 1u);
    int32_t d = frames.Number("D");
    EXPECT_NE(d, 0);
    EXPECT_NE(d, a) << "numbers are not given twice";
    // A new main document takes the old one's frames along: the loading one ends aborted.
    std::vector<std::string> ends;
    // B still has n2 open while D never started a load, so exactly one end is expected, and it is
    // B's.
    for (const auto& end : frames.DocumentReplaced())
        ends.push_back(Describe(end));
    EXPECT_EQ(ends, std::vector<std::string>{std::to_string(b) + " failed -3"});
    EXPECT_EQ(frames.Frames(), 0u);
    // A crash takes every frame along without reports.
    frames.Number("E");
    frames.Started("E", "n3");
    frames.Clear();
    EXPECT_EQ(frames.Frames(), 0u);
    // Clear forgot n3 along with its frame, so a failure that comes late finds no load to end.
    EXPECT_FALSE(frames.Failed("n3", -2));
}
