// CKPNode: message delivery and the standard controls' reaction to user input.
#include "kp/KPNode.h"

#include "com/Bstr.h"
#include "core/Clock.h"
#include "kp/KPStateView.h"
#include "win/WindowManager.h"

#include <algorithm>

namespace kp {

namespace {

// Weak: the node clears it when it goes (ForgetHover).
CKPNode*& HoverNode()
{
    static CKPNode* node = nullptr;
    return node;
}

bool Inside(CKPNode* n, const tagBaseArg* a)
{
    RECT r{};
    n->GetScreenRect(&r);
    POINT p{msg::ScreenX(a), msg::ScreenY(a)};
    return PtInRect(&r, p);
}

} // namespace

void ForgetHover(CKPNode* node)
{
    if (HoverNode() == node)
        HoverNode() = nullptr;
}

BOOL CKPNode::Deliver(tagBaseArg* arg, LRESULT* plResult)
{
    if (!arg || m_destroyed)
        return FALSE;
    CComPtr<CKPNode> keep(this);
    // Listeners of the element and of its ancestors up to its window.
    std::vector<std::pair<CComPtr<CKPNode>, std::vector<CComPtr<IKPMessageListener>>>> chain;
    for (CKPNode* n = this; n; n = n->m_parent) {
        if (!n->m_messageListeners.empty())
            chain.emplace_back(CComPtr<CKPNode>(n), n->m_messageListeners);
        if (n->IsWindow())
            break;
    }
    CComPtr<IKPElement> sender(Face());
    BOOL handled = FALSE, cont = TRUE;
    LRESULT result = 0;
    auto consumed = [&] { return !cont; };
    for (auto& [node, listeners] : chain)
        for (auto& l : listeners) {
            l->PreMessage(sender, arg, &handled, &result, &cont, nullptr);
            if (consumed())
                goto done;
        }
    {
        // The element's handler: its outer object's when it has one.
        CComPtr<IKPMessageHandler> handler;
        if (m_outer)
            m_outer->QueryInterface(&handler);
        if (!handler)
            handler = static_cast<IKPMessageHandler*>(this);
        handler->OnMessage(sender, arg, &handled, &result, &cont);
        if (consumed() || m_destroyed)
            goto done;
    }
    for (auto& [node, listeners] : chain)
        for (auto& l : listeners) {
            l->OnMessage(sender, arg, &handled, &result, &cont, nullptr);
            if (consumed())
                goto done;
        }
    // Listeners and handler had their say: only an unconsumed message gets the default action.
    if (!m_destroyed)
        DefaultAction(arg);
done:
    if (plResult)
        *plResult = result;
    return handled && !cont ? TRUE : FALSE;
}

void CKPNode::DefaultAction(const tagBaseArg* arg)
{
    if (arg->uMsg != KPMsg_KeyDown)
        return;
    LONG vk = msg::VirtualKey(arg);
    if (vk != VK_SPACE && vk != VK_RETURN)
        return;
    if (m_kind != Kind::Button && m_kind != Kind::CheckButton && m_kind != Kind::MenuItem)
        return;
    for (CKPNode* p = this; p; p = p->m_parent)
        if (!p->m_enabled)
            return;
    DoClickAction();
}

void CKPNode::DoClickAction()
{
    CComPtr<CKPNode> keep(this);
    if (m_kind == Kind::Button && m_button.stateCount >= 2) {
        // The face event comes first and the framework never moves the check state
        // itself: listeners read the state that was clicked, and whoever keeps the
        // new state sets it. Face 0 is the checked look, face 1 the normal one.
        CComPtr<INRData> face = core::NewNRData();
        face->PutIntW(u"nFace", m_button.checkState ? 0 : 1);
        FireWithData(KPEvent_FaceChanged, face);
        if (m_destroyed)
            return;
    }
    if (m_kind == Kind::CheckButton) {
        CKPNode* group = nullptr;
        for (CKPNode* p = m_parent; p; p = p->m_parent)
            if (p->m_kind == Kind::RadioGroup) {
                group = p;
                break;
            }
        if (group) {
            if (!m_button.checkState) {
                CComPtr<CKPNode> g(group);
                g->SelectRadioItem(this, true);
            }
        } else {
            m_button.checkState = m_button.checkState ? 0 : 1;
        }
        if (m_destroyed)
            return;
    }
    if (m_kind == Kind::MenuItem && !m_menu.separator) {
        CKPNode* menu = m_parent;
        if (menu && menu->m_kind == Kind::MenuEx) {
            CComPtr<CKPNode> m(menu);
            CComPtr<INRData> data = core::NewNRData();
            data->PutStringW(u"name", m_name.c_str());
            m->Dismiss();
            m->FireWithData(KPEvent_MenuItemChosen, data);
        }
        return;
    }
    CComPtr<INRData> data = core::NewNRData();
    FireWithData(KPEvent_Click, data);
    if (m_destroyed)
        return;
    // The skin's system close button closes its window.
    if (m_kind == Kind::Button && m_style == u"sysbtn_close")
        if (CKPNode* w = WindowNode()) {
            CComPtr<CKPNode> win(w);
            LONG closed = 0;
            win->Close(&closed);
        }
}

// IKPMessageHandler: what the standard controls do with user input.
STDMETHODIMP CKPNode::OnMessage(IKPElement*, tagBaseArg* pArg, BOOL* pbHandled, LRESULT*, BOOL*)
{
    if (!pArg)
        return E_POINTER;
    CComPtr<CKPNode> keep(this);
    UINT id = pArg->uMsg;
    bool enabled = m_enabled != FALSE;
    for (CKPNode* p = m_parent; p && enabled; p = p->m_parent)
        enabled = p->m_enabled != FALSE;
    CKPNode* window = WindowNode();
    switch (id) {
    case KPMsg_MouseEnter:
        m_hover = true;
        if (enabled)
            FireWithData(KPEvent_MouseEnter, CComPtr<INRData>(core::NewNRData()));
        break;
    case KPMsg_MouseLeave:
        m_hover = false;
        m_pressed = false;
        FireWithData(KPEvent_MouseLeave, CComPtr<INRData>(core::NewNRData()));
        break;
    case KPMsg_LButtonDown:
        if (!enabled)
            break;
        m_pressed = true;
        if (window && window != this) {
            window->m_window.captureElement = this;
            if (IsControl())
                window->m_window.focusElement = this;
            // The window holds the mouse until the button is released.
            if (window->NativeWindow())
                SetCapture(window->NativeWindow());
        }
        if (m_kind == Kind::Slider)
            SetSliderPosFromPoint(msg::ScreenX(pArg), msg::ScreenY(pArg), true);
        break;
    case KPMsg_MouseMove:
        if (enabled && m_pressed && m_kind == Kind::Slider)
            SetSliderPosFromPoint(msg::ScreenX(pArg), msg::ScreenY(pArg), true);
        break;
    case KPMsg_LButtonUp: {
        bool wasPressed = m_pressed;
        m_pressed = false;
        if (window && window->m_window.captureElement == this) {
            window->m_window.captureElement = nullptr;
            if (window->NativeWindow() && GetCapture() == window->NativeWindow())
                ReleaseCapture();
        }
        if (!enabled || !wasPressed || !Inside(this, pArg) || m_kind == Kind::Slider)
            break;
        tagBaseArg click = *pArg;
        click.uMsg = KPMsg_Click;
        if (!Deliver(&click, nullptr) && !m_destroyed)
            DoClickAction();
        break;
    }
    case KPMsg_KeyDown:
        break; // Space and Enter click in the default action, after the listeners
    case KPMsg_SysCommand:
        break; // the native window's default handling runs after delivery
    default:
        break;
    }
    (void)pbHandled;
    return S_OK;
}

STDMETHODIMP CKPNode::PreMessage(IKPElement*, tagBaseArg*, BOOL*, LRESULT*, BOOL*)
{
    return S_OK;
}

STDMETHODIMP CKPNode::GetHandlerFlags(LONG* pnFlags)
{
    return OutValue(pnFlags, 0);
}

} // namespace kp

