/*
 * Sends exposure events to the host's statistics object, each with a running number as its last
 * text; the one reporter is a function-local static, so callers share the count.
 */
#include "module/ExposureReporter.h"

#include "HostShell/HostShell.h"
#include "com/ComPtr.h"
#include "hostapi/Statistic.h"
#include "log/LogWriter.h"

void CExposureReporter::Report(ReportText page, ReportText module, ReportText area, ReportText element,
                               ReportText action, ReportText extra)
{
    CComPtr<IStatistic> statistic;
    GetStatisticInst(&statistic);
    if (!statistic)
        return;
    std::u16string seq = logwriter::FormatPrintf(u"%lld", static_cast<long long>(m_llSequence));
    // Wraps like the 64-bit counter it is rather than overflowing into undefined behaviour.
    m_llSequence = static_cast<int64_t>(static_cast<uint64_t>(m_llSequence) + 1);
    // The texts were taken by value and seq is a local, so the pointers stay valid throughout the
    // call.
    statistic->ReportEventSeq(page.text.c_str(), module.text.c_str(), area.text.c_str(), element.text.c_str(),
                              action.text.c_str(), extra.text.c_str(), seq.c_str());
}

CExposureReporter& GetExposureReporter()
{
    static CExposureReporter reporter;
    return reporter;
}
