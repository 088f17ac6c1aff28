// The host's taskbar feature object: remembers the window it is bound to and
// records each call.
#include "hostapi/Win7Feature.h"
#include "DataServiceLib/SimpleClassFactory.h"
#include "Win7FeatureLib/Win7FeatureRecord.h"

#include <atomic>
#include <string>

namespace win7feature {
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

class CWin7Feature final : public IWin7Feature
{
public:
    static HRESULT CreateInstance(REFIID riid, void** ppv)
    {
        auto* p = new CWin7Feature();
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
        if (riid == IidOf<IUnknown>() || riid == IidOf<IWin7Feature>()) {
            *ppv = static_cast<IWin7Feature*>(this);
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

    HRESULT BindWindow(HWND hWnd, BOOL bBind) override
    {
        m_hWnd = bBind ? hWnd : nullptr;
        Record().push_back(u"BindWindow(" + Handle(hWnd) + u"," + Num(bBind) + u")");
        return S_OK;
    }
    HRESULT OnPlayStart() override
    {
        Record().push_back(u"OnPlayStart()");
        return S_OK;
    }
    HRESULT OnDelayedStart() override
    {
        Record().push_back(u"OnDelayedStart()");
        return S_OK;
    }
    HRESULT OnWindowShown(HWND hWnd, BOOL bShown) override
    {
        Record().push_back(u"OnWindowShown(" + Handle(hWnd) + u"," + Num(bShown) + u")");
        return S_OK;
    }
    HRESULT Blink() override
    {
        Record().push_back(u"Blink()");
        return m_hWnd ? S_OK : S_FALSE;
    }

private:
    std::atomic<ULONG> m_ref{0};
    HWND m_hWnd = nullptr;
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

} // namespace win7feature

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid != hostapi::CLSID_Win7Feature())
        return CLASS_E_CLASSNOTAVAILABLE;
    return hostlib::CSimpleClassFactory::Create(&win7feature::CWin7Feature::CreateInstance, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}
