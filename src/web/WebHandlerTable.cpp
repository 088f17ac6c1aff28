/*
 * Maps the function names a page may call to their native handlers. A constant array lists the
 * pairs, BuildTable copies them into the lookup table during static initialisation, and the
 * getters hand out read-only references to the results. Several names share the notImplement
 * handler, so they are still found in the table. A second set names the forwarded handlers.
 */
#include "web/WebHandlerTable.h"

#include "com/Variant.h"
#include "web/WebHandlers.h"

namespace webinterface {
namespace {

using HandlerFn = BSTR (*)(BSTR, const HandlerCallContext&);

// Holds only plain pointers, so the rows need no run-time construction and are ready when
// BuildTable reads them.
struct HandlerRow
{
    const char16_t* name;
    HandlerFn handler;
};

// In registration order (the map keeps them in name order).
const HandlerRow kRows[] = {
    {u"getSystemInfo", &getSystemInfo},
    {u"getNetworkInfo", &getNetworkInfo},
    {u"getLoginStatus", &getLoginStatus},
    {u"getUserInfo", &notImplement},
    {u"login", &login},
    {u"logout", &logout},
    {u"switchAccount", &switchAccount},
    {u"vipPurchase", &vipPurchase},
    {u"getCookies", &notImplement},
    {u"setContentSize", &notImplement},
    {u"setViewVisibility", &notImplement},
    {u"getViewVisibility", &notImplement},
    {u"close", &notImplement},
    {u"load", &notImplement},
    {u"play", &play},
    {u"search", &search},
    {u"message", &notImplement},
    {u"getUserType", &getUserType},
    {u"changeVid", &notImplement},
    {u"getPlayingVideoInfo", &getPlayingVideoInfo},
    {u"onPurchaseSuccessed", &notImplement},
    {u"onProfileForNuvaroDidUpdated", &notImplement},
    {u"getMyVideoNum", &getMyVideoNum},
    {u"gameOper", &gameOper},
    {u"getCurrentCid", &getCurrentCid},
    {u"getCurrentVid", &getCurrentVid},
    {u"getCurrentTitle", &getCurrentTitle},
    {u"getTraceInfo", &getTraceInfo},
    {u"getAdRecommendationSwitch", &getAdRecommendationSwitch},
    {u"setAdRecommendationSwitch", &setAdRecommendationSwitch},
    {u"isTqMiniGameEnable", &isTqMiniGameEnable},
    {u"MainPlayerReplay", &MainPlayerReplay},
    {u"getVelmi32", &getVelmi32},
    {u"getVelmi", &getVelmi},
    {u"getChannelInfo", &getChannelInfo},
    {u"getMacList", &getMacList},
    {u"getSession", &getSession},
    {u"getDovSdkVersion", &getDovSdkVersion},
    {u"getAdUnionId", &getAdUnionId},
    {u"getGamrikSDKVersion", &getGamrikSDKVersion},
    {u"getAdTqGameAuthStatus", &getAdTqGameAuthStatus},
};

WebHandlerTable BuildTable()
{
    WebHandlerTable table;
    // emplace does not replace an existing key, so if a name were listed twice the first row would
    // count.
    for (const auto& row : kRows)
        table.emplace(CComBSTR(row.name), WebHandler(row.handler));
    return table;
}

// Built at load, before any page can call.
const WebHandlerTable g_table = BuildTable();
// The name here also has its own row in the table, so it can be found in both.
const ForwardedHandlerSet g_forwarded = {CComBSTR(u"gameOper")};

} // namespace

bool BstrNameLess::operator()(const CComBSTR& left, const CComBSTR& right) const
{
    // Flags of 0 keep case significant, so "getVelmi" and "GetVelmi" are different names. Equal
    // names give false both ways, as an ordered container needs.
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
