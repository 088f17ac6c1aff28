/*
 * Answers a page's call of a handler by name and carries URL commands to the host. DispatchHandler
 * traces the call and runs RunHandler inside a try; that first looks whether the name is to be
 * forwarded to the host and then searches the handler table. Failures come back as code -1 bags
 * with a fixed message, so the text of an exception goes to the trace and not to the page.
 * OpenHostCommandUrl does the sending, for the forwarding here as well as for the handlers that
 * act on the host.
 */
#include "web/WebInterface.h"

#include "NuvaroBase/NuvaroBase.h"
#include "com/ComPtr.h"
#include "core/Utf.h"
#include "hostapi/HostWebApi.h"
#include "log/LogWriter.h"
#include "module/HostCommandUrl.h"
#include "module/HostNoticeLink.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "module/WebResultBag.h"

#include <exception>

namespace {

constexpr TraceFile Trace{u"src\\web\\WebInterface.cpp", u"NuvaroMainModule.dll"};
constexpr DWORD kInprocServer = 1;

// The failure answers never change: made once, written afresh for each call.
const WebResultBag& NotFoundBag()
{
    static const WebResultBag bag(-1, u"not found");
    return bag;
}

const WebResultBag& NotImplementBag()
{
    static const WebResultBag bag(-1, u"not implement");
    return bag;
}

const WebResultBag& ExceptionBag()
{
    static const WebResultBag bag(-1, u"exception!");
    return bag;
}

BSTR RunHandler(BSTR name, BSTR params, bool forward, const webinterface::HandlerCallContext& context,
                const webinterface::WebHandlerTable& table,
                const webinterface::ForwardedHandlerSet& forwarded)
{
    CComBSTR bstrName(BstrView(name));
    // A forwarded name with empty parameters falls through to the table, where it is run like a
    // local one or answered "not found". After forwarding, the page gets code 0 whatever
    // OpenHostCommandUrl returns.
    if (forward && forwarded.count(bstrName) && SysStringLen(name) > 0 && SysStringLen(params) > 0) {
        // The host reads this one with URL (not form) encoding.
        std::u16string strCommand = HostCommandUrl(u"nuvaro://WebCallHandler/handleName={}&handleParams={}",
                                                   HostCommandVerbatim{base::UrlEncode(BstrView(name))},
                                                   HostCommandVerbatim{base::UrlEncode(BstrView(params))});
        OpenHostCommandUrl(strCommand);
        return WebResultBagToBstr(WebResultBag());
    }
    auto it = table.find(bstrName);
    if (it == table.end())
        return WebResultBagToBstr(NotFoundBag());
    // Calling an empty std::function would throw std::bad_function_call and end as "exception!";
    // testing it first gives the page "not implement".
    if (!it->second)
        return WebResultBagToBstr(NotImplementBag());
    return it->second(params, context);
}

} // namespace

namespace webinterface {

BSTR DispatchHandler(BSTR name, BSTR params, bool forward, const HandlerCallContext& context,
                     const WebHandlerTable& table, const ForwardedHandlerSet& forwarded)
{
    // Trace lines keep the name they have always been written under.
    const char16_t* function = u"webinterface::callHandler";
    std::u16string strName(BstrView(name)), strParams(BstrView(params));
    Trace(
        1, function,
        logwriter::FormatPrintf(u"[info][%s]name=%s,param=%s", function, strName.c_str(), strParams.c_str()));
    std::u16string strWhy;
    try {
        return RunHandler(name, params, forward, context, table, forwarded);
    } catch (const std::exception& e) {
        strWhy = core::FromUtf8(e.what());
    } catch (...) {
        // Anything not derived from std::exception has no message to trace. Without this branch it
        // would pass on into the calling bridge.
        strWhy = u"unknown exception";
    }
    // Wrong-typed members of a page's JSON end here; the page gets the fixed answer.
    Trace(
        3, function,
        logwriter::FormatPrintf(u"[error][%s]name=%s threw: %s", function, strName.c_str(), strWhy.c_str()));
    return WebResultBagToBstr(ExceptionBag());
}

} // namespace webinterface

bool OpenHostCommandUrl(const std::u16string& strCommand)
{
    // Made afresh each time: the host may have replaced its web API object meanwhile.
    CComPtr<IHostWebApi> spApi;
    if (FAILED(CreateInstanceFromFile(HostNotice::kHostApiLib, hostapi::CLSID_HostWebApi(), nullptr,
                                      kInprocServer, IidOf<IHostWebApi>(), reinterpret_cast<void**>(&spApi),
                                      nullptr)) ||
        !spApi)
        return false;
    CComBSTR bstrCommand(strCommand);
    // Preset to -1, so a host that reports success but writes no result still counts as failed.
    LONG lResult = -1;
    HRESULT hr = spApi->OpenCommandUrl(bstrCommand, &lResult);
    return SUCCEEDED(hr) && lResult == 0;
}
