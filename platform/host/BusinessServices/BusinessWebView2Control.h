// Test and demo-host side of the WebView2 business services (BusinessWebView2.h):
// the answers they give and the calls that changed something.
#pragma once

#include "BusinessServices/BusinessWebView2.h"

#include <map>
#include <string>
#include <vector>

namespace webview2control {

struct Runtime
{
    int nKind = 0; // 0 system runtime, 1 private copy
    std::u16string strFolder;
    std::u16string strVersion;
};

struct Values
{
    bool bUseWebView2 = true;
    bool bRightPanelUseWebView2 = false;
    // Installed runtimes in the order FindNoFailedWebView2Type tries them.
    std::vector<Runtime> installed;
    bool bForceGreen = false;
    bool bOfficialInstalled = false;
    std::u16string strOfficialVersion;
    bool bGreenInstalled = false;
    std::u16string strGreenVersion;
    std::u16string strGreenExecPath; // the folder GetGreenWebView2InstalledExecPath gives
    int nInstallStarted = 1;
    bool bAllowSocks5 = false;
    bool bPacEnable = false;
    int nRandomPort = 0;
    int nRestartTime = 3;
    bool bSocks5Running = false;
    bool bPreloadCacheAbility = false;
    bool bSandboxDisabled = false;
    // Root certificates (PEM texts) the host trusts.
    std::vector<std::string> trustedRootPems;
};
void SetValues(const Values& values);
Values GetValues();
// Failure marks by kind, as SetWebView2TypeFailed left them (tests may preset them).
void SetFailedMark(int nKind, int nStatus);
std::map<int, int> FailedMarks();

struct FailedMarkCall
{
    int nKind = 0;
    int nStatus = 0;
    std::u16string strFolder, strVersion;
};
std::vector<FailedMarkCall> FailedMarkCalls();

struct ProxyCheck
{
    HWND hDaemon = nullptr;
    int nPort = 0;
    int nRestartTime = 0;
};
std::vector<ProxyCheck> ProxyChecks();
// The stored address; bStored false until SetWebView2PacAddrFlag ran.
struct StoredProxy
{
    bool bStored = false;
    std::u16string strAddress;
    int nPort = 0;
};
StoredProxy GetStoredProxy();
std::vector<StoredProxy> ProxyStores();
int SandboxDisableCalls();
std::vector<std::string> ValidatedPems();
std::vector<bool> InstallStarts();

// Forgets everything and restores the defaults.
void Reset();

} // namespace webview2control
