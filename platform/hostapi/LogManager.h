// The host's log manager object (library "LogManager"): the host collects its
// logs for upload when a module reports an exception code. UI thread.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct ILogManager : IUnknown
{
    virtual HRESULT ReportException(LONG lCode) = 0;
};
KH_DECLARE_IID(ILogManager, "{0C561939-8090-40A2-8C7E-4A6CA829DF68}");

namespace hostapi {
inline const CLSID& CLSID_LogManager()
{
    static const CLSID id = com::MakeGuid("{CCCCF8AC-486F-4697-8E88-504D6F1D7EB0}");
    return id;
}
constexpr const char16_t* kLogManagerLib = u"LogManager";
} // namespace hostapi
