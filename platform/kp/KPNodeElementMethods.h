// CKPNode's methods that every element answers: identity, tree and data (KPNode.cpp),
// geometry (KPNodeGeometry.cpp; the layout itself in KPNodeLayout.cpp), visibility
// (KPNodeVisibility.cpp), frame properties and options (KPNodeProps.cpp), native
// window links (KPNodeWindow.cpp).
// Declarations only: included inside CKPNode's class body in KPNode.h, and nowhere else.

// IKPElement
STDMETHOD(SetParent)(IKPElement* pParent, INRData* pLayoutParams) override;
// Overloaded with the IKPFrame version below; the type of the out pointer picks the method, so a
// bare nullptr argument would be ambiguous on CKPNode.
STDMETHOD(GetParent)(IKPElement** ppParent) override;
STDMETHOD(FindElementByName)(BSTR bstrName, IKPElement** ppElement) override;
STDMETHOD(SetName)(BSTR bstrName) override;
STDMETHOD(GetName)(BSTR* pbstrName) override;
STDMETHOD(BeginUpdate)() override;
STDMETHOD(EndUpdate)() override;
STDMETHOD(IsUpdating)(BOOL* pbUpdating) override;
STDMETHOD(Remove)() override;
STDMETHOD(Destroy)() override;
STDMETHOD(AddDestroyListener)(IKPElementDestroyListener* pListener) override;
STDMETHOD(RemoveDestroyListener)(IKPElementDestroyListener* pListener) override;
STDMETHOD(GetData)(INRData** ppData) override;
STDMETHOD(SetData)(INRData* pData) override;
STDMETHOD(SetMetadata)(INRData* pMetadata) override;
STDMETHOD(SetOuter)(IKPElement* pOuter) override;
STDMETHOD(GetOuter)(IKPElement** ppOuter) override;
STDMETHOD(SetStyle)(BSTR bstrStyle) override;
STDMETHOD(GetStyle)(BSTR* pbstrStyle) override;

