// The KP framework's window interfaces. A window element is realised as a native
// window of the window-manager stand-in (platform/win) when it is first shown or
// asked for its handle; its messages (size, move, activate, show, system command)
// reach the window's message listeners as KP messages. Stand-in for the
// framework's imported headers: pure abstract, slot order fixed; UI thread only.
#pragma once

#include "kp/KPControls.h"

// Every top-level window element: normal windows and pop-ups. A window put under
// another element (IKPElement::SetParent) is not that element's child: it is owned
// by that element's window (the native owner) and keeps it alive.
// IKPFrame::Refresh is the window's layout refresh; IKPFrame::Close its close request:
// event 256 (veto by "bCancelClose"), then the window is destroyed (event 257).
struct IKPWnd : IKPFrame
{
    STDMETHOD(SetCaption)(BSTR bstrCaption) = 0;
    STDMETHOD(GetCaption)(BSTR* pbstrCaption) = 0;
    STDMETHOD(SetIcon)(BSTR bstrPath) = 0;
    // Win32 style bits of the native window (kept until it exists, then applied to it).
    STDMETHOD(ModifyStyle)(DWORD dwRemove, DWORD dwAdd, UINT nFlags) = 0;
    STDMETHOD(ModifyStyleEx)(DWORD dwRemove, DWORD dwAdd, UINT nFlags) = 0;
    STDMETHOD(SetEnableD2D)(BOOL bEnable) = 0;
    STDMETHOD(GetEnableD2D)(BOOL* pbEnable) = 0;
    STDMETHOD(SetStyleFlag)(BOOL bValue) = 0;
    STDMETHOD(SetWindowOption)(BOOL bValue) = 0;
    STDMETHOD(SetOverlayFlag)(BOOL bValue) = 0;
    STDMETHOD(SetFrameMargins)(LONG left, LONG top, LONG right, LONG bottom) = 0;
    STDMETHOD(GetFrameMargins)(RECT* pMargins) = 0;
    // The window rectangle in design units (screen).
    STDMETHOD(SetWindowRect)(const RECT* pRect) = 0;
    // The element that has the keyboard focus inside the window, and the one holding the mouse capture.
    STDMETHOD(GetActiveElement)(IKPElement** ppElement) = 0;
    STDMETHOD(GetCaptureElement)(IKPElement** ppElement) = 0;
    STDMETHOD(SetOption291)(BOOL bValue) = 0;
    STDMETHOD(SetOption299)(BOOL bValue) = 0;
    STDMETHOD(SetOption301)(BOOL bValue) = 0;
    STDMETHOD(SetOption303)(LONG a, LONG b, LONG c, LONG d) = 0;
    STDMETHOD(SetOption305)(BOOL bValue) = 0;
    STDMETHOD(SetOption307)(BOOL bValue) = 0;
    STDMETHOD(SetOption384)(BOOL bValue) = 0;
    // Posts the value to the IKPPostMessageCallback kept in the window's data bag
    // under "PostMessageCallback"; it arrives on the UI loop.
    STDMETHOD(PostCallbackMessage)(LONG_PTR lValue) = 0;
};
KH_DECLARE_IID(IKPWnd, "{070D8469-C7A1-489A-ADCD-B234CE528731}");

// A normal top-level window (its own taskbar entry, sizeable).
// IKPFrame::SetMinSize is the window's minimum track size.
struct IKPNormalWindow : IKPWnd
{
    STDMETHOD(SetWindowIntOption)(LONG nValue) = 0;
    STDMETHOD(CenterOnOwner)() = 0;
};
KH_DECLARE_IID(IKPNormalWindow, "{5EF9D731-6286-480C-9084-7EED19371A70}");

// A pop-up window; the only kind that runs modally.
struct IKPPopupWin : IKPWnd
{
    // Shows the window, disables its owner and runs the core UI loop until EndModal or
    // until the window closes or is destroyed. Returns the EndModal result (0 when the
    // window closed without one); E_FAIL when already modal.
    STDMETHOD(DoModal)(LONG nFlags) = 0;
    STDMETHOD(EndModal)(LONG nResult) = 0;
    STDMETHOD(IsModal)(BOOL* pbModal) = 0;
};
KH_DECLARE_IID(IKPPopupWin, "{4FF1A1C0-C91E-4322-A068-77DA38B1C3D4}");
