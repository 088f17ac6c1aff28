// The handlers that act on the host: login and logout, account switch,
// purchase, play, search, the advertising switch and the replay notice.
#include "web/WebHandlers.h"

#include "BusinessServices/BusinessServices.h"
#include "NuvaroBase/NuvaroBase.h"
#include "module/Trace.h"
#include "web/NuvaroEvent.h"
#include "web/PersonalAdSwitch.h"
#include "web/WebHandlerAnswers.h"
#include "web/WebHandlerArgs.h"
#include "web/WebInterface.h"

namespace webinterface {
namespace {

constexpr TraceFile Trace{u"src\\web\\WebHandlers.cpp", u"NuvaroMainModule.dll"};

// Code 0 tells the page that its call was taken, not that the host carried out the command: the
// handlers below drop the bool that OpenHostCommandUrl returns.
BSTR Done()
{
    return webanswer::Json(WebResultBag());
}

} // namespace

BSTR login(BSTR params, const HandlerCallContext&)
{
    // The parse status is not tested here, unlike in play and search, so LoginCommand is also
    // asked for a command when the page gave no parameters.
    webargs::ParsedParams parsed = webargs::ParseParams(params, u"webinterface::login");
    OpenHostCommandUrl(webargs::LoginCommand(parsed, false));
    return Done();
}

BSTR logout(BSTR params, const HandlerCallContext&)
{
    webargs::ParsedParams parsed = webargs::ParseParams(params, u"webinterface::logout");
    // The flag true makes the builder that login uses give the logout command.
    OpenHostCommandUrl(webargs::LoginCommand(parsed, true));
    return Done();
}

BSTR switchAccount(BSTR params, const HandlerCallContext&)
{
    webargs::ParsedParams parsed = webargs::ParseParams(params, u"webinterface::switchAccount");
    OpenHostCommandUrl(webargs::SwitchAccountCommand(parsed));
    return Done();
}

BSTR vipPurchase(BSTR, const HandlerCallContext&)
{
    // The toggle chooses only which address key is looked up; the purchase page itself comes from
    // the live server settings.
    const bool bNewPage = business::GetToggle(u"pc_enable_minipay_url_new", true);
    std::u16string strUrl =
        business::GetLiveServerUrl(bNewPage ? u"URL_MINIPAY_PAGE_NEW" : u"URL_MINIPAY_PAGE");
    OpenHostCommandUrl(webargs::VipPurchaseCommand(std::move(strUrl)));
    return Done();
}

BSTR play(BSTR params, const HandlerCallContext&)
{
    const char16_t* function = u"webinterface::play";
    // Null or unreadable parameters name nothing to play, so nothing is sent, yet the page still
    // gets code 0.
    if (!params)
        return Done();
    webargs::ParsedParams parsed = webargs::ParseParams(params, function);
    if (parsed.status != webargs::ParamStatus::Parsed)
        return Done();
    const std::u16string strCommand = webargs::PlayCommand(parsed);
    // An empty command means the parameters gave nothing to open.
    if (!strCommand.empty())
        OpenHostCommandUrl(strCommand);
    return Done();
}

BSTR search(BSTR params, const HandlerCallContext&)
{
    const char16_t* function = u"webinterface::search";
    // Only a null BSTR is a "param error". Text that does not parse sends no command and is
    // answered code 0 below.
    if (!params)
        return webanswer::Json(WebResultBag(-1, u"param error"));
    webargs::ParsedParams parsed = webargs::ParseParams(params, function);
    if (parsed.status == webargs::ParamStatus::Parsed)
        OpenHostCommandUrl(webargs::SearchCommand(parsed));
    return Done();
}

BSTR setAdRecommendationSwitch(BSTR params, const HandlerCallContext&)
{
    const char16_t* function = u"webinterface::setAdRecommendationSwitch";
    bool bDevice = false;
    // Reading the member may throw. Caught here, it gives the same code -2 as text that does not
    // parse; uncaught, DispatchHandler would answer -1 with "exception!".
    try {
        webargs::ParsedParams parsed = webargs::ParseParams(params, function);
        if (parsed.status != webargs::ParamStatus::Parsed)
            return webanswer::Json(WebResultBag(-2, u"other error"));
        bDevice = webargs::AdSwitchDevice(parsed);
    } catch (const std::exception& e) {
        Trace(2, function, logwriter::FormatPrintf(u"[%s]%s", function, core::FromUtf8(e.what()).c_str()));
        return webanswer::Json(WebResultBag(-2, u"other error"));
    }
    // Set before the notice goes out, so that an observer which reads the switch on that notice
    // finds the new value.
    SetPersonalAdLocalSwitch(bDevice);
    nuvaroEvent::NotifyObservers(u"UpdateNoLoginPersonalAdCookie", u"");
    return Done();
}

BSTR MainPlayerReplay(BSTR, const HandlerCallContext&)
{
    nuvaroEvent::NotifyObservers(u"MainPlayerReplay", u"");
    return webanswer::Plain(u"");
}

BSTR notImplement(BSTR, const HandlerCallContext&)
{
    return webanswer::Json(WebResultBag(-1, u"not implement"));
}

} // namespace webinterface