// IKPFrame
STDMETHOD(SuspendLayout)(BOOL bSuspend) override;
// Requests a layout in the same way as the geometry setters. A caller that needs finished
// rectangles should use EnsureLayout.
STDMETHOD(UpdateLayout)(BOOL bForce) override;
// Brings the whole tree up to date from the root, not just this element.
STDMETHOD(EnsureLayout)() override;
STDMETHOD(SetAutoWidth)(BOOL bAuto) override;
STDMETHOD(SetAutoHeight)(BOOL bAuto) override;
// A negative width or height means that side is not declared: SetSize(-1, 30) fixes the height at
// 30 and leaves the width open.
STDMETHOD(SetSize)(LONG cx, LONG cy) override;
// Reports the laid-out size when there is one, so it can differ from what SetSize was given.
STDMETHOD(GetSize)(SIZE* pSize) override;
// On a window node this moves the window; on other nodes it is an input to the next layout.
STDMETHOD(SetPosition)(LONG x, LONG y) override;
// Returns the position last set, not the place layout chose; GetLayoutRect gives the latter.
STDMETHOD(GetPosition)(POINT* pPos) override;
// Stored without being compared with the minimum size, as SetMinSize does not look at the maximum.
STDMETHOD(SetMaxSize)(LONG cx, LONG cy) override;
STDMETHOD(GetMaxSize)(SIZE* pSize) override;
STDMETHOD(SetMinSize)(LONG cx, LONG cy) override;
STDMETHOD(GetMinSize)(SIZE* pSize) override;
STDMETHOD(SetMargin)(LONG left, LONG top, LONG right, LONG bottom) override;
STDMETHOD(GetMargin)(RECT* pMargin) override;
STDMETHOD(SetPadding)(LONG left, LONG top, LONG right, LONG bottom) override;
STDMETHOD(GetPadding)(RECT* pPadding) override;
// Expects one of a fixed set of upper-case names such as "TOPLEFT,RIGHT". Other text is kept but
// acts as top left.
STDMETHOD(SetAnchor)(BSTR bstrAnchor) override;
STDMETHOD(GetAnchor)(BSTR* pbstrAnchor) override;
// Measures only: neither the declared size nor the stored layout is changed by the call itself.
STDMETHOD(CalcSize)(LONG cx, LONG cy, SIZE* pSize) override;
// Relative to the parent's layout origin, whereas the rectangles below are relative to the window
// or the screen.
STDMETHOD(GetLayoutRect)(RECT* pRect) override;
// The versions without "Unscaled" in their name apply the DPI scale; the others stay in the units
// the setters use.
STDMETHOD(GetRectInWindow)(RECT* pRect) override;
STDMETHOD(GetRectInWindowUnscaled)(RECT* pRect) override;
STDMETHOD(GetRectInHwndUnscaled)(RECT* pRect) override;
STDMETHOD(GetScreenRect)(RECT* pRect) override;
STDMETHOD(GetScreenRectUnscaled)(RECT* pRect) override;
// Position and size in one call, given as edges rather than as width and height.
STDMETHOD(SetBounds)(const RECT* pRect) override;
STDMETHOD(SetHidden)(BOOL bHidden) override;
STDMETHOD(GetHidden)(BOOL* pbHidden) override;
STDMETHOD(GetVisible)(BOOL* pbVisible) override;
STDMETHOD(GetActualVisible)(BOOL* pbVisible) override;
STDMETHOD(ShowWindow)(int nCmdShow) override;
STDMETHOD(OnBeforeHide)() override;
STDMETHOD(SetEnabled)(BOOL bEnabled) override;
STDMETHOD(GetEnabled)(BOOL* pbEnabled) override;
STDMETHOD(SetBackground)(IKPElement* pResource) override;
STDMETHOD(GetBackground)(IKPElement** ppResource) override;
STDMETHOD(SetCursor)(BSTR bstrCursor) override;
STDMETHOD(SetCursorByName)(LPCWSTR pszCursor) override;
STDMETHOD(SetToolTip)(BSTR bstrTip) override;
STDMETHOD(SetAlpha)(LONG nAlpha) override;
STDMETHOD(Invalidate)(BOOL bErase) override;
STDMETHOD(Refresh)() override;
STDMETHOD(GetHwnd)(HWND* phWnd) override;
STDMETHOD(GetHostHwnd)(HWND* phWnd) override;
STDMETHOD(SetHostsNativeWindow)(BOOL bHosts) override;
STDMETHOD(Close)(LONG* pnResult) override;
STDMETHOD(AddChild)(IKPFrame* pChild, LONG nIndex) override;
STDMETHOD(RemoveChild)(IKPFrame* pChild) override;
STDMETHOD(GetChildCount)(LONG* pnCount) override;
STDMETHOD(GetChild)(LONG nIndex, IKPFrame** ppChild) override;
STDMETHOD(GetParent)(IKPFrame** ppParent) override;
STDMETHOD(GetRootFrame)(IKPFrame** ppRoot) override;
STDMETHOD(GetPopupPart)(IKPPopupPart** ppPart) override;
STDMETHOD(SetContainerOption)(BOOL bValue) override;
STDMETHOD(SetLayoutOption)(BOOL bValue) override;
STDMETHOD(SetIntOption)(LONG nValue) override;
STDMETHOD(SetIntOptionB)(LONG nValue) override;
STDMETHOD(SetFrameOption)(BOOL bValue) override;
STDMETHOD(SetExtraOption)(BOOL bValue) override;
STDMETHOD(SetFrameFlag)(LONG nValue) override;
STDMETHOD(SetOption94)(BOOL bValue) override;
STDMETHOD(SetOption143)(BOOL bValue) override;
STDMETHOD(SetOption151)(BOOL bValue) override;
STDMETHOD(SetOption182)(BOOL bValue) override;
STDMETHOD(SetOption245)(LONG a, LONG b) override;

// IKPControl
STDMETHOD(ActivateControl)() override;
