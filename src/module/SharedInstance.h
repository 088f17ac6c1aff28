// The process-wide shared record (hostapi/ProcessSharedContext.h) as this
// module finds or publishes it through the named file mapping. UI thread; the
// bookkeeping has no lock.
#pragma once

#include "hostapi/ProcessSharedContext.h"

#include <string>

// "{3E180BF6-...}_<process id>".
std::u16string SharedInstanceName();
// Opens the named mapping and maps a view of it, kept in the module's
// bookkeeping until GetProcessSharedContext releases it; null when no module
// has published a record.
void* MapSharedInstance();
// Creates the mapping and stores the record's address in it; publishes nothing
// when the mapping exists already or cannot be created or mapped. The mapping
// stays open for the life of the process.
void PublishSharedInstance(ProcessSharedContext* pRecord);
// The process's record, created zeroed and published when no module has one.
ProcessSharedContext* GetProcessSharedContext();
