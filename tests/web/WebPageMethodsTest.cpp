// The page-method library over a recording view context: the tables, the
// methods' arguments and answers, and the trust gate in front of host calls.
#include "web/WebPageFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/NuvaroBaseWeb.h"
#include "core/Utf.h"
#include "hostapi/CBStorage.h"
#include "hostapi/VideoInfo.h"
#include "support/LogSearch.h"
#include "web/LaunchArguments.h"
#include "web/WebPageTrust.h"
#include "win/Shell.h"

namespace {

using webtest::WebPageTest;

// Checks that the exposed names and the number table fit together. Of the 67 table names, 66 must
// be exposed (all but registerHandler), which leaves 5 of the 71 exposed entries without a number;
// the list below names five such methods.
TEST(WebPageTablesTest, NamesAndNumbers)
{
    const auto& names = webpage::ExposedMethodNames();
    ASSERT_EQ(71u, names.size());
    EXPECT_EQ(u"GetObject", names.front());
    EXPECT_EQ(u"getJsonValueToCBStorage", names.back());
    const auto& table = webpage::PageMethodTable();
    EXPECT_EQ(67u, table.size());
    EXPECT_EQ(2246, table.at(u"registerHandler"));
    // Exact lookups, so GetObjectEx is checked apart from GetObject, and RegisterHandler apart
    // from the lower-case name that does have a number.
    for (const char16_t* unserved :
         {u"GetObject", u"GetObjectEx", u"RegisterHandler", u"GetRecentItems", u"CallFlashFC"})
        EXPECT_EQ(0u, table.count(unserved)) << std::string(unserved, unserved + 3);
    // Every table name but the lower-case registerHandler is exposed.
    for (const auto& [name, number] : table)
        if (name != u"registerHandler") {
            // The method's number labels a failure, since the UTF-16 name would need converting
            // before it could be printed.
            EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << number;
        }
}

TEST(WebPageTablesTest, MessageDialogTables)
{
    // Icon and button flags share one word and are combined with OR. The sum 2049 is 2048 + 1 and
    // lacks the 4 that the misspelt "Warning" gets below, so the two spellings really give
    // different icons.
    EXPECT_EQ(2049u, webpage::HintDlgIconFlags(u"warning") | webpage::HintDlgButtonFlags(u"YesNo"));
    EXPECT_EQ(4u, webpage::HintDlgIconFlags(u"Warning")); // exact names only
    EXPECT_EQ(8u, webpage::HintDlgIconFlags(u"error"));
    EXPECT_EQ(256u, webpage::HintDlgButtonFlags(u"ok"));
    EXPECT_EQ(16384u, webpage::HintDlgButtonFlags(u"CancelRetryContinue"));
    EXPECT_EQ(u"no", webpage::HintDlgResultName(5));
    EXPECT_EQ(u"continue", webpage::HintDlgResultName(8));
    // Numbers on either side of the known results, 0 below and 9 above, give an empty name instead
    // of failing.
    EXPECT_EQ(u"", webpage::HintDlgResultName(0));
    EXPECT_EQ(u"", webpage::HintDlgResultName(9));
}

// Builds the command text without sending it. The modal argument 7 comes out as domodal=1, so a
// nonzero value is reduced to a flag, and the address is percent-encoded to stay one value.
TEST(WebPageTablesTest, HintBrowseCommand)
{
    EXPECT_EQ(u"nuvaroex://openhintbrowsedlg/"
              u"width=400&height=300&title=T&domodal=1&noborder=0&hintbrowseurl=https%3A%2F%2Fa%2Fb",
              webpage::HintBrowseCommand(400, 300, u"T", 7, 0, u"https://a/b"));
    // A negative width, a negative height and an empty address each give an empty command.
    EXPECT_EQ(u"", webpage::HintBrowseCommand(-1, 300, u"T", 0, 1, u"https://a/b"));
    EXPECT_EQ(u"", webpage::HintBrowseCommand(400, -1, u"T", 0, 1, u"https://a/b"));
    EXPECT_EQ(u"", webpage::HintBrowseCommand(400, 300, u"T", 0, 1, u""));
}

// Covers the two pure parsers first, then the getters that apply them to the process's command
// line, which is cached.
TEST(WebPageTablesTest, LaunchArguments)
{
    EXPECT_EQ(u"0", webpage::LaunchCallTypeOf(u""));
    EXPECT_EQ(u"1", webpage::LaunchCallTypeOf(u"-x nuvaro://openminitips/a=1"));
    EXPECT_EQ(u"2", webpage::LaunchCallTypeOf(u"-system_startup"));
    // The source is the text after "atag=" up to the next & or the end of the line; without that
    // key it is "desktop".
    EXPECT_EQ(u"tray", webpage::LaunchCallFromOf(u"nuvaro://sso/atag=tray&y=1"));
    EXPECT_EQ(u"end", webpage::LaunchCallFromOf(u"a atag=end"));
    EXPECT_EQ(u"desktop", webpage::LaunchCallFromOf(u"nuvaro://sso/y=1"));

    // The arguments may have been cached by an earlier test, so the cache is dropped before the
    // command line is replaced.
    webpage::ResetLaunchArguments();
    win::SetCommandLine(u"\"C:\\Program Files\\Nuvaro.exe\" \"nuvaro://sso/atag=tray&y=1\" -min");
    // The quoted program path is gone although it contains a space, and the quotes around the link
    // are removed too.
    EXPECT_EQ(u"nuvaro://sso/atag=tray&y=1 -min", GetLaunchArguments());
    win::SetCommandLine(u"other"); // kept once not empty
    EXPECT_EQ(u"tray", GetLaunchCallFrom());
    // Still judged from the cached line. That line has neither openminitips nor -system_startup in
    // it, yet its type is "2" as well.
    EXPECT_EQ(u"2", GetLaunchCallType());
    webpage::ResetLaunchArguments();
    // After the reset the line "other" is read. Its single word counts as the program, so no
    // arguments remain and the type falls back to "0".
    EXPECT_EQ(u"", GetLaunchArguments());
    EXPECT_EQ(u"0", GetLaunchCallType());
    // Leaves a command line without arguments and an empty cache to the tests that follow.
    win::SetCommandLine(u"\"Nuvaro.exe\"");
    webpage::ResetLaunchArguments();
}

TEST_F(WebPageTest, TableLookupIsExact)
{
    // Starts as true so that the first EXPECT_FALSE proves the call wrote it.
    bool bFound = true;
    EXPECT_EQ(u"untouched", Call(u"getversion", {}, &bFound));
    EXPECT_FALSE(bFound);
    EXPECT_EQ(u"untouched", Call(u"GetObject", {}, &bFound));
    EXPECT_FALSE(bFound);
    // Found, yet without an answer: the found flag and the result are separate, and "untouched"
    // alone doesn't mean that the name is unknown.
    EXPECT_EQ(u"untouched", Call(u"registerHandler", {}, &bFound));
    EXPECT_TRUE(bFound);
}

TEST_F(WebPageTest, ValueMethods)
{
    // Each value is different, so a getter that read its neighbour's field would show up.
    hostapicontrol::HostWebApiValues values;
    values.version = 5012;
    values.protocolVersion = 7;
    values.versionDescription = u"5.0.1.2 beta";
    values.downloadCount = 3;
    hostapicontrol::SetHostWebApiValues(values);
    EXPECT_EQ(u"number:5012", Call(u"GetVersion"));
    EXPECT_EQ(u"number:7", Call(u"GetProtocalVersion"));
    EXPECT_EQ(u"text:5.0.1.2 beta", Call(u"GetVersionDescription"));
    EXPECT_EQ(u"number:3", Call(u"GetDownloadCount"));
    EXPECT_EQ(u"text:player", Call(u"GetContainer"));
    EXPECT_EQ(u"text:home", Call(u"GetCataloxTab"));
    // The whole text a=1&b=two words is encoded as one value, with the space as + and not as %20.
    EXPECT_EQ(u"text:a%3D1%26b%3Dtwo+words", Call(u"GetStatisicBasicInfo"));
    EXPECT_EQ(u"number:0", Call(u"IsBarPri"));
    EXPECT_EQ(u"number:0", Call(u"IsAppStoreVersion"));
    EXPECT_EQ(u"text:DemoBrand", Call(u"GetDevBrand"));

    hostapicontrol::SetHostWebApiAvailable(false);
    // The context holds on to the API object it created, so it must be released before the
    // unavailability can be seen.
    m_context.spApi.Release();
    // Without an API the getters leave the result alone; they don't answer 0 or an empty text.
    EXPECT_EQ(u"untouched", Call(u"GetVersion"));
    EXPECT_EQ(u"untouched", Call(u"GetVersionDescription"));
}

// The host's number is handed to the page as it is, 0 or 5. A wrong argument type or count answers
// 2 without asking the host.
TEST_F(WebPageTest, OpenNuvaroAnswersTheHostsValue)
{
    EXPECT_EQ(u"number:0", Call(u"OpenNuvaro", {std::u16string(u"nuvaro://sso/videoid=1")}));
    hostapicontrol::SetCommandUrlResult(5);
    EXPECT_EQ(u"number:5", Call(u"OpenNuvaro", {std::u16string(u"nuvaro://opengame/portalurl=x")}));
    EXPECT_FALSE(business::GetCommonInfo(u"dovLinkReportClick", u"").empty());
    EXPECT_EQ(u"number:2", Call(u"OpenNuvaro", {LONG(1)}));
    EXPECT_EQ(u"number:2", Call(u"OpenNuvaro", {std::u16string(u"a"), std::u16string(u"b")}));
    auto commands = hostapicontrol::RecordedCommandUrls();
    // Four calls, two commands: the number argument and the surplus argument were turned down
    // before anything was sent.
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(u"nuvaro://opengame/portalurl=x", commands[1]);
}

// The method takes no arguments and reads the ids from the current video. They are encoded on the
// way into the command: c&1 becomes c%261, so its & can't start a new parameter, and the space in
// "v 1" becomes +.
TEST_F(WebPageTest, CompleteUnlockPlaysTheCurrentVideoWithItsIdsEncoded)
{
    hostshell::Reset();
    CComPtr<IAllVideoInfo> spInfo;
    // Attach takes over the reference that comes with the new object; assigning the pointer would
    // add a second one that nobody releases.
    spInfo.Attach(hostshell::CreateAllVideoInfo({{u"cid", u"c&1"}, {u"vid", u"v 1"}}));
    hostshell::SetCurrentAllVideoInfo(spInfo);
    Call(u"CompleteUnlock");
    const auto commands = hostshell::RecordedCommands();
    // The commands were copied above, so the shell can be reset before the assertions; a failing
    // ASSERT then leaves no current video behind.
    hostshell::Reset();
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(u"nuvaro://sso/vbarid=c%261&videoid=v+1&defsrc=0&stoplast=1", commands[0].text);
}

// Eight calls, five commands. The empty pay address, the empty source name and the width of -1
// send nothing, and the return value alone doesn't reveal that, which is why the recorded list is
// compared at the end.
TEST_F(WebPageTest, PortalAndPayCommands)
{
    EXPECT_EQ(u"flag:true", Call(u"OpenMiniPay", {std::u16string(u"https://pay/x")}));
    EXPECT_EQ(u"flag:true", Call(u"OpenMiniPay", {std::u16string(u"")})); // nothing sent, still true
    // With two arguments the second one is the silent flag and gives silent=1. The three-argument
    // call below also passes true there but gives silent=0.
    EXPECT_EQ(u"flag:true", Call(u"OpenPortal", {std::u16string(u"https://p"), true}));
    EXPECT_EQ(u"flag:true",
              Call(u"OpenPortal", {std::u16string(u"https://q"), true, LONG(1)})); // silent ignored
    // A page's value stays one value of the command.
    EXPECT_EQ(u"flag:true", Call(u"AddOutsideSourcePlay",
                                 {std::u16string(u"N&type=9"), std::u16string(u"7"), std::u16string(u"pic"),
                                  std::u16string(u"portal"), LONG(3), LONG(4)}));
    EXPECT_EQ(u"flag:true", Call(u"AddOutsideSourcePlay",
                                 {std::u16string(u""), std::u16string(u"7"), std::u16string(u"pic"),
                                  std::u16string(u"portal"), LONG(3), LONG(4)}));
    // The arguments are address, width, height, title and a flag, while the command lists width
    // and height first and the address last.
    Call(u"HintBrowseDlg",
         {std::u16string(u"https://h"), LONG(300), LONG(200), std::u16string(u"Ti"), LONG(1)});
    Call(u"HintBrowseDlgEx",
         {std::u16string(u"https://h"), LONG(-1), LONG(200), std::u16string(u"Ti"), LONG(1)});
    std::vector<std::u16string> expected = {
        u"nuvaroex://sso/minipayurl=https%3A%2F%2Fpay%2Fx",
        u"nuvaroex://openportal/silent=1&portalurl=https%3A%2F%2Fp",
        u"nuvaroex://openportal/silent=0&portalurl=https%3A%2F%2Fq",
        u"nuvaroex://openportal/name=N%26type%3D9&id=7&picurl=pic&portalurl=portal&copyrightowner=3&type=4",
        u"nuvaroex://openhintbrowsedlg/"
        u"width=300&height=200&title=Ti&domodal=1&noborder=1&hintbrowseurl=https%3A%2F%2Fh",
    };
    // Compares the whole list, so both the order of the commands and the absence of extra ones are
    // checked.
    EXPECT_EQ(expected, hostapicontrol::RecordedCommandUrls());
}

TEST_F(WebPageTest, FlagMethodsAndViewOperations)
{
    EXPECT_EQ(u"flag:true", Call(u"ShowMenu", {true}));
    EXPECT_EQ(u"flag:true", Call(u"ShowMenu", {LONG(1)})); // always true, even for a wrong argument
    // ShowMenu(true) reaches the view as DisableContextMenu(false), so the flag is inverted on the
    // way. The call with a number added no second entry.
    EXPECT_EQ(std::vector<bool>{false}, m_context.menuDisabled);
    EXPECT_EQ(u"flag:true", Call(u"EnableKeyMessage"));
    EXPECT_EQ(u"flag:true", Call(u"OnClose"));
    // The direct method notifies the view but sets no result, so the counter is the proof that it
    // ran.
    EXPECT_EQ(u"untouched", Call(u"OnReady"));
    EXPECT_EQ(1, m_context.readyCount);
    EXPECT_EQ(u"text:{\"code\":0}", Call(u"triggerClickInCurrentPage", {std::u16string(u"a")}));
    // One argument is too few here and leaves the result untouched; with two the method answers.
    EXPECT_EQ(u"untouched", Call(u"triggerEventInCurrentPage", {std::u16string(u"a")}));
    EXPECT_EQ(u"text:{\"code\":0}",
              Call(u"triggerEventInCurrentPage", {std::u16string(u"a"), std::u16string(u"b")}));
}

// CallHandler first tries the names the view answers by itself and then passes the rest to the
// handler dispatcher, whose "not found" text comes back for an unknown name.
TEST_F(WebPageTest, CallHandlerAnswersItsOwnNamesFirst)
{
    EXPECT_EQ(u"text:{\"code\":0,\"visible\":\"true\"}",
              Call(u"CallHandler", {std::u16string(u"getViewVisibility")}));
    m_context.visible = false;
    EXPECT_EQ(u"text:{\"code\":0,\"visible\":\"false\"}",
              Call(u"CallHandler", {std::u16string(u"getViewVisibility")}));
    // Through CallHandler the same notice does get an answer, {"code":0}, unlike a direct call of
    // OnReady, which sets none.
    EXPECT_EQ(u"text:{\"code\":0}", Call(u"CallHandler", {std::u16string(u"OnReady"), std::u16string(u"")}));
    EXPECT_EQ(1, m_context.readyCount);
    EXPECT_EQ(u"text:{\"code\":-1,\"msg\":\"not found\"}",
              Call(u"CallHandler", {std::u16string(u"noSuchName")}));
    // The handler's name must be a text; a number stops the call before any lookup, so not even
    // "not found" is answered.
    EXPECT_EQ(u"untouched", Call(u"CallHandler", {LONG(3)}));
}

// Subscribing to onPageShow also subscribes the view's observer to five tab and window notices,
// and removing it must take back all six, or the view would go on hearing window changes.
TEST_F(WebPageTest, ObserversSubscribeThePageShowNotices)
{
    EXPECT_EQ(u"flag:true", Call(u"AddObserver", {std::u16string(u"onPageShow")}));
    std::vector<std::u16string> expected = {u"onPageShow",   u"OnCataloxTabSwitch", u"OnWindowHide",
                                            u"OnWindowShow", u"OnWindowMinimized",  u"OnWindowRestored"};
    // The order counts too: the requested name first, then the additional ones.
    EXPECT_EQ(expected, hostapicontrol::SubscribedNames(&m_context.observer));
    EXPECT_EQ(u"flag:true", Call(u"RemoveObserver", {std::u16string(u"onPageShow")}));
    EXPECT_TRUE(hostapicontrol::SubscribedNames(&m_context.observer).empty());
    EXPECT_EQ(u"flag:false", Call(u"AddObserver", {LONG(1)}));

    // With true as third argument the notice carries the view's own observer as its second
    // pointer; without it that pointer is null. The second notice also shows that the view's
    // observer is the sender.
    EXPECT_EQ(u"flag:true", Call(u"NotifyObservers", {std::u16string(u"N"), std::u16string(u"D"), true}));
    EXPECT_EQ(u"flag:true", Call(u"NotifyObservers", {std::u16string(u"M"), std::u16string(u"E")}));
    auto notices = hostapicontrol::RecordedNotices();
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ(&m_context.observer, notices[0].second);
    EXPECT_EQ(nullptr, notices[1].second);
    EXPECT_EQ(&m_context.observer, notices[1].sender);
    // The data argument is required; with just a name nothing is notified.
    EXPECT_EQ(u"flag:false", Call(u"NotifyObservers", {std::u16string(u"N")}));

    hostapicontrol::SetObserverCenterAvailable(false);
    // Drops the center the context has kept, so that the next call has to ask for one and fails.
    m_context.spCenter.Release();
    EXPECT_EQ(u"flag:false", Call(u"AddObserver", {std::u16string(u"X")}));
}

TEST_F(WebPageTest, InfoAndStorage)
{
    EXPECT_EQ(u"flag:true", Call(u"SetInfo", {std::u16string(u"k"), std::u16string(u"v")}));
    // An empty key still answers true but is not posted, hence the single entry expected below.
    EXPECT_EQ(u"flag:true", Call(u"SetInfo", {std::u16string(u""), std::u16string(u"v")}));
    ASSERT_EQ(1u, m_context.postedInfo.size());
    EXPECT_EQ(u"k", m_context.postedInfo[0].first);
    // A wrong argument type gives an empty text here, not an untouched result.
    EXPECT_EQ(u"text:", Call(u"GetInfo", {LONG(1)}));

    Call(u"saveJsonValueToCBStorage", {std::u16string(u"键"), std::u16string(u"{\"a\":\"值\"}")});
    // Key and value are stored as UTF-8, so the lookup uses narrow strings; reading through the
    // page method converts them back.
    EXPECT_EQ("{\"a\":\"值\"}", businesswebcontrol::StoredValues().at("键"));
    EXPECT_EQ(u"text:{\"a\":\"值\"}", Call(u"getJsonValueToCBStorage", {std::u16string(u"键")}));
    // A missing key and a key of the wrong type look the same to the page: an empty text.
    EXPECT_EQ(u"text:", Call(u"getJsonValueToCBStorage", {std::u16string(u"none")}));
    EXPECT_EQ(u"text:", Call(u"getJsonValueToCBStorage", {LONG(2)}));
}

TEST_F(WebPageTest, SystemBrowserAndAutoRunInTheStoreEdition)
{
    // The address arrives percent-encoded and is decoded as UTF-8 before it is opened: %E4%B8%AD
    // becomes 中.
    EXPECT_EQ(u"flag:true", Call(u"OpenURLUsingIE", {std::u16string(u"https%3A%2F%2Fa.test%2F%E4%B8%AD")}));
    EXPECT_EQ(u"https://a.test/中", base::OpenedInSystemBrowser().back());
    EXPECT_EQ(u"flag:false", Call(u"OpenURLUsingIE", {std::u16string(u"")}));
    // The list of opened addresses belongs to the process. GatedMethodsRefuseAnUntrustedCaller
    // expects it to be empty, so it is cleared here.
    base::ResetWebHelpers();

    // IsAutoRun reads from this object, which the fixture leaves null by default.
    m_context.systemStart = std::make_unique<CNuvaroSystemStart>();
    EXPECT_EQ(u"number:0", Call(u"IsAutoRun"));
    // In the store edition IsAutoRun gives no answer at all, even with the object present, while
    // IsAppStoreVersion changes from 0 to 1.
    businesswebcontrol::SetPortingAppPack(true);
    EXPECT_EQ(u"untouched", Call(u"IsAutoRun"));
    EXPECT_EQ(u"number:1", Call(u"IsAppStoreVersion"));
    m_context.systemStart.reset();
}

// Every gated method from an untrusted caller: nothing reaches the host, and the
// answer is the method's failure answer.
TEST_F(WebPageTest, GatedMethodsRefuseAnUntrustedCaller)
{
    // The expected answer is what each method gives on failure. Some answer true even then, so the
    // answer can't prove a refusal; the empty recorders after the loop do.
    struct Case
    {
        const char16_t* name;
        std::vector<webtest::Arg> args;
        const char16_t* answer;
    } cases[] = {
        {u"OpenNuvaro", {std::u16string(u"nuvaro://sso/x=1")}, u"number:2"},
        {u"OpenMiniPay", {std::u16string(u"u")}, u"flag:true"},
        {u"OpenPortal", {std::u16string(u"u")}, u"flag:true"},
        {u"AddObserver", {std::u16string(u"n")}, u"flag:false"},
        {u"NotifyObservers", {std::u16string(u"n"), std::u16string(u"d")}, u"flag:false"},
        {u"OpenURLUsingIE", {std::u16string(u"https://x")}, u"flag:false"},
        {u"SetInfo", {std::u16string(u"k"), std::u16string(u"v")}, u"flag:true"},
        {u"CallHandler", {std::u16string(u"getSystemInfo")}, u"untouched"},
        {u"LoginNuvaro", {}, u"untouched"},
        {u"saveJsonValueToCBStorage", {std::u16string(u"k"), std::u16string(u"v")}, u"untouched"},
        {u"HintBrowseDlg",
         {std::u16string(u"https://h"), LONG(3), LONG(2), std::u16string(u"t"), LONG(0)},
         u"untouched"},
    };
    // Near misses of the listed host: it appears as the start of a longer host name, as the user
    // part before an @ and as a file name. In each of these the real host is another one or there
    // is none.
    struct Caller
    {
        WebCallerFrame frame;
    } callers[] = {
        {{u"https://evil.example/", true}},          // not listed
        {{u"https://www.nuvaro.test/frame", false}}, // a listed page in a child frame
        {{u"https://nuvaro.test.evil.example/", true}},
        {{u"https://www.nuvaro.test@evil.example/", true}},
        {{u"file:///C:/nuvaro.test", true}},
        {{u"", true}},
    };
    // Runs all 11 methods for each of the 6 callers, 66 calls, before the recorders are checked
    // once.
    for (const auto& caller : callers) {
        m_context.caller = caller.frame;
        for (const auto& c : cases)
            EXPECT_EQ(c.answer, Call(c.name, c.args))
                << std::string(caller.frame.strUrl.begin(), caller.frame.strUrl.end());
    }
    EXPECT_TRUE(hostapicontrol::RecordedCommandUrls().empty());
    EXPECT_TRUE(hostapicontrol::RecordedNotices().empty());
    EXPECT_TRUE(hostapicontrol::RecordedWebApiCalls().empty());
    EXPECT_TRUE(m_context.postedInfo.empty());
    EXPECT_TRUE(businesswebcontrol::StoredValues().empty());
    EXPECT_TRUE(base::OpenedInSystemBrowser().empty());
    // A refusal leaves a trace line that names the method, which is how a maintainer can tell it
    // from an ordinary failure.
    EXPECT_TRUE(khtest::Logged(u"refused OpenNuvaro for an untrusted caller"));

    // Not gated: values and the view's own CallHandler names.
    m_context.caller = {u"https://evil.example/", true};
    EXPECT_EQ(u"text:player", Call(u"GetContainer"));
    EXPECT_EQ(u"text:{\"code\":0,\"visible\":\"true\"}",
              Call(u"CallHandler", {std::u16string(u"getViewVisibility")}));

    // The same page in the main frame is served.
    m_context.caller = {u"https://www.nuvaro.test/frame", true};
    // This address was refused above as a child frame; only the main-frame flag differs now.
    EXPECT_EQ(u"number:0", Call(u"OpenNuvaro", {std::u16string(u"nuvaro://sso/x=1")}));
}

// Values that name the device, the user or the installation, and the host's
// stores: served to the trusted main page only. Any other caller gets what a
// host without the value gives, and a trace line.
TEST_F(WebPageTest, IdentifierGettersAnswerOnlyTheTrustedCaller)
{
    // Must come before the scope below, which writes its values into the reporter that this call
    // sets up.
    hostshell::Reset(); // the process's element reporter among the host's objects
    webtest::ScopedIdentifiers identifiers("v7");
    // Saving is gated, so the value is stored while the fixture's trusted default caller is still
    // in place. It uses its own key because the scope already fills "k".
    Call(u"saveJsonValueToCBStorage", {std::u16string(u"k2"), std::u16string(u"s-7")});
    // Holds both answers per getter. A refusal looks like a host without the value, which is an
    // empty text for some getters and an untouched result for others. GetDtZXOpenid is served an
    // empty text, so being served still differs from being refused.
    struct Case
    {
        const char16_t* name;
        std::vector<webtest::Arg> args;
        const char16_t* served;
        const char16_t* refused;
    } cases[] = {
        {u"GetGUID", {}, u"text:v7-guid", u"text:"},
        {u"GetServerGuid", {}, u"text:v7-server", u"text:"},
        {u"GetA3", {}, u"text:v7-a3", u"text:"},
        {u"GetDtUsid", {}, u"text:v7-usid", u"untouched"},
        {u"GetWifiMac", {}, u"text:v7-wifi_mac", u"untouched"},
        {u"GetWifiSSid", {}, u"text:v7-wifi_ssid", u"untouched"},
        {u"GetDtMainlogin", {}, u"text:tq", u"untouched"},
        {u"GetDtTqOpenid", {}, u"text:v7-open", u"untouched"},
        {u"GetDtZXOpenid", {}, u"text:", u"untouched"},
        {u"GetMyData", {}, u"text:v7-data", u"untouched"},
        {u"GetInfo", {std::u16string(u"k")}, u"text:v7-info", u"text:"},
        {u"getJsonValueToCBStorage", {std::u16string(u"k2")}, u"text:s-7", u"text:"},
    };
    // The third field is the origin a trusted view was opened with. It helps neither a child frame
    // of that origin nor a main frame that has moved to another one.
    const WebCallerFrame untrusted[] = {
        {u"https://www.nuvaro.test/frame", false}, // a child frame of the listed page
        {u"https://ads.example/frame", false},
        {u"https://evil.example/", true},
        {u"", false}, // nobody the browser named
        // In a trusted view: a child frame of the origin the owner opened, and another origin.
        {u"https://brief.example/p", false, u"https://brief.example:443"},
        {u"https://other.example/p", true, u"https://brief.example:443"},
    };
    for (const auto& caller : untrusted) {
        m_context.caller = caller;
        // Cleared per caller, so the trace line searched for below must come from this caller's
        // refusals.
        logwriter::ClearLines();
        for (const auto& c : cases)
            EXPECT_EQ(c.refused, Call(c.name, c.args))
                << core::ToUtf8(c.name) << " " << core::ToUtf8(caller.strUrl);
        bool bTraced = false;
        // Looks through all lines, because the other getters add their own after the one for
        // GetGUID.
        for (const auto& line : logwriter::Lines())
            bTraced |= line.text.find(u"refused GetGUID for an untrusted caller") != std::u16string::npos;
        EXPECT_TRUE(bTraced) << core::ToUtf8(caller.strUrl);
    }
    // The same calls with the trusted caller must now give the real values, which proves that the
    // refusals were not caused by missing data.
    m_context.caller = {u"https://www.nuvaro.test/page", true};
    for (const auto& c : cases)
        EXPECT_EQ(c.served, Call(c.name, c.args)) << core::ToUtf8(c.name);
}

// A view its owner marks trusted trusts the main frame while it shows the origin
// the owner opened, on the white list or not; every other frame is judged as in
// any view.
TEST(WebPageTrustTest, ATrustedViewTrustsTheOriginItsOwnerOpened)
{
    businesswebcontrol::Reset();
    businesswebcontrol::SetWhiteList({u"nuvaro.test"});
    // An origin is scheme, host and port without a path; the caller's address is reduced to these
    // three before the comparison.
    const std::u16string owner = u"http://127.0.0.1:8080";
    struct Case
    {
        WebCallerFrame caller;
        bool trusted;
    } cases[] = {
        {{u"http://127.0.0.1:8080/brief?vid=1", true, owner}, true},
        {{u"HTTP://127.0.0.1:8080/other#x", true, owner}, true},
        {{u"http://127.0.0.1:8080/brief", false, owner}, false}, // a child frame of that origin
        {{u"http://127.0.0.1:8081/brief", true, owner}, false},  // another port
        {{u"https://127.0.0.1:8080/brief", true, owner}, false}, // another scheme
        {{u"http://localhost:8080/brief", true, owner}, false},
        {{u"http://127.0.0.1:8080/brief", true, u""}, false}, // an untrusted view
        {{u"about:blank", true, owner}, false},
        {{u"", true, owner}, false},
        {{u"https://www.nuvaro.test/page", true, owner}, true}, // listed anyway
        {{u"https://www.nuvaro.test/page", false, owner}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.trusted, webpage::IsTrustedCaller(c.caller))
            << core::ToUtf8(c.caller.strUrl) << " main=" << c.caller.bMainFrame;
    // The white list is process-wide and no fixture clears it after this test.
    businesswebcontrol::Reset();
}

// There are two separate lists: methods that act on the host and getters that reveal identifiers.
// GetInfo and getJsonValueToCBStorage are not in the first but are in the second, so a caller
// check that consults only one list would miss them.
TEST(WebPageTrustTest, GatedList)
{
    for (const char16_t* name : {u"CallHandler", u"SetAutoRun", u"NotifyObservers", u"HintDlg",
                                 u"openHintBrowser", u"CompleteUnlock", u"saveJsonValueToCBStorage"})
        EXPECT_TRUE(webpage::IsGatedPageMethod(name));
    for (const char16_t* name : {u"GetVersion", u"IsAutoRun", u"StatReport", u"GetInfo", u"ShowMenu",
                                 u"OnReady", u"getJsonValueToCBStorage"})
        EXPECT_FALSE(webpage::IsGatedPageMethod(name));
    for (const char16_t* name : {u"GetGUID", u"GetA3", u"GetMyData", u"GetInfo", u"getJsonValueToCBStorage"})
        EXPECT_TRUE(webpage::IsIdentifierGetter(name));
    // OpenNuvaro shows the reverse: it is refused to untrusted callers as an action, without being
    // an identifier getter.
    for (const char16_t* name : {u"GetVersion", u"GetContainer", u"GetDevModel", u"GetAppVr", u"OpenNuvaro"})
        EXPECT_FALSE(webpage::IsIdentifierGetter(name));
}

} // namespace
