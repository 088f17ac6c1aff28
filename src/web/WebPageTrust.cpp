/*
 * Decides whether the frame behind a page's request may reach the host. Method calls and followed
 * links both end in IsTrustedCaller, which refuses a frame that is not the main one or has no
 * address. They differ in reporting: CheckTrustedCaller traces its refusal here, while
 * UntrustedLinkRefusal returns the text to its caller.
 */
#include "web/WebPageTrust.h"

#include "BusinessServices/BusinessWeb.h"
#include "core/UrlOrigin.h"
#include "log/LogWriter.h"
#include "module/Trace.h"

namespace {

constexpr TraceFile Trace{u"src\\web\\WebPageTrust.cpp", u"NuvaroMainModule.dll"};

} // namespace

namespace webpage {

bool IsTrustedCaller(const WebCallerFrame& caller)
{
    if (!caller.bMainFrame || caller.strUrl.empty())
        return false;
    if (business::CheckURLIsInWhiteList(caller.strUrl.c_str()) != 0)
        return true;
    // An empty owner origin never matches, so such a view depends on the white list alone.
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
    // The flag can only be lowered: with bMain false, even a white-listed main page is refused.
    caller.bMainFrame = caller.bMainFrame && bMain;
    if (IsTrustedCaller(caller))
        return {};
    return logwriter::Format(u"refused link from an untrusted frame, bMain={}, url={}, page={}",
                             bMain ? 1 : 0, url.substr(0, 512),
                             std::u16string_view(caller.strUrl).substr(0, 512));
}

} // namespace webpage
