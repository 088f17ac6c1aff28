// CKPNode: window elements and their native windows, closing, the modal loop
// and posted callback messages.
#include "kp/KPNode.h"
#include "kp/KPWebElement.h"

#include "com/Bstr.h"
#include "core/Clock.h"
#include "kp/KPStateView.h"
#include "log/LogWriter.h"
#include "win/WindowManager.h"

#include <chrono>
#include <thread>

namespace kp {

namespace {

// Ties window elements to native windows. Realise creates the native window on first need and
// stores the node in its user data; from then on this procedure finds the node and hands it each
// message, which OnNativeMessage turns into KP messages. Geometry flows both ways: the element's
// rectangle is pushed to the window, and size and move messages write it back. Close asks
// listeners before destroying, and DoModal runs a nested task loop until EndModal or destruction.
// Handlers can destroy the node at nearly any step, hence the kept references and the repeated
// m_destroyed checks.
LRESULT KPWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    CKPNode* node = NodeFromHwnd(h);
    if (node) {
        // A handler may drop the last outside reference, so the node is held until the message is
        // done.
        CComPtr<CKPNode> keep(node);
        LRESULT result = 0;
        bool handled = false;
        node->OnNativeMessage(msg, wp, lp, &result, &handled);
        if (handled)
            return result;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

// Returns the shared hook that DoModal runs when idle. The function object is allocated once and
// never freed, so it stays usable even while other statics are being destroyed at exit.
std::function<bool(IKPPopupWin*)>& ModalIdleStep()
{
    static auto* step = new std::function<bool(IKPPopupWin*)>;
    return *step;
}

// Number of DoModal loops now running, over all nodes; a dialog opened from a dialog makes it 2.
int g_modalDepth = 0;

} // namespace

const WCHAR* KPWindowClassName()
{
    return u"KPFrameWindow";
}

CKPNode* NodeFromHwnd(HWND hWnd)
{
    // User data can be read as a node only for windows that use our procedure; in another window
    // it could hold anything. The result is still null for our own window before Realise has
    // stored the node or after WM_DESTROY has cleared it.
    if (!hWnd || ::GetWindowLongPtrW(hWnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&KPWindowProc))
        return nullptr;
    return reinterpret_cast<CKPNode*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
}

// Returns the native window, creating it on the first call. Later calls return the same handle; a
// non-window or destroyed node gives null.
HWND CKPNode::Realise()
{
    if (!IsWindow() || m_destroyed)
        return nullptr;
    if (m_window.hwnd)
        return m_window.hwnd;
    // The static initialiser runs once per process, so the class is registered before the first
    // window and not again.
    static bool registered = [] {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &KPWindowProc;
        wc.lpszClassName = KPWindowClassName();
        RegisterClassExW(&wc);
        return true;
    }();
    (void)registered;
    // The owner's handle is needed at creation, so owners are realised first, up the whole chain.
    // A destroyed owner is treated as none.
    HWND owner = m_window.ownerWindow && !m_window.ownerWindow->m_destroyed ? m_window.ownerWindow->Realise()
                                                                            : nullptr;
    RECT r{m_geo.position.x, m_geo.position.y, m_geo.position.x + m_geo.declared.cx,
           m_geo.position.y + m_geo.declared.cy};
    Util::KP::DPI::ScaleRECT(&r);
    m_window.syncingNative = true;
    // WS_VISIBLE is masked out so that the window starts hidden; ShowWindow makes it appear later.
    HWND h = CreateWindowExW(m_window.exStyleBits, KPWindowClassName(), m_window.caption.c_str(),
                             m_window.styleBits & ~WS_VISIBLE, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    if (h) {
        // Stored only after creation, so messages sent during CreateWindowExW find no node and get
        // default handling.
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_window.hwnd = h;
    }
    m_window.syncingNative = false;
    RecordCall(this, "Realise", reinterpret_cast<LONG_PTR>(h));
    return m_window.hwnd;
}

// Pushes the element's position and declared size to the native window, scaled for DPI. Does
// nothing before Realise.
void CKPNode::ApplyWindowRectFromElement()
{
    // SetWindowPos sends size and move messages before it returns. The flag stops a handler of
    // those from pushing the rectangle again in the middle of the update.
    if (!m_window.hwnd || m_window.syncingNative)
        return;
    RECT r{m_geo.position.x, m_geo.position.y, m_geo.position.x + m_geo.declared.cx,
           m_geo.position.y + m_geo.declared.cy};
    Util::KP::DPI::ScaleRECT(&r);
    m_window.syncingNative = true;
    SetWindowPos(m_window.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_window.syncingNative = false;
}

// The reverse of ApplyWindowRectFromElement: reads the native rectangle, removes the DPI scale and
// stores it as declared size, so layout treats a size dragged by the user like one set in code.
void CKPNode::SyncElementFromNative()
{
    RECT r{};
    if (!m_window.hwnd || !GetWindowRect(m_window.hwnd, &r))
        return;
    Util::KP::DPI::UnscaleRECT(&r);
    m_geo.position = POINT{r.left, r.top};
    m_geo.declared = SIZE{r.right - r.left, r.bottom - r.top};
    m_geo.hasWidth = m_geo.hasHeight = true;
}

// Native window messages become KP messages to the window element and its listeners.
void CKPNode::OnNativeMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result, bool* handled)
{
    tagBaseArg a;
    switch (msg) {
    case WM_SIZE: {
        // Also for sizes the element itself set: the native window is the truth.
        SyncElementFromNative();
        RequestLayout(true); // laid out before the size messages, as the framework does
        a.uMsg = KPMsg_Size;
        SIZE s = m_geo.declared;
        msg::SetWord(&a, 1, s.cx);
        msg::SetWord(&a, 2, s.cy);
        msg::SetWord(&a, 3, static_cast<LONG>(wp));
        Deliver(&a, nullptr);
        // The handlers of the first message may have destroyed the node, and then the second must
        // not be sent.
        if (m_destroyed)
            return;
        // Reuses the same argument block, so both messages carry the same width, height and size
        // type.
        a.uMsg = KPMsg_SizeChanged;
        Deliver(&a, nullptr);
        return;
    }
    case WM_MOVE: {
        SyncElementFromNative();
        a.uMsg = KPMsg_Move;
        msg::SetWord(&a, 1, m_geo.position.x);
        msg::SetWord(&a, 2, m_geo.position.y);
        Deliver(&a, nullptr);
        return;
    }
    case WM_WINDOWPOSCHANGED: {
        // Left unhandled on purpose of the default procedure, which is what sends WM_SIZE and
        // WM_MOVE; marking it handled would cut off the geometry sync above.
        a.uMsg = KPMsg_WindowPosChanged;
        RECT r{};
        GetWindowRect(m_window.hwnd, &r);
        Util::KP::DPI::UnscaleRECT(&r);
        msg::SetWord(&a, 1, r.right - r.left);
        msg::SetWord(&a, 2, r.bottom - r.top);
        // Word 3 is 1 for minimised, 2 for maximised and 0 otherwise.
        msg::SetWord(&a, 3, ::IsIconic(m_window.hwnd) ? 1 : ::IsZoomed(m_window.hwnd) ? 2 : 0);
        Deliver(&a, nullptr);
        return;
    }
    case WM_ACTIVATE: {
        a.uMsg = KPMsg_Activate;
        msg::SetWord(&a, 3, wp != WA_INACTIVE ? 1 : 0);
        msg::SetWord(&a, 4, static_cast<LONG>(static_cast<uint32_t>(lp)));
        Deliver(&a, nullptr);
        return;
    }
    case WM_SHOWWINDOW: {
        // Keeps the flag in step when the window is shown or hidden by something other than our
        // ShowWindow.
        m_hidden = wp ? FALSE : TRUE;
        a.uMsg = KPMsg_ShowWindow;
        msg::SetWord(&a, 3, wp ? 1 : 0);
        msg::SetWord(&a, 4, static_cast<LONG>(lp));
        Deliver(&a, nullptr);
        return;
    }
    case WM_ACTIVATEAPP: {
        a.uMsg = KPMsg_ActivateApp;
        msg::SetWord(&a, 3, wp ? 1 : 0);
        Deliver(&a, nullptr);
        return;
    }
    case WM_SYSCOMMAND: {
        a.uMsg = KPMsg_SysCommand;
        msg::SetWord(&a, 3, static_cast<LONG>(wp));
        LRESULT r = 0;
        // Listeners see the command first. If one consumes it, its result is returned and neither
        // closing nor default handling takes place.
        BOOL consumed = Deliver(&a, &r);
        *handled = true;
        *result = r;
        if (!consumed && !m_destroyed) {
            // Windows uses the low four bits of the command internally, so they are masked off:
            // 0xF063 still matches SC_CLOSE, 0xF060.
            switch (wp & 0xFFF0) {
            case SC_CLOSE: {
                LONG closed = 0;
                Close(&closed);
                break;
            }
            default:
                // Called directly because the message is already marked handled, so the window
                // procedure won't do it.
                DefWindowProcW(m_window.hwnd, msg, wp, lp);
                break;
            }
        }
        return;
    }
    case WM_CLOSE: {
        LONG closed = 0;
        // Marked handled whatever the outcome. Otherwise the default procedure would destroy the
        // window even after a listener had vetoed the close.
        Close(&closed);
        *handled = true;
        return;
    }
    case WM_DESTROY:
        // Skipped when the element itself is being torn down, since that path is already ending
        // it.
        if (!m_tearingDown && !m_destroyed && m_window.hwnd) {
            // The native window went first (destroyed by its owner): end the element too.
            // The handle lets go of the node now, so later messages never reach it.
            SetWindowLongPtrW(m_window.hwnd, GWLP_USERDATA, 0);
            m_window.hwnd = nullptr;
            Destroy();
        }
        return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
        OnNativeMouse(msg, wp, lp);
        *handled = true;
        return;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // Keys go to the window's focused element, then (key down) to the window.
        CComPtr<CKPNode> target(m_window.focusElement ? m_window.focusElement : this);
        a.uMsg = msg == WM_KEYDOWN ? KPMsg_KeyDown : KPMsg_KeyUp;
        msg::SetWord(&a, 1, static_cast<LONG>(wp));
        // Bit 30 of lParam is the key's previous state, so for a key-down word 2 is 1 when the key
        // is auto-repeating.
        msg::SetWord(&a, 2, static_cast<LONG>(lp & 0x40000000 ? 1 : 0));
        target->Deliver(&a, nullptr);
        // The window gets the second message even if it was also the focused target, unless the
        // first one destroyed it.
        if (msg == WM_KEYDOWN && !m_destroyed) {
            a.uMsg = KPMsg_WindowKey;
            Deliver(&a, nullptr);
        }
        *handled = true;
        return;
    }
    default:
        if (msg == KP_WM_POSTCALLBACK) {
            // The callback doesn't run inside this message; PostCallbackMessage queues it as a
            // task.
            PostCallbackMessage(static_cast<LONG_PTR>(wp));
            *handled = true;
        }
        return;
    }
}

// Native pointer input: the element under the point (or the one holding the
// capture) gets the KP message, with hover tracking on the way.
void CKPNode::OnNativeMouse(UINT msg, WPARAM wp, LPARAM lp)
{
    // The casts to SHORT keep the sign: 0xFFF6 becomes -10, a valid coordinate left of the origin.
    POINT pt{static_cast<SHORT>(lp & 0xFFFF), static_cast<SHORT>((lp >> 16) & 0xFFFF)};
    // Wheel messages already carry screen coordinates, the others client ones. After this pt is in
    // screen coordinates for all of them.
    if (msg != WM_MOUSEWHEEL)
        ClientToScreen(m_window.hwnd, &pt);
    SetCursorPos(pt.x, pt.y);
    CComPtr<CKPNode> target;
    // Only moves and the left button's release follow the capture; other input still goes to the
    // element under the point.
    if (m_window.captureElement && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP))
        target = m_window.captureElement;
    if (!target) {
        CComPtr<IKPFrame> top;
        Util::KP::TopFrameFromPoint(AsFrame(), pt, &top);
        target = From(top);
        if (!target)
            target = this;
    }
    // Hover stays as it is for a release under capture, because the pointer may then be over a
    // different element than the target.
    if (msg != WM_LBUTTONUP || !m_window.captureElement)
        input::SetHover(target->Face());
    // Changing the hover can run handlers, which may have destroyed either node.
    if (target->m_destroyed || m_destroyed)
        return;
    tagBaseArg a;
    switch (msg) {
    case WM_MOUSEMOVE:
        a.uMsg = KPMsg_MouseMove;
        break;
    case WM_LBUTTONDOWN:
        a.uMsg = KPMsg_LButtonDown;
        break;
    case WM_LBUTTONUP:
        a.uMsg = KPMsg_LButtonUp;
        break;
    case WM_LBUTTONDBLCLK:
        a.uMsg = KPMsg_LButtonDoubleClick;
        break;
    case WM_RBUTTONDOWN:
        a.uMsg = KPMsg_RButtonDown;
        break;
    case WM_RBUTTONUP:
        a.uMsg = KPMsg_RButtonUp;
        break;
    default:
        a.uMsg = KPMsg_MouseWheel;
        break;
    }
    POINT client = pt;
    ScreenToClient(m_window.hwnd, &client);
    // Words 1 and 2 are the screen point, 3 and 4 the same point in the window's client area.
    msg::SetWord(&a, 1, pt.x);
    msg::SetWord(&a, 2, pt.y);
    msg::SetWord(&a, 3, client.x);
    msg::SetWord(&a, 4, client.y);
    if (msg == WM_MOUSEWHEEL) {
        // The wheel distance is signed: a high word of 0xFF88 is -120, a turn towards the user.
        msg::SetWord(&a, 5, static_cast<SHORT>((wp >> 16) & 0xFFFF));
        msg::SetWord(&a, 6, static_cast<LONG>(wp & 0xFFFF));
    } else {
        msg::SetWord(&a, 6, static_cast<LONG>(wp & 0xFFFF));
    }
    target->Deliver(&a, nullptr);
}

// IKPFrame::ShowWindow ------------------------------------------------------------------------------

STDMETHODIMP CKPNode::ShowWindow(int nCmdShow)
{
    if (m_destroyed)
        return E_FAIL;
    RecordCall(this, "ShowWindow", nCmdShow);
    if (!IsWindow())
        return SetHidden(nCmdShow == SW_HIDE ? TRUE : FALSE);
    HWND h = Realise();
    if (!h)
        return E_FAIL;
    ::ShowWindow(h, nCmdShow);
    // Read back from the native window instead of being derived from nCmdShow, whose many values
    // don't map plainly to shown or hidden.
    m_hidden = ::IsWindowVisible(h) ? FALSE : TRUE;
    if (!m_hidden)
        RequestLayout();
    return S_OK;
}

// Not a plain getter: it creates the enclosing window's native handle if there is none yet. A node
// outside a window gets null and S_FALSE.
STDMETHODIMP CKPNode::GetHwnd(HWND* phWnd)
{
    if (!phWnd)
        return E_POINTER;
    CKPNode* w = WindowNode();
    *phWnd = w ? w->Realise() : nullptr;
    return *phWnd ? S_OK : S_FALSE;
}

STDMETHODIMP CKPNode::GetHostHwnd(HWND* phWnd)
{
    return GetHwnd(phWnd);
}

// Closing ----------------------------------------------------------------------------------------------

STDMETHODIMP CKPNode::Close(LONG* pnResult)
{
    if (pnResult)
        *pnResult = 0;
    if (!IsWindow() || m_destroyed)
        return S_FALSE;
    // Keeps the node alive through the listeners and Destroy, both of which may drop references to
    // it.
    CComPtr<CKPNode> keep(this);
    CComPtr<INRData> data = core::NewNRData();
    // The listeners share this data object. One vetoes the close by setting the value to TRUE, and
    // it is read back once the event has been fired.
    data->PutBoolW(u"bCancelClose", FALSE);
    FireWithData(KPEvent_Close, data);
    BOOL cancel = FALSE;
    data->GetBoolW(u"bCancelClose", &cancel);
    if (cancel) {
        RecordCall(this, "CloseVetoed");
        return S_FALSE;
    }
    if (pnResult)
        *pnResult = 1;
    Destroy();
    return S_OK;
}

// IKPWnd -------------------------------------------------------------------------------------------------

STDMETHODIMP CKPNode::SetCaption(BSTR bstrCaption)
{
    m_window.caption = FromBstr(bstrCaption);
    // Before the window exists the caption is only stored; Realise passes it on at creation.
    if (m_window.hwnd)
        SetWindowTextW(m_window.hwnd, m_window.caption.c_str());
    return S_OK;
}

STDMETHODIMP CKPNode::GetCaption(BSTR* pbstrCaption)
{
    return OutValue(pbstrCaption, SysAllocStringView(m_window.caption));
}

STDMETHODIMP CKPNode::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT)
{
    // Starts from the live style, since the system may have changed bits after creation. Without a
    // window the stored bits are edited and used by Realise.
    if (m_window.hwnd)
        m_window.styleBits = static_cast<DWORD>(GetWindowLongW(m_window.hwnd, GWL_STYLE));
    // Removal comes before adding, so a bit named in both ends up set: 5 with remove 4 and add 6
    // gives 7.
    m_window.styleBits = (m_window.styleBits & ~dwRemove) | dwAdd;
    if (m_window.hwnd)
        SetWindowLongW(m_window.hwnd, GWL_STYLE, static_cast<LONG>(m_window.styleBits));
    return S_OK;
}

