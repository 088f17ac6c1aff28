// SendContextReport: one click or hover report of a window's report context:
// the context's page and module, then area, element, action and extra.
// Fire and forget (a missing statistics object means nothing is sent). UI thread.
#pragma once

#include "module/ReportText.h"
#include "module/StatReportContext.h"

void SendContextReport(const StatReportContext& context, ReportText area, ReportText element,
                       ReportText action, ReportText extra);
