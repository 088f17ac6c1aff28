/*
 * Converts arguments and makes calls for late-bound IDispatch use. ConvertArg brings an incoming
 * variant to a wanted type, with Deref first replacing a by-reference argument by the value it
 * points to. InvokeMethod serves the outgoing direction: it lays out a C++ argument list as
 * IDispatch expects and calls the target. DispNameEquals compares names without regard to ASCII
 * case. The functions share no state, so what matters between them and their callers is who owns
 * the strings and interfaces in each variant.
 */
#include "com/Dispatch.h"

#include <algorithm>
#include <vector>

namespace com {
namespace dispdetail {

namespace {

// Reads a by-reference argument into a plain variant (a borrowed copy).
bool Deref(const VARIANT& arg, VARIANT& plain)
{
    VARTYPE base = VARTYPE(arg.vt & ~VT_BYREF);
    plain.vt = base;
    if (!arg.byref)
        return false;
    // Types are grouped by width because the value members of a variant overlap, so one read
    // serves signed and unsigned alike. Strings and interfaces are copied as bare pointers without
    // a new reference, so plain must not be cleared.
    switch (base) {
    case VT_I1:
    case VT_UI1:
        plain.bVal = *static_cast<BYTE*>(arg.byref);
        return true;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        plain.iVal = *static_cast<SHORT*>(arg.byref);
        return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        plain.lVal = *static_cast<LONG*>(arg.byref);
        return true;
    case VT_I8:
    case VT_UI8:
        plain.llVal = *static_cast<LONGLONG*>(arg.byref);
        return true;
    case VT_R4:
        plain.fltVal = *static_cast<float*>(arg.byref);
        return true;
    case VT_R8:
    case VT_DATE:
        plain.dblVal = *static_cast<double*>(arg.byref);
        return true;
    case VT_BSTR:
        plain.bstrVal = *static_cast<BSTR*>(arg.byref);
        return true;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        plain.punkVal = *static_cast<IUnknown**>(arg.byref);
        return true;
    case VT_VARIANT:
        plain = *static_cast<VARIANT*>(arg.byref);
        // Only one level is followed: a variant that is itself by-reference is refused.
        return !(plain.vt & VT_BYREF);
    default:
        return false;
    }
}

} // namespace

// out must already be a valid variant and must not be argIn itself, because it is cleared before
// the argument is read. On success it owns its content, separately from the argument.
HRESULT ConvertArg(const VARIANT& argIn, VARTYPE vt, VARIANT& out)
{
    VariantClear(&out);
    VARIANT arg = argIn;
    if (arg.vt & VT_BYREF) {
        VARIANT plain;
        if (!Deref(argIn, plain))
            return DISP_E_TYPEMISMATCH;
        arg = plain;
    }
    if (vt == VT_VARIANT || arg.vt == vt)
        return VariantCopy(&out, &arg);
    switch (vt) {
    case VT_DISPATCH:
        if (arg.vt == VT_EMPTY || arg.vt == VT_NULL) {
            out.vt = VT_DISPATCH;
            out.pdispVal = nullptr;
            return S_OK;
        }
        if (arg.vt == VT_UNKNOWN) {
            out.vt = VT_DISPATCH;
            out.pdispVal = nullptr;
            if (!arg.punkVal)
                return S_OK;
            HRESULT hr =
                arg.punkVal->QueryInterface(IidOf<IDispatch>(), reinterpret_cast<void**>(&out.pdispVal));
            if (FAILED(hr)) {
                // Marked empty so that a later clear does not treat the failed query's pointer as
                // an owned interface.
                out.vt = VT_EMPTY;
                return DISP_E_TYPEMISMATCH;
            }
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    case VT_UNKNOWN:
        if (arg.vt == VT_EMPTY || arg.vt == VT_NULL || arg.vt == VT_DISPATCH) {
            out.vt = VT_UNKNOWN;
            // IDispatch derives from IUnknown, so the same pointer serves without a query; it
            // needs its own reference because out will release it.
            out.punkVal = arg.vt == VT_DISPATCH ? arg.punkVal : nullptr;
            if (out.punkVal)
                out.punkVal->AddRef();
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    case VT_R4:
    case VT_R8: {
        double d = 0;
        if (arg.vt == VT_R4) {
            d = arg.fltVal;
        } else if (arg.vt == VT_R8) {
            d = arg.dblVal;
        } else {
            VARIANT tmp;
            HRESULT hr = VariantChangeType(&tmp, &arg, 0, VT_R8);
            if (FAILED(hr))
                return hr;
            d = tmp.dblVal;
        }
        out.vt = vt;
        if (vt == VT_R4)
            out.fltVal = float(d);
        else
            out.dblVal = d;
        return S_OK;
    }
    case VT_UI1:
    case VT_UI2:
    case VT_I1: {
        VARIANT tmp;
        HRESULT hr = VariantChangeType(&tmp, &arg, 0, VT_I8);
        if (FAILED(hr))
            return hr;
        LONGLONG n = tmp.llVal;
        // Widening to 64 bits first lets the range be checked before narrowing. For VT_UI1 the
        // range is 0 to 255, so 300 gives DISP_E_OVERFLOW instead of being cut to 44; VT_I1 allows
        // -128 to 127 and VT_UI2 0 to 65535.
        LONGLONG lo = vt == VT_I1 ? -128 : 0, hi = vt == VT_UI1 ? 255 : vt == VT_I1 ? 127 : 65535;
        if (n < lo || n > hi)
            return DISP_E_OVERFLOW;
        out.vt = vt;
        if (vt == VT_UI2)
            out.uiVal = USHORT(n);
        else if (vt == VT_UI1)
            out.bVal = BYTE(n);
        else
            out.cVal = char(n);
        return S_OK;
    }
    default:
        return VariantChangeType(&out, &arg, 0, vt);
    }
}

} // namespace dispdetail

bool DispNameEquals(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    // Only A to Z are folded, independent of locale; accented letters must match exactly.
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

HRESULT InvokeMethod(IDispatch* target, DISPID dispid, std::initializer_list<VARIANT> args, VARIANT* result,
                     LCID lcid)
{
    if (!target)
        return E_POINTER;
    std::vector<VARIANT> reversed(args.begin(), args.end());
    // IDispatch takes positional arguments last first: for a, b, c, rgvarg[0] is c. The copies are
    // not cleared here, so their contents stay the caller's to free.
    std::reverse(reversed.begin(), reversed.end());
    DISPPARAMS params;
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = UINT(reversed.size());
    VARIANT local;
    HRESULT hr = target->Invoke(dispid, IID_NULL, lcid, DISPATCH_METHOD, &params, result ? result : &local,
                                nullptr, nullptr);
    // Frees a return value the caller did not ask for, such as a string or an interface. With a
    // result supplied, the caller clears that one.
    VariantClear(&local);
    return hr;
}

} // namespace com
