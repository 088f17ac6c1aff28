// StatReportContext: the three leading report fields (page, module, area) that a
// window or control keeps for its own reports. Held by value by its owner. UI thread.
#pragma once

#include <string>

class StatReportContext
{
public:
    StatReportContext(std::u16string strPage, std::u16string strModule, std::u16string strArea);
    ~StatReportContext();

    void Report(std::u16string strElement, std::u16string strAction, std::u16string strExtra) const;

    const std::u16string& GetPage() const { return m_strPage; }
    const std::u16string& GetModule() const { return m_strModule; }
    const std::u16string& GetArea() const { return m_strArea; }

private:
    std::u16string m_strPage;
    std::u16string m_strModule;
    std::u16string m_strArea;
};
