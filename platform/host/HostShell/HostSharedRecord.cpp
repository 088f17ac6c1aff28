// Publishing the host's element reporter in the process's shared record: the
// host module finds the record through the named mapping, or creates and
// publishes it when it is first, and writes its reporter into the record.
#include "HostShell/HostElementReporter.h"
#include "HostShell/HostShellState.h"

#include "hostapi/ProcessSharedContext.h"
#include "log/LogWriter.h"
#include "win/FileMapping.h"
#include "win/KernelObject.h"
#include "win/LastError.h"

#include <cstring>

namespace hostshell {

namespace {

ProcessSharedContext* g_pRecord = nullptr; // guarded by the state's mutex
HANDLE g_hPublished = nullptr;             // kept open for the process
void* g_pPublishedView = nullptr;

ProcessSharedContext* FindOrPublishRecord()
{
    std::u16string name = logwriter::FormatPrintf(u"%s_%ld", kProcessSharedContextGuid,
                                                  static_cast<LONG>(GetCurrentProcessId()));
    if (HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str())) {
        ProcessSharedContext* record = nullptr;
        if (void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0)) {
            std::memcpy(&record, view, sizeof record);
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
        if (record)
            return record;
    }
    auto* record = new ProcessSharedContext();
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        kProcessSharedContextViewSize, name.c_str());
    if (mapping && GetLastError() != ERROR_ALREADY_EXISTS) {
        if (void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0)) {
            std::memcpy(view, &record, sizeof record);
            g_hPublished = mapping;
            g_pPublishedView = view;
            return record;
        }
    }
    if (mapping)
        CloseHandle(mapping);
    return record; // private to the host: nobody else will see the reporter
}

} // namespace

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

void InstallElementReporter()
{
    std::lock_guard lock(detail::GetState().mutex);
    if (!g_pRecord)
        g_pRecord = FindOrPublishRecord();
    g_pRecord->pElementReporter =
        detail::GetState().elementReporterAvailable ? HostElementReporter() : nullptr;
}

} // namespace hostshell
