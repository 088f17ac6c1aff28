/*
 * Answers questions the browser frames share about an event's data bag, the calling frame, the
 * surrounding host window and the host objects. The readers turn a missing bag, key or element
 * into an empty or zero result, so callers need no checks of their own. The four object getters go
 * through HeldHostObject, which keeps the made object in the member passed to it.
 */
#include "web/WebViewHelpers.h"

#include "BusinessServices/BusinessServices.h"
#include "com/Bstr.h"
#include "com/Guid.h"
#include "kp/KPWeb.h"
#include "module/HostNoticeLink.h"
#include "win/WindowManager.h"

namespace webview {
namespace {

std::u16string NameOfHostWindow(HWND hWnd)
{
    if (!hWnd)
        return {};
    if (hWnd == business::GetNuvaroDlgHwnd())
        return u"main";
    if (hWnd == business::GetNuvaroPlayerDlgHwnd())
        return u"player";
    if (hWnd == business::GetNuvaroKinohallPlayerDlgHwnd())
        return u"kinohallPlayer";
    return {};
}

} // namespace

std::u16string BagText(INRData* pData, const char16_t* pszKey)
{
    if (!pData)
        return {};
    CComBSTR bstr;
    pData->GetStringW(pszKey, &bstr.m_str);
    return std::u16string(BstrView(bstr.m_str));
}

LONGLONG BagInt64(INRData* pData, const char16_t* pszKey)
{
    LONGLONG llValue = 0;
    if (pData && SUCCEEDED(pData->GetIntW(pszKey, &llValue)))
        return llValue;
    return 0;
}

WebCallerFrame CallerOf(IKPElement* pWeb, std::u16string strOwnerOrigin)
{
    WebCallerFrame caller;
    // Starts as a child frame, against the struct's default of main, so a failed lookup never
    // passes for the main frame.
    caller.bMainFrame = false;
    caller.strOwnerOrigin = std::move(strOwnerOrigin);
    kp::web::PageCaller from;
    HRESULT hr = pWeb ? kp::web::GetCurrentPageCaller(pWeb, &from) : E_FAIL;
    if (SUCCEEDED(hr))
        caller.strUrl = from.frameUrl;
    // Stricter than the URL test above: another success code, such as S_FALSE, fills in the URL
    // but leaves the caller a child frame.
    if (hr == S_OK)
        caller.bMainFrame = from.bMainFrame;
    return caller;
}

std::u16string ContainerNameOf(IKPFrame* pFrame)
{
    if (!pFrame)
        return {};
    HWND hHost = nullptr;
    pFrame->GetHostHwnd(&hHost);
    if (!hHost)
        return {};
    std::u16string strName = NameOfHostWindow(hHost);
    // A popup is not itself one of the known windows, so its owner is tried, one level up.
    if (strName.empty())
        strName = NameOfHostWindow(GetWindow(hHost, GW_OWNER));
    return strName;
}

IHostWebApi* CViewHostObjects::HostWebApi()
{
    return HeldHostObject(spHostWebApi, HostNotice::kHostApiLib, hostapi::CLSID_HostWebApi(), m_dwContext);
}

IUserData* CViewHostObjects::UserData()
{
    static const CLSID clsid = com::MakeGuid(kUserDataClassId);
    return HeldHostObject(spUserData, u"UserDataLib", clsid, m_dwContext);
}

INuvaroMainModule* CViewHostObjects::MainModule()
{
    return HeldHostObject(spMainModule, hostapi::kNuvaroMainModuleLib, hostapi::CLSID_NuvaroMainModule(),
                          m_dwContext);
}

IHostObserverCenter* CViewHostObjects::ObserverCenter()
{
    return HeldHostObject(spObserverCenter, HostNotice::kHostApiLib, hostapi::CLSID_HostObserverCenter(),
                          m_dwContext);
}

} // namespace webview
