// Stand-in of the host's business services library. Remote configuration
// values and toggles come from "RemoteConfig.json" in the host data folder
// ({"config": {key: text or number}, "toggles": {key: bool}}), re-read when
// the file changes; the named switches below are toggles under their function
// names (for example "IsAsioSchedulerTimerEnable"). Thread-safe.
#pragma once

#include "com/Types.h"

#include <string>

struct IAllVideoInfo;
struct IPCMAllVideoInfo;
struct IKPFrame;
namespace Json {
class Value;
}

namespace business {

// A remote configuration value as text (numbers in decimal); the default when absent.
std::u16string GetRemoteConfig(LPCWSTR pszKey, LPCWSTR pszDefault);
// A remote toggle; the default when absent. The experiment record is accepted and not used.
bool GetToggle(LPCWSTR pszKey, bool bDefault, void* pExperiment = nullptr);

// The live server's URL under a server URL key ("URL_KINOHALL_RIGHTPAGE" ...): the
// remote configuration value of the key; empty when the host has none.
std::u16string GetLiveServerUrl(LPCWSTR pszKey);

// Host-wide named texts. The flag and observer are the host's and accepted as given.
void SetCommonInfo(LPCWSTR pszKey, LPCWSTR pszValue, LONG lFlag = 1, void* pObserver = nullptr);
std::u16string GetCommonInfo(LPCWSTR pszKey, LPCWSTR pszDefault);
// The host's configured attribute text for the key; the module name is accepted and not used.
std::u16string GetCommonInfoRef(LPCWSTR pszKey, LPCWSTR pszModule);

// The host's windows; null until the host (or a test) sets them.
HWND GetNuvaroDlgHwnd();
HWND GetNuvaroPlayerDlgHwnd();
HWND GetNuvaroHintBrowserDlgHwnd();
HWND GetNuvaroKinohallPlayerDlgHwnd();
void SetNuvaroKinohallPlayerDlgHwnd(HWND hWnd);

// Widths (device pixels) at which the main window takes its largest and its middle layout.
LONG GetNuvaroDlgWndSizeMax();
LONG GetNuvaroDlgWndSizeMid();

// The player type the user works with: 1 main player, 2 cinema player.
LONG GetActivePlayerType();
void SetActivePlayerType(LONG lType);

// Named switches.
bool IsMainPlayerEnableOpkPlayer();
bool IsAsioSchedulerTimerEnable();
bool UseHighQualityPlayer();
bool IsPlayerUseNewSize();
bool IsNewDanmuEnable();
// The playback kit of the main player runs in a sub-process (rather than in the host's).
bool IsMainOPKPlayerSubProcessEnable();

// The separate-process player's all-video information with an added reference, or null.
IPCMAllVideoInfo* GetCurrentIPCMAllVideoInfo();
// A named value ("cid", "vid", ...) of an all-video information object; empty without one.
std::u16string NU_GetIDFromIAllVideoInfo(IAllVideoInfo* pInfo, LPCWSTR pszKey);

// The host's application data folder with a trailing backslash.
std::u16string GetAppDataPath();

// Set while a modal window of the component runs its loop.
void SetRunInModalWindow(BOOL bModal);
BOOL IsRunInModalWindow();

// Hands the bullet-comment render settings (JSON, UTF-8) to the host player. Recorded
// (businesscontrol::SentDanmuSettings).
void SendDanmuSetting(const std::string& strJson);
// The host's player-container frame, not referenced (the host owns it); null without one.
IKPFrame* GetNuvaroPlayerContainerIKPFrame();

// Values of this device and installation that pages may ask for
// (businesscontrol::SetHostValues); empty or 0 until set.
std::u16string GetDeviceGuidStr();
std::u16string GetChannelInfo();
std::u16string GetNetBarSession();
// Narrow texts, as the host keeps them.
std::string GetVelmi36();
std::string GetAdSdkVersion();
std::string GetAdSdkUnionId();
std::string GetGamrikSDKVersion();
LONG GetAdTqGameAuthStatus();
// Named switch: the small-game entry of the advertising partner is offered.
bool IsTqMiniGameEnable();
// Player settings switches. Direct2D caching (toggle "GetCacheEnableD2D", default on)
// and the video-manager edition (toggle "GetIsVideoManagerApp", default off) are read;
// whether the player remembers the user's window size is a host setting (default
// off, toggle "IsEnableRecordUserPlayerWndSize" seeds it) that the panel writes,
// every write recorded (businesscontrol::RecordedRecordWndSizeWrites).
BOOL GetCacheEnableD2D();
bool GetIsVideoManagerApp();
bool IsEnableRecordUserPlayerWndSize();
void SetEnableRecordUserPlayerWndSize(bool bEnable);
// Compact JSON text of a node, UTF-8.
std::string GetStringFromJsonNode(const Json::Value& node);

} // namespace business

// The store edition's business object; one per process.
class PortingAppBusiness
{
public:
    static PortingAppBusiness* GetInstance();
    // Non-zero when the store's certification of this installation holds.
    LONG CheckCertification();

private:
    PortingAppBusiness() = default;
};

// The host's menu state flag (the component sets it around pop-up menus and on activation).
void SetXPMenuState(BOOL bState);
BOOL GetXPMenuState();
