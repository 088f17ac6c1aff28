// The component as a host sees it: loaded from the bin folder with dlopen and
// reached only through its four exports.
#include "Kinohall/IKinohallEvents.h"
#include "Kinohall/IKinohallModel.h"
#include "com/ComPtr.h"
#include "com/DispEventSink.h"
#include "com/Registry.h"
#include "kp/KPFramework.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"
#include "win/ModuleInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Loads the component's shared library at run time and checks it as a COM server: class objects,
// the single model, event connections, unloading and self-registration. For each test the fixture
// points the registry at a folder of its own, opens the library and resolves the four exports into
// function pointers, and the tests reach the component only through these. CEventSink and COuter
// are the objects a host would bring along. Interface pointers have to be released before the
// library is closed, because their code lives in it.
class CEventSink : public com::CDispEventSink<CEventSink>
{
public:
    CEventSink() : CDispEventSink(DIID__IKinohallEvents) {}
    static const com::DispTable<CEventSink>& SinkTable()
    {
        // The table is empty because the tests only connect and disconnect the sink and handle no
        // event. Being static, it outlives every sink that refers to it.
        static const com::DispTable<CEventSink> table{};
        return table;
    }
};

// A stand-in outer object for the aggregation check.
class COuter final : public IUnknown
{
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because the object lives on the test's stack and must never delete
    // itself.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

class KinohallServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* base = std::getenv("KH_TEST_TMP");
        // The test's name is part of the folder, so tests do not see each other's registry.
        m_registryFolder = std::string(base ? base : "/tmp") + "/kinohall-server-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A folder left by an earlier run would bring old keys back, while several tests expect an
        // empty registry at the start.
        std::filesystem::remove_all(m_registryFolder);
        ASSERT_EQ(com::SetRegistryFolder(m_registryFolder), S_OK);

        // The tests run in the bin folder, beside the component.
        m_library = dlopen("./libKinohall.so", RTLD_NOW | RTLD_LOCAL);
        // A fatal failure in SetUp skips the test body, but TearDown still runs and therefore has
        // to cope with a null library.
        ASSERT_NE(m_library, nullptr) << dlerror();
        GetClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(m_library, "DllGetClassObject"));
        CanUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(m_library, "DllCanUnloadNow"));
        RegisterServer = reinterpret_cast<PFN_DllRegisterServer>(dlsym(m_library, "DllRegisterServer"));
        UnregisterServer = reinterpret_cast<PFN_DllUnregisterServer>(dlsym(m_library, "DllUnregisterServer"));
        ASSERT_TRUE(GetClassObject && CanUnloadNow && RegisterServer && UnregisterServer);
    }
    void TearDown() override
    {
        // The handle is also null when a test has closed the library itself.
        if (m_library)
            dlclose(m_library);
        com::SetRegistryFolder("");
    }

    // Asks the export for the class object on each call and returns an owning pointer. A test that
    // checks CanUnloadNow must drop that pointer first, since a held class object keeps the module
    // locked.
    CComPtr<IClassFactory> Factory()
    {
        CComPtr<IClassFactory> factory;
        // ASSERT_EQ needs a function that returns void, so a failure here is only recorded and the
        // caller receives whatever pointer was left.
        EXPECT_EQ(
            GetClassObject(CLSID_KinohallModel, IidOf<IClassFactory>(), reinterpret_cast<void**>(&factory)),
            S_OK);
        return factory;
    }

    // The module file as the registry shows it: a Windows-style path, backslashes doubled by the .reg text.
    std::u16string RegModulePath()
    {
        WCHAR buf[1024];
        // The module is found by the address of one of its exports, which gives the component's
        // path and not that of the test program.
        DWORD n = GetModuleFileNameW(win::ModuleOfAddress(reinterpret_cast<const void*>(GetClassObject)), buf,
                                     1024);
        std::u16string out;
        // Only the n characters reported are read. A path such as C:\bin comes out as C:\\bin.
        for (char16_t c : std::u16string_view(buf, n)) {
            out += c;
            if (c == u'\\')
                out += u'\\';
        }
        return out;
    }

    std::string m_registryFolder;
    void* m_library = nullptr;
    PFN_DllGetClassObject GetClassObject = nullptr;
    PFN_DllCanUnloadNow CanUnloadNow = nullptr;
    PFN_DllRegisterServer RegisterServer = nullptr;
    PFN_DllUnregisterServer UnregisterServer = nullptr;
};

