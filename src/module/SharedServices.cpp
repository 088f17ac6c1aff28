#include "module/SharedServices.h"

#include "HostShell/HostShell.h"
#include "com/Bstr.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "hostapi/UserData.h"
#include "module/LaunchParams.h"
#include "win/FileSystem.h"
#include "win/Library.h"
#include "win/ModuleInfo.h"
#include "win/Path.h"
#include "win/VersionInfo.h"

#include <vector>

void NormalizePathSeparators(std::u16string& strPath)
{
    for (auto& c : strPath)
        if (c == u'/')
            c = u'\\';
    size_t pos;
    while ((pos = strPath.find(u"\\\\")) != std::u16string::npos)
        strPath.erase(pos, 1);
}

void NormalizeFolderPath(std::u16string& strPath)
{
    NormalizePathSeparators(strPath);
    if (strPath.empty() || strPath.back() != u'\\')
        strPath += u'\\';
}

LONG ParseIntStrict(std::u16string_view text)
{
    if (text.empty())
        return 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    size_t digitsStart = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    size_t digitsBegin = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    // No digit means no conversion: the end pointer stays at the start of the text.
    if (i == digitsBegin || i != text.size())
        return 0;
    return ParseSigned32(text.substr(digitsStart));
}

LONG IsSingleWindowModeEnabled()
{
    return GetConfigInt(u"Player", u"enableSingle", 0, 0);
}

HMODULE GetCurrentModuleHandle()
{
    // The module that holds this function's code is the component's own image.
    return win::ModuleOfAddress(reinterpret_cast<const void*>(&GetCurrentModuleHandle));
}

std::u16string GetModuleDirectory(HMODULE hModule)
{
    WCHAR buffer[win::kMaxPath] = {};
    GetModuleFileNameW(hModule ? hModule : GetCurrentModuleHandle(), buffer, win::kMaxPath);
    std::u16string path(buffer);
    size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos)
        return {};
    return path.substr(0, slash + 1);
}

HRESULT CreateInstanceFromFile(LPCWSTR pszFile, REFCLSID rclsid, IUnknown* pUnkOuter, DWORD, REFIID riid,
                               void** ppv, HMODULE hModule)
{
    std::u16string path = pszFile ? pszFile : u"";
    if (path.find(u'\\') == std::u16string::npos)
        path = GetModuleDirectory(hModule) + path;
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return E_FAIL;
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    // Never unloaded: the objects made here keep their code for the life of the process.
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        return E_FAIL;
    auto getClassObject = reinterpret_cast<PFN_DllGetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")));
    if (!getClassObject)
        return E_FAIL;
    // A library that claims success without a factory (or a factory without an
    // object) must not make the caller believe it has one.
    return com::CreateThroughClassObject(getClassObject, rclsid, pUnkOuter, riid, ppv);
}

std::u16string GetSystemDirectoryPath()
{
    // The stand-in's system folder is the system's shared-library folder.
    std::u16string path = win::ToWindowsPath("/usr/lib");
    if (path.size() >= win::kMaxPath)
        path.resize(win::kMaxPath - 1);
    NormalizeFolderPath(path);
    return path;
}

BOOL GetFileVersion(LPCWSTR pszPath, DWORD* pdwMS, DWORD* pdwLS)
{
    if (pdwMS)
        *pdwMS = 0;
    if (pdwLS)
        *pdwLS = 0;
    if (!pszPath || !pdwMS || !pdwLS)
        return FALSE;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(pszPath, &handle);
    if (size == 0)
        return FALSE;
    std::vector<BYTE> buffer(size);
    if (!GetFileVersionInfoW(pszPath, handle, size, buffer.data()))
        return FALSE;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(buffer.data(), u"\\", reinterpret_cast<LPVOID*>(&info), &length) || length == 0 ||
        !info)
        return FALSE;
    *pdwMS = info->dwFileVersionMS;
    *pdwLS = info->dwFileVersionLS;
    return TRUE;
}

IUserData* GetUserDataObject()
{
    // Made once, kept until the process ends; a failed creation is tried again on the next call.
    static CComPtr<IUserData> s_spUserData;
    if (!s_spUserData) {
        static const CLSID clsid = com::MakeGuid(kUserDataClassId);
        CreateInstanceFromFile(u"UserDataLib", clsid, nullptr, 23, IidOf<IUserData>(),
                               reinterpret_cast<void**>(&s_spUserData), nullptr);
    }
    return s_spUserData;
}

std::u16string GetMainLoginType()
{
    CComPtr<IUserData> userData = GetUserDataObject();
    if (!userData)
        return {};
    BSTR type = nullptr;
    userData->GetMainLoginType(&type);
    std::u16string result(BstrView(type));
    SysFreeString(type);
    return result;
}
