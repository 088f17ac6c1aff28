/*
 * Creates an object through the host shell and reduces the outcome to S_OK with a pointer or
 * another code with null.
 */
#include "module/DataObjects.h"

#include "HostShell/HostShell.h"
#include "module/AdoptRef.h"

#include <utility>

namespace kinohall::data {

HRESULT CreateHostObject(const char16_t* pszFile, REFCLSID clsid, REFIID iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    HRESULT hr = FileCoCreateInstance(pszFile, clsid, nullptr, kHostClassContext, iid, ppv);
    // Anything a failed creation handed out is dropped here.
    if (hr != S_OK)
        Adopt(static_cast<IUnknown*>(std::exchange(*ppv, nullptr)));
    // Callers compare with S_OK, because other success codes also leave a null pointer.
    if (hr == S_OK && !*ppv)
        hr = E_FAIL;
    return hr;
}

} // namespace kinohall::data
