/*
 * Checks the Windows-style calls for messages, paths, modules, libraries, files, mappings,
 * versions and threads as they behave on Linux, where names arrive as UTF-16 with backslashes and
 * end up as ordinary files and shared objects. The tests do not depend on one another. Those that
 * need real files build them in a folder from TempFolder and turn its path into the Windows form
 * before calling. Where a failure is expected, GetLastError is read straight after the failing
 * call, because another call may replace the code. State that outlives a test, such as a planted
 * library, the version table or the thread locale, is put back before the test ends.
 */
#include "win/FileMapping.h"
#include "win/FileSystem.h"
#include "win/LastError.h"
#include "win/Library.h"
#include "win/ModuleInfo.h"
#include "win/Path.h"
#include "win/RegisteredMessages.h"
#include "win/ThreadInfo.h"
#include "win/VersionInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>

namespace {

// Gives each test an empty folder: what an earlier run left is removed before the folder is made
// again. With KH_TEST_TMP unset, "attrs" becomes /tmp/win-attrs. Two calls with the same name
// share one folder, and the second wipes what the first put there.
std::string TempFolder(const std::string& name)
{
    const char* base = std::getenv("KH_TEST_TMP");
    std::string folder = std::string(base ? base : "/tmp") + "/win-" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(WinBase, RegisteredMessagesShareOneIdPerName)
{
    UINT a = RegisterWindowMessageW(u"WM_FULLSCREEN");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    // Names are compared without regard to case, so this second spelling finds the first
    // registration, and the name read back below keeps the spelling that was registered first.
    EXPECT_EQ(RegisterWindowMessageW(u"wm_fullscreen"), a);
    UINT b = RegisterWindowMessageW(u"WM_HIDE_TRAY");
    EXPECT_NE(b, a);
    EXPECT_EQ(win::RegisteredMessageName(a), u"WM_FULLSCREEN");
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);
}

TEST(WinBase, PathsTurnBetweenBothForms)
{
    EXPECT_EQ(win::ToWindowsPath("/a/b/c.dll"), u"\\a\\b\\c.dll");
    EXPECT_EQ(win::ToLinuxPath(u"\\a\\b\\中文.txt"), "/a/b/中文.txt");
    // A .dll ending is exchanged for .so and "lib" is put before the file name. A bare name gets
    // both, while a name already in the lib*.so form passes through with only its slashes turned.
    EXPECT_EQ(win::LibraryFileFor(u"\\opt\\bin\\DataServiceLib.dll"), "/opt/bin/libDataServiceLib.so");
    EXPECT_EQ(win::LibraryFileFor(u"UserDataLib"), "libUserDataLib.so");
    EXPECT_EQ(win::LibraryFileFor(u"\\x\\libKinohall.so"), "/x/libKinohall.so");
    EXPECT_EQ(win::FileNamePart(std::u16string_view(u"\\a\\b.dll")), u"b.dll");
}

TEST(WinBase, ModuleIdentityComesFromTheLoadedFile)
{
    // The variable is static so that its address lies in the program's own image; the address of a
    // local would be on the stack, which belongs to no module.
    static int anchor;
    HMODULE self = win::ModuleOfAddress(&anchor);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self, GetModuleHandleW(nullptr)); // the test program itself
    WCHAR buf[1024];
    DWORD n = GetModuleFileNameW(nullptr, buf, 1024);
    ASSERT_GT(n, 0u);
    std::u16string path(buf, n);
    EXPECT_EQ(path.front(), u'\\');
    EXPECT_TRUE(path.ends_with(u"\\win_base_tests")) << win::ToLinuxPath(path);

    // A buffer too small: truncated, terminated, nSize returned.
    WCHAR small[5];
    // Five units hold four characters and the terminator, yet the result is 5 and not 4. A result
    // equal to the buffer size is therefore the sign of truncation.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[4], 0);

    // An address inside the stand-in library (dlsym gives the definition, not a PLT entry of the program).
    void* inside = dlsym(RTLD_DEFAULT, "_Z22RegisterWindowMessageWPKDs");
    ASSERT_NE(inside, nullptr);
    HMODULE viaAddress = nullptr;
    // With the FROM_ADDRESS flag the name parameter carries an address, hence the cast.
    // UNCHANGED_REFCOUNT takes no reference, so no FreeLibrary is owed for this handle.
    EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(inside), &viaAddress));
    EXPECT_EQ(viaAddress, GetModuleHandleW(u"PlatformWin.dll"));
    EXPECT_NE(viaAddress, self);
}