STDMETHODIMP CKPNode::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    if (m_window.hwnd)
        m_window.exStyleBits = static_cast<DWORD>(GetWindowLongW(m_window.hwnd, GWL_EXSTYLE));
    m_window.exStyleBits = (m_window.exStyleBits & ~dwRemove) | dwAdd;
    if (m_window.hwnd)
        SetWindowLongW(m_window.hwnd, GWL_EXSTYLE, static_cast<LONG>(m_window.exStyleBits));
    return S_OK;
}

STDMETHODIMP CKPNode::SetEnableD2D(BOOL bEnable)
{
    m_window.enableD2D = bEnable ? TRUE : FALSE;
    return S_OK;
}

STDMETHODIMP CKPNode::GetEnableD2D(BOOL* pbEnable)
{
    return OutValue(pbEnable, m_window.enableD2D);
}

STDMETHODIMP CKPNode::SetStyleFlag(BOOL v)
{
    return SetOption("StyleFlag", v);
}
STDMETHODIMP CKPNode::SetWindowOption(BOOL v)
{
    return SetOption("WindowOption", v);
}
STDMETHODIMP CKPNode::SetOverlayFlag(BOOL v)
{
    return SetOption("OverlayFlag", v);
}

STDMETHODIMP CKPNode::SetFrameMargins(LONG left, LONG top, LONG right, LONG bottom)
{
    m_window.frameMargins = RECT{left, top, right, bottom};
    return S_OK;
}

