// What a small host program does before it loads the component on the demo
// channel: the host's state as the demo host sets it, and the channel file
// beside the program.
#pragma once

#include "BusinessServices/BusinessServices.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/NuvaroBase.h"
#include "core/Clock.h"

#include <string>
#include <unistd.h>

namespace khtest {

// The folder of the running program.
inline std::string SelfFolder()
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/'));
}

// False with the reason in *pError when the channel cannot be read.
inline bool PrepareDemoHost(std::string* pError)
{
    core::UseManualClock(true);
    core::SetUiThread();
    hostshell::Reset();
    base::SetOnLine(TRUE);
    business::SetActivePlayerType(0);
    business::SetCommonInfo(u"cid", u"cid");
    business::SetCommonInfo(u"vid", u"vid");
    auto& backend = dataservice::CDataServiceBackend::Instance();
    backend.Reset();
    return backend.LoadChannelFile(SelfFolder() + "/demo-data/kinohall-channel.json", pError);
}

} // namespace khtest
