/*
 * Implements the working parts of a COM server module: a table that trades interface pointers for
 * cookies, the lookup of class objects, and registration. The object map drives most of it:
 * DllGetClassObject searches it and caches class objects by map index, the register and unregister
 * passes walk it, and Term empties the cache before it sends the shut-down notifications. The two
 * registry helpers turn their input into script text that a CRegObject runs. SetModulePath has to
 * come before them, since both fail on an empty path, even when unregistering.
 */
#include "com/Module.h"

#include "com/Registrar.h"

#include <atomic>
#include <map>
#include <sys/stat.h>

namespace com {
namespace {

// The process's global interface table: cookies for interface pointers.
class CGlobalInterfaceTable final : public IGlobalInterfaceTable
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IidOf<IUnknown>() && riid != IidOf<IGlobalInterfaceTable>())
            return E_NOINTERFACE;
        *ppv = static_cast<IGlobalInterfaceTable*>(this);
        // The pointer goes out without an AddRef because the counts are constants.
        return S_OK;
    }
    // Process-wide and never freed, like the system's.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT RegisterInterfaceInGlobal(IUnknown* pUnk, REFIID riid, DWORD* pdwCookie) override
    {
        if (!pUnk || !pdwCookie)
            return E_INVALIDARG;
        CComPtr<IUnknown> itf;
        // What is kept is the pointer the object returns for riid, not pUnk itself, so an object
        // without that interface is refused before a cookie is used up. The query calls into the
        // object and therefore runs before the lock is taken.
        HRESULT hr = pUnk->QueryInterface(riid, reinterpret_cast<void**>(&itf));
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_cs);
        DWORD cookie = m_next++;
        m_entries[cookie] = {riid, itf};
        *pdwCookie = cookie;
        return S_OK;
    }
    HRESULT RevokeInterfaceFromGlobal(DWORD dwCookie) override
    {
        // Declared before the lock so that it is destroyed after it: the table's reference is
        // dropped once m_cs is free, and an object whose destructor calls back into the table does
        // not deadlock.
        CComPtr<IUnknown> released;
        std::lock_guard<std::mutex> lock(m_cs);
        auto it = m_entries.find(dwCookie);
        if (it == m_entries.end())
            return E_INVALIDARG;
        released = std::move(it->second.second);
        m_entries.erase(it);
        return S_OK;
    }
    HRESULT GetInterfaceFromGlobal(DWORD dwCookie, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_INVALIDARG;
        *ppv = nullptr;
        // The local copy holds a reference of its own, so a concurrent revoke cannot free the
        // object between the unlock and the query. The query uses the caller's riid; the IID
        // stored with the entry is not consulted.
        CComPtr<IUnknown> itf;
        {
            std::lock_guard<std::mutex> lock(m_cs);
            auto it = m_entries.find(dwCookie);
            if (it == m_entries.end())
                return E_INVALIDARG;
            itf = it->second.second;
        }
        return itf->QueryInterface(riid, ppv);
    }

private:
    std::mutex m_cs;
    // The first cookie is 256 and the next 257; revoking one does not step the counter back.
    DWORD m_next = 0x100;
    std::map<DWORD, std::pair<IID, CComPtr<IUnknown>>> m_entries;
};

} // namespace

HRESULT GetProcessGlobalInterfaceTable(IGlobalInterfaceTable** ppGIT)
{
    if (!ppGIT)
        return E_POINTER;
    // A function-local static is initialised once even when threads race here. It is a plain
    // pointer, so no destructor runs at process exit and late users still find the table.
    static CGlobalInterfaceTable* git = new CGlobalInterfaceTable;
    *ppGIT = git;
    git->AddRef();
    return S_OK;
}

HRESULT CAtlModule::GetGITPtr(IGlobalInterfaceTable** ppGIT)
{
    if (!ppGIT)
        return E_POINTER;
    *ppGIT = nullptr;
    std::lock_guard<std::mutex> lock(m_csGIT);
    // The module keeps its own reference after the first success; a failure leaves the member
    // empty, so the next call tries again.
    if (!m_spGIT) {
        HRESULT hr = GetProcessGlobalInterfaceTable(&m_spGIT);
        if (FAILED(hr))
            return hr;
    }
    return m_spGIT.CopyTo(ppGIT);
}

void CAtlDllModule::ObjectMain(bool bStarting)
{
    for (const ObjectMapEntry& e : m_objectMap)
        if (e.pfnObjectMain)
            e.pfnObjectMain(bStarting);
}

