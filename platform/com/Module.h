// The ATL-like module of an in-process server: the lock count that decides
// DllCanUnloadNow, the object map with its cache of class objects, the
// registration passes and the process's global interface table.
// Stand-in for ATL's CAtlModule / CAtlDllModuleT. One static instance per
// binary; it sets that binary's _pAtlModule in its constructor.
#pragma once

#include "com/ComPtr.h"
#include "com/Unknown.h"

#include <atomic>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct IGlobalInterfaceTable : IUnknown
{
    virtual HRESULT RegisterInterfaceInGlobal(IUnknown* pUnk, REFIID riid, DWORD* pdwCookie) = 0;
    virtual HRESULT RevokeInterfaceFromGlobal(DWORD dwCookie) = 0;
    virtual HRESULT GetInterfaceFromGlobal(DWORD dwCookie, REFIID riid, void** ppv) = 0;
};
KH_DECLARE_IID(IGlobalInterfaceTable, "{00000146-0000-0000-C000-000000000046}");
inline const CLSID CLSID_StdGlobalInterfaceTable = com::MakeGuid("{00000323-0000-0000-C000-000000000046}");

namespace com {

class CRegObject;
class CAtlModule;

// Every binary (the component, a sibling service library, a test program) has
// its own module pointer, as ATL's static library gives each DLL its own. The
// variable is hidden so that each shared object keeps a private copy; code
// that reads it is therefore inline (templates and header functions).
// Functions that touch it are hidden too, so that no other binary's copy is bound in.
#define KH_BINARY_LOCAL __attribute__((visibility("hidden")))
KH_BINARY_LOCAL inline CAtlModule* _pAtlModule = nullptr;

// Instance creator of an object-map entry: plain or aggregated creation.
using CreatorFn = HRESULT (*)(IUnknown* pUnkOuter, REFIID riid, void** ppv);
// Class-object creator: builds the class factory that will use the instance creator.
using ClassObjectCreatorFn = HRESULT (*)(CreatorFn pfnCreateInstance, REFIID riid, void** ppv);

struct ObjectMapEntry
{
    const CLSID* pclsid = nullptr;
    HRESULT (*pfnUpdateRegistry)(BOOL bRegister) = nullptr;
    ClassObjectCreatorFn pfnGetClassObject = nullptr;
    CreatorFn pfnCreateInstance = nullptr;
    // Per-class start-up (true) and shut-down (false) notification.
    void (*pfnObjectMain)(bool bStarting) = nullptr;
};

// The process-wide global interface table (one per process, like the system's).
HRESULT GetProcessGlobalInterfaceTable(IGlobalInterfaceTable** ppGIT);

class CAtlModule
{
public:
    KH_BINARY_LOCAL CAtlModule() { _pAtlModule = this; }
    KH_BINARY_LOCAL virtual ~CAtlModule()
    {
        if (_pAtlModule == this)
            _pAtlModule = nullptr;
    }

    virtual LONG Lock() { return ++m_nLockCnt; }
    virtual LONG Unlock() { return --m_nLockCnt; }
    virtual LONG GetLockCount() { return m_nLockCnt.load(); }
    // Created on the first request and kept; every hand-out carries a reference.
    virtual HRESULT GetGITPtr(IGlobalInterfaceTable** ppGIT);
    virtual HRESULT AddCommonRGSReplacements(CRegObject* pRegistrar) { return S_OK; }

    // Set when a module constructor could not set up its locks.
    bool m_bInitFailed = false;

protected:
    std::atomic<LONG> m_nLockCnt{0};
    std::mutex m_csGIT;
    CComPtr<IGlobalInterfaceTable> m_spGIT;
};

// A DLL module over an object map. The binary supplies its path and its
// registration scripts ("REGISTRY" resources).
class CAtlDllModule : public CAtlModule
{
public:
    CAtlDllModule(std::span<const ObjectMapEntry> objectMap, const GUID& libid)
        : m_objectMap(objectMap), m_libid(libid), m_classObjects(objectMap.size())
    {
    }
    ~CAtlDllModule() override { Term(); }

    // The object map's start-up notification, run once right after construction.
    void ObjectMain(bool bStarting);
    // Releases the cached class objects (and, through them, what they hold).
    void Term();

    HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
    HRESULT DllCanUnloadNow() { return GetLockCount() == 0 ? S_OK : S_FALSE; }

    // Class pass: every entry's update-registry function in map order, then
    // the type library. Returns the first failure; later steps are not run.
    HRESULT RegisterServer(BOOL bRegTypeLib);
    HRESULT UnregisterServer(BOOL bUnRegTypeLib);

    // Runs registration script id with the module's replacements ("Module",
    // "Module_Raw", the common ones) plus extra.
    HRESULT
    UpdateRegistryFromResource(UINT nResID, BOOL bRegister,
                               const std::vector<std::pair<std::u16string, std::u16string>>& extra = {});
    // Class registration without a script, as ATL's class helper writes it.
    HRESULT UpdateRegistryClass(REFCLSID clsid, std::u16string_view progId, std::u16string_view verIndProgId,
                                std::u16string_view description, std::u16string_view threadingModel,
                                BOOL bRegister);

    // The module file: its Windows-style path ("%MODULE%") and the same file as
    // a Linux path (for the file probes of the type-library step).
    void SetModulePath(std::u16string windowsPath, std::string linuxPath)
    {
        m_strModulePath = std::move(windowsPath);
        m_strModuleFile = std::move(linuxPath);
    }
    const std::u16string& ModulePath() const { return m_strModulePath; }
    const std::string& ModuleFile() const { return m_strModuleFile; }
    const GUID& LibId() const { return m_libid; }

    // The registration script stored as resource nResID of type "REGISTRY";
    // empty when there is none.
    virtual std::u16string_view FindRegistryScript(UINT nResID) { return {}; }
    // Type library steps: loaded from the module's file, else from the ".tlb" beside it.
    virtual HRESULT RegisterTypeLib();
    virtual HRESULT UnRegisterTypeLib();

protected:
    // Module path checks shared by the registration helpers.
    HRESULT ModulePathForRegistration(std::u16string& path) const;

    std::span<const ObjectMapEntry> m_objectMap;
    GUID m_libid;
    std::u16string m_strModulePath;
    std::string m_strModuleFile;
    std::mutex m_csObjMap;
    std::vector<CComPtr<IUnknown>> m_classObjects;
    bool m_bTerminated = false;
};

// "a'b" -> "a''b": a text that goes inside a quoted script value.
std::u16string EscapeSingleQuotes(std::u16string_view text);

// Type-library stand-in: no type-library format is read. A missing file gives
// TYPE_E_CANTLOADLIBRARY, an existing one TYPE_E_UNSUPFORMAT.
constexpr HRESULT TYPE_E_UNSUPFORMAT = MakeHResult(0x80028019);
HRESULT LoadTypeLibFile(const std::string& linuxPath);

} // namespace com
