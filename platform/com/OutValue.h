// A COM getter's out parameter: the value handed out, E_POINTER for a null
// pointer. Header-only; any thread.
#pragma once

#include "com/Types.h"

namespace com {

template <class T, class V> HRESULT OutValue(T* out, const V& value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

} // namespace com
