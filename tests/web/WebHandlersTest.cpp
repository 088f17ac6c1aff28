// Every row of the handler table called through the dispatcher: the exact
// answers and what the host received, with good, missing and wrong-typed
// parameters, from trusted and untrusted pages.
#include "support/FreshProcess.h"
#include "web/WebHandlerFixture.h"

#include "hostapi/VideoInfo.h"
#include "web/WebHandlerTable.h"

#include <string>

namespace webtest {
namespace {

// Answers are compared character for character, so spacing and the order of members count too.
constexpr char16_t kDone[] = u"{\"code\":0}";
// Given by the dispatcher when a handler throws, which is what the handlers do on values of a type
// they cannot use.
constexpr char16_t kThrew[] = u"{\"code\":-1,\"msg\":\"exception!\"}";
constexpr char16_t kNotImplement[] = u"{\"code\":-1,\"msg\":\"not implement\"}";

// One call and all it should cause. An empty command list is a check as well: the host must have
// received nothing.
struct Case
{
    const char16_t* name;
    const char16_t* params; // null: the page gave none
    bool trusted;
    const char16_t* answer;
    std::vector<std::u16string> commands; // URL commands the host received
};

class WebHandlersTest : public WebHandlerTest
{
protected:
    void SetUp() override
    {
        // Has to run first, since its resets would wipe the values planted below.
        WebHandlerTest::SetUp();
        hostapicontrol::HostWebApiValues api;
        api.protocolVersion = 715;
        api.versionDescription = u"7.1.0.123";
        hostapicontrol::SetHostWebApiValues(api);
        businesscontrol::HostValues values;
        values.deviceGuid = u"DEV-GUID-1";
        values.channelInfo = u"ch-42";
        values.netBarSession = u"bar-session";
        values.velmi36 = "velmi-36";
        values.adSdkVersion = "3.2.1";
        values.adSdkUnionId = "union-9";
        values.gamrikSdkVersion = "g-1.0";
        values.adTqGameAuthStatus = 1;
        businesscontrol::SetHostValues(values);
        businesscontrol::SetRemoteConfig(u"URL_MINIPAY_PAGE_NEW", u"https://pay.example/new?a=1&b=2");
        businesscontrol::SetRemoteConfig(u"URL_MINIPAY_PAGE", u"https://pay.example/old");
        base::SetOsVersionNumber(u"10.0.19045");
        SetAllMac(u"AA-BB-CC-DD-EE-FF,11-22-33-44-55-66");
        // The three escaped bytes are the UTF-8 form of U+503C, so the getVelmi32 row can tell
        // whether the value was decoded as UTF-8 on its way to the page.
        DravikClient::SetA3("a3-\xE5\x80\xBC");
    }

