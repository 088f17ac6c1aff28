/*
 * Checks small rule functions in webview2 by giving them fixed inputs and comparing the exact
 * results. The crash tests chain two of them: CountCrash updates a CrashPacing record, and the
 * count it returns goes into DecideCrash, which picks between reopening, reopening without the
 * sandbox and showing an error. That record is the state carried from one crash to the next. The
 * other tests pass plain values for proxy strings, profile paths, load times, certificate codes
 * and error page styles.
 */
#include "web/WebView2Rules.h"

#include <gtest/gtest.h>

namespace {

using webview2::CrashOutcome;

TEST(WebView2RulesTest, CrashPacingCountsOnlyCrashesWithinTheInterval)
{
    struct Step
    {
        DWORD dwNow;
        int nCount;
        CrashOutcome outcome;
        bool bSandboxOff; // before this crash
    };
    // Default limits: 5000 ms, at most one crash.
    const Step steps[] = {
        {1000, 1, CrashOutcome::Reopen, false},                  // the first counts
        {7000, 1, CrashOutcome::Reopen, false},                  // 6 s later: not counted
        {9000, 2, CrashOutcome::DisableSandboxAndReopen, false}, // 2 s later: counted
        {10000, 3, CrashOutcome::ShowError, true},               // sandbox already off: stop
        {60000, 3, CrashOutcome::ShowError, true},               // never reset
    };
    // One record lives through all the steps, so their order matters: each expected count builds
    // on the crashes before it.
    webview2::CrashPacing pacing;
    for (const Step& s : steps) {
        int n = webview2::CountCrash(pacing, s.dwNow, 5000);
        EXPECT_EQ(n, s.nCount) << s.dwNow;
        EXPECT_EQ(webview2::DecideCrash(n, 1, s.bSandboxOff), s.outcome) << s.dwNow;
        // The tick is stored even when the crash is not counted. The crash at 9000 is therefore
        // measured from 7000 (2000 ms, counted) and not from 1000 (8000 ms, which would not
        // count).
        EXPECT_EQ(pacing.dwLastCrashTick, s.dwNow);
    }
}

TEST(WebView2RulesTest, CrashPacingAcrossTheTickCountWrap)
{
    webview2::CrashPacing pacing{0xFFFFF000u, 1};
    EXPECT_EQ(webview2::CountCrash(pacing, 0x00000100u, 5000), 2); // 4352 ms later
    // A count equal to the limit still reopens; only going above it changes the outcome.
    EXPECT_EQ(webview2::DecideCrash(2, 2, false), CrashOutcome::Reopen);
    EXPECT_EQ(webview2::DecideCrash(0, 0, false), CrashOutcome::Reopen);
}

TEST(WebView2RulesTest, ProxyAddresses)
{
    // The quotes are part of the returned text. Port 0 gives an empty string without quotes.
    EXPECT_EQ(webview2::GenerateWebview2PacAddr(7001), u"\"http://127.0.0.1:7001\"");
    EXPECT_EQ(webview2::GenerateWebview2ProxyAddr(7001, false), u"\"socks5://127.0.0.1:7001,direct://\"");
    EXPECT_EQ(webview2::GenerateWebview2ProxyAddr(6688, true), u"\"socks5://127.0.0.1:6688\"");
    EXPECT_EQ(webview2::GenerateWebview2PacAddr(0), u"");
    EXPECT_EQ(webview2::GenerateWebview2ProxyAddr(0, true), u"");
}

TEST(WebView2RulesTest, ProfileUserRewrite)
{
    const struct
    {
        const char16_t* path;
        const char16_t* expected;
    } cases[] = {
        {u"C:\\Users\\admin\\AppData\\Nuvaro\\\\Webkit3\\Cache",
         u"C:\\Users\\anna\\AppData\\Nuvaro\\\\Webkit3\\Cache"},
        {u"C:\\Users\\admin", u"C:\\Users\\admin"}, // no backslash after the name
        {u"D:\\Data\\Webkit3", u"D:\\Data\\Webkit3"},
        {u"\\Users\\\\x", u"\\Users\\anna\\x"}, // an empty name is replaced as well
    };
    for (const auto& c : cases)
        EXPECT_EQ(webview2::ReplaceProfileUser(c.path, u"anna"), c.expected);
}

TEST(WebView2RulesTest, LoadTimeDividesEachTickFirst)
{
    EXPECT_EQ(webview2::LoadTimeMs(5'000'999, 1'000'001), 4000);
    // A zero second tick gives 0, not the 5000 that plain subtraction would leave.
    EXPECT_EQ(webview2::LoadTimeMs(5'000'000, 0), 0);
}

TEST(WebView2RulesTest, RootCheckAnswersOnlyAnUntrustedAuthority)
{
    EXPECT_TRUE(webview2::IsRootCheckableCertError(-202));
    for (int code : {-200, -201, -203, -206, 0, 1})
        EXPECT_FALSE(webview2::IsRootCheckableCertError(code)) << code;
}

TEST(WebView2RulesTest, ErrorPageStyles)
{
    auto s7 = webview2::ErrorPageStyleOf(7);
    ASSERT_TRUE(s7);
    EXPECT_EQ(*s7->background, 0xFF26262Bu);
    EXPECT_EQ(*s7->loadingTextColor, 0xFF888888u);
    auto s5 = webview2::ErrorPageStyleOf(5);
    ASSERT_TRUE(s5);
    // Style 5 exists but leaves both colours unset, so callers must test each field before reading
    // it.
    EXPECT_FALSE(s5->background);
    EXPECT_FALSE(s5->loadingTextColor);
    EXPECT_EQ(std::u16string(s5->pszErrorImage), u"platformres:LeftPanel\\load_fail_bgwhite.png");
    EXPECT_FALSE(webview2::ErrorPageStyleOf(0));
    EXPECT_FALSE(webview2::ErrorPageStyleOf(8));
}

} // namespace
