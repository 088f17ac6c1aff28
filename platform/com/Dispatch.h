// Static dispatch tables: IDispatch without type information. A table maps
// names to dispids and dispids to member functions of T; Invoke unpacks
// DISPPARAMS (arguments in reverse order), converts each argument to the
// parameter's automation type and calls the member. Used by dual interfaces
// (CDispatchImpl) and by event sinks (CDispEventSink).
//
// Parameter types and their automation types: LONG/INT/BOOL VT_I4, ULONG/UINT
// VT_UI4, SHORT VT_I2 (VT_BOOL when the entry says so), USHORT VT_UI2, BYTE
// VT_UI1, LONGLONG VT_I8, ULONGLONG VT_UI8, float VT_R4, double VT_R8, BSTR
// VT_BSTR (borrowed for the call), IDispatch* VT_DISPATCH, IUnknown*
// VT_UNKNOWN, VARIANT* the argument as it is. A trailing pointer parameter
// (LONG*, BOOL*, BSTR*, VARIANT*, IDispatch** ...) that the caller does not
// pass is the [out, retval] value and lands in pVarResult.
#pragma once

#include "com/Variant.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MakeHResult(0x8002000F);
inline const IID IID_NULL{};

namespace com {

namespace dispdetail {

template <class A> struct ArgTraits;

#define KH_DISP_SCALAR(Type, Vt, Field)                                                                      \
    template <> struct ArgTraits<Type>                                                                       \
    {                                                                                                        \
        static constexpr VARTYPE vt = Vt;                                                                    \
        static Type From(const VARIANT& v) { return static_cast<Type>(v.Field); }                            \
    }
KH_DISP_SCALAR(int32_t, VT_I4, lVal);
KH_DISP_SCALAR(uint32_t, VT_UI4, ulVal);
KH_DISP_SCALAR(int16_t, VT_I2, iVal);
KH_DISP_SCALAR(uint16_t, VT_UI2, uiVal);
KH_DISP_SCALAR(uint8_t, VT_UI1, bVal);
KH_DISP_SCALAR(int64_t, VT_I8, llVal);
KH_DISP_SCALAR(uint64_t, VT_UI8, ullVal);
KH_DISP_SCALAR(float, VT_R4, fltVal);
KH_DISP_SCALAR(double, VT_R8, dblVal);
KH_DISP_SCALAR(BSTR, VT_BSTR, bstrVal);
KH_DISP_SCALAR(IDispatch*, VT_DISPATCH, pdispVal);
KH_DISP_SCALAR(IUnknown*, VT_UNKNOWN, punkVal);
#undef KH_DISP_SCALAR

template <> struct ArgTraits<VARIANT*>
{
    static constexpr VARTYPE vt = VT_VARIANT;
};

// Converts arg to vt in out (owned by out). VT_VARIANT needs no conversion.
HRESULT ConvertArg(const VARIANT& arg, VARTYPE vt, VARIANT& out);
template <class P> struct RetvalTraits
{
    static constexpr bool isRetval = false;
};
#define KH_DISP_RETVAL(Type, Vt, Field)                                                                      \
    template <> struct RetvalTraits<Type*>                                                                   \
    {                                                                                                        \
        static constexpr bool isRetval = true;                                                               \
        using Value = Type;                                                                                  \
        static void Store(Type v, VARIANT* r)                                                                \
        {                                                                                                    \
            r->vt = Vt;                                                                                      \
            r->Field = v;                                                                                    \
        }                                                                                                    \
    }
KH_DISP_RETVAL(int32_t, VT_I4, lVal);
KH_DISP_RETVAL(uint32_t, VT_UI4, ulVal);
KH_DISP_RETVAL(int16_t, VT_I2, iVal);
KH_DISP_RETVAL(int64_t, VT_I8, llVal);
KH_DISP_RETVAL(double, VT_R8, dblVal);
KH_DISP_RETVAL(BSTR, VT_BSTR, bstrVal);
KH_DISP_RETVAL(IDispatch*, VT_DISPATCH, pdispVal);
KH_DISP_RETVAL(IUnknown*, VT_UNKNOWN, punkVal);
#undef KH_DISP_RETVAL
template <> struct RetvalTraits<VARIANT*>
{
    static constexpr bool isRetval = true;
};

template <class A> using Bare = std::remove_cv_t<std::remove_reference_t<A>>;

// Calls fn on self with the arguments of params; see the header comment.
template <class T, class R, class... A>
HRESULT InvokeMember(T& self, R (T::*fn)(A...), const std::vector<VARTYPE>& types, DISPPARAMS* params,
                     VARIANT* result, UINT* argErr)
{
    constexpr size_t n = sizeof...(A);
    DISPPARAMS empty;
    if (!params)
        params = &empty;
    if (params->cNamedArgs > 0)
        return DISP_E_NONAMEDARGS;
    size_t given = params->cArgs;
    bool retval = false;
    if constexpr (n > 0) {
        using Last = Bare<std::tuple_element_t<n - 1, std::tuple<A...>>>;
        if constexpr (RetvalTraits<Last>::isRetval)
            retval = (given + 1 == n);
    }
    if (!retval && given != n)
        return DISP_E_BADPARAMCOUNT;

    std::tuple<Bare<A>...> args{};
    VARIANT converted[n > 0 ? n : 1];
    VARIANT retvalHolder;
    HRESULT hr = S_OK;
    size_t index = 0;
    auto unpack = [&](auto& slot) {
        using P = Bare<decltype(slot)>;
        size_t i = index++;
        if (FAILED(hr))
            return;
        if (retval && i == n - 1) {
            if constexpr (std::is_pointer_v<P>) {
                if constexpr (std::is_same_v<P, VARIANT*>) {
                    slot = &retvalHolder;
                } else if constexpr (RetvalTraits<P>::isRetval) {
                    slot = reinterpret_cast<P>(&retvalHolder.llVal);
                }
            }
            return;
        }
        // The first argument is the last element of rgvarg.
        VARIANT* original = &params->rgvarg[given - 1 - i];
        VARTYPE vt = (i < types.size() && types[i] != VT_EMPTY) ? types[i] : VARTYPE(VT_EMPTY);
        if constexpr (std::is_same_v<P, VARIANT*>) {
            slot = (original->vt == (VT_BYREF | VT_VARIANT)) ? original->pvarVal : original;
        } else if constexpr (requires { ArgTraits<P>::vt; }) {
            if (vt == VT_EMPTY)
                vt = ArgTraits<P>::vt;
            hr = ConvertArg(*original, vt, converted[i]);
            if (FAILED(hr)) {
                if (argErr)
                    *argErr = UINT(given - 1 - i);
                return;
            }
            slot = ArgTraits<P>::From(converted[i]);
        } else if constexpr (std::is_pointer_v<P>) {
            // By-reference argument: the caller's variant must carry that reference.
            if (!(original->vt & VT_BYREF)) {
                hr = DISP_E_TYPEMISMATCH;
                if (argErr)
                    *argErr = UINT(given - 1 - i);
                return;
            }
            slot = static_cast<P>(original->byref);
        } else {
            static_assert(sizeof(P) == 0, "parameter type without automation type");
        }
    };
    std::apply([&](auto&... slot) { (unpack(slot), ...); }, args);
    if (SUCCEEDED(hr)) {
        if constexpr (std::is_void_v<R>) {
            std::apply([&](auto&... a) { (self.*fn)(a...); }, args);
        } else {
            hr = std::apply([&](auto&... a) { return (self.*fn)(a...); }, args);
        }
        if constexpr (n > 0) {
            if (retval) {
                using Last = Bare<std::tuple_element_t<n - 1, std::tuple<A...>>>;
                if (SUCCEEDED(hr) && result) {
                    VariantClear(result);
                    if constexpr (std::is_same_v<Last, VARIANT*>) {
                        *result = retvalHolder;
                        retvalHolder.vt = VT_EMPTY;
                    } else if constexpr (RetvalTraits<Last>::isRetval) {
                        using V = typename RetvalTraits<Last>::Value;
                        V v;
                        std::memcpy(&v, &retvalHolder.llVal, sizeof v);
                        RetvalTraits<Last>::Store(v, result);
                    }
                } else if constexpr (std::is_same_v<Last, VARIANT*>) {
                    VariantClear(&retvalHolder);
                } else if constexpr (std::is_same_v<Last, BSTR*>) {
                    BSTR b;
                    std::memcpy(&b, &retvalHolder.llVal, sizeof b);
                    SysFreeString(b);
                } else if constexpr (std::is_same_v<Last, IDispatch**> || std::is_same_v<Last, IUnknown**>) {
                    IUnknown* u;
                    std::memcpy(&u, &retvalHolder.llVal, sizeof u);
                    if (u)
                        u->Release();
                }
            }
        }
    }
    for (size_t i = 0; i < n; ++i)
        VariantClear(&converted[i]);
    return hr;
}

} // namespace dispdetail

// One member of a static dispatch table.
template <class T> struct DispEntry
{
    DISPID dispid = DISPID_UNKNOWN;
    std::u16string_view name;
    std::function<HRESULT(T&, DISPPARAMS*, VARIANT*, UINT*)> invoke;

    // types: automation types of the parameters in order, where they differ
    // from the C++ type's (for example VT_BOOL for a VARIANT_BOOL parameter).
    template <class R, class... A>
    DispEntry(DISPID id, std::u16string_view n, R (T::*fn)(A...), std::initializer_list<VARTYPE> types = {})
        : dispid(id), name(n)
    {
        std::vector<VARTYPE> t(types);
        invoke = [fn, t](T& self, DISPPARAMS* p, VARIANT* r, UINT* e) {
            return dispdetail::InvokeMember(self, fn, t, p, r, e);
        };
    }
};

// Case-insensitive (ASCII) name comparison, as OLE's GetIDsOfNames.
bool DispNameEquals(std::u16string_view a, std::u16string_view b);

template <class T> class DispTable
{
public:
    DispTable(std::initializer_list<DispEntry<T>> entries) : m_entries(entries) {}

    const DispEntry<T>* Find(DISPID id) const
    {
        for (const auto& e : m_entries)
            if (e.dispid == id)
                return &e;
        return nullptr;
    }

    // Only the first name is a member name; the others would be parameter names, which the table does not
    // know.
    HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId) const
    {
        if (!rgszNames || !rgDispId)
            return E_POINTER;
        if (cNames == 0)
            return E_INVALIDARG;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < cNames; ++i)
            rgDispId[i] = DISPID_UNKNOWN;
        std::u16string_view wanted = rgszNames[0] ? std::u16string_view(rgszNames[0]) : std::u16string_view();
        for (const auto& e : m_entries) {
            if (!e.name.empty() && DispNameEquals(e.name, wanted)) {
                rgDispId[0] = e.dispid;
                break;
            }
        }
        if (rgDispId[0] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
        else if (cNames > 1)
            hr = DISP_E_UNKNOWNNAME;
        return hr;
    }

