#include "module/StatReportContext.h"

#include "module/ReportStatistic.h"

StatReportContext::StatReportContext(ReportText page, ReportText module, ReportText area)
    : m_strPage(std::move(page.text)), m_strModule(std::move(module.text)), m_strArea(std::move(area.text))
{
}

// The fields go last first (area, module, page), in reverse order of declaration.
StatReportContext::~StatReportContext() = default;

void StatReportContext::Report(ReportText element, ReportText action, ReportText extra) const
{
    ReportStatistic(m_strPage, m_strModule, m_strArea, std::move(element), std::move(action),
                    std::move(extra));
}
