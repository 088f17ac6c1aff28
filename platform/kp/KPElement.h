// The KP framework's element interfaces: IKPElement (every node and resource),
// IKPFrame (every laid-out element), IKPControl, the paint canvas and the
// resource objects (font, colour, image). Stand-in for the framework's imported
// headers: pure abstract, slot order fixed here, no data; UI thread only.
// Results: negative HRESULT on failure; a null out pointer means "none".
#pragma once

#include "com/Unknown.h"
#include "core/NRData.h"
#include "kp/KPListeners.h"

struct IKPFrame;
struct IKPCanvas;
struct IKPPopupPart;

struct IKPElement : IDispatch
{
    // Puts the element under pParent (null detaches it). pLayoutParams may hold, under
    // "attachParam", a bag with "dock" (0 left, 1 right, 2 top, 3 bottom, 4 fill) or "client" (fill).
    STDMETHOD(SetParent)(IKPElement* pParent, INRData* pLayoutParams) = 0;
    STDMETHOD(GetParent)(IKPElement** ppParent) = 0;
    // Depth-first search of the descendants (not the element itself); S_FALSE and null when none.
    STDMETHOD(FindElementByName)(BSTR bstrName, IKPElement** ppElement) = 0;
    STDMETHOD(SetName)(BSTR bstrName) = 0;
    STDMETHOD(GetName)(BSTR* pbstrName) = 0;
    // Update batches nest; layout of the window runs when the outermost batch ends.
    STDMETHOD(BeginUpdate)() = 0;
    STDMETHOD(EndUpdate)() = 0;
    STDMETHOD(IsUpdating)(BOOL* pbUpdating) = 0;
    // Takes the element out of its tree (the tree's reference is dropped); it lives on
    // while others hold it. A window element is in no tree: Remove only lets go of the
    // element it was put under (its owner); Destroy ends it.
    STDMETHOD(Remove)() = 0;
    // Ends the element and its subtree: event 257, destroy listeners (once each), the
    // native window of a window element is destroyed, listeners are released.
    STDMETHOD(Destroy)() = 0;
    STDMETHOD(AddDestroyListener)(IKPElementDestroyListener* pListener) = 0;
    STDMETHOD(RemoveDestroyListener)(IKPElementDestroyListener* pListener) = 0;
    STDMETHOD(GetData)(INRData** ppData) = 0;
    STDMETHOD(SetData)(INRData* pData) = 0;
    // Declared attributes of a layout description; standard elements keep the bag.
    STDMETHOD(SetMetadata)(INRData* pMetadata) = 0;
    // The object that stands for this element (a custom control around a standard one).
    STDMETHOD(SetOuter)(IKPElement* pOuter) = 0;
    STDMETHOD(GetOuter)(IKPElement** ppOuter) = 0;
    // Skin style name ("buttonYesNew", "NuvaroThickFrameWindow" ...), kept as state.
    STDMETHOD(SetStyle)(BSTR bstrStyle) = 0;
    STDMETHOD(GetStyle)(BSTR* pbstrStyle) = 0;
};
KH_DECLARE_IID(IKPElement, "{A1767715-E4D9-464D-B62A-57142C58B9EE}");

// A laid-out element. Sizes and positions are in design (unscaled) units unless the
// name says otherwise; the framework scales by the DPI scale for native windows.
struct IKPFrame : IKPElement
{
    using IKPElement::GetParent;

