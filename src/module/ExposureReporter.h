// CExposureReporter: sends the sequenced exposure reports of a fixed set of
// pages, numbering them from 0 within the module. One per module, made on
// first use and kept until unload. UI thread.
#pragma once

#include <cstdint>
#include <string>

class CExposureReporter
{
public:
    // A report that could not be sent uses no number.
    void Report(std::u16string strPage, std::u16string strModule, std::u16string strArea,
                std::u16string strElement, std::u16string strAction, std::u16string strExtra);

private:
    int64_t m_llSequence = 0;
};

CExposureReporter& GetExposureReporter();
