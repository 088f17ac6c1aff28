#include "web/WebPageTrust.h"

#include "BusinessServices/BusinessWeb.h"
#include "core/UrlOrigin.h"
#include "log/LogWriter.h"
#include "module/Trace.h"

#include <array>

namespace {

constexpr TraceFile Trace{u"src\\web\\WebPageTrust.cpp", u"NuvaroMainModule.dll"};

constexpr std::array<std::u16string_view, 22> kGatedMethods = {
    u"CallHandler",          u"OpenNuvaro",
    u"LoginNuvaro",          u"LoginNuvaroWithPay",
    u"LoginWithTalkoraPay",  u"LogoutNuvaro",
    u"OpenURLUsingIE",       u"AddObserver",
    u"RemoveObserver",       u"NotifyObservers",
    u"HintBrowseDlg",        u"HintBrowseDlgEx",
    u"openVipPaymask",       u"HintDlg",
    u"OpenMiniPay",          u"OpenPortal",
    u"AddOutsideSourcePlay", u"SetAutoRun",
    u"CompleteUnlock",       u"SetInfo",
    u"openHintBrowser",      u"saveJsonValueToCBStorage",
};

// Device and installation ids, the user's account and data, and the host's
// key-value stores (whatever other pages and the host put there).
constexpr std::array<std::u16string_view, 12> kIdentifierGetters = {
    u"GetGUID",       u"GetServerGuid", u"GetDtUsid",      u"GetWifiMac",
    u"GetWifiSSid",   u"GetA3",         u"GetDtMainlogin", u"GetDtTqOpenid",
    u"GetDtZXOpenid", u"GetMyData",     u"GetInfo",        u"getJsonValueToCBStorage",
};

template <size_t N> bool Holds(const std::array<std::u16string_view, N>& names, std::u16string_view name)
{
    for (auto listed : names)
        if (listed == name)
            return true;
    return false;
}

} // namespace

namespace webpage {

bool IsGatedPageMethod(std::u16string_view name)
{
    return Holds(kGatedMethods, name);
}

bool IsIdentifierGetter(std::u16string_view name)
{
    return Holds(kIdentifierGetters, name);
}

bool IsTrustedCaller(const WebCallerFrame& caller)
{
    if (!caller.bMainFrame || caller.strUrl.empty())
        return false;
    if (business::CheckURLIsInWhiteList(caller.strUrl.c_str()) != 0)
        return true;
    return !caller.strOwnerOrigin.empty() && core::UrlOrigin(caller.strUrl) == caller.strOwnerOrigin;
}

bool CheckTrustedCaller(IWebViewContext& context, std::u16string_view what)
{
    WebCallerFrame caller = context.GetCallerFrame();
    if (IsTrustedCaller(caller))
        return true;
    const char16_t* function = u"webpage::CheckTrustedCaller";
    Trace(2, function,
          logwriter::Format(u"[{}]refused {} for an untrusted caller, main={}, url={}", function,
                            std::u16string(what), caller.bMainFrame ? 1 : 0,
                            std::u16string_view(caller.strUrl).substr(0, 512)));
    return false;
}

std::u16string UntrustedLinkRefusal(WebCallerFrame caller, bool bMain, std::u16string_view url)
{
    caller.bMainFrame = caller.bMainFrame && bMain;
    if (IsTrustedCaller(caller))
        return {};
    return logwriter::Format(u"refused link from an untrusted frame, bMain={}, url={}, page={}",
                             bMain ? 1 : 0, url.substr(0, 512),
                             std::u16string_view(caller.strUrl).substr(0, 512));
}

} // namespace webpage
