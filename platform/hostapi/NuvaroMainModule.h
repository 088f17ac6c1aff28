// INuvaroMainModule: the host main module's object through which the cinema
// registers its player window and its shadow window with the host and sets the
// host's title, and through which pages open the host's hint browser. Created from the host's
// "NuvaroMainModule" library.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct INuvaroMainModule : IUnknown
{
    virtual HRESULT AddPlayerWindow(HWND hWnd, LONG lFlag) = 0;
    virtual HRESULT RemovePlayerWindow(HWND hWnd) = 0;
    // Margins of the shadow around the player window and eight sizes of its edges.
    virtual HRESULT AddShadowWindow(HWND hShadow, HWND hPlayer, const RECT* pMargins, const LONG* pEdges,
                                    LONG lEdgeCount) = 0;
    virtual HRESULT RemoveShadowWindow(HWND hShadow) = 0;
    virtual HRESULT SetTitle(BSTR bstrTitle) = 0;
    // Opens the host's hint browser on a URL.
    virtual HRESULT OpenHintBrowser(BSTR bstrUrl) = 0;
};
KH_DECLARE_IID(INuvaroMainModule, "{46F12286-E08A-4AD4-832A-5CB6241C57FC}");

namespace hostapi {
inline const CLSID& CLSID_NuvaroMainModule()
{
    static const CLSID id = com::MakeGuid("{A04682A5-D0B3-4765-984D-9171D44F53D0}");
    return id;
}
constexpr const char16_t* kNuvaroMainModuleLib = u"NuvaroMainModule";
} // namespace hostapi
