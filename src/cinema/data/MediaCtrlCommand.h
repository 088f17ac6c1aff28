// Numeric commands of the host's media controls (ICtrl::ExecCommand), shared by
// the cinema, the control bar and the settings panel.
#pragma once

#include "com/Types.h"

namespace MediaCtrlCmd {
constexpr UINT Pay = 10001;
constexpr UINT Definition = 10062;
constexpr UINT Minimize = 11200;
constexpr UINT Maximize = 11201;
constexpr UINT Restore = 11202;
constexpr UINT SingleLoop = 11250;
constexpr UINT PlayPause = 11251;
constexpr UINT Stop = 11252;
constexpr UINT MuteToggle = 11257;
constexpr UINT TopMostOn = 11263;
constexpr UINT TopMostOff = 11264;
constexpr UINT DefaultSpeed = 11300;
constexpr UINT FullScreen = 11302;
constexpr UINT LeaveFullScreen = 11303;
constexpr UINT SubscribedNotice = 12000;
constexpr UINT PlayStateSaveRestore = 12003;
// Play speeds 0.5x, 0.75x, 1x, 1.25x, 1.5x, 1.75x, 2x, 2.25x, 2.5x, 3x.
constexpr UINT Speed050 = 10003;
constexpr UINT Speed075 = 10007;
constexpr UINT Speed100 = 11316;
constexpr UINT Speed125 = 10004;
constexpr UINT Speed150 = 10005;
constexpr UINT Speed175 = 12004;
constexpr UINT Speed200 = 10006;
constexpr UINT Speed225 = 12005;
constexpr UINT Speed250 = 12006;
constexpr UINT Speed300 = 12007;
// Long-press speeds 1.25x, 1.5x, 2x, 2.25x, 3x.
constexpr UINT LongPress125 = 12008;
constexpr UINT LongPress150 = 12009;
constexpr UINT LongPress200 = 12010;
constexpr UINT LongPress225 = 12011;
constexpr UINT LongPress300 = 12012;
} // namespace MediaCtrlCmd
