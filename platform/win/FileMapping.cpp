/*
 * Provides blocks of zeroed process memory behind the Windows file-mapping calls.
 * CreateFileMappingW makes a block and OpenFileMappingW finds one by name; MapViewOfFile turns a
 * handle into a pointer inside the block, and UnmapViewOfFile gives that pointer up. Handles and
 * views own the block together, while the name table holds weak references, so a name alone keeps
 * nothing alive. One mutex guards both tables.
 */
#include "win/FileMapping.h"

#include "win/LastError.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

struct Mapping : win::KernelObject
{
    std::u16string name;
    bool writable = true;
    size_t size = 0;
    std::unique_ptr<BYTE[]> data;
};

struct View
{
    std::shared_ptr<Mapping> mapping;
    // Mapping the same address twice shares one entry with count 2, so it takes two unmaps to drop
    // it.
    int count = 0;
};

struct Registry
{
    std::mutex mutex;
    std::map<std::u16string, std::weak_ptr<Mapping>> names;
    std::map<const void*, View> views;
};

Registry& R()
{
    static Registry* r = new Registry; // lives as long as the process
    return *r;
}

} // namespace

HANDLE CreateFileMappingW(HANDLE hFile, void*, DWORD flProtect, DWORD dwMaximumSizeHigh,
                          DWORD dwMaximumSizeLow, LPCWSTR lpName)
{
    if (hFile != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    uint64_t size = uint64_t(dwMaximumSizeHigh) << 32 | dwMaximumSizeLow;
    // High 1 with low 0 makes 4294967296 bytes, the largest size accepted; low 1 on top of that is
    // refused, and so is zero.
    if (size == 0 || size > (uint64_t(1) << 32) ||
        (flProtect != PAGE_READWRITE && flProtect != PAGE_READONLY)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (lpName && *lpName) {
        auto it = r.names.find(lpName);
        if (it != r.names.end()) {
            if (auto existing = it->second.lock()) {
                // The existing block is returned as it is: the size and protection asked for now
                // have no effect.
                HANDLE h = win::NewHandle(existing);
                SetLastError(ERROR_ALREADY_EXISTS);
                return h;
            }
        }
    }
    auto m = std::make_shared<Mapping>();
    m->name = lpName ? std::u16string(lpName) : std::u16string();
    m->writable = flProtect == PAGE_READWRITE;
    m->size = size_t(size);
    m->data.reset(new BYTE[m->size]());
    // This also replaces an entry of the same name whose block has already been freed.
    if (!m->name.empty())
        r.names[m->name] = m;
    HANDLE h = win::NewHandle(m);
    SetLastError(ERROR_SUCCESS);
    return h;
}

HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR lpName)
{
    if (!lpName || !*lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.names.find(lpName);
    std::shared_ptr<Mapping> m = it == r.names.end() ? nullptr : it->second.lock();
    if (!m) {
        if (it != r.names.end())
            r.names.erase(it);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return win::NewHandle(m);
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, size_t dwNumberOfBytesToMap)
{
    auto m = std::dynamic_pointer_cast<Mapping>(win::ObjectOf(hFileMappingObject));
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // FILE_MAP_ALL_ACCESS contains the write bit, so it too is refused on a read-only mapping.
    if ((dwDesiredAccess & FILE_MAP_WRITE) && !m->writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    uint64_t offset = uint64_t(dwFileOffsetHigh) << 32 | dwFileOffsetLow;
    // Subtracting avoids an overflow in offset plus length. With size 100 and offset 40, 60 bytes
    // fit and 61 do not; offset 100 fails even for length 0.
    if (offset >= m->size || dwNumberOfBytesToMap > m->size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    void* p = m->data.get() + offset;
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    View& v = r.views[p];
    v.mapping = m;
    ++v.count;
    return p;
}

BOOL UnmapViewOfFile(const void* lpBaseAddress)
{
    // Declared before the lock so that it is destroyed after it: if this was the last owner, the
    // block is freed outside the mutex.
    std::shared_ptr<Mapping> dropped;
    Registry& r = R();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.views.find(lpBaseAddress);
    if (it == r.views.end()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    if (--it->second.count == 0) {
        dropped = std::move(it->second.mapping);
        r.views.erase(it);
    }
    return TRUE;
}
