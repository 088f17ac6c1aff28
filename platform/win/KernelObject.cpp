/*
 * Hands out numeric handles for reference-counted objects and takes them back. One mutex guards
 * the table: NewHandle stores a shared pointer under a fresh number, ObjectOf copies it out and
 * CloseHandle erases the entry. A caller that still holds the pointer from ObjectOf thus keeps the
 * object alive after its handle is closed.
 */
#include "win/KernelObject.h"

#include "win/LastError.h"

#include <map>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace win {
namespace {

struct Table
{
    std::mutex mutex;
    std::map<HANDLE, std::shared_ptr<KernelObject>> objects;
    // Counts up in steps of 4 (0x1000, 0x1004, ...); a closed number is not put back into use.
    uintptr_t next = 0x1000;
};

Table& T()
{
    static Table* t = new Table; // lives as long as the process
    return *t;
}

} // namespace

HANDLE NewHandle(std::shared_ptr<KernelObject> object)
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    HANDLE h = reinterpret_cast<HANDLE>(t.next);
    t.next += 4;
    t.objects[h] = std::move(object);
    return h;
}

std::shared_ptr<KernelObject> ObjectOf(HANDLE h)
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(h);
    return it == t.objects.end() ? nullptr : it->second;
}

size_t OpenHandleCount()
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.objects.size();
}

} // namespace win

BOOL CloseHandle(HANDLE hObject)
{
    // Declared before the locked block so that it is destroyed after the unlock; an object whose
    // destructor closes another handle would otherwise lock the mutex twice.
    std::shared_ptr<win::KernelObject> dropped;
    {
        win::Table& t = win::T();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.objects.find(hObject);
        if (it == t.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        dropped = std::move(it->second);
        t.objects.erase(it);
    }
    // The object may die here, outside the lock.
    return TRUE;
}

DWORD GetCurrentProcessId()
{
    return DWORD(::getpid());
}
DWORD GetCurrentThreadId()
{
    return DWORD(::syscall(SYS_gettid));
}
HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}
