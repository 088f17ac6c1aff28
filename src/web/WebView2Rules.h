// The WebView2 browser frame's rules that need no element: crash pacing over
// the tick clock and the reopen decision, the local proxy's address texts, the
// profile-user rewrite of the cache folder, load times, which certificate
// errors the host's root check can answer, and the error-page styles. No state;
// any thread.
#pragma once

#include "com/Types.h"

#include <optional>
#include <string>

namespace webview2 {

// Crashes of the browser process: a crash right after the last one (within the
// interval), or the first, counts; the count is never reset.
struct CrashPacing
{
    DWORD dwLastCrashTick = 0;
    int nCrashCount = 0;
};
// Counts the crash at dwNow (GetTickCount, wrapping) and returns the new count.
int CountCrash(CrashPacing& pacing, DWORD dwNow, int nMinIntervalMs);

enum class CrashOutcome
{
    Reopen,                  // within the limit
    DisableSandboxAndReopen, // beyond it, the sandbox still on
    ShowError,               // beyond it, the sandbox already off: stop reopening
};
CrashOutcome DecideCrash(int nCrashCount, int nMaxCrashCount, bool bSandboxDisabled);

// "\"http://127.0.0.1:PORT\"", empty for port 0.
std::u16string GenerateWebview2PacAddr(int nPort);
// "\"socks5://127.0.0.1:PORT,direct://\"" (no fallback with the fixed port), empty for 0.
std::u16string GenerateWebview2ProxyAddr(int nPort, bool bFixedPort);
constexpr int kFixedSocks5Port = 6688;

// The text between "\\Users\\" and the next "\\" replaced by the user; the path
// unchanged when it has no such part.
std::u16string ReplaceProfileUser(const std::u16string& strPath, const std::u16string& strUser);

// Milliseconds from two microsecond tick values (each divided first); 0 without a start.
long long LoadTimeMs(long long llNowUs, long long llStartUs);

// The host's root check answers only an error of the issuer chain (an authority
// the engine does not trust); a name or date error stays an error whatever the root.
constexpr int kCertAuthorityInvalid = -202;
bool IsRootCheckableCertError(int nErrCode);

struct ErrorPageStyle
{
    std::optional<DWORD> background;
    std::optional<DWORD> loadingTextColor;
    DWORD errorTextColor = 0;
    const char16_t* pszErrorImage = nullptr;
};
// Styles 1 to 7; nothing for any other value.
std::optional<ErrorPageStyle> ErrorPageStyleOf(int nStyle);

} // namespace webview2
