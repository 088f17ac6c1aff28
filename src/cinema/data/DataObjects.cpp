/*
 * Creates a COM object from a named host library and settles the answer: S_OK comes with an
 * object, and any other result leaves the caller's pointer null.
 */
#include "cinema/data/DataObjects.h"

#include "HostShell/HostShell.h"

namespace kinohall::data {

HRESULT CreateHostObject(const char16_t* pszFile, REFCLSID clsid, REFIID iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    HRESULT hr = FileCoCreateInstance(pszFile, clsid, nullptr, kHostClassContext, iid, ppv);
    if (hr != S_OK && *ppv) {
        static_cast<IUnknown*>(*ppv)->Release();
        *ppv = nullptr;
    }
    if (hr == S_OK && !*ppv)
        hr = E_FAIL;
    return hr;
}

} // namespace kinohall::data
