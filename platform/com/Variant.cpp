/*
 * Implements the OLE automation calls that set up, free, copy, convert and compare tagged values.
 * VariantClear is where an owned string or interface reference is given up, and copy and
 * conversion both go through it to drop the target's old value. They build the new value in a
 * local first and touch the target last, so a failed call leaves the target as it was. Conversion
 * passes through one 64-bit integer, except for the text forms of doubles and booleans. Values
 * flagged VT_BYREF count as borrowed and are neither freed nor duplicated.
 */
#include "com/Variant.h"

#include <cstdlib>
#include <string>

void VariantInit(VARIANT* pv)
{
    if (pv) {
        pv->vt = VT_EMPTY;
        pv->wReserved1 = pv->wReserved2 = pv->wReserved3 = 0;
        pv->llVal = 0;
    }
}

HRESULT VariantClear(VARIANT* pv)
{
    if (!pv)
        return E_INVALIDARG;
    // With VT_BYREF set, the union holds a pointer to someone else's storage, so there is nothing
    // here to free.
    if (!(pv->vt & VT_BYREF)) {
        switch (pv->vt) {
        case VT_BSTR:
            SysFreeString(pv->bstrVal);
            break;
        case VT_UNKNOWN:
        case VT_DISPATCH:
            if (pv->punkVal)
                pv->punkVal->Release();
            break;
        default:
            break;
        }
    }
    // Resetting to VT_EMPTY makes a second clear harmless, as the freed pointer is gone.
    VariantInit(pv);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src)
{
    if (!dst || !src)
        return E_INVALIDARG;
    if (dst == src)
        return S_OK;
    // The bitwise copy is enough for scalars and by-reference values; a string or interface needs
    // its own ownership, added below.
    VARIANT copy = *src;
    if (!(src->vt & VT_BYREF)) {
        if (src->vt == VT_BSTR && src->bstrVal) {
            // Copying by length rather than up to a terminator keeps null characters inside the
            // string.
            copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
            if (!copy.bstrVal)
                return E_OUTOFMEMORY;
        } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
            src->punkVal->AddRef();
        }
    }
    // Cleared only now: the new value already owns its string or reference, and the out-of-memory
    // return above has left dst intact.
    VariantClear(dst);
    *dst = copy;
    return S_OK;
}

namespace {

// Widens a scalar to 64 bits, or returns false for types with no integer form, such as VT_NULL,
// strings and by-reference values. Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
bool ToInt64(const VARIANT& v, LONGLONG& out)
{
    switch (v.vt) {
    case VT_EMPTY: out = 0; return true;
    case VT_I1: out = v.cVal; return true;
    case VT_UI1: out = v.bVal; return true;
    case VT_I2: out = v.iVal; return true;
    case VT_UI2: out = v.uiVal; return true;
    case VT_I4: out = v.lVal; return true;
    case VT_INT: out = v.intVal; return true;
    case VT_UI4: out = v.ulVal; return true;
    case VT_UINT: out = v.uintVal; return true;
    case VT_I8: out = v.llVal; return true;
    case VT_UI8: out = LONGLONG(v.ullVal); return true;
    // True is -1, all bits set, as VARIANT_TRUE is in OLE automation.
    case VT_BOOL: out = v.boolVal ? -1 : 0; return true;
    case VT_R4: out = LONGLONG(v.fltVal); return true;
    case VT_R8: out = LONGLONG(v.dblVal); return true;
    default: return false;
    }
}

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

} // namespace

HRESULT VariantChangeType(VARIANT* dst, const VARIANT* src, WORD, VARTYPE vt)
{
    if (!dst || !src)
        return E_INVALIDARG;
    // Same-type requests are plain copies, which also lets types without a conversion below
    // succeed, such as VT_DISPATCH to VT_DISPATCH.
    if (src->vt == vt)
        return VariantCopy(dst, src);
    VARIANT out;
    VariantInit(&out);
    LONGLONG n = 0;
    if (vt == VT_BSTR) {
        std::string text;
        // Doubles and booleans come before ToInt64, which would accept them too but turn 2.5 into
        // "2" and true into "-1".
        if (src->vt == VT_R8)
            text = std::to_string(src->dblVal);
        else if (src->vt == VT_BOOL)
            text = src->boolVal ? "True" : "False";
        else if (ToInt64(*src, n))
            text = std::to_string(n);
        else
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_BSTR;
        out.bstrVal = SysAllocStringView(Ascii(text));
    } else {
        if (src->vt == VT_BSTR) {
            std::u16string_view s = BstrView(src->bstrVal);
            std::string narrow;
            for (char16_t c : s) {
                // Checked before narrowing, because the cast would drop the high byte: U+0131
                // would turn into 0x31, the digit 1.
                if (c > 127)
                    return DISP_E_TYPEMISMATCH;
                narrow.push_back(char(c));
            }
            char* end = nullptr;
            // strtoll would read empty text as 0 with end at the terminator, which the check below
            // would accept.
            if (narrow.empty())
                return DISP_E_TYPEMISMATCH;
            n = std::strtoll(narrow.c_str(), &end, 10);
            // Anything left after the digits refuses the whole text: "42" passes, while "42x" and
            // "2.5" do not.
            if (*end)
                return DISP_E_TYPEMISMATCH;
        } else if (!ToInt64(*src, n)) {
            return DISP_E_TYPEMISMATCH;
        }
        out.vt = vt;
        // Narrower targets are range-checked rather than wrapped: 70000 to VT_I2 exceeds 32767 and
        // gives DISP_E_OVERFLOW.
        switch (vt) {
        case VT_I4:
            if (n < INT32_MIN || n > INT32_MAX)
                return DISP_E_OVERFLOW;
            out.lVal = LONG(n);
            break;
        case VT_INT:
            if (n < INT32_MIN || n > INT32_MAX)
                return DISP_E_OVERFLOW;
            out.intVal = INT(n);
            break;
        case VT_UI4:
        case VT_UINT:
            if (n < 0 || n > UINT32_MAX)
                return DISP_E_OVERFLOW;
            out.ulVal = ULONG(n);
            break;
        case VT_I8: out.llVal = n; break;
        case VT_UI8: out.ullVal = ULONGLONG(n); break;
        case VT_I2:
            if (n < INT16_MIN || n > INT16_MAX)
                return DISP_E_OVERFLOW;
            out.iVal = SHORT(n);
            break;
        case VT_BOOL: out.boolVal = n ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_R8: out.dblVal = double(n); break;
        default: return DISP_E_TYPEMISMATCH;
        }
    }
    // Since out is complete by now, dst and src may be the same variant.
    VariantClear(dst);
    *dst = out;
    return S_OK;
}

// Compares code unit by code unit, without regard to locale. Case folding covers A to Z only. With
// NORM_IGNORECASE, "Abc" against "abd" matches twice, then c < d gives VARCMP_LT.
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID, ULONG flags)
{
    std::u16string_view a = BstrView(left), b = BstrView(right);
    auto fold = [&](char16_t c) -> char16_t {
        if ((flags & NORM_IGNORECASE) && c >= u'A' && c <= u'Z')
            return char16_t(c - u'A' + u'a');
        return c;
    };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t x = fold(a[i]), y = fold(b[i]);
        if (x != y)
            return x < y ? VARCMP_LT : VARCMP_GT;
    }
    // The common part is equal here, so the shorter string sorts first: "ab" comes before "abc".
    if (a.size() == b.size())
        return VARCMP_EQ;
    return a.size() < b.size() ? VARCMP_LT : VARCMP_GT;
}