    // Layout batching.
    STDMETHOD(SuspendLayout)(BOOL bSuspend) = 0;
    STDMETHOD(UpdateLayout)(BOOL bForce) = 0;
    STDMETHOD(EnsureLayout)() = 0;
    // Geometry.
    STDMETHOD(SetAutoWidth)(BOOL bAuto) = 0;
    STDMETHOD(SetAutoHeight)(BOOL bAuto) = 0;
    STDMETHOD(SetSize)(LONG cx, LONG cy) = 0;
    // The laid-out size (the declared size until a layout pass ran).
    STDMETHOD(GetSize)(SIZE* pSize) = 0;
    STDMETHOD(SetPosition)(LONG x, LONG y) = 0;
    STDMETHOD(GetPosition)(POINT* pPos) = 0;
    // 0 means no limit.
    STDMETHOD(SetMaxSize)(LONG cx, LONG cy) = 0;
    STDMETHOD(GetMaxSize)(SIZE* pSize) = 0;
    STDMETHOD(SetMinSize)(LONG cx, LONG cy) = 0;
    STDMETHOD(GetMinSize)(SIZE* pSize) = 0;
    STDMETHOD(SetMargin)(LONG left, LONG top, LONG right, LONG bottom) = 0;
    STDMETHOD(GetMargin)(RECT* pMargin) = 0;
    STDMETHOD(SetPadding)(LONG left, LONG top, LONG right, LONG bottom) = 0;
    STDMETHOD(GetPadding)(RECT* pPadding) = 0;
    // One of the 19 anchor names ("TOPLEFT", "CENTER", "TOPLEFT,BOTTOMRIGHT" ...); null or
    // an unknown name means TOPLEFT.
    STDMETHOD(SetAnchor)(BSTR bstrAnchor) = 0;
    STDMETHOD(GetAnchor)(BSTR* pbstrAnchor) = 0;
    // Natural size for the constraints; -1 means unconstrained.
    STDMETHOD(CalcSize)(LONG cx, LONG cy, SIZE* pSize) = 0;
    // Rectangles of the last layout pass.
    STDMETHOD(GetLayoutRect)(RECT* pRect) = 0;           // in the parent, design units
    STDMETHOD(GetRectInWindow)(RECT* pRect) = 0;         // in the host window's client area, device pixels
    STDMETHOD(GetRectInWindowUnscaled)(RECT* pRect) = 0; // same, design units
    STDMETHOD(GetRectInHwndUnscaled)(RECT* pRect) = 0;   // in the nearest native window, design units
    STDMETHOD(GetScreenRect)(RECT* pRect) = 0;           // screen, device pixels
    STDMETHOD(GetScreenRectUnscaled)(RECT* pRect) = 0;   // screen, design units
    // Position and size at once (windows: the window rectangle in design units).
    STDMETHOD(SetBounds)(const RECT* pRect) = 0;
    // Visibility: the own hidden flag, whether the element is shown (own flag and a shown
    // native window), and the actual visibility (also every ancestor shown).
    STDMETHOD(SetHidden)(BOOL bHidden) = 0;
    STDMETHOD(GetHidden)(BOOL* pbHidden) = 0;
    STDMETHOD(GetVisible)(BOOL* pbVisible) = 0;
    STDMETHOD(GetActualVisible)(BOOL* pbVisible) = 0;
    // Win32 show command: 0 hides, 1/4/5/9 show, 6 minimises, 3 maximises. On a window it
    // shows the native window; on other elements it clears or sets the hidden flag.
    STDMETHOD(ShowWindow)(int nCmdShow) = 0;
    STDMETHOD(OnBeforeHide)() = 0;
    STDMETHOD(SetEnabled)(BOOL bEnabled) = 0;
    STDMETHOD(GetEnabled)(BOOL* pbEnabled) = 0;
    // Look.
    STDMETHOD(SetBackground)(IKPElement* pResource) = 0; // a colour or image object, null clears
    STDMETHOD(GetBackground)(IKPElement** ppResource) = 0;
    STDMETHOD(SetCursor)(BSTR bstrCursor) = 0; // one of the 14 cursor names, null = arrow
    STDMETHOD(SetCursorByName)(LPCWSTR pszCursor) = 0;
    STDMETHOD(SetToolTip)(BSTR bstrTip) = 0;
    STDMETHOD(SetAlpha)(LONG nAlpha) = 0; // 0-255
    STDMETHOD(Invalidate)(BOOL bErase) = 0;
    STDMETHOD(Refresh)() = 0;
    // Native windows.
    STDMETHOD(GetHwnd)(HWND* phWnd) = 0;     // the nearest native window the element lies in
    STDMETHOD(GetHostHwnd)(HWND* phWnd) = 0; // the top-level window that hosts the element
    STDMETHOD(SetHostsNativeWindow)(BOOL bHosts) = 0;
    // Closing: on a window this is the user's close request (event 256, veto, destroy).
    STDMETHOD(Close)(LONG* pnResult) = 0;
    // Tree of frames.
    STDMETHOD(AddChild)(IKPFrame* pChild, LONG nIndex) = 0; // -1 or past the end appends
    STDMETHOD(RemoveChild)(IKPFrame* pChild) = 0;
    STDMETHOD(GetChildCount)(LONG* pnCount) = 0;
    STDMETHOD(GetChild)(LONG nIndex, IKPFrame** ppChild) = 0;
    STDMETHOD(GetParent)(IKPFrame** ppParent) = 0;
    STDMETHOD(GetRootFrame)(IKPFrame** ppRoot) = 0;
    STDMETHOD(GetPopupPart)(IKPPopupPart** ppPart) = 0;
    // Framework switches kept as state; their effect is the skin's.
    STDMETHOD(SetContainerOption)(BOOL bValue) = 0;
    STDMETHOD(SetLayoutOption)(BOOL bValue) = 0;
    STDMETHOD(SetIntOption)(LONG nValue) = 0;
    STDMETHOD(SetIntOptionB)(LONG nValue) = 0;
    STDMETHOD(SetFrameOption)(BOOL bValue) = 0;
    STDMETHOD(SetExtraOption)(BOOL bValue) = 0;
    STDMETHOD(SetFrameFlag)(LONG nValue) = 0;
    STDMETHOD(SetOption94)(BOOL bValue) = 0;
    STDMETHOD(SetOption143)(BOOL bValue) = 0;
    STDMETHOD(SetOption151)(BOOL bValue) = 0;
    STDMETHOD(SetOption182)(BOOL bValue) = 0;
    STDMETHOD(SetOption245)(LONG a, LONG b) = 0;
};
KH_DECLARE_IID(IKPFrame, "{A5DFF81A-B003-4967-A286-87EB38041C7C}");

