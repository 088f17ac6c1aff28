// CKPNode's methods of the window kinds: caption, styles, frame, modal loop
// (KPNodeWindow.cpp).
// Declarations only: included inside CKPNode's class body in KPNode.h, and nowhere else.

// IKPWnd, IKPNormalWindow, IKPPopupWin (KPNodeWindow.cpp)
STDMETHOD(SetCaption)(BSTR bstrCaption) override;
// The caller owns the returned BSTR and frees it with SysFreeString, as COM rules have it for an
// out string.
STDMETHOD(GetCaption)(BSTR* pbstrCaption) override;
// The remove mask comes before the add mask; both are DWORDs, so swapped arguments still compile.
STDMETHOD(ModifyStyle)(DWORD dwRemove, DWORD dwAdd, UINT nFlags) override;
STDMETHOD(ModifyStyleEx)(DWORD dwRemove, DWORD dwAdd, UINT nFlags) override;
STDMETHOD(SetEnableD2D)(BOOL bEnable) override;
// Describe in KPStateView.cpp presets its BOOL to TRUE and ignores the HRESULT, so a failure that
// leaves the value alone reads as enabled.
STDMETHOD(GetEnableD2D)(BOOL* pbEnable) override;
STDMETHOD(SetStyleFlag)(BOOL bValue) override;
STDMETHOD(SetWindowOption)(BOOL bValue) override;
STDMETHOD(SetOverlayFlag)(BOOL bValue) override;
// The order is that of a RECT: left, top, right, bottom. The DWM MARGINS structure differs, with
// right in second place.
STDMETHOD(SetFrameMargins)(LONG left, LONG top, LONG right, LONG bottom) override;
STDMETHOD(GetFrameMargins)(RECT* pMargins) override;
STDMETHOD(SetWindowRect)(const RECT* pRect) override;
STDMETHOD(GetActiveElement)(IKPElement** ppElement) override;
STDMETHOD(GetCaptureElement)(IKPElement** ppElement) override;
STDMETHOD(SetOption291)(BOOL bValue) override;
STDMETHOD(SetOption299)(BOOL bValue) override;
STDMETHOD(SetOption301)(BOOL bValue) override;
STDMETHOD(SetOption303)(LONG a, LONG b, LONG c, LONG d) override;
STDMETHOD(SetOption305)(BOOL bValue) override;
STDMETHOD(SetOption307)(BOOL bValue) override;
STDMETHOD(SetOption384)(BOOL bValue) override;
STDMETHOD(PostCallbackMessage)(LONG_PTR lValue) override;
STDMETHOD(SetWindowIntOption)(LONG nValue) override;
STDMETHOD(CenterOnOwner)() override;
STDMETHOD(DoModal)(LONG nFlags) override;
STDMETHOD(EndModal)(LONG nResult) override;
STDMETHOD(IsModal)(BOOL* pbModal) override;
