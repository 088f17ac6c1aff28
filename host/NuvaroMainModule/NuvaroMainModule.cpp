// The host main module's object: keeps the player windows and the shadow
// windows the cinema registers and the title it sets, and records each call.
#include "hostapi/NuvaroMainModule.h"
#include "DataServiceLib/SimpleClassFactory.h"
#include "NuvaroMainModule/MainModuleRecord.h"
#include "com/Bstr.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace hostmainmodule {
namespace {

std::vector<std::u16string>& Record()
{
    static std::vector<std::u16string> calls;
    return calls;
}

std::u16string Num(long long v)
{
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string Handle(HWND h)
{
    return Num(static_cast<long long>(reinterpret_cast<uintptr_t>(h)));
}

class CNuvaroMainModule final : public INuvaroMainModule
{
public:
    static HRESULT CreateInstance(REFIID riid, void** ppv)
    {
        auto* p = new CNuvaroMainModule();
        p->AddRef();
        HRESULT hr = p->QueryInterface(riid, ppv);
        p->Release();
        return hr;
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<INuvaroMainModule>()) {
            *ppv = static_cast<INuvaroMainModule*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_ref; }
    ULONG Release() override
    {
        ULONG n = --m_ref;
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT AddPlayerWindow(HWND hWnd, LONG lFlag) override
    {
        Record().push_back(u"AddPlayerWindow(" + Handle(hWnd) + u"," + Num(lFlag) + u")");
        return hWnd ? S_OK : E_INVALIDARG;
    }
    HRESULT RemovePlayerWindow(HWND hWnd) override
    {
        Record().push_back(u"RemovePlayerWindow(" + Handle(hWnd) + u")");
        return S_OK;
    }
    HRESULT AddShadowWindow(HWND hShadow, HWND hPlayer, const RECT* pMargins, const LONG* pEdges,
                            LONG lEdgeCount) override
    {
        std::u16string text = u"AddShadowWindow(" + Handle(hShadow) + u"," + Handle(hPlayer);
        if (pMargins)
            text += u"," + Num(pMargins->left) + u"," + Num(pMargins->top) + u"," + Num(pMargins->right) +
                    u"," + Num(pMargins->bottom);
        for (LONG i = 0; pEdges && i < lEdgeCount; ++i)
            text += u"," + Num(pEdges[i]);
        Record().push_back(text + u")");
        return S_OK;
    }
    HRESULT RemoveShadowWindow(HWND hShadow) override
    {
        Record().push_back(u"RemoveShadowWindow(" + Handle(hShadow) + u")");
        return S_OK;
    }
    HRESULT SetTitle(BSTR bstrTitle) override
    {
        Record().push_back(u"SetTitle(" + std::u16string(BstrView(bstrTitle)) + u")");
        return S_OK;
    }

private:
    std::atomic<ULONG> m_ref{0};
};

} // namespace

std::vector<std::u16string> Calls()
{
    return Record();
}

void ClearCalls()
{
    Record().clear();
}

} // namespace hostmainmodule

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid != hostapi::CLSID_NuvaroMainModule())
        return CLASS_E_CLASSNOTAVAILABLE;
    return hostlib::CSimpleClassFactory::Create(&hostmainmodule::CNuvaroMainModule::CreateInstance, riid,
                                                ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}
