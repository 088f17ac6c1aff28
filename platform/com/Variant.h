// VARIANT and the OLE automation functions on it, plus CComVariant (an owner).
#pragma once

#include "com/Bstr.h"
#include "com/Unknown.h"

// Tags for the value held in a variant. VT_BYREF is a flag joined to a base type, so a pointer to
// a VT_I4 is 0x4003, and a switch on the plain tags does not match it.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_BYREF = 0x4000,
};

// The bare value, without a destructor: assigning one copies the bits, so a string or interface
// pointer is then shared and only one of the two may clear it.
struct tagVARIANT
{
    VARTYPE vt = VT_EMPTY;
    WORD wReserved1 = 0;
    WORD wReserved2 = 0;
    WORD wReserved3 = 0;
    // vt tells which member is valid; all of them share the same storage.
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        SHORT iVal;
        USHORT uiVal;
        char cVal;
        BYTE bVal;
        float fltVal;
        double dblVal;
        DATE date;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        VARIANT* pvarVal;
        LONG* plVal;
        BSTR* pbstrVal;
        VARIANT_BOOL* pboolVal;
        void* byref;
    };
    // Zeroing the 64-bit member also makes the pointer members read as null.
    tagVARIANT() : llVal(0) {}
};

void VariantInit(VARIANT* pv);
HRESULT VariantClear(VARIANT* pv);
HRESULT VariantCopy(VARIANT* dst, const VARIANT* src);
// Converts between the scalar types and VT_BSTR; DISP_E_TYPEMISMATCH otherwise.
HRESULT VariantChangeType(VARIANT* dst, const VARIANT* src, WORD flags, VARTYPE vt);

// These results are not signs, and equality is 1, not S_OK. SUCCEEDED holds for each of them, so
// callers must compare with VARCMP_EQ.
constexpr HRESULT VARCMP_LT = 0;
constexpr HRESULT VARCMP_EQ = 1;
constexpr HRESULT VARCMP_GT = 2;
constexpr HRESULT VARCMP_NULL = 3;
constexpr ULONG NORM_IGNORECASE = 0x00000001;
// Compares two BSTRs (null equals empty); flags may hold NORM_IGNORECASE.
HRESULT VarBstrCmp(BSTR left, BSTR right, LCID lcid, ULONG flags);

// Owns its value: copies duplicate the string or add a reference, and the destructor releases it.
class CComVariant : public tagVARIANT
{
public:
    CComVariant() = default;
    // VariantCopy clears its target first, so this relies on the base having been set to VT_EMPTY.
    // If the copy fails, the object stays empty.
    CComVariant(const VARIANT& v) { VariantCopy(this, &v); }
    CComVariant(const CComVariant& v) : tagVARIANT() { VariantCopy(this, &v); }
    CComVariant(LONG v)
    {
        vt = VT_I4;
        lVal = v;
    }
    CComVariant(bool v)
    {
        vt = VT_BOOL;
        boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    }
    CComVariant(const OLECHAR* s)
    {
        vt = VT_BSTR;
        // A null text still yields VT_BSTR, with a null string, not VT_EMPTY.
        bstrVal = s ? SysAllocString(s) : nullptr;
    }
    CComVariant(std::u16string_view s)
    {
        vt = VT_BSTR;
        bstrVal = SysAllocStringView(s);
    }
    CComVariant(IDispatch* p)
    {
        vt = VT_DISPATCH;
        pdispVal = p;
        if (p)
            p->AddRef();
    }
    CComVariant(IUnknown* p)
    {
        vt = VT_UNKNOWN;
        punkVal = p;
        if (p)
            p->AddRef();
    }
    ~CComVariant() { VariantClear(this); }
    CComVariant& operator=(const CComVariant& v)
    {
        if (this != &v)
            VariantCopy(this, &v);
        return *this;
    }
    HRESULT Clear() { return VariantClear(this); }
    // Moves the value out without copying. dst must already be initialized, because its old
    // content is cleared according to its vt.
    HRESULT Detach(VARIANT* dst)
    {
        if (!dst)
            return E_POINTER;
        VariantClear(dst);
        *static_cast<tagVARIANT*>(dst) = *static_cast<tagVARIANT*>(this);
        // Ownership has passed to dst; without this the destructor would free the value a second
        // time.
        vt = VT_EMPTY;
        return S_OK;
    }
    HRESULT ChangeType(VARTYPE to)
    {
        // Converts into a temporary, so a failed conversion leaves this object's value unchanged.
        CComVariant out;
        HRESULT hr = VariantChangeType(&out, this, 0, to);
        if (SUCCEEDED(hr)) {
            VariantClear(this);
            *static_cast<tagVARIANT*>(this) = out;
            // The bits now belong to this object, so out must not free them when it goes out of
            // scope.
            out.vt = VT_EMPTY;
        }
        return hr;
    }
};
