// The page methods' names, numbers, order, gates and kinds, held against a
// copy of the lists both bridges were built with, so that reshaping the table
// behind them cannot move a name, a number or a gate unnoticed.
#include "web/WebPageMethods.h"
#include "web/WebPageTrust.h"

#include "core/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// What a legacy view registers with its control, in this order.
const std::vector<std::u16string> kExposed = {
    u"GetObject",
    u"GetObjectEx",
    u"CallHandler",
    u"RegisterHandler",
    u"GetVersion",
    u"GetVersionDescription",
    u"GetProtocalVersion",
    u"OpenNuvaro",
    u"GetZXFacePath",
    u"GetNuvaroWebTemplPath",
    u"GetMyData",
    u"GetRecentItems",
    u"LoginNuvaro",
    u"LogoutNuvaro",
    u"GetDownloadCount",
    u"OpenURLUsingIE",
    u"AddObserver",
    u"RemoveObserver",
    u"NotifyObservers",
    u"HintBrowseDlg",
    u"HintBrowseDlgEx",
    u"HintDlg",
    u"ShowMenu",
    u"OnClose",
    u"CallFlashFC",
    u"LoginNuvaroWithPay",
    u"LoginWithTalkoraPay",
    u"OpenMiniPay",
    u"OpenPortal",
    u"AddOutsideSourcePlay",
    u"GetGUID",
    u"SetAutoRun",
    u"IsAutoRun",
    u"IsBarPri",
    u"CompleteUnlock",
    u"GetCataloxTab",
    u"openVipPaymask",
    u"GetServerGuid",
    u"GetStatisicBasicInfo",
    u"GetContainer",
    u"EnableKeyMessage",
    u"GetBucketId",
    u"GetChannelInfo",
    u"SetInfo",
    u"GetInfo",
    u"OnReady",
    u"StatReport",
    u"IsAppStoreVersion",
    u"triggerExposureInCurrentPage",
    u"triggerClickInCurrentPage",
    u"triggerEventInCurrentPage",
    u"GetDtUsid",
    u"GetDtAppStarttime",
    u"GetCtime",
    u"GetA3",
    u"GetDtMainlogin",
    u"GetDtTqOpenid",
    u"GetDtZXOpenid",
    u"GetAppVr",
    u"GetCallType",
    u"GetCallFrom",
    u"GetCallExtra",
    u"GetChannelId",
    u"GetTabExperimentId",
    u"GetDevBrand",
    u"GetDevModel",
    u"GetWifiMac",
    u"GetWifiSSid",
    u"openHintBrowser",
    u"saveJsonValueToCBStorage",
    u"getJsonValueToCBStorage",
};

// The methods a legacy view serves, by number.
const std::map<std::u16string, int> kNumbers = {
    {u"CallHandler", 2186},
    {u"GetVersion", 2190},
    {u"GetVersionDescription", 2194},
    {u"GetContainer", 2198},
    {u"GetProtocalVersion", 2202},
    {u"OpenNuvaro", 2206},
    {u"GetZXFacePath", 2210},
    {u"GetNuvaroWebTemplPath", 2214},
    {u"GetMyData", 2218},
    {u"LoginNuvaro", 2222},
    {u"LoginNuvaroWithPay", 2226},
    {u"LoginWithTalkoraPay", 2230},
    {u"LogoutNuvaro", 2234},
    {u"GetDownloadCount", 2238},
    {u"OpenURLUsingIE", 2242},
    {u"registerHandler", 2246},
    {u"AddObserver", 2247},
    {u"RemoveObserver", 2251},
    {u"NotifyObservers", 2256},
    {u"HintBrowseDlg", 2261},
    {u"HintBrowseDlgEx", 2262},
    {u"openVipPaymask", 2266},
    {u"HintDlg", 2270},
    {u"ShowMenu", 2274},
    {u"EnableKeyMessage", 2278},
    {u"OnClose", 2282},
    {u"OpenMiniPay", 2286},
    {u"OpenPortal", 2294},
    {u"AddOutsideSourcePlay", 2311},
    {u"GetGUID", 2318},
    {u"GetServerGuid", 2323},
    {u"SetAutoRun", 2327},
    {u"IsAutoRun", 2331},
    {u"IsBarPri", 2335},
    {u"CompleteUnlock", 2339},
    {u"GetCataloxTab", 2343},
    {u"GetStatisicBasicInfo", 2348},
    {u"GetBucketId", 2352},
    {u"GetChannelInfo", 2356},
    {u"SetInfo", 2360},
    {u"GetInfo", 2364},
    {u"StatReport", 2368},
    {u"OnReady", 2372},
    {u"IsAppStoreVersion", 2377},
    {u"triggerExposureInCurrentPage", 2381},
    {u"triggerClickInCurrentPage", 2385},
    {u"triggerEventInCurrentPage", 2389},
    {u"GetDtUsid", 2393},
    {u"GetDtAppStarttime", 2397},
    {u"GetCtime", 2401},
    {u"GetA3", 2405},
    {u"GetDtMainlogin", 2409},
    {u"GetDtTqOpenid", 2413},
    {u"GetDtZXOpenid", 2417},
    {u"GetAppVr", 2421},
    {u"GetCallType", 2425},
    {u"GetCallFrom", 2429},
    {u"GetCallExtra", 2433},
    {u"GetChannelId", 2437},
    {u"GetTabExperimentId", 2441},
    {u"GetDevBrand", 2445},
    {u"GetDevModel", 2449},
    {u"GetWifiMac", 2453},
    {u"GetWifiSSid", 2457},
    {u"openHintBrowser", 2461},
    {u"saveJsonValueToCBStorage", 2465},
    {u"getJsonValueToCBStorage", 2469},
};

