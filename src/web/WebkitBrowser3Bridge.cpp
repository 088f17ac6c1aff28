// CWebkitBrowser3's page bridge: the permission gate, the owner first, the
// "CallHandler" re-dispatch, the fixed chain of built-in names (the shared page
// methods of WebPageMethods.h plus this bridge's own), and the handler table for
// every other name.
#include "web/WebkitBrowser3.h"

#include "BusinessServices/BusinessWeb.h"
#include "log/LogWriter.h"
#include "module/Trace.h"
#include "web/WebInterface.h"
#include "web/WebPageMethods.h"
#include "web/WebPageTrust.h"
#include "win/WindowManager.h"

#include <algorithm>

namespace {

constexpr TraceFile Trace{u"src\\web\\WebkitBrowser3Bridge.cpp", u"NuvaroMainModule.dll"};

void SetNumber(VARIANT* pResult, LONG lValue)
{
    if (!pResult)
        return;
    VariantClear(pResult);
    pResult->vt = VT_I4;
    pResult->lVal = lValue;
}

void SetOwnedText(VARIANT* pResult, BSTR bstrText)
{
    if (!pResult) {
        SysFreeString(bstrText);
        return;
    }
    VariantClear(pResult);
    pResult->vt = VT_BSTR;
    pResult->bstrVal = bstrText ? bstrText : SysAllocString(u"");
}

bool IsTextArg(DISPPARAMS* pArgs, UINT i)
{
    return pArgs && pArgs->rgvarg && i < pArgs->cArgs && pArgs->rgvarg[i].vt == VT_BSTR;
}

UINT ArgCount(DISPPARAMS* pArgs)
{
    return pArgs && pArgs->rgvarg ? pArgs->cArgs : 0;
}

} // namespace

const std::vector<std::u16string>& Webkit3MethodChain()
{
    static const std::vector<std::u16string> names = {
        u"onNotifyInjectJsDone",
        u"GetVersion",
        u"GetVersionDescription",
        u"GetProtocalVersion",
        u"GetContainer",
        u"GetZXFacePath",
        u"GetNuvaroWebTemplPath",
        u"OpenNuvaro",
        u"GetMyData",
        u"NotifyObservers",
        u"AddObserver",
        u"RemoveObserver",
        u"LoginNuvaro",
        u"LoginNuvaroWithPay",
        u"LoginWithTalkoraPay",
        u"LogoutNuvaro",
        u"GetDownloadCount",
        u"OpenURLUsingIE",
        u"HintBrowseDlg",
        u"HintBrowseDlgEx",
        u"openVipPaymask",
        u"HintDlg",
        u"ShowMenu",
        u"EnableKeyMessage",
        u"OnClose",
        u"OpenMiniPay",
        u"OpenPortal",
        u"AddOutsideSourcePlay",
        u"GetGUID",
        u"GetServerGuid",
        u"SetAutoRun",
        u"IsAutoRun",
        u"IsBarPri",
        u"CompleteUnlock",
        u"GetCataloxTab",
        u"GetStatisicBasicInfo",
        u"GetBucketId",
        u"GetChannelInfo",
        u"SetInfo",
        u"GetInfo",
        u"StatReport",
        u"OnReady",
        u"Close",
        u"IsAppStoreVersion",
        u"triggerExposureInCurrentPage",
        u"triggerClickInCurrentPage",
        u"triggerEventInCurrentPage",
        u"GetDtUsid",
        u"GetDtAppStarttime",
        u"GetCtime",
        u"GetA3",
        u"GetDtMainlogin",
        u"GetDtTqOpenid",
        u"GetDtZXOpenid",
        u"GetAppVr",
        u"GetCallType",
        u"GetCallFrom",
        u"GetCallExtra",
        u"GetChannelId",
        u"GetTabExperimentId",
        u"GetDevBrand",
        u"GetDevModel",
        u"GetWifiMac",
        u"GetWifiSSid",
        u"openHintBrowser",
        u"saveJsonValueToCBStorage",
        u"getJsonValueToCBStorage",
    };
    return names;
}

