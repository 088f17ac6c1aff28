// Creation of the host's data objects from their sibling library files.
#pragma once

#include "com/Unknown.h"

#include <string_view>

namespace kinohall::data {

inline constexpr char16_t kDataServiceLib[] = u"DataServiceLib";
inline constexpr char16_t kCatalogPluginLib[] = u"CatalogPluginLib";
inline constexpr char16_t kMediaControlLib[] = u"MediaControlLib";
inline constexpr DWORD kHostClassContext = 0x17;

// FileCoCreateInstance of the host shell; S_OK with *ppv set, else a failure and null.
HRESULT CreateHostObject(const char16_t* pszFile, REFCLSID clsid, REFIID iid, void** ppv);

template <class T> HRESULT CreateHostObject(const char16_t* pszFile, REFCLSID clsid, T** pp)
{
    return CreateHostObject(pszFile, clsid, IidOf<T>(), reinterpret_cast<void**>(pp));
}

} // namespace kinohall::data