    void Run(const std::vector<Case>& cases)
    {
        for (const auto& c : cases) {
            // Names the failing case in the report, with its parameters, since all cases share the
            // same two checks.
            SCOPED_TRACE(core::ToUtf8(c.name) + " " + (c.params ? core::ToUtf8(c.params) : "<null>") +
                         (c.trusted ? " trusted" : ""));
            // The reset empties the list of received commands, and the version values are planted
            // again after it so that each case starts from the same host.
            hostapicontrol::ResetHostWebApi();
            hostapicontrol::HostWebApiValues api;
            api.protocolVersion = 715;
            api.versionDescription = u"7.1.0.123";
            hostapicontrol::SetHostWebApiValues(api);
            EXPECT_EQ(c.answer, Call(c.name, c.params, c.trusted));
            EXPECT_EQ(c.commands, hostapicontrol::RecordedCommandUrls());
        }
    }
};

// The size and the lookups work together: 41 different names are all found in a table of 41, so
// there is no row beyond them.
TEST_F(WebHandlersTest, TableHoldsTheFortyOneNamesEachWithItsHandler)
{
    const char16_t* names[] = {u"getSystemInfo",
                               u"getNetworkInfo",
                               u"getLoginStatus",
                               u"getUserInfo",
                               u"login",
                               u"logout",
                               u"switchAccount",
                               u"vipPurchase",
                               u"getCookies",
                               u"setContentSize",
                               u"setViewVisibility",
                               u"getViewVisibility",
                               u"close",
                               u"load",
                               u"play",
                               u"search",
                               u"message",
                               u"getUserType",
                               u"changeVid",
                               u"getPlayingVideoInfo",
                               u"onPurchaseSuccessed",
                               u"onProfileForNuvaroDidUpdated",
                               u"getMyVideoNum",
                               u"gameOper",
                               u"getCurrentCid",
                               u"getCurrentVid",
                               u"getCurrentTitle",
                               u"getTraceInfo",
                               u"getAdRecommendationSwitch",
                               u"setAdRecommendationSwitch",
                               u"isTqMiniGameEnable",
                               u"MainPlayerReplay",
                               u"getVelmi32",
                               u"getVelmi",
                               u"getChannelInfo",
                               u"getMacList",
                               u"getSession",
                               u"getDovSdkVersion",
                               u"getAdUnionId",
                               u"getGamrikSDKVersion",
                               u"getAdTqGameAuthStatus"};
    const auto& table = webinterface::GetWebHandlerTable();
    EXPECT_EQ(41u, table.size());
    for (const char16_t* name : names) {
        auto it = table.find(CComBSTR(name));
        ASSERT_NE(it, table.end()) << core::ToUtf8(name);
        // An entry may exist and still hold an empty function, which would fail only when called.
        EXPECT_TRUE(static_cast<bool>(it->second)) << core::ToUtf8(name);
    }
}

// These eleven names are in the table and answer for themselves, which a page can tell from the
// "not found" given for an unknown name.
TEST_F(WebHandlersTest, NotImplementedRows)
{
    for (const char16_t* name : {u"getUserInfo", u"getCookies", u"setContentSize", u"setViewVisibility",
                                 u"getViewVisibility", u"close", u"load", u"message", u"changeVid",
                                 u"onPurchaseSuccessed", u"onProfileForNuvaroDidUpdated"})
        EXPECT_EQ(kNotImplement, Call(name, u"{\"a\":1}")) << core::ToUtf8(name);
    // Differs from a real row only in its capitals, so the lookup has to respect case.
    EXPECT_EQ(u"{\"code\":-1,\"msg\":\"not found\"}", Call(u"getsysteminfo", u""));
}

// The value is form-encoded as UTF-8: a space becomes a plus, & becomes %26, = becomes %3D, and
// U+4E3B becomes %E4%B8%BB. A page therefore cannot add members of its own to the command.
TEST_F(WebHandlersTest, LoginLogoutAndAccountSwitchEncodeWhatThePageGives)
{
    // login and logout differ from switchAccount in how they read parent. For login the number 12
    // is taken as the text 12 and an object throws, while switchAccount drops the number 5 and
    // sends an empty parent. Text that is not JSON counts as no parameters in both, but valid JSON
    // whose root is an array makes switchAccount throw.
    Run({
        {u"login",
         u"{\"parent\":\"main&win=1 x\"}",
         false,
         kDone,
         {u"nuvaro://sso/login=1&parent=main%26win%3D1+x"}},
        {u"login", u"{\"parent\":12}", false, kDone, {u"nuvaro://sso/login=1&parent=12"}},
        {u"login", u"not json", false, kDone, {u"nuvaro://sso/login=1&parent="}},
        {u"login", nullptr, false, kDone, {u"nuvaro://sso/login=1&parent="}},
        {u"login", u"{\"parent\":{\"a\":1}}", false, kThrew, {}},
        {u"logout", u"{\"parent\":\"\u4e3b\"}", false, kDone, {u"nuvaro://sso/logout=1&parent=%E4%B8%BB"}},
        {u"logout", u"", false, kDone, {u"nuvaro://sso/logout=1&parent="}},
        {u"switchAccount",
         u"{\"parent\":\"p\",\"silent\":1,\"hidephone\":2}",
         false,
         kDone,
         {u"nuvaro://sso/changeaccount=1&parent=p&silentlogout=1&hidephone=2"}},
        // Members of the wrong type are left out rather than failing the call.
        {u"switchAccount",
         u"{\"parent\":5,\"silent\":\"1\",\"hidephone\":[2]}",
         false,
         kDone,
         {u"nuvaro://sso/changeaccount=1&parent=&silentlogout=0&hidephone=0"}},
        {u"switchAccount",
         u"{{",
         false,
         kDone,
         {u"nuvaro://sso/changeaccount=1&parent=&silentlogout=0&hidephone=0"}},
        {u"switchAccount", u"[1]", false, kThrew, {}},
    });
}

// The address comes from the remote configuration and carries its own ? and &, so it must be
// encoded whole to stay a single value of the command.
TEST_F(WebHandlersTest, VipPurchaseEncodesTheServerUrl)
{
    Run({{u"vipPurchase",
          nullptr,
          false,
          kDone,
          {u"nuvaro://sso/minipayurl=https%3A%2F%2Fpay.example%2Fnew%3Fa%3D1%26b%3D2"}}});
    // With the toggle off the address is read from the other configuration key. The first run
    // relies on the toggle being on by default.
    businesscontrol::SetToggle(u"pc_enable_minipay_url_new", false);
    Run({{u"vipPurchase",
          u"{}",
          false,
          kDone,
          {u"nuvaro://sso/minipayurl=https%3A%2F%2Fpay.example%2Fold"}}});
}

// A cid or vid leads to the on-demand command, a pid to the live one with streamid sent as sid,
// and a sourceUrl to the portal command. With none of them the call still succeeds but sends
// nothing.
TEST_F(WebHandlersTest, PlayBuildsOneOfThreeCommands)
{
    // The expansion goes in front unencoded and the other text values follow encoded, with absent
    // ones left out. Without an expansion the command therefore begins with &start. A start time
    // given as text throws, and so does 99999999999, which is above the 32-bit limit of
    // 4294967295.
    Run({
        {u"play",
         u"{\"expansion\":\"vid=1\",\"cid\":\"c1\",\"startTime\":30}",
         false,
         kDone,
         {u"nuvaro://sso/vid=1&start=30&cid=c1"}},
        {u"play",
         u"{\"expansion\":\"a=1\",\"lid\":\"l 1\",\"cid\":\"c&2\",\"vid\":\"v=3\",\"startTime\":5}",
         false,
         kDone,
         {u"nuvaro://sso/a=1&start=5&lid=l+1&cid=c%262&vid=v%3D3"}},
        // A negative start plays from the beginning instead of a huge unsigned offset.
        {u"play", u"{\"vid\":\"v1\",\"startTime\":-5}", false, kDone, {u"nuvaro://sso/&start=0&vid=v1"}},
        {u"play",
         u"{\"expansion\":\"x=1\",\"pid\":\"p1\",\"mid\":\"m1\",\"streamid\":\"s&1\",\"defn\":\"hd\"}",
         false,
         kDone,
         {u"nuvaro://sso/x=1&pid=p1&mid=m1&sid=s%261&defn=hd"}},
        {u"play",
         u"{\"expansion\":\"x=1\",\"sourceUrl\":\"https://a.example/p?q=1&r=2\"}",
         false,
         kDone,
         {u"nuvaroex://openportal/x=1&portalurl=https%3A%2F%2Fa.example%2Fp%3Fq%3D1%26r%3D2"}},
        {u"play", u"{\"expansion\":\"x=1\"}", false, kDone, {}},
        {u"play", nullptr, false, kDone, {}},
        {u"play", u"{\"cid\":", false, kDone, {}},
        {u"play", u"{\"cid\":\"c1\",\"startTime\":\"30\"}", false, kThrew, {}},
        {u"play", u"{\"cid\":\"c1\",\"startTime\":99999999999}", false, kThrew, {}},
    });
}

// Three kinds of missing input get three results: null parameters are a param error, unreadable
// text succeeds without a command, and an empty object opens the search page with both values
// empty.
TEST_F(WebHandlersTest, SearchEncodesKeywordAndQuery)
{
    Run({
        {u"search",
         u"{\"keyword\":\"\u732b & \u72d7\",\"qs\":\"a=b\"}",
         false,
         kDone,
         {u"nuvaro://openSearchPage/keyword=%E7%8C%AB+%26+%E7%8B%97&qs=a%3Db"}},
        {u"search", u"{}", false, kDone, {u"nuvaro://openSearchPage/keyword=&qs="}},
        {u"search", nullptr, false, u"{\"code\":-1,\"msg\":\"param error\"}", {}},
        {u"search", u"oops", false, kDone, {}},
        {u"search", u"{\"keyword\":[]}", false, kThrew, {}},
    });
}

// The system info is kept for the process from its first call, so these two
// cases each run in a process of their own.
TEST_F(WebHandlersTest, SystemInfoIsKeptAndItsDeviceIdGoesOnlyToTrustedPages)
{
    // The members stand in alphabetical order, so the expected text does not depend on the order
    // in which the handler sets them.
    const std::u16string trusted = u"{\"clientBuildVersion\":\"7.1.0.123\",\"clientVersion\":715,\"code\":0,"
                                   u"\"deviceUuid\":\"DEV-GUID-1\",\"osVersion\":\"10.0.19045\"}";
    const std::u16string untrusted =
        u"{\"clientBuildVersion\":\"7.1.0.123\",\"clientVersion\":715,\"code\":0,"
        u"\"deviceUuid\":\"\",\"osVersion\":\"10.0.19045\"}";
    // The four parts are joined by line breaks and compared as one text, which is how the result
    // of the other process is checked.
    khtest::ExpectInFreshProcess(trusted + u"\n" + untrusted + u"\nlogged\n" + trusted, [] {
        // The trusted call comes first and fills the kept copy. The untrusted one then gets an
        // empty deviceUuid, and the last trusted call gets the full id again, so the id must be
        // blanked in the answer and not in the kept copy.
        std::u16string seen = Call(u"getSystemInfo", nullptr, true) + u"\n";
        seen += Call(u"getSystemInfo", u"{}") + u"\n";
        seen += Logged(u"[webinterface::getSystemInfo]page not trusted") ? u"logged\n" : u"not logged\n";
        // Computed once: a later change of the system is not seen.
        base::SetOsVersionNumber(u"11.0");
        // Still expects 10.0.19045, although the system now reports 11.0.
        return seen + Call(u"getSystemInfo", u"", true);
    });
}

TEST_F(WebHandlersTest, SystemInfoWithoutTheWebApiObject)
{
    // Only the two version members come from the web API object. They fall back to an empty text
    // and 0, while the device id and the system version are still given and the call counts as a
    // success.
    khtest::ExpectInFreshProcess(u"{\"clientBuildVersion\":\"\",\"clientVersion\":0,\"code\":0,"
                                 u"\"deviceUuid\":\"DEV-GUID-1\",\"osVersion\":\"10.0.19045\"}",
                                 [] {
                                     hostapicontrol::SetHostWebApiAvailable(false);
                                     return Call(u"getSystemInfo", nullptr, true);
                                 });
}

TEST_F(WebHandlersTest, PlainValuesAndDeviceIdentifiers)
{
    // Several of these handlers answer with bare text instead of JSON. An untrusted page asking
    // for an identifier gets an empty text and no error, so it cannot tell a refusal from a
    // missing value. Values such as the channel and the SDK versions go to every page.
    Run({
        {u"getMacList", nullptr, true, u"AA-BB-CC-DD-EE-FF,11-22-33-44-55-66", {}},
        {u"getMacList", nullptr, false, u"", {}},
        {u"getSession", u"{}", true, u"bar-session", {}},
        {u"getSession", u"{}", false, u"", {}},
        {u"getVelmi32", nullptr, true, u"a3-\u503c", {}},
        {u"getVelmi32", nullptr, false, u"", {}},
        {u"getVelmi", nullptr, true, u"velmi-36", {}},
        {u"getVelmi", nullptr, false, u"", {}},
        {u"getChannelInfo", nullptr, false, u"ch-42", {}},
        {u"getDovSdkVersion", nullptr, false, u"3.2.1", {}},
        {u"getAdUnionId", nullptr, true, u"union-9", {}},
        {u"getAdUnionId", nullptr, false, u"", {}},
        {u"getGamrikSDKVersion", nullptr, false, u"g-1.0", {}},
        {u"getAdTqGameAuthStatus", nullptr, false, u"1", {}},
        {u"isTqMiniGameEnable", nullptr, false, u"0", {}},
        {u"getMyVideoNum", u"{\"x\":1}", false, kDone, {}},
        {u"getNetworkInfo", nullptr, false, u"{\"code\":0,\"status\":1,\"type\":\"LAN\"}", {}},
        {u"getLoginStatus", nullptr, false, u"{\"code\":0,\"status\":-1}", {}},
        {u"getCurrentCid", nullptr, false, u"", {}},
        {u"getCurrentVid", nullptr, false, u"", {}},
        {u"getCurrentTitle", nullptr, false, u"", {}},
        {u"getPlayingVideoInfo", nullptr, false, kDone, {}},
        {u"getTraceInfo", nullptr, false, kDone, {}},
    });
    // The refusals the page cannot see are at least traced, each under the name of its handler.
    EXPECT_TRUE(Logged(u"[webinterface::getMacList]page not trusted"));
    EXPECT_TRUE(Logged(u"[webinterface::getSession]page not trusted"));
    EXPECT_TRUE(Logged(u"[webinterface::getVelmi32]page not trusted"));
    EXPECT_TRUE(Logged(u"[webinterface::getAdUnionId]page not trusted"));

    // A new set replaces all the host values at once, so velmi36 is empty from here on; the last
    // row below relies on it.
    businesscontrol::HostValues values;
    values.adTqGameAuthStatus = 0;
    businesscontrol::SetHostValues(values);
    businesscontrol::SetToggle(u"IsTqMiniGameEnable", true);
    base::SetOnLine(FALSE);
    g_loginStatus = 3;
    // The raw values are translated on the way out: an authorization status of 0 is answered as 2,
    // and a login status of 3 as 1, where 0 gave -1 above. Offline changes only the status of the
    // network, not its type.
    Run({
        {u"getAdTqGameAuthStatus", nullptr, false, u"2", {}},
        {u"isTqMiniGameEnable", nullptr, false, u"1", {}},
        {u"getNetworkInfo", nullptr, false, u"{\"code\":0,\"status\":0,\"type\":\"LAN\"}", {}},
        {u"getLoginStatus", nullptr, false, u"{\"code\":0,\"status\":1}", {}},
        {u"getVelmi", nullptr, true, u"", {}},
    });
}

// Either source is enough for vip 1: a membership state other than 0, here 2, or the type text 2.
TEST_F(WebHandlersTest, UserTypeFromMembershipOrTypeText)
{
    struct
    {
        LONG vip;
        // Makes the query of the membership state fail; the type text must then still decide.
        bool vipFails;
        // Compared as a whole: 2 counts as a member and 20 does not, so a test for the first
        // character would be wrong.
        const char16_t* typeText;
        const char16_t* answer;
    } cases[] = {
        {0, false, u"", u"{\"code\":0,\"vip\":0}"},   {2, false, u"", u"{\"code\":0,\"vip\":1}"},
        {0, false, u"2", u"{\"code\":0,\"vip\":1}"},  {0, true, u"2", u"{\"code\":0,\"vip\":1}"},
        {0, false, u"20", u"{\"code\":0,\"vip\":0}"},
    };
    for (const auto& c : cases) {
        userdata::UserValues values;
        values.vipState = c.vip;
        values.vipStateFails = c.vipFails;
        values.userTypeText = c.typeText;
        userdata::SetValues(values);
        EXPECT_EQ(c.answer, Call(u"getUserType", nullptr));
    }
}

TEST_F(WebHandlersTest, UserTypeWithoutTheUserDataObject)
{
    // With no user data to ask, the page gets an ordinary answer for a non-member and no error.
    userdata::SetAvailable(false);
    EXPECT_EQ(u"{\"code\":0,\"vip\":0}", Call(u"getUserType", u"{}"));
}

TEST_F(WebHandlersTest, CurrentVideoOnDemand)
{
    hostshell::HostVideoPlay play;
    // 1 makes this an on-demand video, answered with cid and vid; the next test uses 2 for a live
    // programme, answered with pid and sid.
    play.playType = 1;
    CComPtr<IAllVideoInfo> info;
    // Attach takes over the reference that came with the new object, so it must not be counted a
    // second time.
    info.Attach(hostshell::CreateAllVideoInfo({{u"cid", u"c1"},
                                               {u"vid", u"v1"},
                                               {u"title", u"\u7535\u5f71"},
                                               {u"duration", u"5400"},
                                               {u"definition", u"hd"}},
                                              1, true, play));
    hostshell::SetCurrentAllVideoInfo(info);
    // The play id is the key under which the detail record is looked up, and the primary id
    // matches the strId1 of the first record below. No record exists yet, so the first answer has
    // no pid.
    g_mainCtrl.pid = u"play-7";
    g_mainCtrl.primaryId = u"c1";
    EXPECT_EQ(u"c1", Call(u"getCurrentCid", nullptr));
    EXPECT_EQ(u"v1", Call(u"getCurrentVid", nullptr));
    EXPECT_EQ(u"\u7535\u5f71", Call(u"getCurrentTitle", nullptr));
    // The duration is planted as text but answered as the number 5400, and the definition appears
    // under the shorter name def.
    EXPECT_EQ(u"{\"cid\":\"c1\",\"code\":0,\"def\":\"hd\",\"long\":5400,\"vid\":\"v1\"}",
              Call(u"getPlayingVideoInfo", nullptr));
    // With the host's detail record of this playback the page also gets the play id.
    hostapi::DetailRecord record;
    record.nKind = 1;
    record.strId1 = u"c1";
    detail_info::SetRecord(u"play-7", record);
    EXPECT_EQ(u"{\"cid\":\"c1\",\"code\":0,\"def\":\"hd\",\"long\":5400,\"pid\":\"play-7\",\"vid\":\"v1\"}",
              Call(u"getPlayingVideoInfo", nullptr));
    // A record under the right key but for another video must not be used, so the pid disappears
    // from the answer again.
    record.strId1 = u"other";
    detail_info::SetRecord(u"play-7", record);
    EXPECT_EQ(u"{\"cid\":\"c1\",\"code\":0,\"def\":\"hd\",\"long\":5400,\"vid\":\"v1\"}",
              Call(u"getPlayingVideoInfo", nullptr));
}

// Covers a vid that only repeats the cid, and the different shape of the answer for a live
// programme.
TEST_F(WebHandlersTest, CurrentVideoWhoseVidIsItsCidAndLiveProgramme)
{
    hostshell::HostVideoPlay play;
    play.playType = 1;
    CComPtr<IAllVideoInfo> info;
    info.Attach(hostshell::CreateAllVideoInfo({{u"cid", u"same"}, {u"vid", u"same"}}, 1, true, play));
    hostshell::SetCurrentAllVideoInfo(info);
    // The repeated vid is answered as empty while the cid stays. Definition and duration were not
    // planted, so they become an empty text and 0 instead of being left out.
    EXPECT_EQ(u"{\"cid\":\"same\",\"code\":0,\"def\":\"\",\"long\":0,\"vid\":\"\"}",
              Call(u"getPlayingVideoInfo", nullptr));

    play.playType = 2;
    CComPtr<IAllVideoInfo> live;
    live.Attach(hostshell::CreateAllVideoInfo({{u"pid", u"p9"}, {u"sid", u"s3"}}, 1, true, play));
    hostshell::SetCurrentAllVideoInfo(live);
    // The live answer has none of the on-demand members, not even empty ones.
    EXPECT_EQ(u"{\"code\":0,\"pid\":\"p9\",\"sid\":\"s3\"}", Call(u"getPlayingVideoInfo", nullptr));
}

TEST_F(WebHandlersTest, TraceInfoFromThePlayCommand)
{
    // Only the scene and trace ids are picked out of the command; videoid is there to show that
    // other members are not passed on.
    g_mainCtrl.playCommandUrl = u"nuvaro://sso/videoid=abc&scene_id=s9&trace_id=t7";
    EXPECT_EQ(u"{\"code\":0,\"scene_id\":\"s9\",\"trace_id\":\"t7\"}", Call(u"getTraceInfo", nullptr));
    // Only the beginning of the traced answer is searched for.
    EXPECT_TRUE(Logged(u"[callers][webinterface::getTraceInfo]params={\"code\":0,\"scene_id\":\"s9\""));
    // The working factory is taken out before one that refuses every class is planted under the
    // same name. The handler then gets no control and answers with the bare success; TearDown
    // removes this factory too.
    win::UnplantLibrary(u"MediaControlLib");
    win::PlantClassFactory(u"MediaControlLib", [](REFCLSID, REFIID, void** ppv) -> HRESULT {
        *ppv = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    });
    EXPECT_EQ(kDone, Call(u"getTraceInfo", nullptr));
}

// The switch is on by default. A change is written to the configuration and then announced by a
// notice, and reading it back shows that both handlers use the same setting.
TEST_F(WebHandlersTest, AdRecommendationSwitch)
{
    EXPECT_EQ(u"{\"device\":true}", Call(u"getAdRecommendationSwitch", nullptr));
    EXPECT_EQ(kDone, Call(u"setAdRecommendationSwitch", u"{\"device\":false}"));
    EXPECT_EQ(u"{\"device\":false}", Call(u"getAdRecommendationSwitch", nullptr));
    auto writes = hostshell::RecordedConfigWrites();
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(u"NoLoginPersonalAd", writes[0].section);
    EXPECT_EQ(u"PersonalAdLocalSwitch", writes[0].key);
    // The setting is stored as text, so false becomes 0.
    EXPECT_EQ(u"0", writes[0].value);
    auto notices = hostapicontrol::RecordedNotices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(u"UpdateNoLoginPersonalAdCookie", notices[0].name);
    // The notice carries no value; a receiver has to read the setting for itself.
    EXPECT_EQ(u"", notices[0].value);
    EXPECT_TRUE(Logged(u"event=UpdateNoLoginPersonalAdCookie,param="));

    // Failures write nothing and send nothing.
    for (const char16_t* bad :
         {static_cast<const char16_t*>(nullptr), u"{", u"{\"device\":\"yes\"}", u"[true]"})
        EXPECT_EQ(u"{\"code\":-2,\"msg\":\"other error\"}", Call(u"setAdRecommendationSwitch", bad));
    // Both counts are still those of the one good call, so the four bad inputs (null, broken JSON,
    // text instead of a boolean, an array as root) stopped before the write. The handler answers
    // them itself with -2, not with the dispatcher's -1.
    EXPECT_EQ(1u, hostshell::RecordedConfigWrites().size());
    EXPECT_EQ(1u, hostapicontrol::RecordedNotices().size());

    // The failures leave nothing behind: a good call still works and turns the switch on again.
    EXPECT_EQ(kDone, Call(u"setAdRecommendationSwitch", u"{\"device\":true}"));
    EXPECT_EQ(u"{\"device\":true}", Call(u"getAdRecommendationSwitch", nullptr));
}

TEST_F(WebHandlersTest, MainPlayerReplaySendsItsNotice)
{
    // This row answers with an empty text and not with the usual code 0.
    EXPECT_EQ(u"", Call(u"MainPlayerReplay", nullptr));
    auto notices = hostapicontrol::RecordedNotices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(u"MainPlayerReplay", notices[0].name);
    // Without the notice centre nothing is sent, and the page's answer stays.
    hostapicontrol::SetObserverCenterAvailable(false);
    EXPECT_EQ(u"", Call(u"MainPlayerReplay", nullptr));
    // Still the one notice from the first call.
    EXPECT_EQ(1u, hostapicontrol::RecordedNotices().size());
}

// The page is told of success although no command reached the host, so code 0 means only that the
// handler ran through.
TEST_F(WebHandlersTest, CommandsWithoutTheWebApiObjectAreDropped)
{
    hostapicontrol::SetHostWebApiAvailable(false);
    EXPECT_EQ(kDone, Call(u"login", u"{\"parent\":\"p\"}"));
    EXPECT_EQ(kDone, Call(u"play", u"{\"cid\":\"c\"}"));
    EXPECT_TRUE(hostapicontrol::RecordedCommandUrls().empty());
}

TEST_F(WebHandlersTest, BadInputGetsTheFailureAnswerAndATraceLine)
{
    // Unusable parameters are traced by the handler ...
    EXPECT_EQ(kDone, Call(u"play", u"{\"cid\":\"c1\""));
    EXPECT_TRUE(Logged(u"[webinterface::play]JSON text refused"));
    // ... wrong types by the dispatcher.
    logwriter::ClearLines();
    // The log was cleared just before, so the line found next belongs to this call.
    EXPECT_EQ(kThrew, Call(u"search", u"{\"qs\":{\"a\":1}}"));
    EXPECT_TRUE(Logged(u"[error][webinterface::callHandler]name=search threw:"));

    // Deep nesting stops at the reader's limit instead of the stack.
    std::u16string deep(100000, u'[');
    // 100000 open brackets would need as many nested calls in a reader without a limit. Both
    // handlers treat the refused text like any other unreadable one and answer normally.
    EXPECT_EQ(kDone, Call(u"play", deep.c_str()));
    EXPECT_EQ(kDone, Call(u"gameOper", deep.c_str()));

    // A huge value is encoded whole.
    std::u16string huge(1 << 20, u'&');
    // About a million ampersands, each of which grows to the three characters %26 when encoded.
    std::u16string params = u"{\"parent\":\"" + huge + u"\"}";
    // Starts an empty record, so the single command expected below is the one from this login.
    hostapicontrol::ResetHostWebApi();
    EXPECT_EQ(kDone, Call(u"login", params.c_str()));
    auto urls = hostapicontrol::RecordedCommandUrls();
    ASSERT_EQ(1u, urls.size());
    // The fixed part has 28 characters and 1048576 ampersands become 3145728, so 3145756 are
    // expected; a cut anywhere on the way would show.
    EXPECT_EQ(std::u16string(u"nuvaro://sso/login=1&parent=").size() + 3 * huge.size(), urls[0].size());
    // The search starts right after the fixed part, whose own & at position 20 is a real
    // separator. Any later one would be a character left unencoded.
    EXPECT_EQ(std::u16string::npos, urls[0].find(u'&', 28));

    // Unpaired surrogates and NUL characters do not break the reader.
    const char16_t odd[] = {u'{', u'"', u'p', u'a',   u'r', u'e', u'n', u't',
                            u'"', u':', u'"', 0xD800, u'"', u'}', 0};
    EXPECT_EQ(kDone, Call(u"login", odd));
}

} // namespace
} // namespace webtest
