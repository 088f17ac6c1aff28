#include "module/StatReportContext.h"

#include "module/ReportStatistic.h"

StatReportContext::StatReportContext(std::u16string strPage, std::u16string strModule, std::u16string strArea)
    : m_strPage(std::move(strPage)), m_strModule(std::move(strModule)), m_strArea(std::move(strArea))
{
}

StatReportContext::~StatReportContext() = default;

void StatReportContext::Report(std::u16string strElement, std::u16string strAction,
                               std::u16string strExtra) const
{
    ReportStatistic(m_strPage, m_strModule, m_strArea, std::move(strElement), std::move(strAction),
                    std::move(strExtra));
}
