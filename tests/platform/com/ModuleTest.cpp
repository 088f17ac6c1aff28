/*
 * Checks a module that hands out class objects from an object map and registers its classes by
 * running a registry script. kMap ties the widget's class id to its registration function and to
 * the creators of its class object and instances. RegisterServer reaches CWidget::UpdateRegistry,
 * which goes back through g_module to run script 7 from FindRegistryScript. g_module therefore has
 * to be set before registering, and the tests set the module path first, because the script writes
 * it.
 */
#include "com/Module.h"
#include "com/ComObject.h"
#include "com/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct IWidget : IUnknown
{
};

} // namespace
KH_DECLARE_IID(IWidget, "{2C4E6A80-9BAD-4CEF-8012-3456789ABCDE}");

namespace {

// The same id is spelled out in kScript and in the registry paths of the tests, so a change here
// has to be made there too.
const CLSID kWidgetClsid = com::MakeGuid("{2C4E6A80-9BAD-4CEF-8012-3456789ABCDF}");
int g_widgets = 0;

class CWidget : public com::CComObjectRoot, public IWidget
{
public:
    CWidget() { ++g_widgets; }
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv)
    {
        return com::QueryFromTable(riid, ppv, {{IidOf<IWidget>(), static_cast<IWidget*>(this)}});
    }
    static HRESULT UpdateRegistry(BOOL bRegister);

protected:
    ~CWidget() { --g_widgets; }
};

// Braces nest keys below the key before them. NoRemove keeps CLSID when the script is
// unregistered, since other classes live there too, and %MODULE% is replaced by the module's path.
constexpr char16_t kScript[] = uR"(HKCR
{
    NoRemove CLSID
    {
        ForceRemove {2C4E6A80-9BAD-4CEF-8012-3456789ABCDF} = s 'Widget'
        {
            InprocServer32 = s '%MODULE%'
        }
    }
})";

const com::ObjectMapEntry kMap[] = {
    {&kWidgetClsid, &CWidget::UpdateRegistry, &com::CreateClassObject<com::CComClassFactory>,
     &com::CreatePlain<CWidget>, nullptr},
};

class CTestModule : public com::CAtlDllModule
{
public:
    CTestModule() : CAtlDllModule(kMap, GUID_NULL) {}
    std::u16string_view FindRegistryScript(UINT id) override
    {
        // An id other than 7 gives an empty view. The view of kScript ends before its terminator.
        return id == 7 ? kScript : std::u16string_view();
    }
};

// UpdateRegistry is static so that the map can hold it as a plain function pointer. It has no
// object to start from and finds the module here.
CTestModule* g_module = nullptr;
HRESULT CWidget::UpdateRegistry(BOOL bRegister)
{
    return g_module->UpdateRegistryFromResource(7, bRegister);
}

class ModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        com::SetRegistryFolder("");
        g_module = &module;
        const char* base = std::getenv("KH_TEST_TMP");
        // One folder per test: the cases run as separate processes at the same time.
        folder = std::string(base ? base : "/tmp") + "/com-module-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an earlier run left. An old libWidget.tlb, for instance, would change the
        // result of the type-library test.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    // The registry outlives the fixture, so the keys are removed before another test in the same
    // process looks at it.
    void TearDown() override { com::ClearRegistryRoot(HKEY_CLASSES_ROOT); }
    CTestModule module;
    std::string folder;
};

