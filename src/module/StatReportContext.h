// StatReportContext: the three leading report fields (page, module, area) that a
// window or control keeps for its own reports. Held by value by its owner. UI thread.
#pragma once

#include "module/ReportText.h"

#include <string>

class StatReportContext
{
public:
    StatReportContext(ReportText page, ReportText module, ReportText area);
    ~StatReportContext();

    void Report(ReportText element, ReportText action, ReportText extra) const;

    const std::u16string& GetPage() const { return m_strPage; }
    const std::u16string& GetModule() const { return m_strModule; }
    const std::u16string& GetArea() const { return m_strArea; }

private:
    std::u16string m_strPage;
    std::u16string m_strModule;
    std::u16string m_strArea;
};
