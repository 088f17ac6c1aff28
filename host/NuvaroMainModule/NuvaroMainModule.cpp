// The host main module's object: keeps the player windows and the shadow
// windows the cinema registers and the title it sets, and records each call.
#include "hostapi/NuvaroMainModule.h"
#include "NuvaroMainModule/MainModuleRecord.h"
#include "com/Bstr.h"
#include "common/CallRecordText.h"
#include "common/HostClassFactory.h"
#include "log/Recording.h"

#include <algorithm>
#include <string>

namespace hostmainmodule {
namespace {

// Function-local static: built on the first call and shared by every object of the class, so the
// record outlives any one object. It has no lock, so callers must stay on one thread.
std::vector<std::u16string>& Record()
{
    static std::vector<std::u16string> calls;
    return calls;
}

using hostlib::HandleText;
using hostlib::NumText;

class CNuvaroMainModule final : public hostlib::TComObject<INuvaroMainModule>
{
public:
    // The line is written before the handle is judged, so a null window still leaves
    // "AddPlayerWindow(0,...)" in the record while the caller gets E_INVALIDARG.
    HRESULT AddPlayerWindow(HWND hWnd, LONG lFlag) override
    {
        Record().push_back(u"AddPlayerWindow(" + HandleText(hWnd) + u"," + NumText(lFlag) + u")");
        records::Keep(Record());
        return hWnd ? S_OK : E_INVALIDARG;
    }
    HRESULT RemovePlayerWindow(HWND hWnd) override
    {
        Record().push_back(u"RemovePlayerWindow(" + HandleText(hWnd) + u")");
        records::Keep(Record());
        return S_OK;
    }
    HRESULT AddShadowWindow(HWND hShadow, HWND hPlayer, const RECT* pMargins, const LONG* pEdges,
                            LONG lEdgeCount) override
    {
        // Built piece by piece because margins and edges are both optional. Margins 1,2,3,4 with
        // edges 5 and 6 end the line in ",1,2,3,4,5,6)"; without margins the edges follow the two
        // handles directly.
        std::u16string text = u"AddShadowWindow(" + HandleText(hShadow) + u"," + HandleText(hPlayer);
        if (pMargins)
            text += u"," + NumText(pMargins->left) + u"," + NumText(pMargins->top) + u"," +
                    NumText(pMargins->right) + u"," + NumText(pMargins->bottom);
        // The null test sits in the loop condition, so a null pEdges adds nothing whatever
        // lEdgeCount says; a zero or negative count adds nothing either.
        for (LONG i = 0; pEdges && i < lEdgeCount; ++i)
            text += u"," + NumText(pEdges[i]);
        Record().push_back(text + u")");
        records::Keep(Record());
        return S_OK;
    }
    HRESULT RemoveShadowWindow(HWND hShadow) override
    {
        Record().push_back(u"RemoveShadowWindow(" + HandleText(hShadow) + u")");
        records::Keep(Record());
        return S_OK;
    }
    HRESULT SetTitle(BSTR bstrTitle) override
    {
        Record().push_back(u"SetTitle(" + std::u16string(BstrView(bstrTitle)) + u")");
        records::Keep(Record());
        return S_OK;
    }
    HRESULT OpenHintBrowser(BSTR bstrUrl) override
    {
        Record().push_back(u"OpenHintBrowser(" + std::u16string(BstrView(bstrUrl)) + u")");
        return S_OK;
    }
};

} // namespace

// Returns a copy, so a list a caller holds does not change when later calls arrive or ClearCalls
// runs.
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
    return hostlib::GetOneClassObject(rclsid, hostapi::CLSID_NuvaroMainModule(),
                                      &hostlib::CreateComObject<hostmainmodule::CNuvaroMainModule>, riid,
                                      ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    // S_FALSE tells COM to keep the library loaded, which also keeps the static record and the
    // code of living objects in place.
    return S_FALSE;
}
