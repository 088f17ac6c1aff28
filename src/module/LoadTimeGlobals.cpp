/*
 * Defines the objects that static initialisation sets up when the component loads: window message
 * ids, a name table over them, settings page titles, image paths, a connection-point table, a
 * mutex and two empty maps. Each message id lives in its own variable, and kRegisteredMessages
 * pairs that variable's address with the registered name. LookupSettingPageTitle is the one
 * function and only reads its map. The order of initialisation between source files is
 * unspecified, so another file's static initialiser cannot count on these values being there.
 */
#include "module/LoadTimeGlobals.h"

#include "Kinohall/KinohallIds.h"
#include "win/RegisteredMessages.h"

// Definition order is construction order: the messages first, then the tables.
namespace regmsg {
// Programs that register the same string in a session get the same number, so the string is the
// contract: spelling it differently here would cut this module off from the others. The number is
// known only at run time and cannot serve as a case label.
UINT Nuvaro_SecondHall = RegisterWindowMessageW(u"Nuvaro_SecondHall");
UINT NuvaroSetting = RegisterWindowMessageW(u"NuvaroSetting");
UINT WM_HOTKEY_APP = RegisterWindowMessageW(u"WM_HOTKEY_APP");
UINT WM_HOTKEY_DEBUG_CONFIG = RegisterWindowMessageW(u"WM_HOTKEY_DEBUG_CONFIG");
UINT WM_HOTKEY_UploadLog = RegisterWindowMessageW(u"WM_HOTKEY_UploadLog");
UINT WM_HOTKEY_SHOW_DECINFO = RegisterWindowMessageW(u"WM_HOTKEY_SHOW_DECINFO");
UINT WM_HOTKEY_FRESH_CHANNELPAGE = RegisterWindowMessageW(u"WM_HOTKEY_FRESH_CHANNELPAGE");
UINT WM_HOTKEY_SHOW_EASTEREGG = RegisterWindowMessageW(u"WM_HOTKEY_SHOW_EASTEREGG");
UINT WM_HOTKEY_BOSS = RegisterWindowMessageW(u"WM_HOTKEY_BOSS");
UINT WM_FULLSCREEN = RegisterWindowMessageW(u"WM_FULLSCREEN");
UINT WM_OPEN_EXPORT_DIALOG = RegisterWindowMessageW(u"WM_OPEN_EXPORT_DIALOG");
UINT WM_LOGIN_SUCCESS = RegisterWindowMessageW(u"WM_LOGIN_SUCCESS");
UINT WM_LOGOUT_SUCCESS = RegisterWindowMessageW(u"WM_LOGOUT_SUCCESS");
UINT WM_ACTIVE_NUVARO = RegisterWindowMessageW(u"WM_ACTIVE_NUVARO");
UINT WM_AUTO_LOGIN = RegisterWindowMessageW(u"WM_AUTO_LOGIN");
UINT WM_EPISODE_SHORTCUT_RESULT = RegisterWindowMessageW(u"WM_EPISODE_SHORTCUT_RESULT");
UINT WM_PLAYING_CTRL = RegisterWindowMessageW(u"WM_PLAYING_CTRL");
UINT TaskbarCreated = RegisterWindowMessageW(u"TaskbarCreated");
UINT WM_EXIT_FULLSCREEN = RegisterWindowMessageW(u"WM_EXIT_FULLSCREEN");
UINT WM_HIDE_TRAY = RegisterWindowMessageW(u"WM_HIDE_TRAY");
UINT WM_SHOW_SETTING_DIALOG = RegisterWindowMessageW(u"WM_SHOW_SETTING_DIALOG");
UINT WM_ASYN_OPEN_SSO = RegisterWindowMessageW(u"WM_ASYN_OPEN_SSO");
UINT WM_SHOW_TRAY_PROMPT_TIPS = RegisterWindowMessageW(u"WM_SHOW_TRAY_PROMPT_TIPS");
UINT WM_MINIHOMEPAGE_REQUEST_ACTIVE_NUVARO = RegisterWindowMessageW(u"WM_MINIHOMEPAGE_REQUEST_ACTIVE_NUVARO");
UINT WM_DOWNLOAD_COMPLETE_BLINK_BEGIN = RegisterWindowMessageW(u"WM_DOWNLOAD_COMPLETE_BLINK_BEGIN");
UINT WM_DOWNLOAD_COMPLETE_BLINK_END = RegisterWindowMessageW(u"WM_DOWNLOAD_COMPLETE_BLINK_END");
UINT WM_TRAY_NOTIFY_MSG = RegisterWindowMessageW(u"WM_TRAY_NOTIFY_MSG");

// Holds addresses, not copies, so reading through id gives the variable's current value. A new
// message needs its variable, its row here and the bound 27 raised both here and in the header.
const Entry kRegisteredMessages[27] = {
    {u"Nuvaro_SecondHall", &Nuvaro_SecondHall},
    {u"NuvaroSetting", &NuvaroSetting},
    {u"WM_HOTKEY_APP", &WM_HOTKEY_APP},
    {u"WM_HOTKEY_DEBUG_CONFIG", &WM_HOTKEY_DEBUG_CONFIG},
    {u"WM_HOTKEY_UploadLog", &WM_HOTKEY_UploadLog},
    {u"WM_HOTKEY_SHOW_DECINFO", &WM_HOTKEY_SHOW_DECINFO},
    {u"WM_HOTKEY_FRESH_CHANNELPAGE", &WM_HOTKEY_FRESH_CHANNELPAGE},
    {u"WM_HOTKEY_SHOW_EASTEREGG", &WM_HOTKEY_SHOW_EASTEREGG},
    {u"WM_HOTKEY_BOSS", &WM_HOTKEY_BOSS},
    {u"WM_FULLSCREEN", &WM_FULLSCREEN},
    {u"WM_OPEN_EXPORT_DIALOG", &WM_OPEN_EXPORT_DIALOG},
    {u"WM_LOGIN_SUCCESS", &WM_LOGIN_SUCCESS},
    {u"WM_LOGOUT_SUCCESS", &WM_LOGOUT_SUCCESS},
    {u"WM_ACTIVE_NUVARO", &WM_ACTIVE_NUVARO},
    {u"WM_AUTO_LOGIN", &WM_AUTO_LOGIN},
    {u"WM_EPISODE_SHORTCUT_RESULT", &WM_EPISODE_SHORTCUT_RESULT},
    {u"WM_PLAYING_CTRL", &WM_PLAYING_CTRL},
    {u"TaskbarCreated", &TaskbarCreated},
    {u"WM_EXIT_FULLSCREEN", &WM_EXIT_FULLSCREEN},
    {u"WM_HIDE_TRAY", &WM_HIDE_TRAY},
    {u"WM_SHOW_SETTING_DIALOG", &WM_SHOW_SETTING_DIALOG},
    {u"WM_ASYN_OPEN_SSO", &WM_ASYN_OPEN_SSO},
    {u"WM_SHOW_TRAY_PROMPT_TIPS", &WM_SHOW_TRAY_PROMPT_TIPS},
    {u"WM_MINIHOMEPAGE_REQUEST_ACTIVE_NUVARO", &WM_MINIHOMEPAGE_REQUEST_ACTIVE_NUVARO},
    {u"WM_DOWNLOAD_COMPLETE_BLINK_BEGIN", &WM_DOWNLOAD_COMPLETE_BLINK_BEGIN},
    {u"WM_DOWNLOAD_COMPLETE_BLINK_END", &WM_DOWNLOAD_COMPLETE_BLINK_END},
    {u"WM_TRAY_NOTIFY_MSG", &WM_TRAY_NOTIFY_MSG},
};
} // namespace regmsg

