// The KP framework's two web elements (the legacy web control and the WebView2
// element) and the page-call sinks they are given. Headless: the stand-in keeps
// the URL, the settings and the calls, and tests play the page's side through
// kp::web (KPWebDriver.h). Pure abstract, slot order fixed; UI thread only.
#pragma once

#include "com/Variant.h"
#include "kp/KPControls.h"

#include "kp/KPPageEngine.h"
#include <cstdint>
#include <functional>
#include <vector>

// Page calls of the legacy web control: (method name, arguments, result).
struct IWebJSHost : IUnknown
{
    STDMETHOD(JSInvoke)(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult) = 0;
};
KH_DECLARE_IID(IWebJSHost, "{0E3B8F5A-6C21-4A7D-B9E4-1D2C3B4A5F60}");

// Page calls of the WebView2 element.
struct IWebkit3JSHost : IUnknown
{
    STDMETHOD(OnJSInvoke)(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult) = 0;
};
KH_DECLARE_IID(IWebkit3JSHost, "{7A5C1E9B-3F42-4D6E-8B1A-2C4E6F8A0B13}");

// Kind {2E9028FA-E320-4F46-BF87-1CF3FA04EE8A}.
struct IKPWebControl : IKPControl
{
    STDMETHOD(Navigate)(BSTR bstrUrl) = 0;
    STDMETHOD(GetUrl)(BSTR* pbstrUrl) = 0;
    STDMETHOD(Reload)() = 0;
    STDMETHOD(ReloadIgnoreCache)() = 0;
    STDMETHOD(CleanCache)() = 0;
    STDMETHOD(CallPageFunction)(BSTR bstrFunction, LONG nArgs, BSTR* pArgs, VARIANT* pResult) = 0;
    STDMETHOD(DisableContextMenu)(BOOL bDisable) = 0;
    STDMETHOD(ExecuteMenuCommand)(BSTR bstrCommand) = 0;
    STDMETHOD(RegisterMethodNames)(BSTR* pNames, LONG nCount, LONG nFlags) = 0;
    STDMETHOD(SetJSHost)(IWebJSHost* pHost) = 0;
    STDMETHOD(SetOwnerWnd)(HWND hWnd) = 0;
    STDMETHOD(SetLoadingImage)(BSTR bstrPath) = 0;
    STDMETHOD(SetLoadingText)(BSTR bstrText) = 0;
    STDMETHOD(SetLoadingTextColor)(DWORD argb) = 0;
    STDMETHOD(SetErrorImage)(BSTR bstrPath) = 0;
    STDMETHOD(SetErrorText)(BSTR bstrText) = 0;
    STDMETHOD(SetErrorTextColor)(DWORD argb) = 0;
    STDMETHOD(SetRetryButtonStyle)(BSTR bstrStyle) = 0;
    STDMETHOD(ShowLoading)(BOOL bShow) = 0;
    STDMETHOD(ShowErrorPage)() = 0;
    STDMETHOD(ShowDevTools)() = 0;
    STDMETHOD(SetOption313)(BOOL bValue) = 0;
};
KH_DECLARE_IID(IKPWebControl, "{2E9028FA-E320-4F46-BF87-1CF3FA04EE8A}");

// Kind {9F722CEF-F8C1-4DBA-B4C8-FB29CE0DB953}.
struct IKPWebkit3 : IKPControl
{
    STDMETHOD(Start)() = 0;
    STDMETHOD(put_url)(BSTR bstrUrl) = 0;
    STDMETHOD(GetUrl)(BSTR* pbstrUrl) = 0;
    STDMETHOD(Reload)() = 0;
    STDMETHOD(GoBack)() = 0;
    STDMETHOD(GoForward)() = 0;
    STDMETHOD(CallJSFunction)(BSTR bstrFunction, LONG nArgs, BSTR* pArgs, VARIANT* pResult) = 0;
    STDMETHOD(SetJSHost)(IWebkit3JSHost* pHost) = 0;
    STDMETHOD(SetOwnerWnd)(HWND hWnd) = 0;
    STDMETHOD(SetBackgroundColor)(DWORD argb) = 0;
    STDMETHOD(SetDisableSandbox)(BOOL bDisable) = 0;
    STDMETHOD(SetZoomFactor)(double dZoom) = 0;
    STDMETHOD(EnableContextMenu)(BOOL bEnable) = 0;
    STDMETHOD(EnableRemoteDebugging)(BOOL bEnable) = 0;
    STDMETHOD(GetBrowserProcessId)(DWORD* pdwProcessId) = 0;
    STDMETHOD(SetLoadingState)(LONG nState) = 0;
    STDMETHOD(SetPreloadCache)(HWND hWnd, LONG nMode) = 0;
    STDMETHOD(SetOption301)(BOOL bValue) = 0;
    STDMETHOD(SetOption303)(BOOL bValue) = 0;
};
KH_DECLARE_IID(IKPWebkit3, "{9F722CEF-F8C1-4DBA-B4C8-FB29CE0DB953}");

namespace kp::web {
// The frame behind the page call, the custom-scheme link or the new window running
// on this web element now (read it inside IWebJSHost::JSInvoke, IWebkit3JSHost::
// OnJSInvoke, the before-navigate listener of such a link or the new-window
// listener), as the browser named it. S_OK with the frame's URL and whether it is
// the main frame (a frame the browser did not name: a child frame without a URL);
// outside one, S_FALSE with the element's current URL and the main frame: nobody
// is calling then. E_INVALIDARG when web is not a web element.
HRESULT GetCurrentPageCaller(IKPElement* web, PageCaller* caller);
// A PNG of the element's page as its engine last rendered it, handed to done on
// the UI thread (empty when the page cannot be captured). E_NOTIMPL for a scripted
// element, E_INVALIDARG when web is not a web element. For pictures of the screen.
HRESULT CapturePage(IKPElement* web, std::function<void(std::vector<uint8_t> png)> done);
} // namespace kp::web
