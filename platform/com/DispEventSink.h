// Event sinks on a dispinterface with a static dispatch table (ATL's
// IDispEventSimpleImpl). T derives from CDispEventSink<T> and provides
// `static const com::DispTable<T>& SinkTable()`; handlers may be virtual so
// that classes deriving from T override them. The sink lives inside its owner:
// its AddRef and Release return 1 unless the owner routes them (SinkAddRef /
// SinkRelease) to a count of its own. The owner unadvises before it dies.
// Thread: the owner's (UI thread).
#pragma once

#include "com/ConnectionPoint.h"
#include "com/Dispatch.h"

namespace com {

constexpr DWORD kSinkNotAdvised = 0xFEFEFEFE;

template <class T> class CDispEventSink
{
public:
    explicit CDispEventSink(const IID& diid) : m_iid(diid), m_dispatch(this) {}
    CDispEventSink(const CDispEventSink&) = delete;
    CDispEventSink& operator=(const CDispEventSink&) = delete;
    virtual ~CDispEventSink() = default;

    // Advises the sink on source's connection point for the sink's IID (or iid); keeps the cookie.
    HRESULT DispEventAdvise(IUnknown* source, const IID* iid = nullptr)
    {
        DWORD cookie = kSinkNotAdvised;
        HRESULT hr = AtlAdvise(source, &m_dispatch, iid ? *iid : m_iid, &cookie);
        if (SUCCEEDED(hr))
            m_dwEventCookie = cookie;
        return hr;
    }
    // Unadvises by the kept cookie; the cookie is reset whatever the result.
    HRESULT DispEventUnadvise(IUnknown* source, const IID* iid = nullptr)
    {
        HRESULT hr = AtlUnadvise(source, iid ? *iid : m_iid, m_dwEventCookie);
        m_dwEventCookie = kSinkNotAdvised;
        return hr;
    }
    bool IsAdvised() const { return m_dwEventCookie != kSinkNotAdvised; }

    // The sink's IDispatch, as a source sees it.
    IDispatch* SinkDispatch() { return &m_dispatch; }

    DWORD m_dwEventCookie = kSinkNotAdvised;
    IID m_iid;

protected:
    virtual ULONG SinkAddRef() { return 1; }
    virtual ULONG SinkRelease() { return 1; }

private:
    class Dispatch final : public IDispatch
    {
    public:
        explicit Dispatch(CDispEventSink* owner) : m_owner(owner) {}

        HRESULT QueryInterface(REFIID riid, void** ppv) override
        {
            if (!ppv)
                return E_POINTER;
            *ppv = nullptr;
            if (riid == IID_NULL)
                return E_NOINTERFACE;
            if (riid == m_owner->m_iid || riid == IidOf<IUnknown>() || riid == IidOf<IDispatch>()) {
                AddRef();
                *ppv = static_cast<IDispatch*>(this);
                return S_OK;
            }
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return m_owner->SinkAddRef(); }
        ULONG Release() override { return m_owner->SinkRelease(); }

        HRESULT GetTypeInfoCount(UINT* pctinfo) override
        {
            if (!pctinfo)
                return E_POINTER;
            *pctinfo = 0;
            return S_OK;
        }
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** pp) override
        {
            if (pp)
                *pp = nullptr;
            return E_NOTIMPL;
        }
        HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        // Events without a table entry are accepted and ignored.
        HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                       UINT* argErr) override
        {
            return T::SinkTable().Invoke(static_cast<T&>(*m_owner), dispid, params, result, argErr, S_OK);
        }

    private:
        CDispEventSink* m_owner;
    };

    Dispatch m_dispatch;
};

} // namespace com