// The keys are the page indexes callers pass in, so renumbering a page changes which title it
// gets.
const std::map<int, std::u16string> SettingPageTitles = {
    {0, u"设置"}, {1, u"弹幕设置"}, {2, u"画面比例"}, {3, u"亮度"}, {4, u"播放语言"},
};

// Uses find because the map is const and operator[] would have to insert a missing key. Index 3
// gives "亮度"; 5 or -1 gives an empty string.
std::u16string LookupSettingPageTitle(int nIndex)
{
    auto it = SettingPageTitles.find(nIndex);
    return it == SettingPageTitles.end() ? std::u16string() : it->second;
}

const char16_t kTitleLoadingImage[] = u"platformres:Kinohall\\Titleloading.png";
const char16_t kTitleImage[] = u"platformres:Kinohall\\title.png";

const IID* const KinohallConnectionPoints[1] = {&DIID__IKinohallEvents};

// Has a constexpr constructor, so it can be locked even while other static objects are still being
// built.
std::mutex AsyncTaskServiceLock;

std::map<int, std::u16string> DanmuSpeedLabels;
std::map<int, int> DanmuSpeedBuckets;

// The socket library needs no start-up on this platform; the asynchronous I/O
// library's Windows start-up (version 2.2) and clean-up have no counterpart.
