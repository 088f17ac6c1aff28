/*
 * Looks up a verb in the step tables, checks the word after it, and words the error or help text
 * from the same table entry. StepArgumentProblem relies on IsStepArgument for the verdict and only
 * then builds the message, so a new StepArg needs a case in both switches. Nothing is kept between
 * calls.
 */
#include "nuvaro-host/StepSyntax.h"

#include <algorithm>
#include <string_view>

namespace host {
namespace {

bool IsDigits(const std::string& s, size_t maxLength)
{
    return !s.empty() && s.size() <= maxLength && s.find_first_not_of("0123456789") == std::string::npos;
}

bool IsChoice(const char* choices, const std::string& arg)
{
    std::string_view list = choices ? choices : "";
    // Compares whole words between bars: for "on|off", "off" fails against "on", the list shrinks
    // to "off" and matches, while "of" matches neither. A null or empty list accepts nothing.
    while (!list.empty()) {
        const size_t bar = list.find('|');
        if (list.substr(0, bar) == arg)
            return true;
        if (bar == std::string_view::npos)
            break;
        list.remove_prefix(bar + 1);
    }
    return false;
}

} // namespace

const StepSyntax* FindStep(std::initializer_list<StepTable> tables, const std::string& verb)
{
    for (StepTable table : tables)
        for (const StepSyntax& syntax : table)
            if (verb == syntax.verb)
                return &syntax;
    // A hit points into the table's own storage, so it is valid only as long as the array behind
    // the span.
    return nullptr;
}

bool IsStepArgument(const StepSyntax& syntax, const std::string& arg)
{
    switch (syntax.arg) {
    case StepArg::None:
        return arg.empty();
    case StepArg::RoomId:
        return !arg.empty() && arg.find_first_of("&= \t") == std::string::npos;
    case StepArg::Index:
        return IsDigits(arg, 3);
    case StepArg::Milliseconds:
        // Eight digits end at 99999999, which still fits a 32-bit int.
        return IsDigits(arg, 8);
    case StepArg::Choice:
        return IsChoice(syntax.choices, arg);
    case StepArg::Name:
        return !arg.empty() && arg.size() < 64;
    }
    return false;
}

std::string StepArgumentProblem(const StepSyntax& syntax, const std::string& arg, const std::string& extra)
{
    const std::string verb = std::string("\"") + syntax.verb + "\"";
    if (syntax.arg == StepArg::None)
        return arg.empty() ? std::string() : verb + " takes no argument, not \"" + arg + "\"";
    // Tested before the argument itself, so a surplus word is reported even when the first word is
    // right.
    if (!extra.empty())
        return verb + " takes one argument; \"" + extra + "\" is one word too many";
    if (IsStepArgument(syntax, arg))
        return {};
    const std::string_view usage = syntax.usage;
    // The part of usage after the first blank: "open ROOM" gives "ROOM". Without a blank, npos + 1
    // wraps to 0 and the whole usage is taken.
    const std::string word(usage.substr(std::min(usage.find(' ') + 1, usage.size())));
    std::string kind;
    switch (syntax.arg) {
    case StepArg::RoomId:
        kind = "a room id, without blanks, \"&\" or \"=\"";
        break;
    case StepArg::Index:
        kind = "a position in the shown row, 0 first, up to three digits";
        break;
    case StepArg::Milliseconds:
        kind = "milliseconds, up to eight digits";
        break;
    case StepArg::Choice:
        // Spells the list out for the reader: "on|off" becomes "on or off".
        for (const char* c = syntax.choices ? syntax.choices : ""; *c; ++c)
            kind += *c == '|' ? std::string(" or ") : std::string(1, *c);
        break;
    case StepArg::Name:
        kind = "an element name, up to 63 characters";
        break;
    case StepArg::None:
        break;
    }
    return verb + (arg.empty() ? " needs " : " takes ") + word + " (" + kind + ")" +
           (arg.empty() ? std::string() : ", not \"" + arg + "\"");
}

std::string StepsUsage(std::initializer_list<StepTable> tables, const std::string& separator, bool what)
{
    std::string out;
    for (StepTable table : tables)
        for (const StepSyntax& syntax : table) {
            std::string line = syntax.usage;
            // Pads usage to 24 columns so the explanations line up: "open ROOM" has 9 characters
            // and gets 15 blanks. A usage of 24 or more still gets one.
            if (what)
                line += std::string(line.size() < 24 ? 24 - line.size() : 1, ' ') + syntax.what;
            out += (out.empty() ? "" : separator) + line;
        }
    return out;
}

} // namespace host
