#include "module/SharedInstance.h"

#include "log/LogWriter.h"
#include "win/FileMapping.h"
#include "win/KernelObject.h"
#include "win/LastError.h"

#include <cstring>

namespace {

struct Bookkeeping
{
    ProcessSharedContext* pRecord = nullptr; // found or made by the last lookup
    HANDLE hLookup = nullptr;                // released within the lookup
    void* pLookupView = nullptr;
    HANDLE hPublished = nullptr; // kept open: it keeps the mapping alive
    void* pPublishedView = nullptr;
};

Bookkeeping& Books()
{
    static Bookkeeping books;
    return books;
}

} // namespace

std::u16string SharedInstanceName()
{
    return logwriter::FormatPrintf(u"%s_%ld", kProcessSharedContextGuid,
                                   static_cast<LONG>(GetCurrentProcessId()));
}

void* MapSharedInstance()
{
    std::u16string name = SharedInstanceName();
    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    if (!mapping)
        return nullptr;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
        CloseHandle(mapping);
        return nullptr;
    }
    Books().hLookup = mapping;
    Books().pLookupView = view;
    return view;
}

void PublishSharedInstance(ProcessSharedContext* pRecord)
{
    std::u16string name = SharedInstanceName();
    if (HANDLE existing = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str())) {
        Books().hPublished = existing;
        return;
    }
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        kProcessSharedContextViewSize, name.c_str());
    if (!mapping)
        return;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Another module won the race: it publishes, this module keeps its record to itself.
        Books().hPublished = mapping;
        return;
    }
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (!view) {
        CloseHandle(mapping);
        return;
    }
    std::memcpy(view, &pRecord, sizeof pRecord);
    Books().hPublished = mapping;
    Books().pPublishedView = view;
}

ProcessSharedContext* GetProcessSharedContext()
{
    auto& books = Books();
    if (void* view = MapSharedInstance()) {
        ProcessSharedContext* record = nullptr;
        std::memcpy(&record, view, sizeof record);
        UnmapViewOfFile(view);
        CloseHandle(books.hLookup);
        books.pLookupView = nullptr;
        books.hLookup = nullptr;
        // A mapping whose address is still 0 names no record yet.
        if (record) {
            books.pRecord = record;
            return record;
        }
    }
    // Never freed: its address is published for the whole process.
    auto* record = new ProcessSharedContext();
    books.pRecord = record;
    PublishSharedInstance(record);
    return record;
}