// Serves only as a recognisable address: the library test compares the pointer it gets back with
// this one and does not call it. If called, it would clear the result and refuse every class.
HRESULT PlantedGetClassObject(REFCLSID, REFIID, void** ppv)
{
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

TEST(WinBase, LibrariesLoadFromFilesOrFromPlantedFactories)
{
    // A real file: the stand-in library itself, named the Windows way.
    HMODULE lib = LoadLibraryW(u"LogWriter.dll");
    ASSERT_NE(lib, nullptr) << win::LastLoadError();
    // Exports are looked up by their symbol name, so a C++ function needs its mangled form, here
    // that of logwriter::ClearLines().
    EXPECT_NE(GetProcAddress(lib, "_ZN9logwriter10ClearLinesEv"), nullptr);
    EXPECT_EQ(GetProcAddress(lib, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(lib));

    EXPECT_EQ(LoadLibraryW(u"\\no\\such\\Library.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    // From here the library exists by name alone. No such file is on disk, yet the attribute query
    // and the load both find it under a folder that was never made, so only the file name part
    // counts.
    win::PlantClassFactory(u"PlantedOnlyLib.dll", &PlantedGetClassObject);
    EXPECT_NE(GetFileAttributesW(u"\\anywhere\\PlantedOnlyLib.dll"), INVALID_FILE_ATTRIBUTES);
    HMODULE planted =
        LoadLibraryExW(u"\\anywhere\\PlantedOnlyLib.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(planted, nullptr);
    auto fn = reinterpret_cast<PFN_DllGetClassObject>(GetProcAddress(planted, "DllGetClassObject"));
    EXPECT_EQ(fn, &PlantedGetClassObject);
    FreeLibrary(planted);
    // Planted with the .dll ending and removed without it: both spellings mean the same library.
    // Afterwards neither the attribute query nor the load may find it.
    win::UnplantLibrary(u"PlantedOnlyLib");
    EXPECT_EQ(GetFileAttributesW(u"\\anywhere\\PlantedOnlyLib.dll"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(LoadLibraryW(u"PlantedOnlyLib.dll"), nullptr);
}

TEST(WinBase, FileAttributesOfFilesAndFolders)
{
    std::string folder = TempFolder("attrs");
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before its attributes are asked for.
    std::ofstream(folder + "/file.txt") << "x";
    std::u16string wfolder = win::ToWindowsPath(folder);
    EXPECT_TRUE(GetFileAttributesW(wfolder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    DWORD f = GetFileAttributesW((wfolder + u"\\file.txt").c_str());
    EXPECT_NE(f, INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(f & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW((wfolder + u"\\missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(WinBase, NamedFileMappingsAreOneMemoryPerName)
{
    std::u16string name = u"{3E180BF6-4481-45EA-8E17-CEDCB6414907}_test";
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE created = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
    ASSERT_NE(created, nullptr);
    // A fresh mapping leaves ERROR_SUCCESS. The second creation below also returns a usable
    // handle, so ERROR_ALREADY_EXISTS is the only thing that tells the two cases apart.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // A length of 0 maps the whole object, here 4 bytes, which start out as zero.
    auto* view = static_cast<uint32_t*>(MapViewOfFile(created, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(*view, 0u);
    *view = 0x12345678;

    HANDLE again = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE opened = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    ASSERT_NE(opened, nullptr);
    auto* other = static_cast<uint32_t*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 4));
    EXPECT_EQ(*other, 0x12345678u);
    // The mapping is 4 bytes long, so a view of 8 is refused rather than cut down.
    EXPECT_EQ(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 8), nullptr);

    // The name lives while a handle or a view does.
    EXPECT_TRUE(CloseHandle(created));
    EXPECT_TRUE(CloseHandle(again));
    EXPECT_TRUE(CloseHandle(opened));
    EXPECT_FALSE(CloseHandle(opened));
    EXPECT_TRUE(UnmapViewOfFile(view));
    // All three handles are closed and the first view is gone; the view in "other" alone keeps the
    // name alive. This new handle must be closed too, or the name would outlive the last unmapping
    // below.
    HANDLE still = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    EXPECT_NE(still, nullptr);
    CloseHandle(still);
    EXPECT_TRUE(UnmapViewOfFile(other));
    EXPECT_FALSE(UnmapViewOfFile(other));
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
}

TEST(WinBase, VersionInformationFromTableOrSidecar)
{
    std::string folder = TempFolder("version");
    std::ofstream(folder + "/ntoskrnl.exe") << "x";
    // The version is read from a text file beside the program, named after it with ".version"
    // added; the line break at its end does no harm.
    std::ofstream(folder + "/ntoskrnl.exe.version") << "10.0.19041.1\n";
    std::u16string file = win::ToWindowsPath(folder) + u"\\ntoskrnl.exe";
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
    // Will point into the block rather than at a copy, so the block has to stay alive and
    // unchanged while the fields are read.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", reinterpret_cast<void**>(&fixed), &len));
    EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
    // Each DWORD packs two parts, the first in the upper 16 bits: 10.0 goes into MS and 19041.1
    // into LS.
    EXPECT_EQ(fixed->dwFileVersionMS, (10u << 16) | 0u);
    EXPECT_EQ(fixed->dwFileVersionLS, (19041u << 16) | 1u);

    // An entry in the table is found by file name alone, in any folder and any case: Other.dll
    // answers for \some\where\other.dll, which does not exist.
    win::SetFileVersion(u"Other.dll", 1, 2, 3, 4);
    EXPECT_GT(GetFileVersionInfoSizeW(u"\\some\\where\\other.dll", nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeW((win::ToWindowsPath(folder) + u"\\none.dll").c_str(), nullptr), 0u);
    win::ClearFileVersions();
}

TEST(WinBase, ThreadNameAndLocale)
{
    EXPECT_EQ(SetThreadDescription(GetCurrentThread(), u"AsioScheduler"), S_OK);
    // Linux limits a thread name to 16 bytes with its terminator. The 25 characters set further
    // down therefore come back as the first 15, "AVeryLongThread".
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    EXPECT_STREQ(name, "AsioScheduler");
    LPWSTR back = nullptr;
    ASSERT_EQ(GetThreadDescription(GetCurrentThread(), &back), S_OK);
    EXPECT_EQ(std::u16string(back), u"AsioScheduler");
    FreeThreadDescription(back);
    EXPECT_EQ(SetThreadDescription(GetCurrentThread(), u"AVeryLongThreadNameIndeed"), S_OK);
    pthread_getname_np(pthread_self(), name, sizeof name);
    EXPECT_STREQ(name, "AVeryLongThread");

    LCID old = GetThreadLocale();
    EXPECT_TRUE(SetThreadLocale(0x0800));
    EXPECT_EQ(GetThreadLocale(), 0x0800u);
    SetThreadLocale(old);
}

} // namespace