HRESULT CWebkitBrowser3::OnJSInvoke(BSTR bstrName, DISPPARAMS* pArgs, VARIANT* pResult)
{
    m_bPageCalled = TRUE;
    if (!m_bBridgeAllowed)
        return S_OK;
    if (m_pCallBack) {
        int nHandled = 0;
        m_pCallBack->OnWebkit3JSInvoke(bstrName, pArgs, pResult, &nHandled);
        if (nHandled)
            return S_OK;
    }
    if (BstrView(bstrName) == u"CallHandler")
        _OnJSInvokeCallHandler(pArgs, pResult);
    else
        _DispatchJSInvoke(bstrName, pArgs, pResult);
    return S_OK;
}

void CWebkitBrowser3::_OnJSInvokeCallHandler(DISPPARAMS* pArgs, VARIANT* pResult)
{
    if (ArgCount(pArgs) < 1 || !IsTextArg(pArgs, 0) || !pResult)
        return;
    DISPPARAMS rest{};
    rest.cArgs = pArgs->cArgs - 1;
    rest.rgvarg = rest.cArgs ? pArgs->rgvarg + 1 : nullptr;
    rest.cNamedArgs = 0;
    rest.rgdispidNamedArgs = nullptr;
    _DispatchJSInvoke(pArgs->rgvarg[0].bstrVal, &rest, pResult);
}

void CWebkitBrowser3::_DispatchJSInvoke(BSTR bstrName, DISPPARAMS* pArgs, VARIANT* pResult)
{
    std::u16string_view name = BstrView(bstrName);
    const auto& chain = Webkit3MethodChain();
    if (std::find(chain.begin(), chain.end(), name) == chain.end()) {
        _OnJsInvokeWebInterface(bstrName, pArgs, pResult);
        return;
    }
    if (name == u"onNotifyInjectJsDone") {
        m_bInjectJsDone = TRUE;
    } else if (name == u"OpenNuvaro") {
        _OnJSInvokeOpenNuvaro(pArgs, pResult);
    } else if (name == u"GetMyData") {
        _OnJSInvokeGetMyData(pResult);
    } else if (name == u"ShowMenu") {
        if (ArgCount(pArgs) == 1 && pArgs->rgvarg[0].vt == VT_BOOL && m_pWebview)
            m_pWebview->EnableContextMenu(pArgs->rgvarg[0].boolVal != VARIANT_FALSE ? 1 : 0);
        webpage::SetFlagResult(pResult, true);
    } else if (name == u"Close") {
        _OnClose();
    } else {
        // "OnReady" among them: the library calls back OnPageReady.
        webpage::RunPageMethod(*this, bstrName, pArgs, pResult);
    }
}

void CWebkitBrowser3::_OnJSInvokeOpenNuvaro(DISPPARAMS* pArgs, VARIANT* pResult)
{
    IHostWebApi* pApi = m_hostObjects.HostWebApi();
    if (!pApi)
        return;
    if (ArgCount(pArgs) != 1 || !IsTextArg(pArgs, 0) || !webpage::CheckTrustedCaller(*this, u"OpenNuvaro")) {
        SetNumber(pResult, 2);
        return;
    }
    LONG lResult = 2;
    pApi->OpenCommandUrl(pArgs->rgvarg[0].bstrVal, &lResult);
    SetNumber(pResult, lResult);
}

