/*
 * Finds loaded modules and reports their handles and file names. Searches by handle or by name
 * walk the loaded objects through FindLoaded, each with its own match function, while a search by
 * address asks dladdr. An object listed without a name is taken for the executable, whose path is
 * read from /proc/self/exe instead.
 */
#include "win/ModuleInfo.h"

#include "win/LastError.h"
#include "win/Path.h"

#include <cctype>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unistd.h>

namespace win {
namespace {

struct Found
{
    uintptr_t base = 0;
    std::string path;
};

// Walks the loaded objects; the base of one is the address of its first loaded segment.
template <class Match> bool FindLoaded(Match match, Found& out)
{
    struct Ctx
    {
        Match* match;
        Found* out;
        bool found = false;
    } ctx{&match, &out};
    // The callback is a plain function pointer and cannot capture, so its state travels through
    // the data pointer. Returning 1 ends the walk at the first match, 0 goes on to the next
    // object.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* c = static_cast<Ctx*>(data);
            uintptr_t base = 0;
            bool have = false;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                    // For an executable linked at a fixed address dlpi_addr is 0 and p_vaddr
                    // alone, say 0x400000, gives the base. The lowest segment wins, whatever their
                    // order.
                    uintptr_t b = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                    if (!have || b < base)
                        base = b;
                    have = true;
                }
            }
            if (!have)
                return 0;
            std::string path = info->dlpi_name ? info->dlpi_name : "";
            if ((*c->match)(base, path)) {
                c->out->base = base;
                c->out->path = path;
                c->found = true;
                return 1;
            }
            return 0;
        },
        &ctx);
    return ctx.found;
}

std::string ExePath()
{
    char buf[4096];
    // readlink writes no terminator, so the string is built from the returned length; a failure
    // gives an empty path.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

bool SameLibraryName(std::string_view loaded, std::u16string_view wanted)
{
    // The loaded name may match either form of the wanted one. "X.dll" is found as libX.so, while
    // "libc.so.6" matches only as written, because LibraryFileFor makes "libc.so.6.so" of it.
    std::string a(FileNamePart(loaded));
    std::string b(FileNamePart(LibraryFileFor(std::u16string(FileNamePart(wanted)))));
    std::string c = ToLinuxPath(FileNamePart(wanted));
    auto lower = [](std::string s) {
        for (char& ch : s)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    return lower(a) == lower(b) || lower(a) == lower(c);
}

} // namespace

HMODULE ModuleOfAddress(const void* address)
{
    Dl_info info;
    if (!address || !dladdr(address, &info) || !info.dli_fbase)
        return nullptr;
    return reinterpret_cast<HMODULE>(info.dli_fbase);
}

std::string ModuleFilePath(HMODULE hModule)
{
    Found f;
    if (!hModule) {
        return ExePath();
    }
    auto base = reinterpret_cast<uintptr_t>(hModule);
    if (!FindLoaded([&](uintptr_t b, const std::string&) { return b == base; }, f))
        return {};
    // The executable is listed without a name.
    return f.path.empty() ? ExePath() : f.path;
}

} // namespace win

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::string path = win::ModuleFilePath(hModule);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::u16string w = win::ToWindowsPath(path);
    // A size of 0 has to stop here: nSize is unsigned, and nSize - 1 below would wrap to a huge
    // length.
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Strictly less, to leave room for the terminator. A path of 9 characters fits nSize 10; with
    // nSize 9 the first 8 are copied, a zero follows and 9 is returned.
    if (w.size() < nSize) {
        std::memcpy(lpFilename, w.c_str(), (w.size() + 1) * sizeof(WCHAR));
        SetLastError(ERROR_SUCCESS);
        return DWORD(w.size());
    }
    std::memcpy(lpFilename, w.data(), (nSize - 1) * sizeof(WCHAR));
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName)
{
    win::Found f;
    if (!lpModuleName) {
        if (win::FindLoaded([](uintptr_t, const std::string& p) { return p.empty(); }, f))
            return reinterpret_cast<HMODULE>(f.base);
        return nullptr;
    }
    std::u16string wanted(lpModuleName);
    if (win::FindLoaded(
            [&](uintptr_t, const std::string& p) { return !p.empty() && win::SameLibraryName(p, wanted); },
            f))
        return reinterpret_cast<HMODULE>(f.base);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// FROM_ADDRESS is the one flag that changes the lookup. When nothing is found, *phModule has been
// set to null.
BOOL GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule)
{
    if (!phModule) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *phModule = (dwFlags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)
                    ? win::ModuleOfAddress(reinterpret_cast<const void*>(lpModuleName))
                    : GetModuleHandleW(lpModuleName);
    if (!*phModule) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
