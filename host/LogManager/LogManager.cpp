// The host's log manager object: records each exception code.
#include "hostapi/LogManager.h"
#include "LogManager/LogManagerRecord.h"
#include "common/HostClassFactory.h"

namespace hostlogmanager {
namespace {

// The list is a function-local static, built on first use and shared by all log manager objects,
// so the codes outlive the object that received them.
std::vector<LONG>& Codes()
{
    static std::vector<LONG> codes;
    return codes;
}

class CLogManager final : public hostlib::TComObject<ILogManager>
{
public:
    HRESULT ReportException(LONG lCode) override
    {
        Codes().push_back(lCode);
        return S_OK;
    }
};

} // namespace

// Hands back a copy, so a caller's list stays as it is when later codes arrive or the record is
// cleared.
std::vector<LONG> ReportedCodes()
{
    return Codes();
}

void ClearReportedCodes()
{
    Codes().clear();
}

} // namespace hostlogmanager

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    return hostlib::GetOneClassObject(rclsid, hostapi::CLSID_LogManager(),
                                      &hostlib::CreateComObject<hostlogmanager::CLogManager>, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    // S_FALSE asks COM to keep the library loaded.
    return S_FALSE;
}
