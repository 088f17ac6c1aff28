/*
 * Defines the component's one module object, the table of classes it offers and the steps that
 * register them. The object map ties each class id to its registration, factory and creation
 * functions, and the module is constructed with that map as the library loads. Registering and
 * unregistering both refresh the module path first, then handle the AppID script and the classes
 * in opposite orders.
 */
#include "module/KinohallModule.h"

#include "Kinohall/KinohallIds.h"
#include "cinema/KinohallModel.h"
#include "com/ComObject.h"
#include "com/Registrar.h"
#include "module/KinohallResources.h"
#include "toolkit/NRNUPKPContainer.h"
#include "toolkit/NRSliderBar.h"
#include "toolkit/NUBlurImageStatic.h"
#include "toolkit/NUPresentImageStatic.h"
#include "win/ModuleInfo.h"
#include "win/ThreadInfo.h"

namespace {

// Class registrations of the four custom controls, in object-map order.
struct ControlClass
{
    CLSID clsid;
    // The ProgID with its version suffix, such as ".1"; the next field is the same name without
    // it.
    const char16_t* progId;
    const char16_t* verIndProgId;
    const char16_t* friendlyName;
};

// The row position is the link to the rest: UpdateControlRegistry<N> and the object map pick rows
// by index, so moving or inserting a row means changing both.
const ControlClass kControlClasses[] = {
    {com::MakeGuid("{E1E1BAE8-1B71-4500-91CD-8BD0E62C7277}"), u"CNRSliderBar.CNRSliderBar.1",
     u"CNRSliderBar.CNRSliderBar", u"CNRSliderBar Object"},
    {com::MakeGuid("{652A212F-F1FC-4065-B5E5-FF66458509F4}"), u"CNUPresentImageStatic.CNUPresentImage.1",
     u"CNUPresentImageStatic.CNUPresentImage", u"CNUPresentImageStatic Object"},
    {com::MakeGuid("{FD697027-FD71-4786-9E7A-15CD5C568E86}"), u"CNUBlurImageStatic.CNUBlurImageStatic.1",
     u"CNUBlurImageStatic.CNUBlurImageStatic", u"CNUBlurImageStatic Object"},
    {com::MakeGuid("{05A00016-FECD-42A1-A22F-10230F30144E}"), u"CNRNUPKPContainer.CNRNUPKPContainer.1",
     u"CNRNUPKPContainer.CNRNUPKPContainer", u"CNRNUPKPContainer Object"},
};

// The map entry holds a plain function pointer that receives only the register flag, so the row
// number is a template argument. UpdateControlRegistry<2>, for example, handles the
// CNUBlurImageStatic row.
template <int N> HRESULT UpdateControlRegistry(BOOL bRegister)
{
    const ControlClass& c = kControlClasses[N];
    return KinohallModule().UpdateRegistryClass(c.clsid, c.progId, c.verIndProgId, c.friendlyName,
                                                u"apartment", bRegister);
}

// The object map, in this order: the four controls, then the model.
const com::ObjectMapEntry kObjectMap[] = {
    {&kControlClasses[0].clsid, &UpdateControlRegistry<0>, &com::CreateClassObject<com::CComClassFactory>,
     &com::CreatePlainOrAggregated<CNRSliderBar>, &CNRSliderBar::ObjectMain},
    {&kControlClasses[1].clsid, &UpdateControlRegistry<1>, &com::CreateClassObject<com::CComClassFactory>,
     &com::CreatePlainOrAggregated<CNUPresentImageStatic>, &CNUPresentImageStatic::ObjectMain},
    {&kControlClasses[2].clsid, &UpdateControlRegistry<2>, &com::CreateClassObject<com::CComClassFactory>,
     &com::CreatePlainOrAggregated<CNUBlurImageStatic>, &CNUBlurImageStatic::ObjectMain},
    {&kControlClasses[3].clsid, &UpdateControlRegistry<3>, &com::CreateClassObject<com::CComClassFactory>,
     &com::CreatePlainOrAggregated<CNRNUPKPContainer>, &CNRNUPKPContainer::ObjectMain},
    // The singleton factory creates the model itself; the instance creator is never called.
    {&CLSID_KinohallModel, &CKinohallModel::UpdateRegistry,
     &com::CreateClassObject<com::CComClassFactorySingleton<CKinohallModel>>,
     &com::CreatePlainOrAggregated<CKinohallModel>, &CKinohallModel::ObjectMain},
};

// Built at load, destroyed at unload; see the header.
CKinohallModule _AtlModule;

} // namespace

