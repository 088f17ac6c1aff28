// Test and demo-host side of the BusinessServices stand-in.
#pragma once

#include "com/Types.h"

#include <map>
#include <string>

struct IPCMAllVideoInfo;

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
// The JSON file read for remote values (a Linux path).
std::string RemoteConfigPath();

} // namespace businesscontrol
