// CWebkitBrowser3's page bridge: the permission gate, the owner first, the
// "CallHandler" re-dispatch, the page-method rows this kind serves
// (WebPageMethods.h), and the handler table for every other name.
#include "web/WebkitBrowser3.h"

#include "log/LogWriter.h"
#include "module/Trace.h"
#include "web/PageCall.h"
#include "win/WindowManager.h"

namespace {

constexpr TraceFile Trace{u"src\\web\\WebkitBrowser3Bridge.cpp", u"NuvaroMainModule.dll"};

} // namespace

// Every path returns S_OK, so the page never learns from the HRESULT that a call was refused or
// unknown. The order is gate, then owner, then built-in methods, so an owner that sets nHandled
// can replace any built-in method by name.
HRESULT CWebkitBrowser3::OnJSInvoke(BSTR bstrName, DISPPARAMS* pArgs, VARIANT* pResult)
{
    // Set ahead of the gate, so a refused call counts too. OnKPEvent_OnInitFailed reads it as
    // proof that a page has already run.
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
        webpage::RunPageMethod(webpage::PageKind::WebView2, *this, bstrName, pArgs, pResult);
    return S_OK;
}

// Unwraps a call whose first argument is the real method name. It goes straight to RunPageMethod,
// so the owner is not asked again under the inner name.
void CWebkitBrowser3::_OnJSInvokeCallHandler(DISPPARAMS* pArgs, VARIANT* pResult)
{
    webpage::PageArgs args(pArgs);
    if (args.Count() < 1 || !args.IsText(0) || !pResult)
        return;
    DISPPARAMS rest{};
    rest.cArgs = pArgs->cArgs - 1;
    // The remaining arguments are a view into the caller's array, one element on, so nothing is
    // copied or freed here. With cArgs 3 the inner call sees 2; with the name alone it sees 0 and
    // a null pointer.
    rest.rgvarg = rest.cArgs ? pArgs->rgvarg + 1 : nullptr;
    rest.cNamedArgs = 0;
    rest.rgdispidNamedArgs = nullptr;
    webpage::RunPageMethod(webpage::PageKind::WebView2, *this, args.Bstr(0), &rest, pResult);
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
    // The opened origin is passed on only for a trusted view; otherwise an empty string goes in
    // its place.
    return webview::CallerOf(m_pWebview, m_bTrusted ? m_strOpenedOrigin : std::u16string());
}

std::u16string CWebkitBrowser3::GetPageUrl()
{
    CComBSTR bstrUrl;
    if (!m_pWebview || FAILED(m_pWebview->GetUrl(&bstrUrl.m_str)))
        return {};
    return std::u16string(BstrView(bstrUrl.m_str));
}

void CWebkitBrowser3::DisableContextMenu(bool bDisable)
{
    if (m_pWebview)
        m_pWebview->EnableContextMenu(bDisable ? 0 : 1);
}
