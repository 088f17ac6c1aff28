/*
 * Loads libraries through dlopen and lets in-process planted libraries take precedence over files.
 * One mutex-guarded State holds both kinds: planted entries by normalized name, opened files by
 * base address, each with a load count. LoadLibraryExW raises a count and FreeLibrary lowers it.
 * GetProcAddress looks for its handle among the planted entries, then the loaded ones, and last
 * among modules that were opened elsewhere.
 */
#include "win/Library.h"

#include "win/LastError.h"
#include "win/ModuleInfo.h"
#include "win/Path.h"

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace win {
namespace {

// A library made of functions already in the process. The address of this struct serves as its
// HMODULE, so entries are emptied but not freed.
struct Planted
{
    std::map<std::string, void*> exports;
    // Loads not yet given back; -1 marks an entry that was unplanted, which LoadLibraryExW passes
    // over.
    int loads = 0;
};

// As Windows counts a module's loads: the first LoadLibrary opens it, later
// ones count up and hand out the same module, the FreeLibrary that brings the
// count to 0 closes it.
struct Loaded
{
    void* handle = nullptr;
    size_t count = 0;
};

struct State
{
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<Planted>> planted; // by library key
    std::map<uintptr_t, Loaded> loaded;                      // by module base
};

State& S()
{
    static State* s = new State; // lives as long as the process
    return *s;
}

// A library stays mapped after its last FreeLibrary: objects and thread-local
// data it handed out may outlive the count (the leak checker reads the latter
// at exit).
constexpr int kLoadFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;

// Written when no file could be opened. A later successful load leaves the old text in place.
thread_local std::string t_loadError;

// "C:\x\DataServiceLib.dll", "DataServiceLib", "libDataServiceLib.so" -> "dataservicelib".
std::string LibraryKey(std::u16string_view path)
{
    // "DataServiceLib.dll" first becomes "libDataServiceLib.so" (20 characters); lowercasing it
    // and cutting 3 characters from each end leaves the 14 of "dataservicelib". The size check
    // keeps a bare "lib.so" from turning into an empty key.
    std::string name(FileNamePart(LibraryFileFor(FileNamePart(path))));
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() > 6 && name.compare(0, 3, "lib") == 0 && name.compare(name.size() - 3, 3, ".so") == 0)
        name = name.substr(3, name.size() - 6);
    return name;
}

bool IsFile(const std::string& path)
{
    // stat follows links, so a link to a regular file counts, while a directory does not.
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Folder(const std::string& path)
{
    // The slash stays on, ready for a file name to be appended: "/a/b.so" gives "/a/". A path
    // without a slash gives an empty string.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The files that a name may mean, in search order.
std::vector<std::string> Candidates(std::u16string_view name)
{
    std::vector<std::string> out;
    // A name with a folder is tried only there, first as written and then in its libX.so form.
    bool hasFolder = name.find_first_of(u"\\/") != std::u16string_view::npos;
    if (hasFolder) {
        out.push_back(ToLinuxPath(name));
        out.push_back(LibraryFileFor(name));
        return out;
    }
    // The address of a static lies inside the module this code is linked into, which leads to that
    // module's folder.
    static const int anchor = 0;
    for (const std::string& folder :
         {Folder(ModuleFilePath(nullptr)), Folder(ModuleFilePath(ModuleOfAddress(&anchor)))}) {
        // With an empty folder the bare name would be looked for in the current directory.
        if (folder.empty())
            continue;
        out.push_back(folder + ToLinuxPath(name));
        out.push_back(folder + LibraryFileFor(name));
    }
    return out;
}

HMODULE BaseOf(void* handle)
{
    link_map* lm = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &lm) != 0 || !lm)
        return nullptr;
    // l_ld points to the module's dynamic section, which lies in its mapped memory, so the address
    // lookup gives the same base as it does for the module's code.
    return ModuleOfAddress(lm->l_ld);
}

} // namespace

HMODULE PlantLibrary(std::u16string_view fileName, std::map<std::string, void*> exports)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Planting a name again swaps the exports inside the existing entry: handles from before stay
    // valid and see the new functions, and open loads stay counted. Only the -1 of an unplanted
    // entry goes back to 0. Planting itself is not a load.
    auto& slot = s.planted[LibraryKey(fileName)];
    if (!slot)
        slot = std::make_unique<Planted>();
    slot->exports = std::move(exports);
    if (slot->loads < 0)
        slot->loads = 0;
    return reinterpret_cast<HMODULE>(slot.get());
}

HMODULE PlantClassFactory(std::u16string_view fileName, PFN_DllGetClassObject getClassObject)
{
    return PlantLibrary(fileName, {{"DllGetClassObject", reinterpret_cast<void*>(getClassObject)}});
}

void UnplantLibrary(std::u16string_view fileName)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The entry stays allocated (handles to it may be held) with no exports left.
    auto it = s.planted.find(LibraryKey(fileName));
    if (it != s.planted.end()) {
        it->second->exports.clear();
        it->second->loads = -1;
    }
}

