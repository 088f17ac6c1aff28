// The stand-ins a UI test starts from: the manual clock, this thread as the UI
// thread, no windows, DPI scale 1, the platform core present, and the host
// shell's and business services' settings at their defaults.
// UI thread; call first in a fixture's SetUp.
#pragma once

#include "BusinessServices/BusinessServicesControl.h"
#include "HostShell/HostShellControl.h"
#include "core/Clock.h"
#include "kp/KPFramework.h"
#include "win/WindowManager.h"

namespace khtest {

inline void ResetUiStandIns()
{
    core::UseManualClock(true);
    core::SetUiThread();
    win::ResetForTests();
    kp::SetDpiScale(1.0);
    kp::SetPlatformCoreAvailable(true);
    hostshell::Reset();
    businesscontrol::Reset();
}

} // namespace khtest