// A standard control (what every control kind and every custom control is).
struct IKPControl : IKPFrame
{
    // Makes the control the window's active (default/focused) element.
    STDMETHOD(ActivateControl)() = 0;
};
KH_DECLARE_IID(IKPControl, "{0BFBD0C8-507B-46DC-BC8C-D68AF3BAF298}");

// The part of a pop-up control (drop-down, combo) that pops up.
struct IKPPopupPart : IDispatch
{
    STDMETHOD(Hide)(BOOL bNotify) = 0;
    STDMETHOD(IsShown)(BOOL* pbShown) = 0;
};
KH_DECLARE_IID(IKPPopupPart, "{6E0D4E55-2B7C-4C1E-9D61-0F6C31C2A7B1}");

// The canvas carried by the paint message (words 1-2 of its record). The stand-in's
// canvas records what was drawn, so a test or a painter can read it back.
struct IKPCanvas : IUnknown
{
    // 1 software (GDI-like), 2 Direct2D.
    STDMETHOD(GetRenderKind)(LONG* pnKind) = 0;
    // The render target behind the canvas; E_NOINTERFACE in the stand-in.
    STDMETHOD(QueryRenderObject)(REFIID riid, void** ppObject) = 0;
    STDMETHOD(GetOpacity)(LONG* pnOpacity) = 0; // 0-255
    STDMETHOD(DrawTexture)(IUnknown* pTexture, const RECT* pDest, const RECT* pSource, LONG nAlpha) = 0;
    STDMETHOD(FillRect)(const RECT* pRect, DWORD argb) = 0;
    STDMETHOD(DrawImage)(BSTR bstrPath, const RECT* pDest, LONG nAlpha) = 0;
    STDMETHOD(GetSize)(SIZE* pSize) = 0;
};
KH_DECLARE_IID(IKPCanvas, "{3C1F7B9E-92A4-4C0B-8E4B-5C2D7A9E1F30}");

// Resources (children of no tree; handed to elements by reference).
struct IKPFont : IKPElement
{
    STDMETHOD(SetSize)(double dPoints) = 0;
    STDMETHOD(GetSize)(double* pdPoints) = 0;
    STDMETHOD(SetWeight)(LONG nWeight) = 0;
    STDMETHOD(GetWeight)(LONG* pnWeight) = 0;
    STDMETHOD(SetFaceName)(BSTR bstrFace) = 0;
    STDMETHOD(GetFaceName)(BSTR* pbstrFace) = 0;
    STDMETHOD(SetFontOption)(LONG nValue) = 0;
    STDMETHOD(SetOption67)(BOOL bValue) = 0;
};
KH_DECLARE_IID(IKPFont, "{208308FE-CD22-4420-BF71-80396E326181}");

struct IKPColor : IKPElement
{
    STDMETHOD(SetColor)(DWORD argb) = 0;
    STDMETHOD(GetColor)(DWORD* pArgb) = 0;
    STDMETHOD(SetShapeWidth)(LONG cx) = 0;
    STDMETHOD(SetShapeHeight)(LONG cy) = 0;
    // 0 rectangle fill, 1 ellipse.
    STDMETHOD(SetShapeStyle)(LONG nStyle) = 0;
    STDMETHOD(SetOption68)(BOOL bValue) = 0;
    STDMETHOD(Draw)(IKPCanvas* pCanvas, const RECT* pRect) = 0;
};
KH_DECLARE_IID(IKPColor, "{02E0D433-A732-417B-9109-4054079CDD74}");

struct IKPImage : IKPElement
{
    // "platformres:..." and "sysres:..." paths name skin resources; other paths are files.
    STDMETHOD(SetPath)(BSTR bstrPath) = 0;
    STDMETHOD(GetPath)(BSTR* pbstrPath) = 0;
    // Another image object, or a decoded bitmap object.
    STDMETHOD(SetSource)(IUnknown* pSource) = 0;
    STDMETHOD(SetGray)(BOOL bGray) = 0;
    STDMETHOD(Draw)(IKPCanvas* pCanvas, const RECT* pRect) = 0;
    STDMETHOD(DrawAlpha)(IKPCanvas* pCanvas, const RECT* pRect, LONG nAlpha) = 0;
};
KH_DECLARE_IID(IKPImage, "{40C0A0B4-33E3-4091-AE36-918F9C09E350}");
