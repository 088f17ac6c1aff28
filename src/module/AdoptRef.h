// Adopt: takes the reference that a host getter handed over (a returned
// pointer or an out parameter already counted for the caller) into a CComPtr
// without adding one, so every path drops it exactly once. Use it at the call:
// `auto spInfo = Adopt(NU_GetCurrentIAllVideoInfo());`. Any thread.
#pragma once

#include "com/ComPtr.h"

template <class T> CComPtr<T> Adopt(T* p) noexcept
{
    CComPtr<T> sp;
    sp.Attach(p);
    return sp;
}