namespace kp::input {

BOOL DeliverMessage(IKPElement* target, tagBaseArg* arg, LRESULT* plResult)
{
    CKPNode* node = CKPNode::From(target);
    if (!node || !arg)
        return FALSE;
    CComPtr<CKPNode> keep(node);
    return node->Deliver(arg, plResult);
}

// The pointer moves from one element to another: the element it leaves gets 103,
// the one it enters 102. Containers see both through their listeners (with the child
// as sender); they get their own 102/103 only when they are the hovered element.
void SetHover(IKPElement* element)
{
    CComPtr<CKPNode> next(CKPNode::From(element));
    CComPtr<CKPNode> old(HoverNode());
    if (old.Get() == next.Get())
        return;
    HoverNode() = next.Get();
    if (old && !old->destroyed()) {
        tagBaseArg a;
        a.uMsg = KPMsg_MouseLeave;
        old->Deliver(&a, nullptr);
    }
    if (next && !next->destroyed()) {
        tagBaseArg a;
        a.uMsg = KPMsg_MouseEnter;
        POINT p{};
        GetCursorPos(&p);
        msg::SetWord(&a, 1, p.x);
        msg::SetWord(&a, 2, p.y);
        next->Deliver(&a, nullptr);
    }
}

CComPtr<IKPElement> Hovered()
{
    CKPNode* n = HoverNode();
    return CComPtr<IKPElement>(n && !n->destroyed() ? n->Face() : nullptr);
}

void SetFocusElement(IKPElement* element)
{
    CKPNode* node = CKPNode::From(element);
    if (!node)
        return;
    if (CKPNode* w = node->WindowNode())
        w->SetFocusElement(node);
}

CComPtr<IKPElement> FocusElement()
{
    HWND h = GetFocus();
    CKPNode* w = NodeFromHwnd(h);
    if (!w || !w->FocusNode())
        return nullptr;
    return CComPtr<IKPElement>(w->FocusNode()->Face());
}

} // namespace kp::input
