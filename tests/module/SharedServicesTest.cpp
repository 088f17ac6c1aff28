/*
 * Tests the component's shared helpers: locating its folder, creating COM objects from library
 * files, fetching the user-data object, tidying paths, reading file versions, parsing integers and
 * reading one setting. Object creation goes from library to class object to factory to instance,
 * and is tried with a sibling library and with functions planted under a library name. Planted
 * libraries, file versions and the host data folder are process-wide, so the tests that set them
 * clear them again. The user-data object is different: once found, the module keeps it.
 */
#include "module/SharedServices.h"

#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "TestSibling.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/Utf.h"
#include "hostapi/UserData.h"
#include "win/Library.h"
#include "win/ModuleInfo.h"
#include "win/Path.h"
#include "win/VersionInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::string U8(const std::u16string& s)
{
    return core::ToUtf8(s);
}
const CLSID& SiblingClass()
{
    static const CLSID id = com::MakeGuid(kTestSiblingClass);
    return id;
}

LONG ValueOf(ITestSibling* p)
{
    // Starting at 0 means a failed GetValue cannot pass for the expected 42.
    LONG v = 0;
    p->GetValue(&v);
    return v;
}

TEST(SharedServicesTest, ModuleDirectoryIsTheComponentsFolder)
{
    // A null handle stands for the component's own module, so it must agree with
    // GetCurrentModuleHandle below.
    std::u16string dir = GetModuleDirectory(nullptr);
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), u'\\');
    // canonical follows the link to the running program; parent_path drops the last separator, so
    // it is added back to match the trailing backslash.
    EXPECT_EQ(win::ToLinuxPath(dir),
              std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/");
    EXPECT_EQ(GetModuleDirectory(GetCurrentModuleHandle()), dir);
    // A handle the loader does not know gives no path, hence no backslash and no folder.
    EXPECT_EQ(GetModuleDirectory(reinterpret_cast<HMODULE>(uintptr_t(0x10))), u"");
}

