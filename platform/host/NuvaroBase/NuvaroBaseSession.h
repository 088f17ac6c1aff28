// NuvaroBase's facts about the session and the installation that the WebView2
// frame reads: whether user account control is on, the user logged on to the
// desktop session, the system runtime's folder from the registry, whether the
// system is Windows 10 or later, and creating a folder with its parents (real,
// on the Linux path). The first four are settable values (tests and the demo
// host set them through the setters below). UI thread.
#pragma once

#include "com/Types.h"

#include <string>

namespace base {

BOOL IsEnableUAC();
// Empty when nobody is logged on to the desktop.
std::u16string GetCurSessionUserName();
std::u16string GetOfficialWebview2PathFromReg();
// GetOsVersion() of NuvaroBaseWindows.h is 10 or more.
BOOL IsWin10OrLator();
BOOL CreateAllDirectory(std::u16string_view path);

// Setters (defaults: UAC off, "user", empty folder).
void SetEnableUACForTests(BOOL bEnable);
void SetCurSessionUserNameForTests(const std::u16string& name);
void SetOfficialWebview2PathForTests(const std::u16string& path);

} // namespace base
