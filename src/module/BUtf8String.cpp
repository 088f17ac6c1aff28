/*
 * Makes and frees strings through allocator functions looked up by name at run time. Constructor
 * and destructor both go through Resolved(), which fills one shared record and reuses it once a
 * module handle is stored. The free function is looked up again at destruction if the record was
 * reset, so the library name has to be set before strings are made.
 */
#include "module/BUtf8String.h"

#include "win/Library.h"
#include "win/ModuleInfo.h"

#include <mutex>

namespace {

constexpr DWORD kLoadLibrarySearchUserDirs = 0x00000400; // LOAD_LIBRARY_SEARCH_USER_DIRS

using AllocFn = char* (*)(const char*);
using AllocWithSizeFn = char* (*)(const char*, size_t);
using FreeFn = void (*)(char*);
using LenFn = size_t (*)(const char*);

struct AllocatorRecord
{
    AllocFn pfnAlloc = nullptr;
    AllocWithSizeFn pfnAllocWithSize = nullptr;
    FreeFn pfnFree = nullptr;
    LenFn pfnLen = nullptr;
    HMODULE hModule = nullptr;
    std::u16string strLibrary; // empty: the framework's main library
};

AllocatorRecord& Record()
{
    static AllocatorRecord s_record;
    return s_record;
}

template <class F> F Lookup(HMODULE hModule, const char* pszName)
{
    return reinterpret_cast<F>(GetProcAddress(hModule, pszName));
}

// Resolved on first use, and again while no library handle is known.
AllocatorRecord& Resolved()
{
    AllocatorRecord& r = Record();
    if (r.hModule)
        return r;
    std::u16string strName = r.strLibrary.empty() ? u"Corbelle.dll" : r.strLibrary;
    HMODULE hModule = GetModuleHandleW(strName.c_str());
    if (!hModule)
        hModule = LoadLibraryExW(strName.c_str(), nullptr, kLoadLibrarySearchUserDirs);
    // The first load searches only directories added by the process; this one uses the default
    // search order.
    if (!hModule)
        hModule = LoadLibraryW(strName.c_str());
    if (!hModule)
        hModule = GetModuleHandleW(nullptr); // the executable itself may carry the functions
    // Kept even when the exports are missing: their pointers then stay null, no later call looks
    // again, and constructor and destructor test the pointer they need.
    r.hModule = hModule;
    r.pfnAlloc = Lookup<AllocFn>(hModule, "__CBAllocUtf8String");
    r.pfnAllocWithSize = Lookup<AllocWithSizeFn>(hModule, "__CBAllocUtf8StringWithSize");
    r.pfnFree = Lookup<FreeFn>(hModule, "__CBFreeUtf8String");
    r.pfnLen = Lookup<LenFn>(hModule, "__CBU8StringLen");
    return r;
}

} // namespace

CBUtf8String::CBUtf8String(const char* pszText)
{
    AllocatorRecord& r = Resolved();
    if (pszText && r.pfnAlloc)
        m_pszText = r.pfnAlloc(pszText);
}

CBUtf8String::~CBUtf8String()
{
    AllocatorRecord& r = Resolved();
    if (r.pfnFree)
        r.pfnFree(m_pszText);
}

void CBUtf8String::SetLibraryNameForTests(const std::u16string& strName)
{
    // Clearing the handle makes the next string resolve again. The name is set afterwards, since
    // the reset empties it.
    Record() = AllocatorRecord{};
    Record().strLibrary = strName;
}
