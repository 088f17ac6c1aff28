// Thread naming and the thread locale. SetThreadDescription names a thread
// for the system (pthread_setname_np: the first 15 UTF-8 bytes are what tools
// show) and keeps the full name for GetThreadDescription; only the calling
// thread (GetCurrentThread) can be named. The thread locale is per thread and
// starts as 0x0804, the host's user locale.
#pragma once

#include "com/Types.h"

constexpr LCID kDefaultThreadLocale = 0x0804;

HRESULT SetThreadDescription(HANDLE hThread, LPCWSTR lpThreadDescription);
// *ppszThreadDescription: a BSTR-free copy the caller frees with LocalFree-like FreeThreadDescription.
HRESULT GetThreadDescription(HANDLE hThread, LPWSTR* ppszThreadDescription);
void FreeThreadDescription(LPWSTR description);

BOOL SetThreadLocale(LCID Locale);
LCID GetThreadLocale();
