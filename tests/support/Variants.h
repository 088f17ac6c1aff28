// Typed VARIANTs for the arguments tests fire with events and messages: the
// host tells events and their values apart by the argument's type, and the
// COM stand-in's CComVariant makes only VT_I4, VT_BOOL and VT_BSTR from values.
#pragma once

#include "com/Variant.h"

namespace khtest {

namespace detail {
template <class Fill> CComVariant Typed(VARTYPE vt, Fill fill)
{
    CComVariant r;
    r.vt = vt;
    fill(r);
    return r;
}
} // namespace detail

inline CComVariant VariantUI4(ULONG v)
{
    return detail::Typed(VT_UI4, [v](VARIANT& r) { r.ulVal = v; });
}

inline CComVariant VariantI4(LONG v)
{
    return CComVariant(v);
}

inline CComVariant VariantR8(double v)
{
    return detail::Typed(VT_R8, [v](VARIANT& r) { r.dblVal = v; });
}

inline CComVariant VariantR4(float v)
{
    return detail::Typed(VT_R4, [v](VARIANT& r) { r.fltVal = v; });
}

inline CComVariant VariantBool(bool v)
{
    return CComVariant(v);
}

} // namespace khtest
