// The system version is a service of the host's base library
// (NuvaroBase/NuvaroBaseWindows.h); this name stays for callers not yet moved.
#pragma once

#include "NuvaroBase/NuvaroBaseWindows.h"

namespace toolkit {
using base::GetOsVersion;
using base::SetOsVersionForTests;
} // namespace toolkit
