// The host's taskbar feature object: remembers the window it is bound to and
// records each call.
#include "hostapi/Win7Feature.h"
#include "Win7FeatureLib/Win7FeatureRecord.h"
#include "common/CallRecordText.h"
#include "common/HostClassFactory.h"
#include "log/Recording.h"

#include <string>

namespace win7feature {
namespace {

std::vector<std::u16string>& Record()
{
    static std::vector<std::u16string> calls;
    return calls;
}

using hostlib::HandleText;
using hostlib::NumText;

// Each object has its own bound window, but all objects write into the one record.
class CWin7Feature final : public hostlib::TComObject<IWin7Feature>
{
public:
    // An unbind clears the remembered window whichever handle comes with it: binding window 10 and
    // then unbinding window 20 leaves nothing bound. The record line shows the arguments as given,
    // not the resulting state.
    HRESULT BindWindow(HWND hWnd, BOOL bBind) override
    {
        m_hWnd = bBind ? hWnd : nullptr;
        Record().push_back(u"BindWindow(" + HandleText(hWnd) + u"," + NumText(bBind) + u")");
        records::Keep(Record());
        return S_OK;
    }
    HRESULT OnPlayStart() override
    {
        Record().push_back(u"OnPlayStart()");
        records::Keep(Record());
        return S_OK;
    }
    HRESULT OnDelayedStart() override
    {
        Record().push_back(u"OnDelayedStart()");
        records::Keep(Record());
        return S_OK;
    }
    HRESULT OnWindowShown(HWND hWnd, BOOL bShown) override
    {
        Record().push_back(u"OnWindowShown(" + HandleText(hWnd) + u"," + NumText(bShown) + u")");
        records::Keep(Record());
        return S_OK;
    }
    // S_FALSE reports that no window is bound. It is still a success code, so a caller must
    // compare with S_OK, not use SUCCEEDED, to tell the two cases apart.
    HRESULT Blink() override
    {
        Record().push_back(u"Blink()");
        records::Keep(Record());
        return m_hWnd ? S_OK : S_FALSE;
    }

private:
    HWND m_hWnd = nullptr;
};

} // namespace

// Hands out a copy, so ClearCalls does not empty a list already fetched.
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
    return hostlib::GetOneClassObject(rclsid, hostapi::CLSID_Win7Feature(),
                                      &hostlib::CreateComObject<win7feature::CWin7Feature>, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    // Refusing to unload keeps the record alive between objects.
    return S_FALSE;
}
