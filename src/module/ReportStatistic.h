// The report functions every window shares: six-field event reports with the
// player page's mode rewrite and the routing of exposures, and action reports.
// Fire and forget: a missing statistics object only means nothing is sent. UI thread.
#pragma once

#include "com/Types.h"
#include "module/ReportText.h"

#include <string>

// page, module, area, element, action, extra.
void ReportStatistic(ReportText page, ReportText module, ReportText area, ReportText element,
                     ReportText action, ReportText extra);

// True when an exposure of this element on this page goes through the sequenced report.
bool IsSequencedExposure(const std::u16string& strPage, const std::u16string& strElement);

// Sends "cmd=190&actionid=<id>" as an action report (kind 2).
void ReportActionId(DWORD dwActionId);
