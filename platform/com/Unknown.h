// The COM base interfaces: IUnknown, IClassFactory, IDispatch and the
// connection-point interfaces. Pure abstract classes in Windows' slot order, so
// modules compiled apart call the same slots.
#pragma once

#include "com/Guid.h"
#include "com/Types.h"

#define STDMETHODCALLTYPE
// The parameter list follows the macro call, as in STDMETHOD(Name)(int x). The STDMETHOD forms add
// virtual and suit declarations in a class; the STDMETHODIMP forms leave it out and suit
// definitions outside it.
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE

// There is no virtual destructor, because it would add slots to the table that callers rely on.
// Objects must therefore end through Release, not by deleting an interface pointer.
struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // Takes the IID from the pointer's type, so the two cannot disagree. As a template it is not
    // virtual and takes no slot. A class that declares its own QueryInterface, as TComObject does,
    // hides this overload; call it through an interface pointer there.
    template <class Q> HRESULT QueryInterface(Q** pp) { return QueryInterface(IidOf<Q>(), reinterpret_cast<void**>(pp)); }
};
KH_DECLARE_IID(IUnknown, "{00000000-0000-0000-C000-000000000046}");

struct IClassFactory : IUnknown
{
    // A non-null pUnkOuter asks for aggregation; a class that does not support it answers
    // CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};
KH_DECLARE_IID(IClassFactory, "{00000001-0000-0000-C000-000000000046}");

// Only pointers to it are used here, so the declaration is enough. Code that indexes rgvarg needs
// the full definition.
struct tagVARIANT;
using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;

// For a call f(a, b, c), cArgs is 3, rgvarg[0] is c and rgvarg[2] is a, so positional argument i
// sits at cArgs - 1 - i. Named arguments come first, with rgdispidNamedArgs[i] naming rgvarg[i].
struct DISPPARAMS
{
    VARIANTARG* rgvarg = nullptr; // arguments in reverse order: the last argument first
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};

// Meaningful when Invoke returns DISP_E_EXCEPTION. The caller then owns the three strings and must
// free them.
struct EXCEPINFO
{
    WORD wCode = 0;
    WORD wReserved = 0;
    BSTR bstrSource = nullptr;
    BSTR bstrDescription = nullptr;
    BSTR bstrHelpFile = nullptr;
    DWORD dwHelpContext = 0;
    void* pvReserved = nullptr;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*) = nullptr;
    SCODE scode = 0;
};

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
// Names the new value in a property put, where it is the one named argument and so sits at
// rgvarg[0].
constexpr DISPID DISPID_PROPERTYPUT = -3;

// These are bits and may be combined: a caller that cannot tell a method from a property read
// passes 0x1 | 0x2 = 0x3. Test them with &, not ==.
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// Type information is not modelled: the stand-in dispatch implementations answer
// GetTypeInfo with TYPE_E_CANTLOADLIBRARY or a static table.
struct ITypeInfo;

struct IDispatch : IUnknown
{
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    // The first name is the member and any others are its parameters. A name that is not found
    // gets DISPID_UNKNOWN in its place.
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};
KH_DECLARE_IID(IDispatch, "{00020400-0000-0000-C000-000000000046}");

// Declared ahead because a connection point and its container each refer to the other.
struct IConnectionPointContainer;

struct CONNECTDATA
{
    IUnknown* pUnk = nullptr;
    DWORD dwCookie = 0;
};

struct IEnumConnections : IUnknown
{
    // Fewer items than asked for gives S_FALSE, which still passes SUCCEEDED, so a loop must look
    // at the count or compare with S_OK. Each pUnk handed out carries a reference for the caller
    // to release.
    virtual HRESULT Next(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** ppEnum) = 0;
};
KH_DECLARE_IID(IEnumConnections, "{B196B287-BAB4-101A-B69C-00AA00341D07}");

struct IConnectionPoint : IUnknown
{
    virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
    // The cookie is the only key that Unadvise takes, so the caller has to keep it. The connection
    // holds a reference to the sink until then, which can keep two objects alive in a cycle.
    virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;
};
KH_DECLARE_IID(IConnectionPoint, "{B196B286-BAB4-101A-B69C-00AA00341D07}");

struct IEnumConnectionPoints : IUnknown
{
    virtual HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** ppEnum) = 0;
};
KH_DECLARE_IID(IEnumConnectionPoints, "{B196B285-BAB4-101A-B69C-00AA00341D07}");

struct IConnectionPointContainer : IUnknown
{
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};
KH_DECLARE_IID(IConnectionPointContainer, "{B196B284-BAB4-101A-B69C-00AA00341D07}");

// The exports of an in-process server, as a host finds them with dlsym.
extern "C" {
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();
}