// The first checks rely on TestSibling.dll not yet being loaded in this process, so the order of
// the tests matters.
TEST(SharedServicesTest, CreatesFromASiblingFileByBareNameOrFullPath)
{
    // Nothing is loaded when there is nowhere to put the object.
    EXPECT_EQ(GetModuleHandleW(u"TestSibling.dll"), nullptr);
    EXPECT_EQ(CreateInstanceFromFile(u"TestSibling.dll", SiblingClass(), nullptr, 23, IidOf<ITestSibling>(),
                                     nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(GetModuleHandleW(u"TestSibling.dll"), nullptr);

    CComPtr<ITestSibling> a, b;
    // The name works without folder and without extension; the full path below names the same
    // file.
    EXPECT_EQ(CreateInstanceFromFile(u"TestSibling", SiblingClass(), nullptr, 23, IidOf<ITestSibling>(),
                                     reinterpret_cast<void**>(&a), nullptr),
              S_OK);
    // Stops here if the pointer is null, because ValueOf calls through it.
    ASSERT_TRUE(a);
    EXPECT_EQ(ValueOf(a), 42);
    std::u16string full = GetModuleDirectory(nullptr) + u"TestSibling.dll";
    EXPECT_EQ(CreateInstanceFromFile(full.c_str(), SiblingClass(), nullptr, 1, IidOf<ITestSibling>(),
                                     reinterpret_cast<void**>(&b), nullptr),
              S_OK);
    ASSERT_TRUE(b);
    EXPECT_NE(GetModuleHandleW(u"TestSibling.dll"), nullptr);

    // The host's own call finds the same file beside the host libraries.
    CComPtr<ITestSibling> c;
    EXPECT_EQ(FileCoCreateInstance(u"TestSibling.dll", SiblingClass(), nullptr, 23, IidOf<ITestSibling>(),
                                   reinterpret_cast<void**>(&c)),
              S_OK);
    ASSERT_TRUE(c);
    EXPECT_EQ(ValueOf(c), 42);
}

TEST(SharedServicesTest, FailuresLeaveTheOutPointerNull)
{
    std::u16string dir = GetModuleDirectory(nullptr);
    struct Case
    {
        std::u16string file;
        CLSID clsid;
        // E_FAIL covers both a library that cannot be loaded and a step that reports success but
        // yields null. A library's own refusal of the class comes through unchanged.
        HRESULT expected;
    } cases[] = {
        {u"NoSuchLibrary.dll", SiblingClass(), E_FAIL},
        {dir + u"NoSuchLibrary.dll", SiblingClass(), E_FAIL},
        {dir.substr(0, dir.size() - 1), SiblingClass(), E_FAIL}, // a folder
        {u"", SiblingClass(), E_FAIL},
        {u"TestSibling.dll", com::MakeGuid("{00000000-1111-2222-3333-444444444444}"),
         CLASS_E_CLASSNOTAVAILABLE},
        // A class object or factory that claims success without giving anything.
        {u"TestSibling.dll", com::MakeGuid(kTestSiblingNoFactoryClass), E_FAIL},
        {u"TestSibling.dll", com::MakeGuid(kTestSiblingEmptyFactoryClass), E_FAIL},
    };
    for (const auto& c : cases) {
        // Starts as a non-null value, so finding null afterwards proves that the call wrote it.
        void* out = reinterpret_cast<void*>(uintptr_t(1));
        HRESULT hr = CreateInstanceFromFile(c.file.c_str(), c.clsid, nullptr, 23, IidOf<ITestSibling>(), &out,
                                            nullptr);
        EXPECT_EQ(hr, c.expected) << U8(c.file);
        // Checks that fail before the out pointer is looked at leave it alone.
        if (hr != E_FAIL || c.file.find(u"TestSibling") != std::u16string::npos) {
            EXPECT_EQ(out, nullptr) << U8(c.file);
        }
    }
    // A null file name fails in the same way as an empty one.
    void* out = nullptr;
    EXPECT_EQ(
        CreateInstanceFromFile(nullptr, SiblingClass(), nullptr, 23, IidOf<ITestSibling>(), &out, nullptr),
        E_FAIL);
}

// A planted in-process library stands in for a file of that name.
HRESULT PlantedGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);

// A user-data object that answers only the main login type. AddRef and Release return fixed
// numbers and never delete, because the one instance is a global; for the same reason
// QueryInterface does not call AddRef.
class PlantedUserData : public IUserData
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<IUserData>()) {
            *ppv = static_cast<IUserData*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetMainLoginType(BSTR* p) override
    {
        *p = SysAllocString(u"tq");
        return S_OK;
    }
    HRESULT GetMyData(BSTR* p) override { return E_NOTIMPL; }
    HRESULT GetOpenId(BSTR* p) override { return E_NOTIMPL; }
    HRESULT GetUserTypeText(BSTR* p) override { return E_NOTIMPL; }
    HRESULT GetVipState(LONG* p) override { return E_NOTIMPL; }
};

PlantedUserData g_userData; // outlives the module's static holder

class PlantedFactory : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override
    {
        // Creates nothing: it passes out the one global object, so the tests can recognise it by
        // its address.
        return g_userData.QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
} g_factory;

HRESULT PlantedGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    // Refusing other classes means that a success also proves the module asked for the user-data
    // class id.
    if (clsid != com::MakeGuid(kUserDataClassId))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, ppv);
}

