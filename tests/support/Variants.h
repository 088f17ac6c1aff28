// Typed VARIANTs for the arguments tests fire with events and messages: the
// host tells events and their values apart by the argument's type, and the
// COM stand-in's CComVariant makes only VT_I4, VT_BOOL and VT_BSTR from values.
#pragma once

#include "com/Variant.h"

namespace khtest {

inline CComVariant VariantUI4(ULONG v)
{
    CComVariant r;
    r.vt = VT_UI4;
    r.ulVal = v;
    return r;
}

inline CComVariant VariantI4(LONG v)
{
    return CComVariant(v);
}

inline CComVariant VariantR8(double v)
{
    CComVariant r;
    r.vt = VT_R8;
    r.dblVal = v;
    return r;
}

inline CComVariant VariantR4(float v)
{
    CComVariant r;
    r.vt = VT_R4;
    r.fltVal = v;
    return r;
}

inline CComVariant VariantBool(bool v)
{
    return CComVariant(v);
}

} // namespace khtest
