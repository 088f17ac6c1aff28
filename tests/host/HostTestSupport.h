// Helpers of the host library tests: a recording dispatch sink and a recording
// data-request callback.
#pragma once

#include "com/ComPtr.h"
#include "com/TComObject.h"
#include "com/Variant.h"
#include "core/Utf.h"
#include "hostapi/PbkModelCallback.h"

#include <atomic>
#include <string>
#include <vector>

namespace hosttest {

// One fired event: its dispid and its arguments first to last, as text
// ("I4:1", "UI4:11251", "BSTR:v1", "BOOL:-1", "EMPTY").
struct FiredEvent
{
    DISPID dispid = 0;
    std::vector<std::string> args;
};

// Prefixes the value with its type, so that equal numbers of different types do not compare equal.
// Booleans print their raw value, which makes true "BOOL:-1". Other types give only "VT:" and the
// type number, without the value.
inline std::string VariantText(const VARIANT& v)
{
    switch (v.vt) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_I4:
        return "I4:" + std::to_string(v.lVal);
    case VT_UI4:
        return "UI4:" + std::to_string(v.ulVal);
    case VT_BOOL:
        return "BOOL:" + std::to_string(v.boolVal);
    case VT_BSTR:
        return "BSTR:" + core::ToUtf8(BstrView(v.bstrVal));
    default:
        return "VT:" + std::to_string(v.vt);
    }
}

// Stores each Invoke for the test to read. The count starts at 0, so the creator must put it into
// a smart pointer at once; a raw pointer kept beside that stays valid only while some reference is
// held. The private destructor rules out stack objects.
class CRecordingSink final : public IDispatch
{
public:
    explicit CRecordingSink(const IID& diid) : m_diid(diid) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        // The event interface has no methods beyond IDispatch, so the same pointer serves for
        // m_diid.
        if (riid == IidOf<IUnknown>() || riid == IidOf<IDispatch>() || riid == m_diid) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_ref; }
    ULONG Release() override
    {
        // The new count is copied first, because m_ref is gone after the delete.
        ULONG n = --m_ref;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT GetTypeInfoCount(UINT* p) override
    {
        if (p)
            *p = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override
    {
        FiredEvent e;
        e.dispid = dispid;
        if (params)
            for (UINT i = params->cArgs; i > 0; --i)
                e.args.push_back(VariantText(params->rgvarg[i - 1]));
        events.push_back(e);
        return S_OK;
    }

    std::vector<DISPID> Dispids() const
    {
        std::vector<DISPID> ids;
        for (const auto& e : events)
            ids.push_back(e.dispid);
        return ids;
    }

    std::vector<FiredEvent> events;

private:
    ~CRecordingSink() = default;
    IID m_diid;
    std::atomic<ULONG> m_ref{0};
};

// The two values of OnRequestFinish that are kept for checking; its other arguments are dropped.
struct Finish
{
    UINT result = 0;
    UINT requestId = 0;
};

// A counted callback that records every completion.
class CRecordingCallback final : public com::TComObject<IPbkModelCallback>
{
public:
    HRESULT OnRequestFinish(UINT, UINT uResultCode, UINT, UINT, UINT uRequestId, UINT) override
    {
        finished.push_back(Finish{uResultCode, uRequestId});
        return S_OK;
    }

    // The ids stand in the order of completion, which may differ from the order of the requests,
    // and a repeated completion appears twice.
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> ids;
        for (const auto& f : finished)
            ids.push_back(f.requestId);
        return ids;
    }

    std::vector<Finish> finished;

private:
    ~CRecordingCallback() override = default;
};

} // namespace hosttest