void CAtlDllModule::Term()
{
    if (m_bTerminated)
        return;
    // Set first, so that later DllGetClassObject calls are refused and the destructor's call to
    // Term, after an explicit one, does not send the shut-down notifications twice.
    m_bTerminated = true;
    std::vector<CComPtr<IUnknown>> released;
    {
        std::lock_guard<std::mutex> lock(m_csObjMap);
        released.swap(m_classObjects);
    }
    // Releasing a class object may release the object it holds; that runs outside the lock.
    released.clear();
    ObjectMain(false);
}

HRESULT CAtlDllModule::DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (m_bTerminated || m_bInitFailed)
        return E_UNEXPECTED;
    for (size_t i = 0; i < m_objectMap.size(); ++i) {
        const ObjectMapEntry& e = m_objectMap[i];
        // The first entry with a matching CLSID decides the result; a later duplicate is not
        // reached.
        if (!e.pclsid || *e.pclsid != rclsid)
            continue;
        CComPtr<IUnknown> factory;
        {
            std::lock_guard<std::mutex> lock(m_csObjMap);
            // Term swaps the cache for an empty vector, so a request that passed the flag test
            // before Term ran ends here instead of indexing past the end.
            if (i >= m_classObjects.size())
                return E_UNEXPECTED;
            if (!m_classObjects[i]) {
                if (!e.pfnGetClassObject)
                    return CLASS_E_CLASSNOTAVAILABLE;
                // Created while m_csObjMap is held, so that two threads asking at once get the
                // same class object. The mutex is not recursive: the creator must not ask this
                // module for a class object.
                IUnknown* made = nullptr;
                HRESULT hr = e.pfnGetClassObject(e.pfnCreateInstance, IidOf<IUnknown>(),
                                                 reinterpret_cast<void**>(&made));
                if (FAILED(hr))
                    return hr;
                // Attach takes over the reference the creator returned, without adding another.
                m_classObjects[i].Attach(made);
            }
            factory = m_classObjects[i];
        }
        // Runs after the unlock on the local reference, so the object stays alive even if Term
        // empties the cache meanwhile.
        return factory->QueryInterface(riid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CAtlDllModule::RegisterServer(BOOL bRegTypeLib)
{
    for (const ObjectMapEntry& e : m_objectMap) {
        if (!e.pfnUpdateRegistry)
            continue;
        // Nothing is rolled back: if the second of three entries fails, the first stays registered
        // and the third is not tried.
        HRESULT hr = e.pfnUpdateRegistry(TRUE);
        if (FAILED(hr))
            return hr;
    }
    return bRegTypeLib ? RegisterTypeLib() : S_OK;
}

HRESULT CAtlDllModule::UnregisterServer(BOOL bUnRegTypeLib)
{
    // Walks the map forwards, as registration does, and also stops at the first failure, which
    // leaves later entries registered.
    for (const ObjectMapEntry& e : m_objectMap) {
        if (!e.pfnUpdateRegistry)
            continue;
        HRESULT hr = e.pfnUpdateRegistry(FALSE);
        if (FAILED(hr))
            return hr;
    }
    return bUnRegTypeLib ? UnRegisterTypeLib() : S_OK;
}

HRESULT CAtlDllModule::ModulePathForRegistration(std::u16string& path) const
{
    path = m_strModulePath;
    if (path.empty())
        return E_UNEXPECTED;
    // Windows' module-path buffer holds 260 characters with the terminator.
    if (path.size() >= 260)
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    return S_OK;
}

HRESULT
CAtlDllModule::UpdateRegistryFromResource(UINT nResID, BOOL bRegister,
                                          const std::vector<std::pair<std::u16string, std::u16string>>& extra)
{
    CRegObject registrar;
    HRESULT hr = AddCommonRGSReplacements(&registrar);
    if (FAILED(hr))
        return hr;
    for (const auto& [key, item] : extra)
        registrar.AddReplacement(key, item);
    std::u16string path;
    hr = ModulePathForRegistration(path);
    if (FAILED(hr))
        return hr;
    // %MODULE% stands inside quoted script texts, so it gets the quote-doubled
    // path; Module_Raw is the path as it is.
    registrar.AddReplacement(u"Module", EscapeSingleQuotes(path));
    registrar.AddReplacement(u"Module_Raw", path);
    std::u16string_view script = FindRegistryScript(nResID);
    if (script.empty())
        return HRESULT_FROM_WIN32(1813); // ERROR_RESOURCE_TYPE_NOT_FOUND
    return bRegister ? registrar.StringRegister(script) : registrar.StringUnregister(script);
}

HRESULT CAtlDllModule::UpdateRegistryClass(REFCLSID clsid, std::u16string_view progId,
                                           std::u16string_view verIndProgId, std::u16string_view description,
                                           std::u16string_view threadingModel, BOOL bRegister)
{
    std::u16string path;
    HRESULT hr = ModulePathForRegistration(path);
    if (FAILED(hr))
        return hr;
    // Makes a quoted script value: a'b becomes 'a''b', so an apostrophe in a description cannot
    // end the value early.
    auto q = [](std::u16string_view s) { return u"'" + EscapeSingleQuotes(s) + u"'"; };
    std::u16string id = com::GuidToWString(clsid);
    std::u16string script = u"HKCR\n{\n";
    if (!progId.empty())
        script +=
            u"  " + q(progId) + u" = s " + q(description) + u"\n  {\n    CLSID = s " + q(id) + u"\n  }\n";
    // The version-independent ProgID carries the CLSID itself, and names the versioned ProgID
    // through CurVer only when there is one.
    if (!verIndProgId.empty()) {
        script +=
            u"  " + q(verIndProgId) + u" = s " + q(description) + u"\n  {\n    CLSID = s " + q(id) + u"\n";
        if (!progId.empty())
            script += u"    CurVer = s " + q(progId) + u"\n";
        script += u"  }\n";
    }
    // In ATL's script syntax NoRemove protects the CLSID key, which all classes share, from
    // removal, while ForceRemove clears this class's own key before it is written anew.
    script += u"  NoRemove CLSID\n  {\n    ForceRemove " + q(id) + u" = s " + q(description) + u"\n    {\n";
    if (!progId.empty())
        script += u"      ProgID = s " + q(progId) + u"\n";
    if (!verIndProgId.empty())
        script += u"      VersionIndependentProgID = s " + q(verIndProgId) + u"\n";
    script += u"      InprocServer32 = s " + q(path) + u"\n      {\n        val ThreadingModel = s " +
              q(threadingModel) + u"\n      }\n    }\n  }\n}\n";
    CRegObject registrar;
    // Unregistration removes the ProgID keys whole, as ATL's class helper does.
    if (!bRegister) {
        std::u16string forced = u"HKCR\n{\n";
        if (!progId.empty())
            forced += u"  ForceRemove " + q(progId) + u"\n";
        if (!verIndProgId.empty())
            forced += u"  ForceRemove " + q(verIndProgId) + u"\n";
        forced += u"  NoRemove CLSID\n  {\n    ForceRemove " + q(id) + u"\n  }\n}\n";
        return registrar.StringUnregister(forced);
    }
    return registrar.StringRegister(script);
}

HRESULT CAtlDllModule::RegisterTypeLib()
{
    // The module's own file first, then the ".tlb" of the same name beside it.
    HRESULT hr = LoadTypeLibFile(m_strModuleFile);
    if (FAILED(hr)) {
        std::string tlb = m_strModuleFile;
        // A dot counts as the start of an extension only after the last slash: /a.d/b.so gives
        // /a.d/b.tlb, and /a.d/b gives the same rather than /a.tlb.
        size_t slash = tlb.rfind('/'), dot = tlb.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            tlb.erase(dot);
        hr = LoadTypeLibFile(tlb + ".tlb");
    }
    return hr;
}

HRESULT CAtlDllModule::UnRegisterTypeLib()
{
    // Makes the same file probes as registration and returns their result.
    return RegisterTypeLib();
}

std::u16string EscapeSingleQuotes(std::u16string_view text)
{
    std::u16string out;
    for (char16_t c : text) {
        out += c;
        if (c == u'\'')
            out += u'\'';
    }
    return out;
}

HRESULT LoadTypeLibFile(const std::string& linuxPath)
{
    // An empty path, a failed stat and a directory all count as a missing file. No branch returns
    // success, so the base RegisterTypeLib ends in one of these two failure codes.
    struct stat st;
    if (linuxPath.empty() || ::stat(linuxPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return TYPE_E_CANTLOADLIBRARY;
    // A shared object carries no type-library resource; other files are not read.
    return linuxPath.ends_with(".tlb") ? TYPE_E_UNSUPFORMAT : TYPE_E_CANTLOADLIBRARY;
}

} // namespace com
