/*
 * Forwards a report to ReportStatistic, taking page and module from the context and moving the
 * other four texts along.
 */
#include "module/SendContextReport.h"

#include "module/ReportStatistic.h"

void SendContextReport(const StatReportContext& context, ReportText area, ReportText element,
                       ReportText action, ReportText extra)
{
    ReportStatistic(context.GetPage(), context.GetModule(), std::move(area), std::move(element),
                    std::move(action), std::move(extra));
}
