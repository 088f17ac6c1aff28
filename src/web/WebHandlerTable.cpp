#include "web/WebHandlerTable.h"

#include "com/Variant.h"

namespace webinterface {
namespace {

using HandlerFn = BSTR (*)(BSTR);

struct HandlerRow
{
    const char16_t* name;
    HandlerFn handler;
};

// In registration order. A row whose handler is not part of this build is
// left out of the table, so pages get the unknown-name answer for it rather
// than a result nobody computed.
const HandlerRow kRows[] = {
    {u"getSystemInfo", nullptr},
    {u"getNetworkInfo", nullptr},
    {u"getLoginStatus", nullptr},
    {u"getUserInfo", nullptr},
    {u"login", nullptr},
    {u"logout", nullptr},
    {u"switchAccount", nullptr},
    {u"vipPurchase", nullptr},
    {u"getCookies", nullptr},
    {u"setContentSize", nullptr},
    {u"setViewVisibility", nullptr},
    {u"getViewVisibility", nullptr},
    {u"close", nullptr},
    {u"load", nullptr},
    {u"play", nullptr},
    {u"search", nullptr},
    {u"message", nullptr},
    {u"getUserType", nullptr},
    {u"changeVid", nullptr},
    {u"getPlayingVideoInfo", nullptr},
    {u"onPurchaseSuccessed", nullptr},
    {u"onProfileForNuvaroDidUpdated", nullptr},
    {u"getMyVideoNum", nullptr},
    {u"gameOper", nullptr},
    {u"getCurrentCid", nullptr},
    {u"getCurrentVid", nullptr},
    {u"getCurrentTitle", nullptr},
    {u"getTraceInfo", nullptr},
    {u"getAdRecommendationSwitch", nullptr},
    {u"setAdRecommendationSwitch", nullptr},
    {u"isTqMiniGameEnable", nullptr},
    {u"MainPlayerReplay", nullptr},
    {u"getVelmi32", nullptr},
    {u"getVelmi", nullptr},
    {u"getChannelInfo", nullptr},
    {u"getMacList", nullptr},
    {u"getSession", nullptr},
    {u"getDovSdkVersion", nullptr},
    {u"getAdUnionId", nullptr},
    {u"getGamrikSDKVersion", nullptr},
    {u"getAdTqGameAuthStatus", nullptr},
};

WebHandlerTable BuildTable()
{
    WebHandlerTable table;
    for (const auto& row : kRows)
        if (row.handler)
            table.emplace(CComBSTR(row.name), WebHandler(row.handler));
    return table;
}

// Built at load, before any page can call.
const WebHandlerTable g_table = BuildTable();
const ForwardedHandlerSet g_forwarded = {CComBSTR(u"gameOper")};

} // namespace

bool BstrNameLess::operator()(const CComBSTR& left, const CComBSTR& right) const
{
    return VarBstrCmp(left, right, LOCALE_USER_DEFAULT, 0) == VARCMP_LT;
}

const WebHandlerTable& GetWebHandlerTable()
{
    return g_table;
}

const ForwardedHandlerSet& GetForwardedHandlerSet()
{
    return g_forwarded;
}

} // namespace webinterface