TEST_F(KinohallServer, LoadingAndUnloadingWithoutAModelTouchesNothing)
{
    // The fixture loaded the component; unload it again at once and load it anew.
    logwriter::ClearLines();
    // Closing the library makes all four function pointers stale. Only CanUnloadNow is resolved
    // again below, so the other three must not be called in this test.
    dlclose(m_library);
    m_library = dlopen("./libKinohall.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_library, nullptr) << dlerror();
    CanUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(m_library, "DllCanUnloadNow"));
    EXPECT_EQ(CanUnloadNow(), S_OK);
    EXPECT_TRUE(logwriter::Lines().empty()); // no trace line, no host call at load or unload
    EXPECT_TRUE(com::DumpRegistry(HKEY_CLASSES_ROOT).empty());
}

// The unload work (the framework forgets the component's controls) runs at
// dlclose itself, under every runtime, not at process exit after the code is gone.
TEST_F(KinohallServer, UnloadWorkRunsWhenTheLibraryIsClosed)
{
    // Other modules may have registered providers as well, so the test compares with the count
    // before closing and does not expect zero.
    const size_t loaded = kp::ClassObjectProviderCount();
    ASSERT_GE(loaded, 1u);
    dlclose(m_library);
    // Keeps TearDown from closing the same handle a second time.
    m_library = nullptr;
    EXPECT_EQ(kp::ClassObjectProviderCount(), loaded - 1);
}

TEST_F(KinohallServer, TwoCreationsGiveOneModelWithOneIdentity)
{
    CComPtr<IClassFactory> factory = Factory();
    ASSERT_TRUE(factory);
    CComPtr<IKinohallModel> first, second;
    ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<IKinohallModel>(), reinterpret_cast<void**>(&first)),
              S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<IKinohallModel>(), reinterpret_cast<void**>(&second)),
              S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    // A second class object request gives the same cached factory, and it the same model.
    CComPtr<IClassFactory> again = Factory();
    EXPECT_EQ(again.Get(), factory.Get());
    // COM identity is defined by IUnknown alone: interface pointers of one object may differ, but
    // asking any of them for IUnknown must give the same address.
    CComPtr<IUnknown> unk1, unk2, unk3;
    first->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&unk1));
    CComPtr<IConnectionPointContainer> cpc;
    ASSERT_EQ(first->QueryInterface(IidOf<IConnectionPointContainer>(), reinterpret_cast<void**>(&cpc)),
              S_OK);
    cpc->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&unk2));
    CComPtr<IDispatch> disp;
    ASSERT_EQ(first->QueryInterface(IidOf<IDispatch>(), reinterpret_cast<void**>(&disp)), S_OK);
    disp->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&unk3));
    EXPECT_EQ(unk1.Get(), unk2.Get());
    EXPECT_EQ(unk1.Get(), unk3.Get());
    // The pointer starts as a non-null value so that the check below proves the failing call
    // cleared it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(first->QueryInterface(IidOf<IClassFactory>(), &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST_F(KinohallServer, AggregationIsRefusedAndCreatesNothing)
{
    CComPtr<IClassFactory> factory = Factory();
    COuter outer;
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(&outer, IidOf<IUnknown>(), &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IidOf<IUnknown>(), nullptr), E_POINTER);
    // The class object counts as a lock while the host holds it, so it is released before asking
    // whether the refused creation left anything behind.
    factory = nullptr;
    EXPECT_EQ(CanUnloadNow(), S_OK);
}

TEST_F(KinohallServer, CanUnloadOnceTheHostReleasedEverythingThoughTheFactoryHoldsTheModel)
{
    EXPECT_EQ(CanUnloadNow(), S_OK);
    CComPtr<IClassFactory> factory = Factory();
    EXPECT_EQ(CanUnloadNow(), S_FALSE); // the host holds the class object
    CComPtr<IKinohallModel> model;
    ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<IKinohallModel>(), reinterpret_cast<void**>(&model)),
              S_OK);
    factory = nullptr;
    EXPECT_EQ(CanUnloadNow(), S_FALSE); // the host holds the model
    model = nullptr;
    // The cached factory still keeps the model alive here. That inner reference must not count as
    // a lock, or the module could never be unloaded after its first use.
    EXPECT_EQ(CanUnloadNow(), S_OK); // only the factory's own reference is left

    // LockServer is a module lock of its own.
    factory = Factory();
    factory->LockServer(TRUE);
    factory = nullptr;
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    // The lock is removed through a newly requested class object, which shows that it belongs to
    // the module and not to one pointer. The temporary is released at the end of the statement,
    // before CanUnloadNow is asked again.
    Factory()->LockServer(FALSE);
    EXPECT_EQ(CanUnloadNow(), S_OK);
}

