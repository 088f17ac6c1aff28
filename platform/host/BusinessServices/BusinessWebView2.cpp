/*
 * Plays the host's WebView2 services from one locked state: settings placed through the control
 * functions are returned by the business functions, and calls with an effect are recorded for
 * reading back. Runtime choice walks the installed list and passes over kinds marked as failed.
 * Failure marks and the stored proxy live apart from the settings, so replacing the settings keeps
 * them; Reset clears everything.
 */
#include "BusinessServices/BusinessWebView2Control.h"

#include <algorithm>
#include <mutex>

namespace {

struct State
{
    std::recursive_mutex lock;
    webview2control::Values values;
    // Latest status by runtime kind, which steers the runtime choice; markCalls beside it keeps
    // the history of calls.
    std::map<int, int> marks;
    std::vector<webview2control::FailedMarkCall> markCalls;
    std::vector<webview2control::ProxyCheck> proxyChecks;
    // The current proxy address, overwritten by each store; stores keeps the whole sequence.
    webview2control::StoredProxy stored;
    std::vector<webview2control::StoredProxy> stores;
    int nSandboxDisables = 0;
    std::vector<std::string> validated;
    std::vector<bool> installs;
};

State& S()
{
    static State state;
    return state;
}

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

namespace business {

bool IsUseWebView2()
{
    Lock l(S().lock);
    return S().values.bUseWebView2;
}

bool IsRightPanelBrowserUseWebView2()
{
    Lock l(S().lock);
    return S().values.bRightPanelUseWebView2;
}

// The first usable entry wins, so the order of the installed list is the order of preference. When
// none is left the result is false and the three outputs keep what the caller had in them.
bool FindNoFailedWebView2Type(int& nKind, std::u16string& strFolder, std::u16string& strVersion)
{
    Lock l(S().lock);
    for (const auto& runtime : S().values.installed) {
        auto it = S().marks.find(runtime.nKind);
        // Only status 2 rules a runtime out; one with no mark or another status is still offered.
        // With kinds 2 and 3 installed in that order and kind 2 marked 2, the answer is kind 3.
        if (it != S().marks.end() && it->second == 2)
            continue;
        nKind = runtime.nKind;
        strFolder = runtime.strFolder;
        strVersion = runtime.strVersion;
        return true;
    }
    return false;
}

int GetWebView2TypeFailed(int nKind)
{
    Lock l(S().lock);
    auto it = S().marks.find(nKind);
    // 0 stands for "no mark"; using find rather than operator[] keeps a query from adding an entry
    // that FailedMarks would then show.
    return it == S().marks.end() ? 0 : it->second;
}

void SetWebView2TypeFailed(int nKind, int nStatus, const std::u16string& strFolder,
                           const std::u16string& strVersion)
{
    Lock l(S().lock);
    S().marks[nKind] = nStatus;
    S().markCalls.push_back({nKind, nStatus, strFolder, strVersion});
}

bool IsForceUseGreenWebView2()
{
    Lock l(S().lock);
    return S().values.bForceGreen;
}

bool IsInstalledOfficialWebView2(int, int)
{
    Lock l(S().lock);
    return S().values.bOfficialInstalled;
}

std::u16string GetOfficialWebView2InstalledVer()
{
    Lock l(S().lock);
    return S().values.strOfficialVersion;
}

bool IsInstalledGreenWebView2()
{
    Lock l(S().lock);
    return S().values.bGreenInstalled;
}

std::u16string GetGreenWebView2InstalledVer()
{
    Lock l(S().lock);
    return S().values.strGreenVersion;
}

std::u16string GetGreenWebView2InstalledExecPath(const std::u16string&)
{
    Lock l(S().lock);
    return S().values.strGreenExecPath;
}

// Records the request and returns the configured result. The installed flags and the runtime list
// stay as they were, so a caller sees a new runtime only after SetValues supplies one.
int StartInstallWebView2(bool bWin10OrLater)
{
    Lock l(S().lock);
    S().installs.push_back(bWin10OrLater);
    return S().values.nInstallStarted;
}

bool IsAllowRunSocks5ProxyServer()
{
    Lock l(S().lock);
    return S().values.bAllowSocks5;
}

bool IsWebView2PacEnable()
{
    Lock l(S().lock);
    return S().values.bPacEnable;
}

// False until an address has been stored, and then the outputs are left untouched. An empty
// address or port 0 still counts as stored, because bStored decides.
bool GetWebView2PacAddrFlag(std::u16string& strAddress, int& nPort)
{
    Lock l(S().lock);
    if (!S().stored.bStored)
        return false;
    strAddress = S().stored.strAddress;
    nPort = S().stored.nPort;
    return true;
}

void SetWebView2PacAddrFlag(const std::u16string& strAddress, int nPort)
{
    Lock l(S().lock);
    S().stored = {true, strAddress, nPort};
    S().stores.push_back(S().stored);
}

int GetSocks5ProxyServerRandomPort()
{
    Lock l(S().lock);
    return S().values.nRandomPort;
}

void CheckStartSocks5ProxyServerProcess(HWND hDaemon, int nPort, int nRestartTime)
{
    Lock l(S().lock);
    S().proxyChecks.push_back({hDaemon, nPort, nRestartTime});
}

bool IsLastSocks5ProcessRunning()
{
    Lock l(S().lock);
    return S().values.bSocks5Running;
}

int Socks5ServerConfig::GetSocks5ProxyServerRestartTime()
{
    Lock l(S().lock);
    return S().values.nRestartTime;
}

bool IsEnablePreloadWebView2CacheAbility()
{
    Lock l(S().lock);
    return S().values.bPreloadCacheAbility;
}

bool IsDisableSanboxWebView2()
{
    Lock l(S().lock);
    return S().values.bSandboxDisabled;
}

void DisableSanboxWebView2()
{
    Lock l(S().lock);
    // Written into the settings themselves, so IsDisableSanboxWebView2 answers true from now on,
    // until SetValues or Reset replaces them. The counter is separate and survives SetValues.
    S().values.bSandboxDisabled = true;
    ++S().nSandboxDisables;
}

int ValidateRootCertificate(const std::string& strRootPem)
{
    Lock l(S().lock);
    // Recorded before the check, so rejected certificates appear in ValidatedPems too.
    S().validated.push_back(strRootPem);
    const auto& trusted = S().values.trustedRootPems;
    // Compares the PEM text as a whole; the same certificate with different line endings gives 0.
    return std::find(trusted.begin(), trusted.end(), strRootPem) != trusted.end() ? 1 : 0;
}

} // namespace business

namespace webview2control {

void SetValues(const Values& values)
{
    Lock l(S().lock);
    // Replaces the settings as a whole: to change one field, start from GetValues, or the others
    // fall back to what the new object holds.
    S().values = values;
}

Values GetValues()
{
    Lock l(S().lock);
    return S().values;
}

// Sets the mark without adding to FailedMarkCalls, so a prepared mark is not mistaken for one set
// through SetWebView2TypeFailed.
void SetFailedMark(int nKind, int nStatus)
{
    Lock l(S().lock);
    S().marks[nKind] = nStatus;
}

std::map<int, int> FailedMarks()
{
    Lock l(S().lock);
    return S().marks;
}

std::vector<FailedMarkCall> FailedMarkCalls()
{
    Lock l(S().lock);
    return S().markCalls;
}

std::vector<ProxyCheck> ProxyChecks()
{
    Lock l(S().lock);
    return S().proxyChecks;
}

StoredProxy GetStoredProxy()
{
    Lock l(S().lock);
    return S().stored;
}

std::vector<StoredProxy> ProxyStores()
{
    Lock l(S().lock);
    return S().stores;
}

int SandboxDisableCalls()
{
    Lock l(S().lock);
    return S().nSandboxDisables;
}

std::vector<std::string> ValidatedPems()
{
    Lock l(S().lock);
    return S().validated;
}

std::vector<bool> InstallStarts()
{
    Lock l(S().lock);
    return S().installs;
}

void Reset()
{
    Lock l(S().lock);
    S().values = Values();
    S().marks.clear();
    S().markCalls.clear();
    S().proxyChecks.clear();
    S().stored = StoredProxy();
    S().stores.clear();
    S().nSandboxDisables = 0;
    S().validated.clear();
    S().installs.clear();
}

} // namespace webview2control