// The names a WebView2 view serves itself, in the order it compares them.
const std::vector<std::u16string> kWebView2 = {
    u"onNotifyInjectJsDone",
    u"GetVersion",
    u"GetVersionDescription",
    u"GetProtocalVersion",
    u"GetContainer",
    u"GetZXFacePath",
    u"GetNuvaroWebTemplPath",
    u"OpenNuvaro",
    u"GetMyData",
    u"NotifyObservers",
    u"AddObserver",
    u"RemoveObserver",
    u"LoginNuvaro",
    u"LoginNuvaroWithPay",
    u"LoginWithTalkoraPay",
    u"LogoutNuvaro",
    u"GetDownloadCount",
    u"OpenURLUsingIE",
    u"HintBrowseDlg",
    u"HintBrowseDlgEx",
    u"openVipPaymask",
    u"HintDlg",
    u"ShowMenu",
    u"EnableKeyMessage",
    u"OnClose",
    u"OpenMiniPay",
    u"OpenPortal",
    u"AddOutsideSourcePlay",
    u"GetGUID",
    u"GetServerGuid",
    u"SetAutoRun",
    u"IsAutoRun",
    u"IsBarPri",
    u"CompleteUnlock",
    u"GetCataloxTab",
    u"GetStatisicBasicInfo",
    u"GetBucketId",
    u"GetChannelInfo",
    u"SetInfo",
    u"GetInfo",
    u"StatReport",
    u"OnReady",
    u"Close",
    u"IsAppStoreVersion",
    u"triggerExposureInCurrentPage",
    u"triggerClickInCurrentPage",
    u"triggerEventInCurrentPage",
    u"GetDtUsid",
    u"GetDtAppStarttime",
    u"GetCtime",
    u"GetA3",
    u"GetDtMainlogin",
    u"GetDtTqOpenid",
    u"GetDtZXOpenid",
    u"GetAppVr",
    u"GetCallType",
    u"GetCallFrom",
    u"GetCallExtra",
    u"GetChannelId",
    u"GetTabExperimentId",
    u"GetDevBrand",
    u"GetDevModel",
    u"GetWifiMac",
    u"GetWifiSSid",
    u"openHintBrowser",
    u"saveJsonValueToCBStorage",
    u"getJsonValueToCBStorage",
};