bool IsPlantedLibrary(std::u16string_view path)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.planted.find(LibraryKey(path));
    return it != s.planted.end() && it->second->loads >= 0;
}

int PlantedLoads(std::u16string_view fileName)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.planted.find(LibraryKey(fileName));
    // The -1 of an unplanted entry is reported as 0.
    return it != s.planted.end() ? std::max(it->second->loads, 0) : 0;
}

std::string LastLoadError()
{
    return t_loadError;
}

} // namespace win

HMODULE LoadLibraryW(LPCWSTR lpLibFileName)
{
    return LoadLibraryExW(lpLibFileName, nullptr, 0);
}

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD)
{
    using namespace win;
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string name(lpLibFileName);
    State& s = S();
    {
        // The lock ends with this block, before dlopen: a library's initializers run in there and
        // may call back into these functions, and the mutex cannot be taken twice by one thread.
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.planted.find(LibraryKey(name));
        if (it != s.planted.end() && it->second->loads >= 0) {
            ++it->second->loads;
            return reinterpret_cast<HMODULE>(it->second.get());
        }
    }
    void* handle = nullptr;
    std::string tried;
    for (const std::string& file : Candidates(name)) {
        // Missing files are skipped, so that a message from dlopen concerns a file that exists.
        if (!IsFile(file))
            continue;
        handle = dlopen(file.c_str(), kLoadFlags);
        if (handle)
            break;
        const char* e = dlerror();
        tried = e ? e : file;
    }
    if (!handle && name.find_first_of(u"\\/") == std::u16string::npos) {
        // Last the system's search path, as Windows searches the system folders.
        handle = dlopen(LibraryFileFor(name).c_str(), kLoadFlags);
        if (!handle) {
            const char* e = dlerror();
            tried = e ? e : LibraryFileFor(name);
        }
    }
    if (!handle) {
        // tried is still empty when a name with a folder led to no existing file: dlopen was not
        // called and left no message.
        t_loadError = tried.empty() ? "no such library: " + ToLinuxPath(name) : tried;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    HMODULE base = BaseOf(handle);
    if (!base) {
        dlclose(handle);
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // A new base gets an entry with count 0. The first load stores its handle and returns; a
        // second one raises the count to 2 and falls through to give back its extra dlopen
        // reference. One reference per module is held, however many loads are counted.
        Loaded& loaded = s.loaded[reinterpret_cast<uintptr_t>(base)];
        if (loaded.count++ == 0) {
            loaded.handle = handle;
            return base;
        }
    }
    dlclose(handle); // the module was open already: its first handle stands for every load
    return base;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    using namespace win;
    if (!hModule || !lpProcName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    State& s = S();
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The map is keyed by name, so the handle is searched for entry by entry. An unplanted
        // entry still matches, but without exports it gives ERROR_PROC_NOT_FOUND.
        for (const auto& [key, planted] : s.planted) {
            if (reinterpret_cast<HMODULE>(planted.get()) == hModule) {
                auto it = planted->exports.find(lpProcName);
                if (it == planted->exports.end()) {
                    SetLastError(ERROR_PROC_NOT_FOUND);
                    return nullptr;
                }
                return reinterpret_cast<FARPROC>(it->second);
            }
        }
        auto it = s.loaded.find(reinterpret_cast<uintptr_t>(hModule));
        if (it != s.loaded.end() && it->second.count > 0)
            handle = it->second.handle;
    }
    bool temporary = false;
    if (!handle) {
        // A module that was not loaded here (the executable, the component itself).
        std::string path = ModuleFilePath(hModule);
        if (path.empty()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        // dlopen(nullptr) stands for the main program. For another module RTLD_NOLOAD gives a
        // handle only if the file is already in the process, so a symbol lookup does not load
        // anything. Either way a reference is taken, which is dropped after dlsym.
        handle = hModule == GetModuleHandleW(nullptr) ? dlopen(nullptr, RTLD_NOW)
                                                      : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        temporary = true;
        if (!handle) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    void* sym = dlsym(handle, lpProcName);
    if (temporary)
        dlclose(handle);
    if (!sym) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    using namespace win;
    State& s = S();
    void* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (const auto& [key, planted] : s.planted) {
            if (reinterpret_cast<HMODULE>(planted.get()) == hLibModule) {
                // The count stops at 0, and the -1 of an unplanted entry is left alone; the caller
                // gets TRUE in each case.
                if (planted->loads > 0)
                    --planted->loads;
                return TRUE;
            }
        }
        auto it = s.loaded.find(reinterpret_cast<uintptr_t>(hLibModule));
        if (it == s.loaded.end() || it->second.count == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (--it->second.count > 0)
            return TRUE;
        handle = it->second.handle;
        // With the entry gone, the next load of this file starts again at count 0 with its own
        // handle.
        s.loaded.erase(it);
    }
    // Outside the lock: unloading runs the library's static destructors.
    dlclose(handle);
    return TRUE;
}
