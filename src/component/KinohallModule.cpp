#include "component/KinohallModule.h"

#include "Kinohall/KinohallIds.h"
#include "cinema/KinohallModel.h"
#include "com/ComObject.h"
#include "com/Registrar.h"
#include "module/KinohallResources.h"
#include "toolkit/NRNUPKPContainer.h"
#include "toolkit/NRSliderBar.h"
#include "toolkit/NUBlurImageStatic.h"
#include "toolkit/NUPresentImageStatic.h"
#include "toolkit/ProcessLife.h"
#include "win/ModuleInfo.h"
#include "win/ThreadInfo.h"

namespace {

// Class registrations of the four custom controls, in object-map order.
struct ControlClass
{
    CLSID clsid;
    const char16_t* progId;
    const char16_t* verIndProgId;
    const char16_t* friendlyName;
};

constexpr ControlClass kControlClasses[] = {
    {CLSID{0xE1E1BAE8, 0x1B71, 0x4500, {0x91, 0xCD, 0x8B, 0xD0, 0xE6, 0x2C, 0x72, 0x77}},
     u"CNRSliderBar.CNRSliderBar.1", u"CNRSliderBar.CNRSliderBar", u"CNRSliderBar Object"},
    {CLSID{0x652A212F, 0xF1FC, 0x4065, {0xB5, 0xE5, 0xFF, 0x66, 0x45, 0x85, 0x09, 0xF4}},
     u"CNUPresentImageStatic.CNUPresentImage.1", u"CNUPresentImageStatic.CNUPresentImage",
     u"CNUPresentImageStatic Object"},
    {CLSID{0xFD697027, 0xFD71, 0x4786, {0x9E, 0x7A, 0x15, 0xCD, 0x5C, 0x56, 0x8E, 0x86}},
     u"CNUBlurImageStatic.CNUBlurImageStatic.1", u"CNUBlurImageStatic.CNUBlurImageStatic",
     u"CNUBlurImageStatic Object"},
    {CLSID{0x05A00016, 0xFECD, 0x42A1, {0xA2, 0x2F, 0x10, 0x23, 0x0F, 0x30, 0x14, 0x4E}},
     u"CNRNUPKPContainer.CNRNUPKPContainer.1", u"CNRNUPKPContainer.CNRNUPKPContainer",
     u"CNRNUPKPContainer Object"},
};

template <int N> HRESULT UpdateControlRegistry(BOOL bRegister)
{
    const ControlClass& c = kControlClasses[N];
    return KinohallModule().UpdateRegistryClass(c.clsid, c.progId, c.verIndProgId, c.friendlyName,
                                                u"apartment", bRegister);
}

// The model's class: registration script 102.
HRESULT UpdateModelRegistry(BOOL bRegister)
{
    return KinohallModule().UpdateRegistryFromResource(IDR_KINOHALL, bRegister);
}

// The object map, in this order: the four controls, then the model.
constexpr com::ObjectMapEntry kObjectMap[] = {
    {&kControlClasses[0].clsid, &UpdateControlRegistry<0>, &com::CreateClassObject<com::CComClassFactory>,
     &com::CreatePlainOrAggregated<CNRSliderBar>, &CNRSliderBar::ObjectMain},
    {&kControlClasses[1].clsid, &UpdateControlRegistry<1>, &com::CreateClassObject<com::CComClassFactory>,
     &com::CreatePlainOrAggregated<CNUPresentImageStatic>, &CNUPresentImageStatic::ObjectMain},
    {&kControlClasses[2].clsid, &UpdateControlRegistry<2>, &com::CreateClassObject<com::CComClassFactory>,
     &com::CreatePlainOrAggregated<CNUBlurImageStatic>, &CNUBlurImageStatic::ObjectMain},
    {&kControlClasses[3].clsid, &UpdateControlRegistry<3>, &com::CreateClassObject<com::CComClassFactory>,
     &com::CreatePlainOrAggregated<CNRNUPKPContainer>, &CNRNUPKPContainer::ObjectMain},
    // The singleton factory creates the model itself; the instance creator is never called.
    {&CLSID_KinohallModel, &UpdateModelRegistry,
     &com::CreateClassObject<com::CComClassFactorySingleton<CKinohallModel>>,
     &com::CreatePlainOrAggregated<CKinohallModel>, &CKinohallModel::ObjectMain},
};

} // namespace

CKinohallModule& KinohallModule()
{
    // Built by the load-time initialiser (the library constructor) before the
    // entry point's work, whatever order the other files' static objects take;
    // destroyed at unload.
    static CKinohallModule s_module;
    return s_module;
}

CKinohallModule::CKinohallModule() : CAtlDllModule(kObjectMap, LIBID_KinohallLib)
{
    // The object map's start-up notification follows construction at once.
    ObjectMain(true);
}

CKinohallModule::~CKinohallModule()
{
    // A cinema the host left in use is left to the end of the process, class
    // objects and all: tearing it down from here would run its windows'
    // teardown after the static objects it reaches (the component's own and
    // the host libraries') are gone.
    if (CKinohallModel::IsInUseByHost()) {
        std::lock_guard<std::mutex> lock(m_csObjMap);
        ui::KeepForProcessLife(new std::vector<CComPtr<IUnknown>>(std::move(m_classObjects)));
        m_classObjects.clear();
    }
    Term();
}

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
    if (n >= 260)
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    SetModulePath(std::u16string(buffer, n), win::ModuleFilePath(self));
    return S_OK;
}

HRESULT CKinohallModule::DllRegisterServer()
{
    LCID lcid = GetThreadLocale();
    SetThreadLocale(LOCALE_SYSTEM_DEFAULT);
    HRESULT hr = RefreshModulePath();
    if (SUCCEEDED(hr))
        hr = UpdateRegistryAppId(TRUE);
    if (SUCCEEDED(hr))
        hr = RegisterServer(TRUE);
    SetThreadLocale(lcid);
    return hr;
}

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
    if (dwReason == DLL_PROCESS_ATTACH && m_bInitFailed)
        return FALSE;
    return TRUE;
}