// Served to a trusted caller only: acts on the host, and identifier getters.
const std::set<std::u16string> kHostActs = {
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
// Kept apart from the acts because the rows carry a gate value of their own for them. No name may
// stand in both sets: the row check picks HostAct first, while TheSameNamesAreGated would ask for
// both answers. A name in neither set is expected to have no gate.
const std::set<std::u16string> kIdentifierGetters = {
    u"GetGUID",       u"GetServerGuid", u"GetDtUsid",      u"GetWifiMac",
    u"GetWifiSSid",   u"GetA3",         u"GetDtMainlogin", u"GetDtTqOpenid",
    u"GetDtZXOpenid", u"GetMyData",     u"GetInfo",        u"getJsonValueToCBStorage",
};

// Joins the three lists, since each holds names the others lack: GetObject is only exposed,
// registerHandler with a small r is only numbered, and Close is only served by WebView2. The gate
// sets need no adding, because their names already occur in these lists.
std::set<std::u16string> EveryName()
{
    std::set<std::u16string> names(kExposed.begin(), kExposed.end());
    names.insert(kWebView2.begin(), kWebView2.end());
    for (const auto& [name, number] : kNumbers)
        names.insert(name);
    return names;
}

TEST(PageMethodRowsTest, BothKindsServeTheNamesAndNumbersTheyServedBefore)
{
    // Compares vectors, so a changed order fails as well as a changed name.
    EXPECT_EQ(kExposed, webpage::ExposedMethodNames());
    EXPECT_EQ(kNumbers, webpage::PageMethodTable());
    // The WebView2 view looks a name up exactly, so its rows may come in any order.
    const auto& webView2 = webpage::WebView2MethodNames();
    // The sizes are compared before the sets because a set would swallow a name served twice.
    // Equal sizes and equal sets together mean that each name occurs once.
    EXPECT_EQ(kWebView2.size(), webView2.size());
    EXPECT_EQ(std::set<std::u16string>(kWebView2.begin(), kWebView2.end()),
              std::set<std::u16string>(webView2.begin(), webView2.end()));
}

// Works in two passes. The first walks the table's rows and checks each against the lists,
// gathering the kinds of each name; the second walks the listed names and checks the gathered
// kinds, which catches a name that has no row at all.
TEST(PageMethodRowsTest, EachRowHoldsItsNumberGateAndKinds)
{
    std::map<std::u16string, unsigned> kindsOf;
    for (const auto& row : webpage::PageMethodRows()) {
        const std::u16string name(row.name);
        const std::string what = core::ToUtf8(name);
        // A name is served once by each kind.
        EXPECT_EQ(0u, kindsOf[name] & row.kinds) << what;
        kindsOf[name] |= row.kinds;
        const bool bLegacy = (row.kinds & webpage::kLegacyServed) != 0;
        // A legacy row whose name is not in the list makes at() throw, which fails the case. Rows
        // without the legacy kind must carry 0, so Close has no number.
        EXPECT_EQ(bLegacy ? kNumbers.at(name) : 0, row.nNumber) << what;
        // A row that is only exposed, such as GetObject, is registered by name but must have no
        // function to serve it.
        EXPECT_EQ(bLegacy || (row.kinds & webpage::kWebView2Served), row.serve != nullptr) << what;
        const webpage::PageGate gate = kHostActs.count(name)            ? webpage::PageGate::HostAct
                                       : kIdentifierGetters.count(name) ? webpage::PageGate::Identifier
                                                                        : webpage::PageGate::None;
        EXPECT_EQ(gate, row.gate) << what;
        // Only one direction is held: an ungated row must have no refusal function, while a gated
        // row may have one or leave it null.
        if (row.gate == webpage::PageGate::None) {
            EXPECT_EQ(nullptr, row.refuse) << what;
        }
    }
    for (const auto& name : EveryName()) {
        // A listed name without a row gets 0 here, so the checks below fail for it. The lookup
        // also inserts the name, which the size check at the end relies on.
        const unsigned kinds = kindsOf[name];
        const std::string what = core::ToUtf8(name);
        // The kinds are independent of each other: RegisterHandler is exposed without a number,
        // and registerHandler has number 2246 without being exposed.
        EXPECT_EQ(std::count(kExposed.begin(), kExposed.end(), name) == 1, (kinds & webpage::kExposed) != 0)
            << what;
        EXPECT_EQ(kNumbers.count(name) == 1, (kinds & webpage::kLegacyServed) != 0) << what;
        EXPECT_EQ(std::count(kWebView2.begin(), kWebView2.end(), name) == 1,
                  (kinds & webpage::kWebView2Served) != 0)
            << what;
    }
    // After the loop the map holds every listed name, so it can be larger only if the table has a
    // row whose name is in none of the lists.
    EXPECT_EQ(EveryName().size(), kindsOf.size());
}

TEST(PageMethodRowsTest, TheSameNamesAreGated)
{
    // Runs over all names and not just the gated ones, so a gate added to an open method fails as
    // surely as a gate that was lost.
    for (const auto& name : EveryName()) {
        EXPECT_EQ(kHostActs.count(name) == 1, webpage::IsGatedPageMethod(name)) << core::ToUtf8(name);
        EXPECT_EQ(kIdentifierGetters.count(name) == 1, webpage::IsIdentifierGetter(name))
            << core::ToUtf8(name);
    }
    // A name that is in none of the lists must answer false from both lookups.
    EXPECT_FALSE(webpage::IsGatedPageMethod(u"getSystemInfo"));
    EXPECT_FALSE(webpage::IsIdentifierGetter(u"getSystemInfo"));
}

} // namespace
