/*
 * Holds the small decisions of a WebView2 host as plain functions: crash handling, proxy
 * arguments, profile paths, load times and error page styles. The only state is the CrashPacing
 * the caller passes in; CountCrash updates it, and the count it returns is of the kind DecideCrash
 * takes.
 */
#include "web/WebView2Rules.h"

#include "log/LogWriter.h"

namespace webview2 {

// Counts the first crash and each one closer than the interval to the crash before it. A longer
// gap leaves the count as it stands: with 60000 ms, crashes at ticks 1000, 5000 and 100000 return
// 1, 2 and 2.
int CountCrash(CrashPacing& pacing, DWORD dwNow, int nMinIntervalMs)
{
    // Unsigned subtraction keeps the interval right across the tick count's wrap.
    if (pacing.dwLastCrashTick == 0 ||
        static_cast<int64_t>(static_cast<DWORD>(dwNow - pacing.dwLastCrashTick)) < nMinIntervalMs)
        ++pacing.nCrashCount;
    pacing.dwLastCrashTick = dwNow;
    return pacing.nCrashCount;
}

CrashOutcome DecideCrash(int nCrashCount, int nMaxCrashCount, bool bSandboxDisabled)
{
    // The limit itself still reopens: with a maximum of 3, the fourth counted crash is the first
    // to go further.
    if (nMaxCrashCount >= nCrashCount)
        return CrashOutcome::Reopen;
    return bSandboxDisabled ? CrashOutcome::ShowError : CrashOutcome::DisableSandboxAndReopen;
}

std::u16string GenerateWebview2PacAddr(int nPort)
{
    if (nPort == 0)
        return {};
    return logwriter::Format(u"\"http://127.0.0.1:{}\"", nPort);
}

std::u16string GenerateWebview2ProxyAddr(int nPort, bool bFixedPort)
{
    if (nPort == 0)
        return {};
    // The quotes are part of the returned text. A port that is not fixed also gets a direct entry
    // after the proxy.
    return logwriter::Format(u"\"socks5://127.0.0.1:{}{}\"", nPort, bFixedPort ? u"" : u",direct://");
}

std::u16string ReplaceProfileUser(const std::u16string& strPath, const std::u16string& strUser)
{
    static constexpr std::u16string_view kUsers = u"\\Users\\";
    size_t nBegin = strPath.find(kUsers);
    if (nBegin == std::u16string::npos)
        return strPath;
    nBegin += kUsers.size();
    // The user name must be followed by a backslash; a path ending in the name comes back
    // unchanged.
    size_t nEnd = strPath.find(u'\\', nBegin);
    if (nEnd == std::u16string::npos)
        return strPath;
    return strPath.substr(0, nBegin) + strUser + strPath.substr(nEnd);
}

long long LoadTimeMs(long long llNowUs, long long llStartUs)
{
    if (llStartUs == 0)
        return 0;
    // Each time is cut to whole milliseconds before subtracting, so 1999 to 2000 microseconds
    // gives 1.
    return llNowUs / 1000 - llStartUs / 1000;
}

bool IsRootCheckableCertError(int nErrCode)
{
    return nErrCode == kCertAuthorityInvalid;
}

std::optional<ErrorPageStyle> ErrorPageStyleOf(int nStyle)
{
    constexpr DWORD kGrey = 0xFF888888;
    switch (nStyle) {
    case 1:
        return ErrorPageStyle{0xFF2E2E36, kGrey, kGrey, u"platformres:LeftPanel\\load_fail.png"};
    case 2:
        return ErrorPageStyle{0xFF2E2E36, kGrey, kGrey, u"platformres:LeftPanel\\load_fail_floating.png"};
    case 3:
        return ErrorPageStyle{std::nullopt, kGrey, kGrey, u"platformres:LeftPanel\\load_fail.png"};
    case 4:
        return ErrorPageStyle{std::nullopt, kGrey, kGrey, u"platformres:LeftPanel\\load_fail_floating.png"};
    case 5:
        return ErrorPageStyle{std::nullopt, std::nullopt, kGrey,
                              u"platformres:LeftPanel\\load_fail_bgwhite.png"};
    case 6:
        return ErrorPageStyle{std::nullopt, std::nullopt, kGrey,
                              u"platformres:LeftPanel\\load_fail_bgwhite_floating.png"};
    case 7:
        return ErrorPageStyle{0xFF26262B, kGrey, kGrey, u"platformres:LeftPanel\\load_fail.png"};
    // No style at all, unlike styles 3 to 6, which return one with fields left empty.
    default:
        return std::nullopt;
    }
}

} // namespace webview2
