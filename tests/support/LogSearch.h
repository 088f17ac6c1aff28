// Searches of the trace lines the log writer kept in memory: the lines that
// hold a text, how many there are, whether there is one; narrowed to a level
// and a module when the filter says so. Header only: suites that do not link
// kh_test_support use it too.
#pragma once

#include "log/LogWriter.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace khtest {

// The module name of the component's own trace lines.
inline constexpr std::u16string_view kKinohallModule = u"Kinohall.dll";

struct LogFilter
{
    enum class Match
    {
        Within, // the text holds the part anywhere
        AtEnd,  // the text ends with the part
        Whole   // the text is the part
    };
    static constexpr int kAnyLevel = -1;

    int level = kAnyLevel;
    std::u16string_view module = {}; // empty: any module
    Match match = Match::Within;
};

// The component's own lines of one level.
constexpr LogFilter KinohallLines(int level)
{
    return {.level = level, .module = kKinohallModule};
}

inline bool LogLineMatches(const logwriter::LogLine& line, std::u16string_view part, const LogFilter& filter)
{
    if (filter.level != LogFilter::kAnyLevel && line.level != filter.level)
        return false;
    if (!filter.module.empty() && line.module != filter.module)
        return false;
    switch (filter.match) {
    case LogFilter::Match::AtEnd:
        return std::u16string_view(line.text).ends_with(part);
    case LogFilter::Match::Whole:
        return line.text == part;
    case LogFilter::Match::Within:
        break;
    }
    return line.text.find(part) != std::u16string::npos;
}

// Every kept line that matches, oldest first; an empty part matches every text.
inline std::vector<logwriter::LogLine> LogLinesWith(std::u16string_view part, const LogFilter& filter = {})
{
    std::vector<logwriter::LogLine> out;
    for (auto& line : logwriter::Lines())
        if (LogLineMatches(line, part, filter))
            out.push_back(std::move(line));
    return out;
}

inline size_t LogCount(std::u16string_view part, const LogFilter& filter = {})
{
    return LogLinesWith(part, filter).size();
}

inline bool Logged(std::u16string_view part, const LogFilter& filter = {})
{
    return LogCount(part, filter) != 0;
}

} // namespace khtest
