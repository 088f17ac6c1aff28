// The business services that the WebView2 browser frame asks: whether the
// element may be used, the runtime kinds (system runtime 0, private copy 1)
// with their install state and failure marks, the local socks5/PAC proxy and
// its process, the sandbox switch, the preload cache, the root-certificate
// check and the runtime installer. Data only: tests and the demo host set the
// answers through BusinessWebView2Control.h, and the calls that change
// something are recorded there. UI thread.
#pragma once

#include "com/Types.h"

#include <string>

namespace business {

bool IsUseWebView2();
bool IsRightPanelBrowserUseWebView2();

// The first runtime kind that is installed and not marked failed (status 2).
bool FindNoFailedWebView2Type(int& nKind, std::u16string& strFolder, std::u16string& strVersion);
// 0 unknown, 1 working, 2 failed.
int GetWebView2TypeFailed(int nKind);
void SetWebView2TypeFailed(int nKind, int nStatus, const std::u16string& strFolder,
                           const std::u16string& strVersion);
bool IsForceUseGreenWebView2();
bool IsInstalledOfficialWebView2(int a, int b);
std::u16string GetOfficialWebView2InstalledVer();
bool IsInstalledGreenWebView2();
std::u16string GetGreenWebView2InstalledVer();
std::u16string GetGreenWebView2InstalledExecPath(const std::u16string& strVersion);
// Starts the runtime installer; non-zero when it started.
int StartInstallWebView2(bool bWin10OrLater);

// The local proxy.
bool IsAllowRunSocks5ProxyServer();
bool IsWebView2PacEnable();
// The address chosen by an earlier creation in this process; false when none was stored.
bool GetWebView2PacAddrFlag(std::u16string& strAddress, int& nPort);
void SetWebView2PacAddrFlag(const std::u16string& strAddress, int nPort);
int GetSocks5ProxyServerRandomPort();
// Makes sure the proxy process runs for the port (the daemon window receives its notices).
void CheckStartSocks5ProxyServerProcess(HWND hDaemon, int nPort, int nRestartTime);
bool IsLastSocks5ProcessRunning();
class Socks5ServerConfig
{
public:
    static int GetSocks5ProxyServerRestartTime();
};

bool IsEnablePreloadWebView2CacheAbility();

// The sandbox switch: once turned off it stays off for the installation.
bool IsDisableSanboxWebView2();
void DisableSanboxWebView2();

// Non-zero when the root certificate (PEM, narrow text) is one the host trusts.
int ValidateRootCertificate(const std::string& strRootPem);

} // namespace business
