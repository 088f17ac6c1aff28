// CExposureReporter: sends the sequenced exposure reports of a fixed set of
// pages, numbering them from 0 within the module. One per module, made on
// first use and kept until unload. UI thread.
#pragma once

#include "module/ReportText.h"

#include <cstdint>

class CExposureReporter
{
public:
    // A report that could not be sent uses no number.
    void Report(ReportText page, ReportText module, ReportText area, ReportText element, ReportText action,
                ReportText extra);

private:
    int64_t m_llSequence = 0;
};

CExposureReporter& GetExposureReporter();