STDMETHODIMP CKPNode::GetFrameMargins(RECT* pMargins)
{
    return OutValue(pMargins, m_window.frameMargins);
}

STDMETHODIMP CKPNode::SetWindowRect(const RECT* pRect)
{
    return SetBounds(pRect);
}

STDMETHODIMP CKPNode::GetActiveElement(IKPElement** ppElement)
{
    return OutFace(m_window.focusElement, ppElement);
}

STDMETHODIMP CKPNode::GetCaptureElement(IKPElement** ppElement)
{
    return OutFace(m_window.captureElement, ppElement);
}

STDMETHODIMP CKPNode::SetOption291(BOOL v)
{
    return SetOption("Option291", v);
}
STDMETHODIMP CKPNode::SetOption299(BOOL v)
{
    return SetOption("Option299", v);
}
STDMETHODIMP CKPNode::SetOption301(BOOL v)
{
    // One name, two interfaces: the window switch and the WebView2 element's option.
    if (Web())
        return Web()->SetOption301(v);
    return SetOption("Option301", v);
}

STDMETHODIMP CKPNode::SetOption303(LONG a, LONG b, LONG c, LONG d)
{
    // Stored as "Option303.a" to "Option303.d", in argument order.
    return SetOptionParts("Option303", {a, b, c, d});
}

