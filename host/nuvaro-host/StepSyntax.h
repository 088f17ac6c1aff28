// The script's step syntax, one reader for every family of steps: each family
// lists its verbs with the argument each takes, ParseStep checks a line against
// the lists, and --help and the script's error text print the same lists.
// Plain data; any thread.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

namespace host {

enum class StepArg
{
    None,         // the verb alone
    RoomId,       // a room id; it travels inside a room command, so no "&", "=" or blank
    Index,        // a position in a shown row, 0 first (up to three digits)
    Milliseconds, // up to eight digits
    Choice,       // one of the words in choices, "on|off"
    Name,         // an element name, up to 63 characters
};

struct StepSyntax
{
    const char* verb;
    StepArg arg;
    const char* usage;             // as --help shows it: "open ROOM", "fullscreen on|off"
    const char* what;              // one line for --help
    const char* choices = nullptr; // for StepArg::Choice
};

using StepTable = std::span<const StepSyntax>;

// The syntax of verb in the first table that has it; null when none has it.
const StepSyntax* FindStep(std::initializer_list<StepTable> tables, const std::string& verb);
bool IsStepArgument(const StepSyntax& syntax, const std::string& arg);
// What is wrong with the words after the verb ("wait soon", "next now", "open 101
// 102"), naming the word and what the verb expects; empty when they are right.
std::string StepArgumentProblem(const StepSyntax& syntax, const std::string& arg,
                                const std::string& extra = std::string());
// Every step's usage, in table order, joined by separator; with what, each
// followed by its line of explanation.
std::string StepsUsage(std::initializer_list<StepTable> tables, const std::string& separator,
                       bool what = false);

} // namespace host
