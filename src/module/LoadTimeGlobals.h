// What exists from the moment the component is loaded until it unloads: the
// host family's registered window messages, the shared tables and texts, and
// the static objects that other parts fill at run time. Built by static
// initialisation on the loading thread; afterwards only read (UI thread),
// except where a container's owner says otherwise.
#pragma once

#include "com/Guid.h"

#include <map>
#include <mutex>
#include <string>

// The host family's shared window messages, registered by name at load; 0
// when a registration failed (never checked). Only WM_FULLSCREEN is used here.
namespace regmsg {
extern UINT Nuvaro_SecondHall;
extern UINT NuvaroSetting;
extern UINT WM_HOTKEY_APP;
extern UINT WM_HOTKEY_DEBUG_CONFIG;
extern UINT WM_HOTKEY_UploadLog;
extern UINT WM_HOTKEY_SHOW_DECINFO;
extern UINT WM_HOTKEY_FRESH_CHANNELPAGE;
extern UINT WM_HOTKEY_SHOW_EASTEREGG;
extern UINT WM_HOTKEY_BOSS;
extern UINT WM_FULLSCREEN;
extern UINT WM_OPEN_EXPORT_DIALOG;
extern UINT WM_LOGIN_SUCCESS;
extern UINT WM_LOGOUT_SUCCESS;
extern UINT WM_ACTIVE_NUVARO;
extern UINT WM_AUTO_LOGIN;
extern UINT WM_EPISODE_SHORTCUT_RESULT;
extern UINT WM_PLAYING_CTRL;
extern UINT TaskbarCreated;
extern UINT WM_EXIT_FULLSCREEN;
extern UINT WM_HIDE_TRAY;
extern UINT WM_SHOW_SETTING_DIALOG;
extern UINT WM_ASYN_OPEN_SSO;
extern UINT WM_SHOW_TRAY_PROMPT_TIPS;
extern UINT WM_MINIHOMEPAGE_REQUEST_ACTIVE_NUVARO;
extern UINT WM_DOWNLOAD_COMPLETE_BLINK_BEGIN;
extern UINT WM_DOWNLOAD_COMPLETE_BLINK_END;
extern UINT WM_TRAY_NOTIFY_MSG;

struct Entry
{
    const char16_t* name;
    UINT* id;
};
// The 27 registrations in the order they are made.
extern const Entry kRegisteredMessages[27];
} // namespace regmsg

// Settings page titles by page index: 0 "设置" ... 4 "播放语言".
extern const std::map<int, std::u16string> SettingPageTitles;
// The title of a settings page; empty for an index without one.
std::u16string LookupSettingPageTitle(int nIndex);

// The two title images of the top bar.
extern const char16_t kTitleLoadingImage[];
extern const char16_t kTitleImage[];

// The cinema object's connection-point table: its one outgoing interface.
extern const IID* const KinohallConnectionPoints[1];

// Serialises the one-time creation of the async-task service holder.
extern std::mutex AsyncTaskServiceLock;

// The bullet-comment page's speed threshold tables (bound -> label, bound ->
// bucket), empty at load and filled by that page.
extern std::map<int, std::u16string> DanmuSpeedLabels;
extern std::map<int, int> DanmuSpeedBuckets;