CKinohallModule& KinohallModule()
{
    return _AtlModule;
}

// Looks the module up by the address of an object inside it, which gives this library's handle
// rather than the executable's.
HMODULE KinohallModuleHandle()
{
    return win::ModuleOfAddress(&_AtlModule);
}

// The module object is defined below both tables in this file, and objects in one file are
// initialised in order of definition, so the tables are ready when this constructor takes the map.
CKinohallModule::CKinohallModule() : CAtlDllModule(kObjectMap, LIBID_KinohallLib)
{
    // The object map's start-up notification follows construction at once.
    ObjectMain(true);
}

// Runs while the derived object is still whole, and before the tables defined ahead of it reach
// the end of their lifetime.
CKinohallModule::~CKinohallModule()
{
    Term();
}

// Supplies the text that replaces %APPID% in a registration script.
HRESULT CKinohallModule::AddCommonRGSReplacements(com::CRegObject* pRegistrar)
{
    if (!pRegistrar)
        return E_POINTER;
    return pRegistrar->AddReplacement(u"APPID", kKinohallAppId);
}

std::u16string_view CKinohallModule::FindRegistryScript(UINT nResID)
{
    return FindRegistryResource(nResID);
}

// Runs the same script in both directions, with the flag choosing between writing and removing. It
// passes the APPID replacement itself.
HRESULT CKinohallModule::UpdateRegistryAppId(BOOL bRegister)
{
    return UpdateRegistryFromResource(IDR_KINOHALL, bRegister, {{u"APPID", kKinohallAppId}});
}

HRESULT CKinohallModule::RefreshModulePath()
{
    HMODULE self = KinohallModuleHandle();
    WCHAR buffer[260] = {};
    DWORD n = GetModuleFileNameW(self, buffer, 260);
    if (n == 0)
        return E_UNEXPECTED;
    // A path that does not fit is cut and reported with the buffer size, so 260 means truncated
    // and 259 characters is the longest path accepted. Without this test a shortened path could
    // end up in the registry.
    if (n >= 260)
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    SetModulePath(std::u16string(buffer, n), win::ModuleFilePath(self));
    return S_OK;
}

// The path comes first because the registration scripts write it as %MODULE%. Each later step runs
// only if the one before succeeded, and the first failure code is returned.
HRESULT CKinohallModule::DllRegisterServer()
{
    LCID lcid = GetThreadLocale();
    SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    HRESULT hr = RefreshModulePath();
    if (SUCCEEDED(hr))
        hr = UpdateRegistryAppId(TRUE);
    if (SUCCEEDED(hr))
        hr = RegisterServer(TRUE);
    // Failures fall through to here instead of returning early, so the calling thread gets its own
    // locale back in either case.
    SetThreadLocale(lcid);
    return hr;
}

// Mirrors registration: the classes are removed first and the AppID script is undone last, only if
// that removal succeeded.
HRESULT CKinohallModule::DllUnregisterServer()
{
    LCID lcid = GetThreadLocale();
    SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    HRESULT hr = RefreshModulePath();
    if (SUCCEEDED(hr))
        hr = UnregisterServer(TRUE);
    if (SUCCEEDED(hr))
        hr = UpdateRegistryAppId(FALSE);
    SetThreadLocale(lcid);
    return hr;
}

BOOL CKinohallModule::DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    // Returning FALSE on process attach makes the loader give up loading the library; for the
    // other reasons it ignores the result.
    if (dwReason == DLL_PROCESS_ATTACH && m_bInitFailed)
        return FALSE;
    return TRUE;
}
