// Test and demo-host side of the BusinessServices stand-in.
#pragma once

#include "com/Types.h"

#include <map>
#include <string>
#include <vector>

struct IPCMAllVideoInfo;
struct IKPFrame;

namespace businesscontrol {

// Clears common information, overrides, window handles (all null), the player
// type (1) and the separate-process video object; the JSON file is re-read.
void Reset();
// In-memory values that win over the JSON file.
void SetRemoteConfig(const std::u16string& key, const std::u16string& value);
void SetToggle(const std::u16string& key, bool value);
void SetNuvaroDlgHwnd(HWND hWnd);
void SetNuvaroPlayerDlgHwnd(HWND hWnd);
void SetNuvaroHintBrowserDlgHwnd(HWND hWnd);
void SetCurrentIPCMAllVideoInfo(IPCMAllVideoInfo* pInfo);
// A separate-process all-video object over named UTF-8 values, with a
// single-video object of the same values unless told otherwise; one reference
// for the caller.
IPCMAllVideoInfo* CreateIPCMAllVideoInfo(const std::map<std::string, std::string>& values, LONG kind = 1,
                                         bool withCurrentVideo = true);
// One definition of the separate-process video; a missing one leaves its index empty.
struct IpcVideoFormat
{
    std::string name;
    std::string textB;
    LONG vipFlag = 0;
    LONG value1 = 0, value2 = 0, value3 = 0;
    bool missing = false;
};
// What the single-video object answers beyond its named values; its text
// (GetText) is the value "text" when there is one.
struct IpcVideoPlay
{
    LONG playType = 1;
    std::vector<IpcVideoFormat> formats;
    LONG headTimeMs = 0, tailTimeMs = 0; // skip points in milliseconds
};
IPCMAllVideoInfo* CreateIPCMAllVideoInfo(const std::map<std::string, std::string>& values, LONG kind,
                                         bool withCurrentVideo, const IpcVideoPlay& play);
// Bullet-comment render settings handed to the host player, oldest first.
std::vector<std::string> SentDanmuSettings();
// The player-container frame the host answers with (not referenced; the caller keeps it alive).
void SetNuvaroPlayerContainer(IKPFrame* pFrame);
// Forgets the sent settings and the container (Reset does this too).
void ResetDanmu();
// SetEnableRecordUserPlayerWndSize calls in order; Reset forgets them and the stored value.
std::vector<bool> RecordedRecordWndSizeWrites();
void ResetPlayerSettings();
// The JSON file read for remote values (a Linux path).
std::string RemoteConfigPath();

// What the device and installation getters answer (Reset clears them).
struct HostValues
{
    std::u16string deviceGuid;
    std::u16string channelInfo;
    std::u16string netBarSession;
    std::string velmi36;
    std::string adSdkVersion;
    std::string adSdkUnionId;
    std::string gamrikSdkVersion;
    LONG adTqGameAuthStatus = 0;
    LONG certification = 0; // PortingAppBusiness::CheckCertification
};
void SetHostValues(const HostValues& values);
void ResetHostValues();

} // namespace businesscontrol
