// CKPNode: the operations of the two web element kinds, handed to the node's
// web element (KPWebElement.h). A node of another kind answers E_NOINTERFACE:
// only a pointer of the wrong kind can reach these slots.
#include "kp/KPNode.h"
#include "kp/KPWebElement.h"

namespace kp {

// IKPWebControl, IKPWebkit3 ---------------------------------------------------------------------

STDMETHODIMP CKPNode::Navigate(BSTR bstrUrl)
{
    // Each method in this group passes its arguments on unchanged and returns the web element's
    // own HRESULT, so checks on them belong in the element.
    return Web() ? Web()->Navigate(bstrUrl) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::put_url(BSTR bstrUrl)
{
    // Kept apart from Navigate: the element has a separate PutUrl for it.
    return Web() ? Web()->PutUrl(bstrUrl) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::GetUrl(BSTR* pbstrUrl)
{
    // When there is no web element, the out pointer is left unwritten.
    return Web() ? Web()->GetUrl(pbstrUrl) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::Reload()
{
    // Reload and ReloadIgnoreCache share one operation of the element; the flag is true when the
    // cache is to be skipped.
    return Web() ? Web()->Reload(false) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::ReloadIgnoreCache()
{
    return Web() ? Web()->Reload(true) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::CleanCache()
{
    return Web() ? Web()->CleanCache() : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::CallPageFunction(BSTR bstrFunction, LONG nArgs, BSTR* pArgs, VARIANT* pResult)
{
    // CallPageFunction and CallJSFunction reach the same CallFunction, so a change there affects
    // callers of both. Without a web element *pResult stays untouched.
    return Web() ? Web()->CallFunction(bstrFunction, nArgs, pArgs, pResult) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::CallJSFunction(BSTR bstrFunction, LONG nArgs, BSTR* pArgs, VARIANT* pResult)
{
    return Web() ? Web()->CallFunction(bstrFunction, nArgs, pArgs, pResult) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::DisableContextMenu(BOOL v)
{
    // Takes the opposite sense of EnableContextMenu. The node passes both on as they are and
    // doesn't turn one into the other.
    return Web() ? Web()->DisableContextMenu(v) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::ExecuteMenuCommand(BSTR bstrCommand)
{
    return Web() ? Web()->ExecuteMenuCommand(bstrCommand) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::RegisterMethodNames(BSTR* pNames, LONG nCount, LONG nFlags)
{
    return Web() ? Web()->RegisterMethodNames(pNames, nCount, nFlags) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetJSHost(IWebJSHost* pHost)
{
    // The two SetJSHost overloads differ only in the host's interface. A bare nullptr would be
    // ambiguous between them, so clearing a host needs a typed null pointer.
    return Web() ? Web()->SetJSHost(pHost) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetJSHost(IWebkit3JSHost* pHost)
{
    return Web() ? Web()->SetJSHost(pHost) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetOwnerWnd(HWND hWnd)
{
    // Goes to the web element and leaves m_window.ownerWindow, the owner used by Realise,
    // unchanged.
    return Web() ? Web()->SetOwnerWnd(hWnd) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetLoadingImage(BSTR b)
{
    return Web() ? Web()->SetLoadingImage(b) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetLoadingText(BSTR b)
{
    // This text belongs to the web element; the node's own caption in m_text is not touched.
    return Web() ? Web()->SetLoadingText(b) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetLoadingTextColor(DWORD argb)
{
    return Web() ? Web()->SetLoadingTextColor(argb) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetErrorImage(BSTR b)
{
    return Web() ? Web()->SetErrorImage(b) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetErrorText(BSTR b)
{
    return Web() ? Web()->SetErrorText(b) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetErrorTextColor(DWORD argb)
{
    return Web() ? Web()->SetErrorTextColor(argb) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetRetryButtonStyle(BSTR b)
{
    return Web() ? Web()->SetRetryButtonStyle(b) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::ShowLoading(BOOL v)
{
    return Web() ? Web()->ShowLoading(v) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::ShowErrorPage()
{
    return Web() ? Web()->ShowErrorPage() : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::ShowDevTools()
{
    return Web() ? Web()->ShowDevTools() : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetOption313(BOOL v)
{
    return Web() ? Web()->SetOption313(v) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::Start()
{
    return Web() ? Web()->Start() : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::GoBack()
{
    return Web() ? Web()->GoBack() : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::GoForward()
{
    return Web() ? Web()->GoForward() : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetBackgroundColor(DWORD argb)
{
    // Separate from SetBackground, which stores a resource in the node itself.
    return Web() ? Web()->SetBackgroundColor(argb) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetDisableSandbox(BOOL v)
{
    return Web() ? Web()->SetDisableSandbox(v) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetZoomFactor(double dZoom)
{
    // The factor isn't range-checked at this level.
    return Web() ? Web()->SetZoomFactor(dZoom) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::EnableContextMenu(BOOL v)
{
    return Web() ? Web()->EnableContextMenu(v) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::EnableRemoteDebugging(BOOL v)
{
    return Web() ? Web()->EnableRemoteDebugging(v) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::GetBrowserProcessId(DWORD* pdwProcessId)
{
    // The pointer is passed on without a null check here.
    return Web() ? Web()->GetBrowserProcessId(pdwProcessId) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetLoadingState(LONG v)
{
    return Web() ? Web()->SetLoadingState(v) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetPreloadCache(HWND hWnd, LONG nMode)
{
    return Web() ? Web()->SetPreloadCache(hWnd, nMode) : E_NOINTERFACE;
}
STDMETHODIMP CKPNode::SetOption303(BOOL v)
{
    // The BOOL overload is the web element's. The overload with four LONGs stores named options of
    // the node instead, and the number of arguments picks between them.
    return Web() ? Web()->SetOption303(v) : E_NOINTERFACE;
}

} // namespace kp
