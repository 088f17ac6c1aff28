// Reads of the statistics the host received (hostshell::RecordedStatistics):
// the event reports as their six fields, the elements they name, and the texts
// of the plain reports. Header only: suites that do not link kh_test_support
// use it too.
#pragma once

#include "HostShell/HostShellControl.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace khtest {

// The fields of an event report, in the order the host takes them.
enum ReportField : size_t
{
    kReportPage,
    kReportModule,
    kReportArea,
    kReportElement,
    kReportAction,
    kReportExtra
};

// The fields of every event report, in order; only those of one call
// (ReportEvent or ReportEventSeq) when it is given.
inline std::vector<std::vector<std::u16string>>
EventReports(std::optional<hostshell::StatisticCall> only = {})
{
    std::vector<std::vector<std::u16string>> out;
    for (auto& s : hostshell::RecordedStatistics())
        if (s.call != hostshell::StatisticCall::Report && (!only || s.call == *only))
            out.push_back(std::move(s.event));
    return out;
}

// The element each event report names, in order; only those of area when it is given.
inline std::vector<std::u16string> ReportedElements(std::u16string_view area = {})
{
    std::vector<std::u16string> out;
    for (auto& event : EventReports())
        if (area.empty() || event[kReportArea] == area)
            out.push_back(std::move(event[kReportElement]));
    return out;
}

// The texts of the plain reports ("cmd=190&actionid=N"), in order; only those of kind when it is given.
inline std::vector<std::u16string> ReportTexts(std::optional<LONG> kind = {})
{
    std::vector<std::u16string> out;
    for (auto& s : hostshell::RecordedStatistics())
        if (s.call == hostshell::StatisticCall::Report && (!kind || s.kind == *kind))
            out.push_back(std::move(s.text));
    return out;
}

} // namespace khtest
