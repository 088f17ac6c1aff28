// Internal state of the HostShell stand-in, shared by its source files.
#pragma once

#include "HostShell/HostShellControl.h"

#include <map>
#include <mutex>

namespace hostshell::detail {

struct State
{
    std::recursive_mutex mutex;
    std::vector<RecordedCommand> commands;
    std::vector<RecordedConfigWrite> configWrites;
    std::vector<RecordedStatistic> statistics;
    std::vector<RecordedElementReport> elementReports;
    std::vector<RecordedCommandCall> commandCalls;
    std::vector<std::u16string> advises;
    std::vector<std::u16string> unadvises;

    bool statisticAvailable = true;
    bool commandObjectAvailable = true;
    bool elementReporterAvailable = true;
    LONG miniMode = 0;
    bool openAccepts = true;
    std::function<bool(const std::u16string&)> openHandler;
    LONG nextRegistrationId = 1;
    IAllVideoInfo* currentAllVideoInfo = nullptr; // owned reference
    std::string dataFolder;
    std::function<void(const std::u16string&)> observer;
    std::map<std::u16string, std::u16string> reporterValues; // the reporter's session values by name
};

State& GetState();

inline std::u16string Text(LPCWSTR p)
{
    return p ? std::u16string(p) : std::u16string();
}

// Hands one line about a recorded call to the observer, if one is set.
void Notify(const std::u16string& line);

// Defined beside the objects they reset.
void ResetCommandObject();
void ResetElementReporter();

} // namespace hostshell::detail
