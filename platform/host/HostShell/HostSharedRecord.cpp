// Publishing the host's element reporter in the process's shared record.
#include "HostShell/HostElementReporter.h"
#include "HostShell/HostShellState.h"

#include "hostapi/ProcessSharedContext.h"

namespace hostshell {

namespace detail {
void ResetElementReporter()
{
    SetElementReporterAvailable(true);
}
} // namespace detail

void SetElementReporterAvailable(bool available)
{
    {
        std::lock_guard lock(detail::GetState().mutex);
        detail::GetState().elementReporterAvailable = available;
    }
    InstallElementReporter();
}

void InstallElementReporter() {}

} // namespace hostshell
