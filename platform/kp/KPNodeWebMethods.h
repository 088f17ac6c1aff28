// CKPNode's methods of the two web elements (KPNodeWeb.cpp, which hands them to the
// node's web element).
// Declarations only: included inside CKPNode's class body in KPNode.h, and nowhere else.

// IKPWebControl, IKPWebkit3 (KPNodeWeb.cpp, to the web element)
STDMETHOD(Navigate)(BSTR bstrUrl) override;
// Each override must match its interface's signature exactly, or the class no longer compiles.
STDMETHOD(GetUrl)(BSTR* pbstrUrl) override;
STDMETHOD(Reload)() override;
// Shares its implementation with Reload; only a flag differs.
STDMETHOD(ReloadIgnoreCache)() override;
STDMETHOD(CleanCache)() override;
// nArgs gives the number of strings in pArgs. CallJSFunction has the same parameters and ends in
// the same call.
STDMETHOD(CallPageFunction)(BSTR bstrFunction, LONG nArgs, BSTR* pArgs, VARIANT* pResult) override;
STDMETHOD(DisableContextMenu)(BOOL bDisable) override;
STDMETHOD(ExecuteMenuCommand)(BSTR bstrCommand) override;
STDMETHOD(RegisterMethodNames)(BSTR* pNames, LONG nCount, LONG nFlags) override;
// Overloaded by host type; the other overload is declared further down, and each needs its own
// body.
STDMETHOD(SetJSHost)(IWebJSHost* pHost) override;
STDMETHOD(SetOwnerWnd)(HWND hWnd) override;
STDMETHOD(SetLoadingImage)(BSTR bstrPath) override;
STDMETHOD(SetLoadingText)(BSTR bstrText) override;
STDMETHOD(SetLoadingTextColor)(DWORD argb) override;
STDMETHOD(SetErrorImage)(BSTR bstrPath) override;
STDMETHOD(SetErrorText)(BSTR bstrText) override;
STDMETHOD(SetErrorTextColor)(DWORD argb) override;
STDMETHOD(SetRetryButtonStyle)(BSTR bstrStyle) override;
STDMETHOD(ShowLoading)(BOOL bShow) override;
STDMETHOD(ShowErrorPage)() override;
STDMETHOD(ShowDevTools)() override;
STDMETHOD(SetOption313)(BOOL bValue) override;
STDMETHOD(Start)() override;
// Not an alias of Navigate: it is handed to a different operation.
STDMETHOD(put_url)(BSTR bstrUrl) override;
STDMETHOD(GoBack)() override;
STDMETHOD(GoForward)() override;
STDMETHOD(CallJSFunction)(BSTR bstrFunction, LONG nArgs, BSTR* pArgs, VARIANT* pResult) override;
STDMETHOD(SetJSHost)(IWebkit3JSHost* pHost) override;
STDMETHOD(SetBackgroundColor)(DWORD argb) override;
STDMETHOD(SetDisableSandbox)(BOOL bDisable) override;
STDMETHOD(SetZoomFactor)(double dZoom) override;
// Has the reverse meaning of DisableContextMenu, so TRUE here is the counterpart of FALSE there.
STDMETHOD(EnableContextMenu)(BOOL bEnable) override;
STDMETHOD(EnableRemoteDebugging)(BOOL bEnable) override;
STDMETHOD(GetBrowserProcessId)(DWORD* pdwProcessId) override;
STDMETHOD(SetLoadingState)(LONG nState) override;
STDMETHOD(SetPreloadCache)(HWND hWnd, LONG nMode) override;
// Shares its name with a method of four LONGs that sets node options, so the parameter list
// matters when calling or changing it.
STDMETHOD(SetOption303)(BOOL bValue) override;
