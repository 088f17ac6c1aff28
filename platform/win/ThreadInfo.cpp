/*
 * Keeps a description and a locale per thread in thread_local variables, so no lock is needed. The
 * full UTF-16 description is stored first, then a shortened UTF-8 copy goes to pthread.
 * GetThreadDescription hands out a new[] array, holding an empty text when none was set, which
 * FreeThreadDescription must release.
 */
#include "win/ThreadInfo.h"

#include "win/KernelObject.h"
#include "win/LastError.h"

#include "core/Utf.h"

#include <cstring>
#include <pthread.h>
#include <string>

namespace {
thread_local std::u16string t_description;
thread_local LCID t_locale = kDefaultThreadLocale;
} // namespace

HRESULT SetThreadDescription(HANDLE hThread, LPCWSTR lpThreadDescription)
{
    if (hThread != GetCurrentThread())
        return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
    if (!lpThreadDescription)
        return E_INVALIDARG;
    t_description = lpThreadDescription;
    std::string name = core::ToUtf8(t_description);
    // The kernel keeps 15 bytes; cut on a character boundary.
    if (name.size() > 15) {
        // name[cut] is the first byte dropped, and a continuation byte there means a split
        // character. Fourteen ASCII letters and a two-byte letter make 16 bytes: byte 15 is a
        // continuation, so the cut moves to 14.
        size_t cut = 15;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    pthread_setname_np(pthread_self(), name.c_str());
    return S_OK;
}

HRESULT GetThreadDescription(HANDLE hThread, LPWSTR* ppszThreadDescription)
{
    if (!ppszThreadDescription)
        return E_POINTER;
    *ppszThreadDescription = nullptr;
    if (hThread != GetCurrentThread())
        return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
    auto* copy = new WCHAR[t_description.size() + 1];
    std::memcpy(copy, t_description.c_str(), (t_description.size() + 1) * sizeof(WCHAR));
    *ppszThreadDescription = copy;
    return S_OK;
}

void FreeThreadDescription(LPWSTR description)
{
    delete[] description;
}

BOOL SetThreadLocale(LCID Locale)
{
    if (Locale == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t_locale = Locale;
    return TRUE;
}

LCID GetThreadLocale()
{
    return t_locale;
}
