#include "module/ExposureReporter.h"

#include "HostShell/HostShell.h"
#include "com/ComPtr.h"
#include "hostapi/Statistic.h"
#include "log/LogWriter.h"

void CExposureReporter::Report(std::u16string strPage, std::u16string strModule, std::u16string strArea,
                               std::u16string strElement, std::u16string strAction, std::u16string strExtra)
{
    CComPtr<IStatistic> statistic;
    GetStatisticInst(&statistic);
    if (!statistic)
        return;
    std::u16string seq = logwriter::FormatPrintf(u"%lld", static_cast<long long>(m_llSequence));
    // Wraps like the 64-bit counter it is rather than overflowing into undefined behaviour.
    m_llSequence = static_cast<int64_t>(static_cast<uint64_t>(m_llSequence) + 1);
    statistic->ReportEventSeq(strPage.c_str(), strModule.c_str(), strArea.c_str(), strElement.c_str(),
                              strAction.c_str(), strExtra.c_str(), seq.c_str());
}

CExposureReporter& GetExposureReporter()
{
    static CExposureReporter reporter;
    return reporter;
}