    HRESULT Invoke(T& self, DISPID id, DISPPARAMS* params, VARIANT* result, UINT* argErr,
                   HRESULT notFound = DISP_E_MEMBERNOTFOUND) const
    {
        const DispEntry<T>* e = Find(id);
        if (!e)
            return notFound;
        return e->invoke(self, params, result, argErr);
    }

    const std::vector<DispEntry<T>>& Entries() const { return m_entries; }

private:
    std::vector<DispEntry<T>> m_entries;
};

// IDispatch of a dual interface Itf implemented by T over a static table that
// T provides as `static const com::DispTable<T>& DispatchTable()`.
template <class T, class Itf> class CDispatchImpl : public Itf
{
public:
    // IDispatch
    HRESULT GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override
    {
        if (!ppTInfo)
            return E_POINTER;
        *ppTInfo = nullptr;
        return iTInfo == 0 ? TYPE_E_ELEMENTNOTFOUND : DISP_E_BADINDEX;
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override
    {
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        return T::DispatchTable().GetIDsOfNames(rgszNames, cNames, rgDispId);
    }
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                   EXCEPINFO*, UINT* puArgErr) override
    {
        if (riid != IID_NULL)
            return DISP_E_UNKNOWNINTERFACE;
        return T::DispatchTable().Invoke(static_cast<T&>(*this), dispIdMember, pDispParams, pVarResult,
                                         puArgErr);
    }
};

// Calls IDispatch::Invoke with positional arguments given first to last
// (they are reversed into DISPPARAMS here). The result variant is cleared.
HRESULT InvokeMethod(IDispatch* target, DISPID dispid, std::initializer_list<VARIANT> args,
                     VARIANT* result = nullptr, LCID lcid = LOCALE_USER_DEFAULT);

} // namespace com
