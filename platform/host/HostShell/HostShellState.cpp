/*
 * Holds the process-wide state that the HostShell functions share, and gives tests access to it.
 * Host calls append to the recordings in that state, the Recorded functions hand out copies, and
 * the setters change what later host calls answer. One mutex guards it all, and it is taken again
 * by nested calls on the same thread. Reset returns recordings and answers to their defaults but
 * keeps the observer and the data folder.
 */
#include "HostShell/HostShellState.h"

#include "com/HeldReference.h"
#include "hostapi/VideoInfo.h"

namespace hostshell {
namespace detail {

// Runs the observer while holding the lock. Callers such as the element reporter already hold it,
// so lines arrive in recording order.
void Notify(const std::u16string& line)
{
    std::lock_guard lock(GetState().mutex);
    if (GetState().observer)
        GetState().observer(line);
}

State& GetState()
{
    // Never destroyed: host objects may be released by static destructors of other modules.
    static State* state = new State;
    return *state;
}

} // namespace detail

using detail::GetState;

// Callers pass a reference into the state, which is read only after the lock is taken. The
// returned copy is complete before the lock is released, so later calls do not change it.
template <class T> static std::vector<T> Copy(const std::vector<T>& v)
{
    std::lock_guard lock(GetState().mutex);
    return v;
}

std::vector<RecordedCommand> RecordedCommands()
{
    return Copy(GetState().commands);
}
std::vector<RecordedConfigWrite> RecordedConfigWrites()
{
    return Copy(GetState().configWrites);
}
std::vector<RecordedStatistic> RecordedStatistics()
{
    return Copy(GetState().statistics);
}
std::vector<RecordedElementReport> RecordedElementReports()
{
    return Copy(GetState().elementReports);
}
std::vector<RecordedCommandCall> RecordedCommandCalls()
{
    return Copy(GetState().commandCalls);
}
std::vector<std::u16string> RecordedAdvises()
{
    return Copy(GetState().advises);
}
std::vector<std::u16string> RecordedUnadvises()
{
    return Copy(GetState().unadvises);
}

// Clears the plain fields first, under the lock, then lets the command object and the element
// reporter reset themselves. The latter also writes the reporter back into the shared record,
// which setting the flag alone would not do.
void Reset()
{
    IAllVideoInfo* info = nullptr;
    {
        auto& s = GetState();
        std::lock_guard lock(s.mutex);
        s.commands.clear();
        s.configWrites.clear();
        s.statistics.clear();
        s.elementReports.clear();
        s.commandCalls.clear();
        s.advises.clear();
        s.unadvises.clear();
        s.statisticAvailable = true;
        s.commandObjectAvailable = true;
        s.elementReporterAvailable = true;
        s.miniMode = 0;
        s.openAccepts = true;
        s.openHandler = nullptr;
        s.nextRegistrationId = 1;
        s.reporterValues.clear();
        // Takes the pointer out of the state so that it can be released after unlocking. Release
        // may run the object's destructor, which should not happen under the state's lock.
        info = std::exchange(s.currentAllVideoInfo, nullptr);
    }
    if (info)
        info->Release();
    detail::ResetCommandObject();
    detail::ResetElementReporter();
}

void SetRecordObserver(std::function<void(const std::u16string&)> observer)
{
    std::lock_guard lock(GetState().mutex);
    GetState().observer = std::move(observer);
}

void SetStatisticAvailable(bool available)
{
    std::lock_guard lock(GetState().mutex);
    GetState().statisticAvailable = available;
}

void SetCommandObjectAvailable(bool available)
{
    std::lock_guard lock(GetState().mutex);
    GetState().commandObjectAvailable = available;
}

void SetMiniMode(LONG status)
{
    std::lock_guard lock(GetState().mutex);
    GetState().miniMode = status;
}

void SetOpenNuvaroAccepts(bool accept)
{
    std::lock_guard lock(GetState().mutex);
    GetState().openAccepts = accept;
}

void SetOpenNuvaroHandler(std::function<bool(const std::u16string&)> handler)
{
    std::lock_guard lock(GetState().mutex);
    GetState().openHandler = std::move(handler);
}

void SetNextRegistrationId(LONG id)
{
    std::lock_guard lock(GetState().mutex);
    GetState().nextRegistrationId = id;
}

void SetCurrentAllVideoInfo(IAllVideoInfo* info)
{
    com::StoreHeld(GetState().mutex, GetState().currentAllVideoInfo, info);
}

} // namespace hostshell

IAllVideoInfo* NU_GetCurrentIAllVideoInfo()
{
    auto& s = hostshell::detail::GetState();
    // Passes the mutex along with the pointer instead of locking here, as SetCurrentAllVideoInfo
    // does, so both sides go through the same lock.
    return com::LoadHeld(s.mutex, s.currentAllVideoInfo);
}