TEST_F(KinohallServer, BadRequestsForClassObjects)
{
    EXPECT_EQ(GetClassObject(CLSID_KinohallModel, IidOf<IClassFactory>(), nullptr), E_POINTER);
    void* out = reinterpret_cast<void*>(1);
    // An interface id is passed where a class id belongs, so no class can match it.
    EXPECT_EQ(GetClassObject(IID_IKinohallModel, IidOf<IClassFactory>(), &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(GetClassObject(CLSID_KinohallModel, IidOf<IKinohallModel>(), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The four controls have class objects too.
    for (const char* id :
         {"{E1E1BAE8-1B71-4500-91CD-8BD0E62C7277}", "{652A212F-F1FC-4065-B5E5-FF66458509F4}",
          "{FD697027-FD71-4786-9E7A-15CD5C568E86}", "{05A00016-FECD-42A1-A22F-10230F30144E}"}) {
        // Declared inside the loop, so each class object is released before the next one is
        // requested.
        CComPtr<IClassFactory> f;
        EXPECT_EQ(GetClassObject(com::MakeGuid(id), IidOf<IClassFactory>(), reinterpret_cast<void**>(&f)),
                  S_OK)
            << id;
    }
}

TEST_F(KinohallServer, ModelEventsConnectionPointTakesSinks)
{
    CComPtr<IKinohallModel> model;
    // The temporary class object is gone after this statement; from here on the model pointer
    // alone keeps the object in use.
    ASSERT_EQ(Factory()->CreateInstance(nullptr, IidOf<IKinohallModel>(), reinterpret_cast<void**>(&model)),
              S_OK);
    CComQIPtr<IConnectionPointContainer> cpc(model.Get());
    ASSERT_TRUE(cpc);
    CComPtr<IConnectionPoint> cp;
    ASSERT_EQ(cpc->FindConnectionPoint(DIID__IKinohallEvents, &cp), S_OK);
    IID iid{};
    cp->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, DIID__IKinohallEvents);
    CEventSink sink;
    ASSERT_EQ(sink.DispEventAdvise(model), S_OK);
    // The cookie doubles as the connection state: advising replaces the kSinkNotAdvised value and
    // unadvising puts it back.
    EXPECT_NE(sink.m_dwEventCookie, com::kSinkNotAdvised);
    EXPECT_EQ(sink.DispEventUnadvise(model), S_OK);
    EXPECT_EQ(sink.m_dwEventCookie, com::kSinkNotAdvised);
    CComPtr<IConnectionPoint> none;
    // IKinohallModel is an interface the model implements, not one it sends events through, so it
    // has no connection point.
    EXPECT_EQ(cpc->FindConnectionPoint(IID_IKinohallModel, &none), CONNECT_E_NOCONNECTION);

    // The dual interface's dispatch part names the operations in slot order.
    std::u16string name = u"GetPlayState";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(model->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, kinohall_dispid::GetPlayState);
    LONG state = 7;
    // The two methods answer a null pointer differently, E_FAIL here and E_POINTER for
    // IsPlayerCreated below. Callers can see the codes, so they should not be unified casually.
    EXPECT_EQ(model->GetPlayState(nullptr), E_FAIL);
    EXPECT_EQ(model->GetPlayState(&state), S_OK);
    EXPECT_EQ(state, 7); // no player: unchanged
    EXPECT_EQ(model->IsPlayerCreated(nullptr), E_POINTER);
}

TEST_F(KinohallServer, RegistrationWritesTheScriptAndReportsTheMissingTypeLibrary)
{
    // No type library lies beside the module: every key is written and the load failure returned.
    EXPECT_EQ(RegisterServer(), TYPE_E_CANTLOADLIBRARY);
    const std::u16string m = RegModulePath();
    // Builds the four CLSID sections of one control. For the progId CNRSliderBar.CNRSliderBar, the
    // ProgID key holds CNRSliderBar.CNRSliderBar.1 and VersionIndependentProgID holds the name
    // without the suffix.
    auto control = [&](std::u16string clsid, std::u16string name, std::u16string progId) {
        return u"[HKEY_CLASSES_ROOT\\CLSID\\" + clsid + u"]\n@=\"" + name + u" Object\"\n\n" +
               u"[HKEY_CLASSES_ROOT\\CLSID\\" + clsid + u"\\InprocServer32]\n@=\"" + m +
               u"\"\n\"ThreadingModel\"=\"apartment\"\n\n" + u"[HKEY_CLASSES_ROOT\\CLSID\\" + clsid +
               u"\\ProgID]\n@=\"" + progId + u".1\"\n\n" + u"[HKEY_CLASSES_ROOT\\CLSID\\" + clsid +
               u"\\VersionIndependentProgID]\n@=\"" + progId + u"\"\n\n";
    };
    // Builds the lookup in the other direction, from names to the class id: the plain name, whose
    // CurVer points to the .1 name, and the .1 name itself. Both lead to the same CLSID.
    auto progIds = [&](std::u16string clsid, std::u16string name, std::u16string progId) {
        return u"[HKEY_CLASSES_ROOT\\" + progId + u"]\n@=\"" + name + u" Object\"\n\n" +
               u"[HKEY_CLASSES_ROOT\\" + progId + u"\\CLSID]\n@=\"" + clsid + u"\"\n\n" +
               u"[HKEY_CLASSES_ROOT\\" + progId + u"\\CurVer]\n@=\"" + progId + u".1\"\n\n" +
               u"[HKEY_CLASSES_ROOT\\" + progId + u".1]\n@=\"" + name + u" Object\"\n\n" +
               u"[HKEY_CLASSES_ROOT\\" + progId + u".1\\CLSID]\n@=\"" + clsid + u"\"\n\n";
    };
    // The model's sections are written out by hand because they do not fit the two helpers: they
    // add AppID, Programmable and TypeLib, and spell the threading model with a capital A.
    const std::u16string model = u"{7EA2C042-587F-41EE-8622-4DFF26B2F88E}";
    // The whole dump is compared as one text, so order and blank lines count. Keys stand sorted by
    // name, not in the order of registration: the class ids run from 05A00016 to FD697027, then
    // the names from CNRNUPKPContainer to Kinohall. A new class has to be added at its sorted
    // place.
    std::u16string expected =
        u"[HKEY_CLASSES_ROOT\\CLSID]\n\n" +
        control(u"{05A00016-FECD-42A1-A22F-10230F30144E}", u"CNRNUPKPContainer",
                u"CNRNUPKPContainer.CNRNUPKPContainer") +
        control(u"{652A212F-F1FC-4065-B5E5-FF66458509F4}", u"CNUPresentImageStatic",
                u"CNUPresentImageStatic.CNUPresentImage") +
        // Script 102, with its texts as they stand.
        u"[HKEY_CLASSES_ROOT\\CLSID\\" + model + u"]\n@=\"Kinohall Class\"\n" +
        u"\"AppID\"=\"{860CD2FD-89B6-48FE-8F54-D67E1D7E591E}\"\n\n" + u"[HKEY_CLASSES_ROOT\\CLSID\\" + model +
        u"\\InprocServer32]\n@=\"" + m + u"\"\n\"ThreadingModel\"=\"Apartment\"\n\n" +
        u"[HKEY_CLASSES_ROOT\\CLSID\\" + model + u"\\ProgID]\n@=\"MediaCtrl.Ctrl.1\"\n\n" +
        u"[HKEY_CLASSES_ROOT\\CLSID\\" + model + u"\\Programmable]\n\n" + u"[HKEY_CLASSES_ROOT\\CLSID\\" +
        model + u"\\TypeLib]\n@=\"{}\"\n\n" + u"[HKEY_CLASSES_ROOT\\CLSID\\" + model +
        u"\\VersionIndependentProgID]\n@=\"MediaCtrl.Kinohall\"\n\n" +
        control(u"{E1E1BAE8-1B71-4500-91CD-8BD0E62C7277}", u"CNRSliderBar", u"CNRSliderBar.CNRSliderBar") +
        control(u"{FD697027-FD71-4786-9E7A-15CD5C568E86}", u"CNUBlurImageStatic",
                u"CNUBlurImageStatic.CNUBlurImageStatic") +
        progIds(u"{05A00016-FECD-42A1-A22F-10230F30144E}", u"CNRNUPKPContainer",
                u"CNRNUPKPContainer.CNRNUPKPContainer") +
        progIds(u"{E1E1BAE8-1B71-4500-91CD-8BD0E62C7277}", u"CNRSliderBar", u"CNRSliderBar.CNRSliderBar") +
        progIds(u"{FD697027-FD71-4786-9E7A-15CD5C568E86}", u"CNUBlurImageStatic",
                u"CNUBlurImageStatic.CNUBlurImageStatic") +
        progIds(u"{652A212F-F1FC-4065-B5E5-FF66458509F4}", u"CNUPresentImageStatic",
                u"CNUPresentImageStatic.CNUPresentImage") +
        u"[HKEY_CLASSES_ROOT\\Kinohall.Kinohall]\n@=\"Kinohall Class\"\n\n" +
        u"[HKEY_CLASSES_ROOT\\Kinohall.Kinohall\\CLSID]\n@=\"" + model + u"\"\n\n" +
        u"[HKEY_CLASSES_ROOT\\Kinohall.Kinohall\\CurVer]\n@=\"MediaCtrl.Kinohall.1\"\n\n" +
        u"[HKEY_CLASSES_ROOT\\Kinohall.Kinohall.1]\n@=\"Kinohall Class\"\n\n" +
        u"[HKEY_CLASSES_ROOT\\Kinohall.Kinohall.1\\CLSID]\n@=\"" + model + u"\"\n\n";
    EXPECT_EQ(com::DumpRegistry(HKEY_CLASSES_ROOT), expected);
    EXPECT_TRUE(std::filesystem::exists(m_registryFolder + "/registry.reg"));

    // Registering again changes nothing.
    EXPECT_EQ(RegisterServer(), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(com::DumpRegistry(HKEY_CLASSES_ROOT), expected);

    // Unregistration removes every key of the component but keeps "CLSID" and what others put there.
    HKEY other = nullptr;
    // Plants a key that belongs to another component under the shared CLSID key. Unregistering
    // must remove single class ids and not the whole branch.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-1111-2222-3333-444444444444}", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
              0);
    RegCloseKey(other);
    // The missing type library is reported here as well, yet the component's keys are gone, so
    // this code does not mean that nothing was done.
    EXPECT_EQ(UnregisterServer(), TYPE_E_CANTLOADLIBRARY);
    EXPECT_EQ(com::DumpRegistry(HKEY_CLASSES_ROOT),
              u"[HKEY_CLASSES_ROOT\\CLSID]\n\n"
              u"[HKEY_CLASSES_ROOT\\CLSID\\{00000000-1111-2222-3333-444444444444}]\n\n");
}

TEST_F(KinohallServer, ACorruptRegistryFileIsReportedAndLeftAlone)
{
    std::string file = m_registryFolder + "/registry.reg";
    {
        // The inner block closes the stream, so the bytes are on disk before the registry reads
        // the file.
        std::ofstream f(file, std::ios::binary);
        // The file starts with a UTF-16 little-endian byte order mark followed by seven characters
        // in 14 bytes. The length is given explicitly because a plain C string would end at the
        // first zero byte.
        f << "\xFF\xFE" << std::string("g\0a\0r\0b\0a\0g\0e\0", 14);
    }
    logwriter::ClearLines();
    // The fixture chose this folder while the file did not exist yet. Setting it again makes the
    // registry read the file and report the damage at once.
    EXPECT_EQ(com::SetRegistryFolder(m_registryFolder), HRESULT_FROM_WIN32(ERROR_BADDB));
    // The error persists after loading: both calls return it and do not start over with an empty
    // registry.
    EXPECT_EQ(RegisterServer(), HRESULT_FROM_WIN32(ERROR_BADDB));
    EXPECT_EQ(UnregisterServer(), HRESULT_FROM_WIN32(ERROR_BADDB));
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    // The bytes are compared with what was written, since saving over a file that could not be
    // read would destroy whatever a user might still recover from it.
    EXPECT_EQ(s.str(), "\xFF\xFE" + std::string("g\0a\0r\0b\0a\0g\0e\0", 14));
    EXPECT_TRUE(khtest::Logged(u"corrupt", {.level = 3}));
}

} // namespace
