// Object creation from a library file, as the host's service hub offers it.
#include "HostShell/HostShell.h"

#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "win/FileSystem.h"
#include "win/Library.h"
#include "win/ModuleInfo.h"
#include "win/Path.h"

// Resolves the path, loads the library and asks its DllGetClassObject for the object. Each failing
// step has its own error code, and *ppv is null from the start.
HRESULT FileCoCreateInstance(LPCWSTR pszFile, REFCLSID rclsid, IUnknown* pUnkOuter, DWORD, REFIID riid,
                             void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    std::u16string path = pszFile ? pszFile : u"";
    if (path.empty())
        return E_INVALIDARG;
    if (path.find(u'\\') == std::u16string::npos) {
        WCHAR buffer[win::kMaxPath] = {};
        // Asks for the module containing this very function, so a bare name resolves beside this
        // library and not beside the executable. From "C:\app\host.dll", the name "X.dll" becomes
        // "C:\app\X.dll".
        HMODULE self = win::ModuleOfAddress(reinterpret_cast<const void*>(&FileCoCreateInstance));
        GetModuleFileNameW(self, buffer, win::kMaxPath);
        std::u16string folder(buffer);
        size_t slash = folder.rfind(u'\\');
        path = (slash == std::u16string::npos ? std::u16string() : folder.substr(0, slash + 1)) + path;
    }
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // The altered search path makes the loader look for the library's own dependencies in its
    // folder. The handle is not freed after success, since the created object's code lives in that
    // library.
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    auto getClassObject = reinterpret_cast<PFN_DllGetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")));
    if (!getClassObject)
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return com::CreateThroughClassObject(getClassObject, rclsid, pUnkOuter, riid, ppv);
}