TEST_F(ModuleTest, ClassObjectsAreCachedAndReleasedAtTerm)
{
    CComPtr<IClassFactory> a, b;
    ASSERT_EQ(module.DllGetClassObject(kWidgetClsid, IidOf<IClassFactory>(), reinterpret_cast<void**>(&a)),
              S_OK);
    ASSERT_EQ(module.DllGetClassObject(kWidgetClsid, IidOf<IClassFactory>(), reinterpret_cast<void**>(&b)),
              S_OK);
    EXPECT_EQ(a.Get(), b.Get());
    // Starts non-null to show that a failed request clears the pointer.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(module.DllGetClassObject(GUID_NULL, IidOf<IClassFactory>(), &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(module.DllGetClassObject(kWidgetClsid, IidOf<IClassFactory>(), nullptr), E_POINTER);
    EXPECT_EQ(module.DllCanUnloadNow(), S_FALSE);
    // The cached class object does not hold the module by itself: once a and b are gone it may
    // unload, even before Term.
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
    module.Term();
    // The class is still in the map, but after Term the module refuses even a known id.
    EXPECT_EQ(module.DllGetClassObject(kWidgetClsid, IidOf<IClassFactory>(), &out), E_UNEXPECTED);

    // The interface table is still available after Term, and both calls give the same one.
    CComPtr<IGlobalInterfaceTable> git1, git2;
    EXPECT_EQ(module.GetGITPtr(nullptr), E_POINTER);
    ASSERT_EQ(module.GetGITPtr(&git1), S_OK);
    ASSERT_EQ(module.GetGITPtr(&git2), S_OK);
    EXPECT_EQ(git1.Get(), git2.Get());
}

TEST_F(ModuleTest, ModulePathWithAQuoteRegistersAsItIs)
{
    // The script puts the path between single quotes, so a quote inside it has to be doubled for
    // the script and read back as one. The value below holds the single quote again.
    module.SetModulePath(u"\\opt\\o'brien\\libWidget.so", folder + "/libWidget.so");
    EXPECT_EQ(module.RegisterServer(FALSE), S_OK);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT,
                            u"CLSID\\{2C4E6A80-9BAD-4CEF-8012-3456789ABCDF}\\InprocServer32", 0, KEY_READ,
                            &key),
              0);
    WCHAR buf[128];
    // The size is in bytes, not characters: 128 characters are 256 bytes.
    DWORD cb = sizeof buf;
    ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &cb), 0);
    EXPECT_EQ(std::u16string(buf), u"\\opt\\o'brien\\libWidget.so");
    RegCloseKey(key);
    EXPECT_EQ(module.UnregisterServer(FALSE), S_OK);
    // The widget's key is gone with its subkey, while CLSID stays, empty, because of NoRemove.
    EXPECT_EQ(com::DumpRegistry(HKEY_CLASSES_ROOT), u"[HKEY_CLASSES_ROOT\\CLSID]\n\n");
}

TEST_F(ModuleTest, ModulePathThatFillsTheBufferFails)
{
    // The path has 1 + 259 = 260 characters, which is MAX_PATH with no room left for the
    // terminator. The call fails before any key is written.
    module.SetModulePath(u"\\" + std::u16string(259, u'a'), folder + "/x.so");
    EXPECT_EQ(module.RegisterServer(FALSE), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_TRUE(com::DumpRegistry(HKEY_CLASSES_ROOT).empty());
}

TEST_F(ModuleTest, TypeLibraryStepWithAndWithoutAFileBesideTheModule)
{
    module.SetModulePath(u"\\m\\libWidget.so", folder + "/libWidget.so");
    // The file is there but holds no type library. TRUE asks for the type-library step, which the
    // other tests leave out with FALSE.
    std::ofstream(folder + "/libWidget.so") << "not a type library";
    EXPECT_EQ(module.RegisterServer(TRUE), TYPE_E_CANTLOADLIBRARY);
    // The keys are written before the type-library step fails.
    EXPECT_FALSE(
        com::DumpRegistry(HKEY_CLASSES_ROOT, u"CLSID\\{2C4E6A80-9BAD-4CEF-8012-3456789ABCDF}").empty());
    // The error changes once a .tlb file lies beside the module, which shows that this file is
    // then the one loaded.
    std::ofstream(folder + "/libWidget.tlb") << "x";
    EXPECT_EQ(module.RegisterServer(TRUE), com::TYPE_E_UNSUPFORMAT);
}

} // namespace
