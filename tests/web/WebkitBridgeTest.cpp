// Page calls into the legacy frame as the control delivers them: the names it
// lets through, the bridge switch, the owner before the built-in methods, the
// page's argument order and types, results as the page receives them, the
// trust rule by calling frame, the deferred "SetInfo" and calls that come
// after the frame is gone.
#include "web/WebkitBrowserFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/ReportIdentity.h"
#include "DataServiceLib/BucketIdControl.h"
#include "DravikSdk/DravikClient.h"
#include "NuvaroBase/UserGuid.h"
#include "UserDataLib/UserDataControl.h"
#include "com/Registry.h"
#include "web/LaunchArguments.h"
#include "web/NuvaroSystemStart.h"
#include "win/WindowTimer.h"

namespace webkittest {
namespace {

using kp::web::PageValue;

// Names are matched with their case: "registerHandler" and "getversion" are refused although
// "RegisterHandler" and "GetVersion" are known.
TEST_F(WebkitBrowserTest, OnlyRegisteredNamesReachTheFrame)
{
    m_browser->OpenUrl(kPage);
    // Not registered: the control refuses the name, the frame never hears it.
    for (const char16_t* name : {u"NotAName", u"registerHandler", u"getversion", u"getRightPanelInfo"}) {
        EXPECT_EQ(DISP_E_UNKNOWNNAME, Page(name).hr) << Narrow(name);
    }
    EXPECT_TRUE(m_owner.calls.empty());
    // "RegisterHandler" is registered but has no method: only the owner may serve it.
    auto registered = Page(u"RegisterHandler", {PageText(u"x")});
    EXPECT_EQ(S_OK, registered.hr);
    // A known name that nobody serves is no error for the page: the call succeeds and the result
    // is left as it was.
    EXPECT_TRUE(registered.untouched);
    EXPECT_EQ(std::vector<std::string>{"OnJSInvoke:RegisterHandler('x')"}, m_owner.calls);

    // The same name was refused in the loop above. Registering it at run time is enough to let it
    // through, and since no built-in method stands behind it, the answer has to come from the
    // owner.
    LPCWSTR extra[] = {u"getRightPanelInfo"};
    m_browser->RegisterMethodNames(extra, 1);
    // A nonzero handleCalls makes the owner claim the call, and its answer text then becomes the
    // page's result.
    m_owner.handleCalls = 1;
    m_owner.answer = u"{\"panel\":1}";
    auto owned = Page(u"getRightPanelInfo", {PageText(u"a"), PageInt(2), PageBool(true)});
    EXPECT_EQ(S_OK, owned.hr);
    EXPECT_EQ(u"{\"panel\":1}", owned.value.text);
    EXPECT_EQ("OnJSInvoke:getRightPanelInfo('a',2,true)", m_owner.calls.back());
}

TEST_F(WebkitBrowserTest, TheBridgeFollowsThePageOpened)
{
    hostapicontrol::HostWebApiValues values;
    values.version = 715;
    hostapicontrol::SetHostWebApiValues(values);
    m_browser->OpenUrl(u"https://other.example/");
    // With the bridge off the name is still recognised, hence S_OK, but neither the owner nor the
    // built-in method runs. A page can tell this only by the missing result.
    auto off = Page(u"GetVersion");
    EXPECT_EQ(S_OK, off.hr);
    EXPECT_TRUE(off.untouched);
    EXPECT_TRUE(m_owner.calls.empty());

    m_browser->OpenUrl(kPage);
    auto on = Page(u"GetVersion");
    EXPECT_EQ(VT_I4, on.result.vt);
    EXPECT_EQ(PageValue::Type::Int, on.value.type);
    EXPECT_EQ(715, on.value.i);
    // The owner was asked first and declined, as handleCalls is still 0, so the built-in method
    // went on to answer 715.
    EXPECT_EQ(std::vector<std::string>{"OnJSInvoke:GetVersion()"}, m_owner.calls);

    // The owner that handles a call keeps the built-in method from running.
    m_owner.handleCalls = 1;
    EXPECT_TRUE(Page(u"GetVersion").untouched);
    m_owner.handleCalls = 0;

    // A trusted view serves any page it opens.
    m_browser->SetTrusted(true);
    // This is the address that left the bridge off at the start of the test; with the view trusted
    // it now gets 715.
    m_browser->OpenUrl(u"https://other.example/");
    EXPECT_EQ(715, Page(u"GetVersion").value.i);
}

TEST_F(WebkitBrowserTest, ArgumentsArriveInThePagesOrderWithTheirTypes)
{
    m_browser->OpenUrl(kPage);
    // IDispatch hands arguments over last first, so a method that indexes them directly would read
    // them backwards. Width 640 and height 480 differ so that a swap shows in the recorded
    // command. This form has no border argument and gives noborder=1, while the Ex form below
    // takes a sixth argument and gives noborder=0.
    Page(u"HintBrowseDlg", {PageText(u"https://h.nuvaro.test/p?a=1"), PageInt(640), PageInt(480),
                            PageText(u"T 1"), PageInt(1)});
    Page(u"HintBrowseDlgEx", {PageText(u"https://h.nuvaro.test/q"), PageInt(300), PageInt(200),
                              PageText(u"t"), PageInt(0), PageInt(0)});
    // A width given as text or a missing argument: nothing is opened.
    Page(u"HintBrowseDlg",
         {PageText(u"https://h.nuvaro.test/p"), PageText(u"640"), PageInt(480), PageText(u"T"), PageInt(1)});
    Page(u"HintBrowseDlg",
         {PageText(u"https://h.nuvaro.test/p"), PageInt(640), PageInt(480), PageText(u"T")});
    auto play =
        Page(u"AddOutsideSourcePlay", {PageText(u"Name"), PageText(u"id7"), PageText(u"https://p/i.png"),
                                       PageText(u"https://p/portal"), PageInt(3), PageInt(2)});
    EXPECT_EQ(12, play.result.vt);
    EXPECT_EQ(VARIANT_TRUE, play.result.boolVal);
    EXPECT_EQ(
        (std::vector<std::u16string>{
            u"nuvaroex://openhintbrowsedlg/width=640&height=480&title=T+1&domodal=1&noborder=1&"
            u"hintbrowseurl=https%3A%2F%2Fh.nuvaro.test%2Fp%3Fa%3D1",
            u"nuvaroex://openhintbrowsedlg/width=300&height=200&title=t&domodal=0&noborder=0&"
            u"hintbrowseurl=https%3A%2F%2Fh.nuvaro.test%2Fq",
            u"nuvaroex://openportal/name=Name&id=id7&picurl=https%3A%2F%2Fp%2Fi.png&portalurl=https%3A%2F%"
            u"2Fp%2Fportal&copyrightowner=3&type=2"}),
        hostapicontrol::RecordedCommandUrls());

    // The third argument of NotifyObservers is a flag: true sends the view's observer twice.
    EXPECT_TRUE(Page(u"NotifyObservers", {PageText(u"n1"), PageText(u"d1"), PageBool(true)}).value.b);
    // The integer 1 does not count as a true flag. The notice is still sent and the answer is
    // still true, but its second observer stays null.
    EXPECT_TRUE(Page(u"NotifyObservers", {PageText(u"n2"), PageText(u"d2"), PageInt(1)}).value.b);
    auto notices = hostapicontrol::RecordedNotices();
    // An ASSERT, because the lines below index both entries and would read past the end if a
    // notice were missing.
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(u"n1", notices[0].name);
    EXPECT_EQ(u"d1", notices[0].value);
    EXPECT_EQ(m_browser->GetObserverForTests(), notices[0].sender);
    EXPECT_EQ(m_browser->GetObserverForTests(), notices[0].second);
    EXPECT_EQ(nullptr, notices[1].second);
}

TEST_F(WebkitBrowserTest, ResultsAsThePageReceivesThem)
{
    m_browser->OpenUrl(kPage);
    // The container name depends on which dialog handle is the page's window. Here the main dialog
    // gets m_hWnd and the answer is "main"; ValueMethodsAnswerTheirOwnHostValue gives the same
    // window to the player dialog and expects "kinohallPlayer".
    businesscontrol::SetNuvaroDlgHwnd(m_hWnd);
    auto container = Page(u"GetContainer");
    EXPECT_EQ(PageValue::Type::Text, container.value.type);
    EXPECT_EQ(u"main", container.value.text);

    auto menuOff = Page(u"ShowMenu", {PageBool(false)});
    // The raw variant carries type 12, not VT_BOOL, with the flag in boolVal, and the page still
    // receives a Bool. Both sides are pinned, so a change of the variant type shows even if the
    // page would not notice it.
    EXPECT_EQ(12, menuOff.result.vt);
    EXPECT_EQ(VARIANT_TRUE, menuOff.result.boolVal);
    EXPECT_EQ(PageValue::Type::Bool, menuOff.value.type);
    EXPECT_TRUE(State().contextMenuDisabled);
    Page(u"ShowMenu", {PageBool(true)});
    EXPECT_FALSE(State().contextMenuDisabled);
    // An integer is not a flag: nothing changes, the answer is still true.
    EXPECT_TRUE(Page(u"ShowMenu", {PageInt(0)}).value.b);
    EXPECT_FALSE(State().contextMenuDisabled);

    EXPECT_EQ(u"{\"code\":0,\"visible\":\"true\"}",
              Page(u"CallHandler", {PageText(u"getViewVisibility"), PageText(u"{}")}).value.text);
    // Visibility follows the view's own show state. The call after this also leaves out the second
    // argument, which the handler must accept.
    m_browser->Show(SW_HIDE);
    EXPECT_EQ(u"{\"code\":0,\"visible\":\"false\"}",
              Page(u"CallHandler", {PageText(u"getViewVisibility")}).value.text);

    CComQIPtr<IKPWebControl> control{static_cast<IUnknown*>(Web())};
    // Turns the loading display on first, so that the later check proves OnReady hid it and not
    // that it was never shown.
    control->ShowLoading(TRUE);
    // Drops the calls recorded so far, so that the list compared below holds just those caused by
    // OnReady.
    m_owner.calls.clear();
    EXPECT_EQ(u"{\"code\":0}", Page(u"CallHandler", {PageText(u"OnReady")}).value.text);
    EXPECT_TRUE(m_browser->IsPageReady());
    EXPECT_FALSE(State().loadingShown);
    // The owner first sees the raw page call and can claim it; only then does the built-in
    // handling send it the OnReady notification.
    EXPECT_EQ((std::vector<std::string>{"OnJSInvoke:CallHandler('OnReady')", "OnReady"}), m_owner.calls);

    // A handler of the table answers with its JSON.
    EXPECT_EQ(u"{\"code\":0,\"status\":1,\"type\":\"LAN\"}",
              Page(u"CallHandler", {PageText(u"getNetworkInfo"), PageText(u"")}).value.text);
    // Without a text name nothing is set.
    EXPECT_TRUE(Page(u"CallHandler", {PageInt(1)}).untouched);
    EXPECT_TRUE(Page(u"CallHandler").untouched);
}

TEST_F(WebkitBrowserTest, CallsThatReachTheHostNeedTheTrustedMainPage)
{
    // The explicit port matters: the last row opens this page and then moves to the same host and
    // path without the port, which must count as another site.
    constexpr const char16_t* kBrief = u"https://brief.example:8443/p"; // not on the white list
    // An empty caller means the main frame at the page's current address. A filled one gives the
    // frame's address and whether it is the main frame. The field served is the expectation for
    // every call in the round that depends on trust.
    struct Case
    {
        const char* label;
        bool trustedView;
        const char16_t* opened;  // what the owner opened
        const char16_t* pageNow; // where the scripted page is now, or null
        PageCaller caller;
        bool served;
    } cases[] = {
        {"main frame of the listed page", false, kPage, nullptr, {}, true},
        {"child frame of another site", false, kPage, nullptr, {u"https://ads.test/f", false}, false},
        {"child frame of the listed site",
         false,
         kPage,
         nullptr,
         {u"https://www.nuvaro.test/f", false},
         false},
        {"main frame at a page not listed", false, kPage, nullptr, {u"https://evil.example/", true}, false},
        {"the page moved on to a site not listed", false, kPage, u"https://evil.example/x", {}, false},
        {"a trusted view does not vouch for another site", true, kPage, u"https://evil.example/x", {}, false},
        {"a trusted view's own page off the list", true, kBrief, nullptr, {}, true},
        {"the same page elsewhere on its site", true, kBrief, u"https://brief.example:8443/q", {}, true},
        {"a child frame of that page's own site",
         true,
         kBrief,
         nullptr,
         {u"https://brief.example:8443/f", false},
         false},
        {"that page moved on to another port", true, kBrief, u"https://brief.example/p", {}, false},
    };
    for (const auto& c : cases) {
        // Trust is set before the page is opened, and pageNow is applied after it, so the page
        // moves away from an address the owner had already opened. Doing it earlier would let
        // OpenUrl replace the address under test.
        m_browser->SetTrusted(c.trustedView);
        m_browser->OpenUrl(c.opened);
        if (c.pageNow)
            kp::web::SetPageUrl(Web(), c.pageNow);
        // Each round starts with empty records and log lines; otherwise a command or a refusal
        // from the row before would be taken for this one's.
        hostapicontrol::ResetHostWebApi();
        hostapicontrol::Reset();
        logwriter::ClearLines();

        auto open = Page(u"OpenNuvaro", {PageText(u"nuvaro://sso/videoid=9")}, c.caller);
        // 0 means the command was passed on and 2 is the refusal, the same 2 the method gives for
        // a missing or non-text argument.
        EXPECT_EQ(c.served ? 0 : 2, open.value.i) << c.label;
        auto observe = Page(u"AddObserver", {PageText(u"OnLogin")}, c.caller);
        EXPECT_EQ(c.served, observe.value.b) << c.label;
        auto handler = Page(u"CallHandler", {PageText(u"getNetworkInfo")}, c.caller);
        // CallHandler is not refused as a whole. The network query needs the trusted main page,
        // while getViewVisibility further down is answered for every caller in the table.
        EXPECT_EQ(c.served, !handler.untouched) << c.label;
        auto portal = Page(u"OpenPortal", {PageText(u"https://p/"), PageBool(true)}, c.caller);
        EXPECT_TRUE(portal.value.b) << c.label; // always true, served or not
        Page(u"SetAutoRun", {PageBool(true)}, c.caller);
        HWND hStart = m_browser->GetSystemStartObject().GetHwnd();
        // A served SetAutoRun leaves timer 1 pending on the start object's window, and that is the
        // sign checked here. The timer is stopped right after, both to keep its work from running
        // and because the next round would otherwise find it and take a refused call for a served
        // one.
        EXPECT_EQ(c.served, win::IsWindowTimerSet(hStart, 1)) << c.label;
        KillTimer(hStart, 1); // the registry write itself is the start object's matter

        // Stays empty for a refused caller. This is what really checks OpenPortal, whose return
        // value is the same either way; its true argument appears as silent=1.
        std::vector<std::u16string> commands;
        if (c.served)
            commands = {u"nuvaro://sso/videoid=9",
                        u"nuvaroex://openportal/silent=1&portalurl=https%3A%2F%2Fp%2F"};
        EXPECT_EQ(commands, hostapicontrol::RecordedCommandUrls()) << c.label;
        EXPECT_EQ(c.served ? 1u : 0u, hostapicontrol::SubscriberCount(u"OnLogin")) << c.label;
        EXPECT_EQ(!c.served, Logged(u"refused OpenNuvaro for an untrusted caller")) << c.label;
        // Identifiers go to the trusted main page only; other values to any frame the bridge serves.
        EXPECT_EQ(c.served, !Page(u"GetGUID", {}, c.caller).value.text.empty()) << c.label;
        EXPECT_FALSE(Page(u"GetContainer", {}, c.caller).untouched) << c.label;
        EXPECT_EQ(u"{\"code\":0,\"visible\":\"true\"}",
                  Page(u"CallHandler", {PageText(u"getViewVisibility")}, c.caller).value.text)
            << c.label;
        hostapicontrol::Reset(); // ends the subscription of this round
    }
}

TEST_F(WebkitBrowserTest, SetInfoWritesAfterTheCallReturns)
{
    m_browser->OpenUrl(kPage);
    auto call = Page(u"SetInfo", {PageText(u"theKey"), PageText(u"theValue")});
    EXPECT_EQ(12, call.result.vt);
    EXPECT_EQ(VARIANT_TRUE, call.result.boolVal);
    // Right after the call the stored value is still the default, because the write is only
    // posted. Page code that needs the value has to allow for that delay.
    EXPECT_EQ(u"", business::GetCommonInfo(u"theKey", u""));
    Page(u"SetInfo", {PageText(u""), PageText(u"ignored")});
    // Runs the posted work for both calls. The pair with the empty key must leave nothing behind,
    // as the lookup of the empty key shows.
    core::RunPending();
    EXPECT_EQ(u"theValue", business::GetCommonInfo(u"theKey", u""));
    EXPECT_EQ(u"", business::GetCommonInfo(u"", u""));
    EXPECT_EQ(u"theValue", Page(u"GetInfo", {PageText(u"theKey")}).value.text);
    // A pair posted just before the frame goes is dropped with it.
    Page(u"SetInfo", {PageText(u"lateKey"), PageText(u"v")});
    // The view goes away while its write is still queued, so the queued work must not rely on the
    // frame being alive. Running the queue afterwards would expose a write that still goes
    // through.
    m_browser.reset();
    core::RunPending();
    EXPECT_EQ(u"", business::GetCommonInfo(u"lateKey", u""));
}

TEST_F(WebkitBrowserTest, BadPageInputGetsTheFailureAnswer)
{
    m_browser->OpenUrl(kPage);
    // No argument list, no result: nothing to read or write, no crash.
    EXPECT_EQ(S_OK, kp::web::CallFromPageRaw(Web(), u"OpenNuvaro", nullptr, nullptr));
    EXPECT_EQ(S_OK, kp::web::CallFromPageRaw(Web(), u"CallHandler", nullptr, nullptr));
    CComVariant result;
    // An empty argument list is a different case from the null one above: there is a result to
    // fill, so the method must write its failure code 2.
    std::vector<PageValue> none;
    EXPECT_EQ(S_OK, kp::web::CallFromPageRaw(Web(), u"OpenNuvaro", &none, &result));
    EXPECT_EQ(VT_I4, result.vt);
    EXPECT_EQ(2, result.lVal);
    // Null and undefined arguments are not texts.
    EXPECT_EQ(2, Page(u"OpenNuvaro", {kp::web::PageNull()}).value.i);
    EXPECT_FALSE(Page(u"AddObserver", {kp::web::PageUndefined()}).value.b);
    // A huge text and one that is not valid UTF-16 are passed on as they are.
    std::u16string huge = u"nuvaro://sso/x=" + std::u16string(1 << 20, u'a');
    EXPECT_EQ(0, Page(u"OpenNuvaro", {PageText(huge)}).value.i);
    // 0xDC00 is a low surrogate without its high half. A conversion to UTF-8 on the way could
    // reject or alter it, yet the call has to succeed.
    EXPECT_EQ(0, Page(u"OpenNuvaro", {PageText(u"nuvaro://sso/\xDC00")}).value.i);
    // Only the two text calls just above count; the calls that were answered with 2, or had no
    // arguments, sent no command.
    EXPECT_EQ(2u, hostapicontrol::RecordedCommandUrls().size());
}

// The page's answer as "number:N" or "text:T" by the result's type.
std::u16string Typed(const kp::web::PageCallResult& r)
{
    // Tested first, because an untouched result has no answer whose type could be reported.
    if (r.untouched)
        return u"untouched";
    if (r.result.vt == VT_I4)
        return u"number:" + core::FromUtf8(std::to_string(r.result.lVal));
    if (r.result.vt == VT_BSTR)
        return u"text:" + std::u16string(BstrView(r.result.bstrVal));
    // Any other type is named by its number, so a failed comparison tells which type came back.
    return u"vt" + core::FromUtf8(std::to_string(r.result.vt));
}

// Every value method against a host value of its own, so that a method wired
// to another one's value, or answering in another type, shows.
TEST_F(WebkitBrowserTest, ValueMethodsAnswerTheirOwnHostValue)
{
    hostapicontrol::HostWebApiValues api;
    api.version = 3101;
    api.protocolVersion = 3102;
    api.downloadCount = 3103;
    api.versionDescription = u"version-text";
    api.faceFolder = u"face-folder";
    api.webTemplFolder = u"templ-folder";
    hostapicontrol::SetHostWebApiValues(api);
    bucket_id::SetBucketId(3104);
    userdata::UserValues user;
    // With this main login type the open id is expected from GetDtTqOpenid, while GetDtZXOpenid
    // answers an empty text.
    user.mainLoginType = u"tq";
    user.myData = u"my-data";
    user.openId = u"open-id";
    userdata::SetValues(user);
    base::SetUserGuid("user-guid");
    // Kept in a variable because the cleanup at the end passes the same version again when it puts
    // the server guid back.
    const std::u16string strVersion = ZX_GetProtocolVersion();
    business::SetReportIdentity(strVersion, u"server-guid", 0);
    businesswebcontrol::WebValues web;
    web.cataloxTab = u"catalox-tab";
    // The equals sign and the space are there on purpose: GetStatisicBasicInfo encodes its value,
    // so the page gets k%3Dv+w.
    web.statisicBasicInfo = u"k=v w";
    businesswebcontrol::SetWebValues(web);
    businesscontrol::HostValues host;
    // Two methods read this one value, GetChannelInfo and GetChannelId, so their rows expect the
    // same text.
    host.channelInfo = u"channel-info";
    businesscontrol::SetHostValues(host);
    const char16_t* reporter[] = {u"usid",     u"app_start_time", u"ctime", u"tab_experiment_id",
                                  u"wifi_mac", u"wifi_ssid"};
    for (const char16_t* name : reporter)
        hostshell::SetElementReporterValue(name, std::u16string(name) + u"-value");
    DravikClient::SetA3("a3-value");
    // GetCallExtra returns the whole nuvaro address from this line and GetCallFrom the atag value,
    // "tray". ResetLaunchArguments follows the change of command line here and again in the
    // cleanup.
    win::SetCommandLine(u"\"Nuvaro.exe\" nuvaro://openminitips/atag=tray&x=1");
    webpage::ResetLaunchArguments();
    business::SetNuvaroKinohallPlayerDlgHwnd(m_hWnd);
    m_browser->OpenUrl(kPage);

    struct Row
    {
        const char16_t* name;
        const char16_t* answer;
    } rows[] = {
        {u"GetVersion", u"number:3101"},
        {u"GetVersionDescription", u"text:version-text"},
        {u"GetProtocalVersion", u"number:3102"},
        {u"GetZXFacePath", u"text:face-folder"},
        {u"GetNuvaroWebTemplPath", u"text:templ-folder"},
        {u"GetMyData", u"text:my-data"},
        {u"GetDownloadCount", u"number:3103"},
        {u"GetContainer", u"text:kinohallPlayer"},
        {u"GetGUID", u"text:user-guid"},
        {u"GetServerGuid", u"text:server-guid"},
        {u"GetCataloxTab", u"text:catalox-tab"},
        {u"GetStatisicBasicInfo", u"text:k%3Dv+w"},
        {u"GetBucketId", u"number:3104"},
        {u"GetChannelInfo", u"text:channel-info"},
        {u"GetDtUsid", u"text:usid-value"},
        {u"GetDtAppStarttime", u"text:app_start_time-value"},
        {u"GetCtime", u"text:ctime-value"},
        {u"GetA3", u"text:a3-value"},
        {u"GetDtMainlogin", u"text:tq"},
        {u"GetDtTqOpenid", u"text:open-id"},
        {u"GetDtZXOpenid", u"text:"},
        {u"GetAppVr", u"text:1.0.0.1"},
        {u"GetCallType", u"text:1"},
        {u"GetCallFrom", u"text:tray"},
        {u"GetCallExtra", u"text:nuvaro://openminitips/atag=tray&x=1"},
        {u"GetChannelId", u"text:channel-info"},
        {u"GetTabExperimentId", u"text:tab_experiment_id-value"},
        {u"GetDevBrand", u"text:DemoBrand"},
        {u"GetDevModel", u"text:DemoModel"},
        {u"GetWifiMac", u"text:wifi_mac-value"},
        {u"GetWifiSSid", u"text:wifi_ssid-value"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.answer, Typed(Page(row.name))) << Narrow(row.name);

    // The three switches in two settings, so that no two of them read alike in both.
    struct Switches
    {
        bool autoRun;
        LONG netBar;
        // Expected answers in Typed's form. Over the two settings IsAutoRun reads 1 then 0,
        // IsBarPri 0 then 1, and IsAppStoreVersion 0 both times, which gives each switch its own
        // pattern.
        const char16_t *isAutoRun, *isBarPri, *isAppStore;
    } settings[] = {{true, 0, u"number:1", u"number:0", u"number:0"},
                    {false, 1, u"number:0", u"number:1", u"number:0"}};
    for (const Switches& s : settings) {
        // Both roots get the same state, so the expected answer holds whichever of them the method
        // reads.
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            HKEY hKey = nullptr;
            RegCreateKeyExW(root, kRunKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
            // The size is in bytes and includes the terminator: one UTF-16 character plus the null
            // makes 4. The second setting has to delete the value, since the first one left it in
            // both roots.
            if (s.autoRun)
                RegSetValueExW(hKey, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 4);
            else
                RegDeleteValueW(hKey, kRunValueName);
            RegCloseKey(hKey);
        }
        // Changes one field of the structure filled earlier and hands over the whole again, so the
        // other web values stay as they were.
        web.netBarPrivilege = s.netBar;
        businesswebcontrol::SetWebValues(web);
        EXPECT_EQ(s.isAutoRun, Typed(Page(u"IsAutoRun"))) << s.autoRun;
        EXPECT_EQ(s.isBarPri, Typed(Page(u"IsBarPri"))) << s.autoRun;
        EXPECT_EQ(s.isAppStore, Typed(Page(u"IsAppStoreVersion"))) << s.autoRun;
    }

    // What this test set that the fixture does not set back.
    com::ClearRegistryRoot(HKEY_CURRENT_USER);
    // These values are not tied to the test object and would otherwise reach later tests. The body
    // uses EXPECT and no ASSERT, so a failed check does not skip this cleanup; an early return
    // added above would.
    com::ClearRegistryRoot(HKEY_LOCAL_MACHINE);
    win::SetCommandLine(u"\"Nuvaro.exe\"");
    webpage::ResetLaunchArguments();
    DravikClient::SetA3("");
    business::SetReportIdentity(strVersion, u"d41d8cd98f00b204e9800998ecf8427e", 0);
    base::SetUserGuid("5F0C2A9E-3B71-4D8A-9E26-7C41B0D3E815");
    userdata::Reset();
    bucket_id::SetBucketId(0);
}

} // namespace
} // namespace webkittest
