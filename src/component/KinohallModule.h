// CKinohallModule: the component as an in-process COM server. One static
// instance, built at load (before the entry point runs) and destroyed at
// unload; its destruction releases the cached class objects and with them the
// one cinema model, unless the host left that model in use (it exits with the
// cinema open): then they are kept to the end of the process. It holds the
// lock count behind DllCanUnloadNow, the object map of five classes and the
// registration passes. Exports and UI thread use it.
#pragma once

#include "com/Module.h"

// The AppID of the component's registration ("%APPID%").
inline constexpr char16_t kKinohallAppId[] = u"{860CD2FD-89B6-48FE-8F54-D67E1D7E591E}";

class CKinohallModule : public com::CAtlDllModule
{
public:
    CKinohallModule();
    ~CKinohallModule() override;

    HRESULT AddCommonRGSReplacements(com::CRegObject* pRegistrar) override;
    std::u16string_view FindRegistryScript(UINT nResID) override;

    // The AppID pass: script 102 with "APPID".
    HRESULT UpdateRegistryAppId(BOOL bRegister);
    // With the thread locale set to LOCALE_SYSTEM_DEFAULT for the duration.
    HRESULT DllRegisterServer();
    HRESULT DllUnregisterServer();

    // The entry point's work: FALSE only for a process attach after a failed
    // module initialisation.
    BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);

private:
    // Reads the module file's path; fails when it fills the 260-character buffer.
    HRESULT RefreshModulePath();
};

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;

// The module object (valid from load to unload).
CKinohallModule& KinohallModule();