// Acts as a library that is present but does not serve the class, which differs from a missing
// file.
HRESULT NoClassGetClassObject(REFCLSID, REFIID, void** ppv)
{
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

TEST(SharedServicesTest, UserDataObjectComesFromItsLibraryOnceItExists)
{
    // A library that serves no user-data object stands for the host's own
    // library before it can make one.
    win::PlantClassFactory(u"UserDataLib", &NoClassGetClassObject);
    // The failing case has to run first. Once the module holds the object it never returns to this
    // state, so no earlier test in the process may have fetched it successfully.
    EXPECT_EQ(GetUserDataObject(), nullptr);
    EXPECT_EQ(GetMainLoginType(), u"");
    // Planting under the same name replaces the earlier function.
    win::PlantClassFactory(u"UserDataLib", &PlantedGetClassObject);
    EXPECT_EQ(GetUserDataObject(), &g_userData); // tried again after the failure
    EXPECT_EQ(GetMainLoginType(), u"tq");
    win::UnplantLibrary(u"UserDataLib");
    // The library is gone by now, so this pointer can only come from what the module stored.
    EXPECT_EQ(GetUserDataObject(), &g_userData); // kept
}

TEST(SharedServicesTest, PathHelpers)
{
    // `separators` is the result of NormalizePathSeparators: slashes become backslashes and runs
    // shrink to one, also at the start. `folder` is the result of NormalizeFolderPath, which in
    // addition ensures one trailing backslash, so an empty path becomes a lone backslash.
    struct
    {
        const char16_t* in;
        const char16_t* separators;
        const char16_t* folder;
    } cases[] = {
        {u"C:/a//b", u"C:\\a\\b", u"C:\\a\\b\\"},
        {u"C:\\a\\\\\\b\\", u"C:\\a\\b\\", u"C:\\a\\b\\"},
        {u"", u"", u"\\"},
        {u"//server///x", u"\\server\\x", u"\\server\\x\\"},
    };
    for (const auto& c : cases) {
        std::u16string s = c.in;
        NormalizePathSeparators(s);
        EXPECT_EQ(U8(s), U8(c.separators)) << U8(c.in);
        // A fresh copy, because both functions change their argument in place.
        std::u16string f = c.in;
        NormalizeFolderPath(f);
        EXPECT_EQ(U8(f), U8(c.folder)) << U8(c.in);
    }
    std::u16string system = GetSystemDirectoryPath();
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system.back(), u'\\');
    EXPECT_EQ(system.find(u"\\\\"), std::u16string::npos);
}

TEST(SharedServicesTest, FileVersion)
{
    std::u16string file = GetModuleDirectory(nullptr) + u"TestSibling.dll";
    // Starting at 7 makes visible that a failed call sets both halves to 0.
    DWORD ms = 7, ls = 7;
    win::ClearFileVersions();
    EXPECT_FALSE(GetFileVersion(file.c_str(), &ms, &ls));
    EXPECT_EQ(ms, 0u);
    EXPECT_EQ(ls, 0u);
    win::SetFileVersion(file, 10, 2, 19045, 3);
    EXPECT_TRUE(GetFileVersion(file.c_str(), &ms, &ls));
    // Each half packs two 16-bit parts, the first one high: 10 and 2 give 0x000A0002, 19045 and 3
    // give 0x4A650003.
    EXPECT_EQ(ms, (10u << 16) | 2u);
    EXPECT_EQ(ls, (19045u << 16) | 3u);
    win::ClearFileVersions();
}

// Leading white space and one sign are allowed, then decimal digits must run to the end of the
// text; otherwise the result is 0. So " 5" gives 5 but "42 " gives 0, and "0x10" fails at the x.
// Values out of range stop at the nearest 32-bit limit: 99999999999 becomes 2147483647. A result
// of 0 therefore does not tell a caller whether the text was valid.
TEST(SharedServicesTest, ParseIntStrict)
{
    struct
    {
        const char16_t* text;
        LONG value;
    } cases[] = {
        {u"42", 42},
        {u"-7", -7},
        {u"42 ", 0},
        {u"12x", 0},
        {u"", 0},
        {u" 5", 5},
        {u"+3", 3},
        {u"-", 0},
        {u"99999999999", INT32_MAX},
        {u"-99999999999", INT32_MIN},
        {u"0x10", 0},
        {u"\t\n8", 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIntStrict(c.text), c.value) << U8(c.text);
}

TEST(SharedServicesTest, SingleWindowModeSetting)
{
    const char* tmp = std::getenv("KH_TEST_TMP");
    auto folder = std::filesystem::path(tmp ? tmp : "/tmp") / "single-window";
    std::filesystem::create_directories(folder);
    // Must come before ConfigFilePath is asked, so that the file removed below is the one in this
    // folder.
    hostshell::SetHostDataFolder(folder.string());
    // A file left by an earlier run could already hold the value 1 and spoil the check of the
    // default.
    std::filesystem::remove(hostshell::ConfigFilePath(0));
    EXPECT_EQ(IsSingleWindowModeEnabled(), 0);
    WriteConfigInt(u"Player", u"enableSingle", 1, 0);
    // The second read sees the new value, so the setting is not remembered from the first call.
    EXPECT_EQ(IsSingleWindowModeEnabled(), 1);
    hostshell::Reset();
}

} // namespace
