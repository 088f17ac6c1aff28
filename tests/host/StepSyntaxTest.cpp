// The demo host's script syntax: every family's verbs found through one
// reader, arguments checked by kind (a room id never carries a command key),
// and the help text listing every step in order.
#include "nuvaro-host/StepSyntax.h"

#include <gtest/gtest.h>

namespace {

using host::StepArg;
using host::StepSyntax;

// Both tables hold the verb, its argument kind, the usage text and the description; a Choice step
// adds a fifth text, the accepted words separated by bars.
const StepSyntax kRooms[] = {
    {"open", StepArg::RoomId, "open ROOM", "open a room"},
    {"wait", StepArg::Milliseconds, "wait MS", "wait"},
    {"next", StepArg::None, "next", "next programme"},
};
const StepSyntax kPanel[] = {
    {"right-panel", StepArg::Choice, "right-panel open|close", "side button", "open|close"},
    {"click-tab", StepArg::Index, "click-tab N", "click a tab"},
    {"settings-click", StepArg::Name, "settings-click NAME", "click in the panel"},
};

TEST(StepSyntaxTest, ArgumentsAreCheckedByTheirKind)
{
    // At 64 characters this name is refused by the last row, while the six characters of rbtn_4
    // pass.
    const std::string kLongName(64, 'n');
    struct Case
    {
        const char* verb;
        const char* arg;
        bool ok;
    } const cases[] = {
        {"open", "101", true},
        {"open", "", false},
        {"open", "101&command=1", false},
        {"open", "a=b", false},
        {"open", "1 2", false},
        {"wait", "12345678", true},
        {"wait", "123456789", false},
        {"wait", "-5", false},
        {"next", "", true},
        {"next", "now", false},
        {"right-panel", "open", true},
        {"right-panel", "close", true},
        {"right-panel", "op", false},
        {"right-panel", "open|close", false},
        {"right-panel", "", false},
        {"click-tab", "999", true},
        {"click-tab", "1000", false},
        {"click-tab", "x", false},
        {"settings-click", "rbtn_4", true},
        {"settings-click", kLongName.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.verb) + " \"" + c.arg + "\"");
        // Both tables go into each lookup, so a verb of the second is found although the first has
        // no match. The pointer is asserted before the next check dereferences it.
        const StepSyntax* syntax = host::FindStep({kRooms, kPanel}, c.verb);
        ASSERT_NE(nullptr, syntax);
        EXPECT_EQ(c.ok, host::IsStepArgument(*syntax, c.arg));
    }
    // A verb must match whole: "click" begins "click-tab" but finds nothing.
    EXPECT_EQ(nullptr, host::FindStep({kRooms, kPanel}, "click"));
}

TEST(StepSyntaxTest, UsageListsEveryStepInTableOrder)
{
    EXPECT_EQ("open ROOM, wait MS, next, right-panel open|close, click-tab N, settings-click NAME",
              host::StepsUsage({kRooms, kPanel}, ", "));
    // With descriptions on, the usage is padded to column 24: "open ROOM" has 9 characters and
    // gets 15 spaces, "wait MS" has 7 and gets 17. The span limits the table to its first two
    // steps.
    EXPECT_EQ("open ROOM               open a room\nwait MS                 wait",
              host::StepsUsage({std::span(kRooms, 2)}, "\n", true));
}

} // namespace