STDMETHODIMP CKPNode::SetOption305(BOOL v)
{
    return SetOption("Option305", v);
}
STDMETHODIMP CKPNode::SetOption307(BOOL v)
{
    return SetOption("Option307", v);
}
STDMETHODIMP CKPNode::SetOption384(BOOL v)
{
    return SetOption("Option384", v);
}
STDMETHODIMP CKPNode::SetWindowIntOption(LONG v)
{
    return SetOption("WindowIntOption", v);
}

STDMETHODIMP CKPNode::CenterOnOwner()
{
    HWND h = Realise();
    if (!h)
        return E_FAIL;
    RECT area{};
    HWND owner = GetWindow(h, GW_OWNER);
    // A hidden or absent owner is no useful anchor, so the desktop work area is used instead.
    if (owner && ::IsWindowVisible(owner))
        GetWindowRect(owner, &area);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT r{};
    GetWindowRect(h, &r);
    LONG w = r.right - r.left, hgt = r.bottom - r.top;
    // Both rectangles are in native pixels, so no DPI scaling is applied. A 400 wide window in an
    // area from 0 to 1920 lands at 960 - 200 = 760.
    SetWindowPos(h, nullptr, (area.left + area.right) / 2 - w / 2, (area.top + area.bottom) / 2 - hgt / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return S_OK;
}

// Queues a call to the node's registered callback. S_OK means only that the task was posted; with
// no callback registered the value is dropped silently.
STDMETHODIMP CKPNode::PostCallbackMessage(LONG_PTR lValue)
{
    if (m_destroyed)
        return E_FAIL;
    // The task holds this reference, so the node outlives the wait. It may still be destroyed
    // meanwhile, which is why the task checks again.
    CComPtr<CKPNode> self(this);
    core::PostTask([self, lValue] {
        if (self->m_destroyed || !self->m_data)
            return;
        CComPtr<IKPPostMessageCallback> callback;
        // Looked up when the task runs, so a callback registered or replaced after posting is the
        // one called.
        if (SUCCEEDED(self->m_data->GetInterfaceW(u"PostMessageCallback", IidOf<IKPPostMessageCallback>(),
                                                  reinterpret_cast<void**>(&callback))) &&
            callback)
            callback->OnPostMessage(lValue);
    });
    return S_OK;
}

// The modal loop
// ---------------------------------------------------------------------------------------------

void CKPNode::EndModalLoop(LONG result)
{
    if (!m_window.modal)
        return;
    m_window.modalResult = result;
    m_window.modalEnded = true;
}

STDMETHODIMP CKPNode::EndModal(LONG nResult)
{
    if (!m_window.modal)
        return S_FALSE;
    EndModalLoop(nResult);
    return S_OK;
}

STDMETHODIMP CKPNode::IsModal(BOOL* pbModal)
{
    return OutValue(pbModal, m_window.modal ? TRUE : FALSE);
}

STDMETHODIMP CKPNode::DoModal(LONG nFlags)
{
    // A node can't run two modal loops at once: they would share one result and one end flag.
    if (m_kind != Kind::PopupWin || m_destroyed || m_window.modal)
        return E_FAIL;
    // The loop's tasks may release the dialog, but the members read after the loop must still
    // exist.
    CComPtr<CKPNode> keep(this);
    HWND h = Realise();
    if (!h)
        return E_FAIL;
    RecordCall(this, "DoModal", nFlags);
    HWND owner = GetWindow(h, GW_OWNER);
    // Remembered so that nested dialogs restore correctly: a second dialog with the same owner
    // finds it disabled and leaves it so for the first.
    bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    m_window.modal = true;
    // Reset before the dialog is shown, so that an EndModal during showing counts and no result
    // from an earlier run remains.
    m_window.modalEnded = false;
    m_window.modalResult = 0;
    ++g_modalDepth;
    ShowWindow(SW_SHOW);
    CComPtr<IKPPopupWin> self;
    QueryInterface(&self);
    while (!m_window.modalEnded && !m_destroyed) {
        // After work has been done the end conditions are tested first, so a task that ends the
        // dialog takes effect without a pause.
        if (core::RunPending() > 0)
            continue;
        if (core::IsManualClock()) {
            // Nothing runs by itself under the manual clock: the test's steps drive the dialog.
            auto& step = ModalIdleStep();
            // A true return means the step did something and the loop goes on. False, or no step
            // at all, ends the loop, which would otherwise spin forever.
            if (step && step(self))
                continue;
            logwriter::WriteLine(u"", u"KPFramework", 2, u"KPNodeWindow.cpp", __LINE__, u"DoModal",
                                 u"modal loop idle with nothing to run: ended");
            break;
        }
        // Yields briefly when no task is waiting, to keep the idle loop from taking a whole core.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    --g_modalDepth;
    m_window.modal = false;
    // The owner is enabled before the dialog is hidden; if it were still disabled, Windows would
    // activate some other window. It may also have been destroyed during the loop, hence the
    // IsWindow test.
    if (owner && ownerWasEnabled && ::IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (!m_destroyed && m_window.hwnd)
        ::ShowWindow(m_window.hwnd, SW_HIDE);
    RecordCall(this, "DoModalEnd", m_window.modalResult);
    // Returns the dialog's result itself, not a status code. It is 0 if the loop ended without one
    // being set.
    return m_window.modalResult;
}

} // namespace kp

namespace kp::input {

// Replaces the hook for all nodes. DoModal fetches it anew on each idle pass, so a change also
// reaches a loop that is already running; an empty function removes it.
void SetModalIdleStep(std::function<bool(IKPPopupWin*)> step)
{
    ModalIdleStep() = std::move(step);
}
int ModalDepth()
{
    return g_modalDepth;
}

} // namespace kp::input