void CWebkitBrowser3::_OnJSInvokeGetMyData(VARIANT* pResult)
{
    const char16_t* function = u"CWebkitBrowser3::_OnJSInvokeGetMyData";
    std::u16string strLast = GetLastUrl();
    if (!strLast.empty() && !business::CheckURLIsInWhiteList(strLast.c_str())) {
        CComBSTR bstrUrl;
        if (!m_pWebview || FAILED(m_pWebview->GetUrl(&bstrUrl.m_str)))
            bstrUrl.Empty();
        Trace(1, function,
              logwriter::Format(u"[{}]CheckURLIsInWhiteList url[{}]", function,
                                std::u16string_view(BstrView(bstrUrl.m_str)).substr(0, 2048)));
        return;
    }
    if (!webpage::CheckTrustedCaller(*this, u"GetMyData"))
        return;
    IUserData* pUserData = m_hostObjects.UserData();
    if (!pUserData || !pResult)
        return;
    CComBSTR bstrData;
    pUserData->GetMyData(&bstrData.m_str);
    SetOwnedText(pResult, bstrData.Detach());
}

void CWebkitBrowser3::_OnJsInvokeWebInterface(BSTR bstrName, DISPPARAMS* pArgs, VARIANT* pResult)
{
    const char16_t* function = u"CWebkitBrowser3::_OnJsInvokeWebInterface";
    if (!pArgs || !pResult)
        return;
    std::u16string strName(BstrView(bstrName));
    // The handler table reaches the host: the trusted main page only.
    if (!webpage::CheckTrustedCaller(*this, strName))
        return;
    CComBSTR bstrParams;
    if (ArgCount(pArgs) >= 1 && IsTextArg(pArgs, 0)) {
        bstrParams = pArgs->rgvarg[0].bstrVal;
    } else {
        bstrParams = u"";
        Trace(1, function,
              logwriter::Format(u"[{}][{}]", function, std::u16string_view(strName).substr(0, 256)));
    }
    webinterface::HandlerCallContext context;
    context.bTrustedPage = true; // the caller passed the trust check above
    SetOwnedText(pResult, webinterface::callHandler(bstrName, bstrParams, false, context));
}

void CWebkitBrowser3::_OnReady()
{
    const char16_t* function = u"CWebkitBrowser3::_OnReady";
    Trace(
        1, function,
        logwriter::Format(u"[{}]{}", function,
                          logwriter::FormatPrintf(u"m_emEmbedType=%d, english=%s, bstrUrl=%s", m_emEmbedType,
                                                  m_strEnglish.c_str(), GetLastUrl().c_str())));
    if (m_bShowLoading) {
        _ShowLoading(false);
        _ShowErrorPage(false, false);
    }
    if (m_pWebview)
        m_pWebview->SetLoadingState(0);
    m_bPageReady = TRUE;
    if (m_pCallBack)
        m_pCallBack->OnReady();
}

void CWebkitBrowser3::_OnClose()
{
    const char16_t* function = u"CWebkitBrowser3::_OnClose";
    Trace(
        1, function,
        logwriter::Format(u"[{}]{}", function,
                          logwriter::FormatPrintf(u"m_emEmbedType=%d, english=%s, bstrUrl=%s", m_emEmbedType,
                                                  m_strEnglish.c_str(), GetLastUrl().c_str())));
    if (m_pCallBack)
        m_pCallBack->OnClose();
}

WebCallerFrame CWebkitBrowser3::GetCallerFrame()
{
    return webview::CallerOf(m_pWebview, m_bTrusted ? m_strOpenedOrigin : std::u16string());
}

void CWebkitBrowser3::DisableContextMenu(bool bDisable)
{
    if (m_pWebview)
        m_pWebview->EnableContextMenu(bDisable ? 0 : 1);
}

void CWebkitBrowser3::PostSetInfo(const std::u16string& strKey, const std::u16string& strValue)
{
    HWND hWnd = m_messageWindow.GetHwnd();
    if (!hWnd)
        return;
    WPARAM id = m_nextInfoId++;
    m_pendingInfo[id] = {strKey, strValue};
    if (!PostMessageW(hWnd, 2025, id, 0))
        m_pendingInfo.erase(id);
}
