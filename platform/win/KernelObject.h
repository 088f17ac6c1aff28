// Kernel handles of the stand-in (file mappings so far): a process-wide
// table from HANDLE to a reference-counted kernel object; CloseHandle drops
// one handle. Also the process and thread identity calls. Thread-safe.
#pragma once

#include "com/Types.h"

#include <memory>

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

BOOL CloseHandle(HANDLE hObject);
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
// Pseudo handle of the calling thread (HANDLE -2), as on Windows.
HANDLE GetCurrentThread();

namespace win {

class KernelObject
{
public:
    virtual ~KernelObject() = default;
};

// A new handle for the object; handles are never null or INVALID_HANDLE_VALUE.
HANDLE NewHandle(std::shared_ptr<KernelObject> object);
// The object of a handle, null when the handle is not open.
std::shared_ptr<KernelObject> ObjectOf(HANDLE h);
size_t OpenHandleCount();

} // namespace win
