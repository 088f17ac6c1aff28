// The host's report entry source: an object that a media-control tips request
// may carry (in a VARIANT of type 13) and that names the report keys and values
// of the element showing it; and the growable UTF-8 string array through which
// it hands out its keys. Strings handed out are fresh copies that the receiver
// frees with FreeU8StringCopy. UI thread.
#pragma once

#include "com/Unknown.h"

#include <cstring>

namespace UtilYR::Base {

struct IMutableU8StringArray : IUnknown
{
    virtual ULONG GetCount() = 0;
    // A fresh copy of item nIndex; FALSE (and null) past the end.
    virtual BOOL GetAt(ULONG nIndex, char** ppszCopy) = 0;
    // Appends a copy of the text (a null text appends nothing, FALSE).
    virtual BOOL Append(const char* pszText) = 0;
};

inline char* MakeU8StringCopy(const char* pszText)
{
    if (!pszText)
        return nullptr;
    size_t n = std::strlen(pszText);
    char* p = new char[n + 1];
    std::memcpy(p, pszText, n + 1);
    return p;
}
inline void FreeU8StringCopy(char* pszCopy)
{
    delete[] pszCopy;
}

} // namespace UtilYR::Base
KH_DECLARE_IID(UtilYR::Base::IMutableU8StringArray, "{5C0E3D6B-8F2A-4B71-9E4D-2A7C61F0B385}");

struct IReportEntrySource : IUnknown
{
    virtual BOOL CanReport() = 0;
    // Appends every key to the array.
    virtual HRESULT GetKeys(UtilYR::Base::IMutableU8StringArray* pKeys) = 0;
    // A fresh copy of the key's value (UTF-8); FALSE when the key is unknown.
    virtual BOOL GetValue(const char* pszKey, char** ppszValueCopy) = 0;
};
KH_DECLARE_IID(IReportEntrySource, "{B7A41E90-6C3D-4F25-8D1B-93E2F5A0C764}");
