/*
 * Publishes one named notice with a text value: it traces the notice, creates a notice centre,
 * sends through it and releases it on return. Since the trace comes first, a notice in the log
 * does not prove that it was sent.
 */
#include "web/NuvaroEvent.h"

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "hostapi/HostObserverCenter.h"
#include "log/LogWriter.h"
#include "module/HostNoticeLink.h"
#include "module/SharedServices.h"
#include "module/Trace.h"

constexpr TraceFile Trace{u"src\\web\\NuvaroEvent.cpp", u"NuvaroMainModule.dll"};

namespace webinterface::nuvaroEvent {

void NotifyObservers(const std::u16string& strName, const std::u16string& strValue)
{
    const char16_t* function = u"webinterface::nuvaroEvent::NotifyObservers";
    Trace(1, function,
          logwriter::FormatPrintf(u"[%s]event=%s,param=%s", function, strName.c_str(), strValue.c_str()));
    IHostObserverCenter* pCenter = nullptr;
    // A success code with a null pointer is treated like a failure.
    if (FAILED(CreateInstanceFromFile(HostNotice::kHostApiLib, hostapi::CLSID_HostObserverCenter(), nullptr,
                                      1, IidOf<IHostObserverCenter>(), reinterpret_cast<void**>(&pCenter),
                                      nullptr)) ||
        !pCenter)
        return;
    CComPtr<IHostObserverCenter> spCenter;
    // Attach takes over the reference the creation returned without adding one, so the smart
    // pointer's release is the only one needed.
    spCenter.Attach(pCenter);
    CComBSTR bstrName(strName), bstrValue(strValue);
    spCenter->NotifyObservers(bstrName, bstrValue, nullptr, nullptr);
}

} // namespace webinterface::nuvaroEvent
