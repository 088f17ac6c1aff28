// CKPNode: lifetime, identity, the element tree, batches, events and listeners.
#include "kp/KPNode.h"
#include "kp/KPWebElement.h"

#include "com/Bstr.h"
#include "core/Clock.h"
#include "kp/KPStateView.h"
#include "log/Recording.h"
#include "win/WindowManager.h"

#include <algorithm>

namespace kp {

namespace {

// Nodes constructed and not yet deleted. A node that was destroyed but is still referenced counts
// too, since the destructor is what lowers the number.
size_t g_live = 0;
// A deque: outside tests the log is a ring, trimmed at the front on every call.
std::deque<inspect::CallRecord>& CallLog()
{
    // Allocated once and never freed, so nodes that are released during process exit can still
    // write to it.
    static auto* log = new std::deque<inspect::CallRecord>;
    return *log;
}

} // namespace

std::u16string FromBstr(BSTR b)
{
    return std::u16string(BstrView(b));
}

// Allocates a new string for each call; by the COM rule the caller frees it.
HRESULT OutBstr(const std::u16string& s, BSTR* out)
{
    return OutValue(out, SysAllocStringView(s));
}

// Hands out a node as the interface pointer callers know, with a reference they must release. No
// node is not an error: the result is null with S_FALSE, so callers that test with SUCCEEDED must
// also check the pointer.
HRESULT OutFace(CKPNode* node, IKPElement** ppElement)
{
    if (!ppElement)
        return E_POINTER;
    *ppElement = node ? node->Face() : nullptr;
    if (!*ppElement)
        return S_FALSE;
    (*ppElement)->AddRef();
    return S_OK;
}

void RecordCall(CKPNode* node, const char* op, LONG_PTR value)
{
    // A long-running host must not grow the log without end.
    auto& log = CallLog();
    // Cuts in blocks: at 200000 records the oldest 100000 go, and the new record makes 100001.
    // Erasing half at a time keeps the cost per call low.
    if (log.size() >= 200000)
        log.erase(log.begin(), log.begin() + 100000);
    CallLog().push_back(
        inspect::CallRecord{node ? node->Face() : nullptr, node ? node->name() : u"", op, value});
    records::Keep(CallLog());
}

// The text matches the names of the kind functions in KindFromId, not always the enumerator:
// RadioGroup gives "RadioButtonGroup", Gif gives "GifAnimation" and Combo gives "ComboBox". A
// value outside the enum gives "?".
const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Frame:
        return "Frame";
    case Kind::Button:
        return "Button";
    case Kind::Font:
        return "Font";
    case Kind::StackPanel:
        return "StackPanel";
    case Kind::DockPanel:
        return "DockPanel";
    case Kind::Static:
        return "Static";
    case Kind::ImageStatic:
        return "ImageStatic";
    case Kind::Image:
        return "Image";
    case Kind::Color:
        return "Color";
    case Kind::PopupWin:
        return "PopupWin";
    case Kind::Wnd:
        return "Wnd";
    case Kind::ListCtrl:
        return "ListCtrl";
    case Kind::Control:
        return "Control";
    case Kind::MenuEx:
        return "MenuEx";
    case Kind::MenuItem:
        return "MenuItem";
    case Kind::CheckButton:
        return "CheckButton";
    case Kind::RadioGroup:
        return "RadioButtonGroup";
    case Kind::RichStatic:
        return "RichStatic";
    case Kind::Slider:
        return "Slider";
    case Kind::WebControl:
        return "WebControl";
    case Kind::Webkit3:
        return "Webkit3";
    case Kind::Gif:
        return "GifAnimation";
    case Kind::Picture:
        return "Picture";
    case Kind::Edit:
        return "Edit";
    case Kind::Combo:
        return "ComboBox";
    }
    return "?";
}

std::optional<Kind> KindFromId(REFCLSID id)
{
    // Holds the functions rather than their ids, so each id is fetched when a look-up runs. A new
    // kind needs a row here, a case in KindName, and its interface in both Answers and
    // QueryInterface.
    static const std::pair<const GUID& (*)(), Kind> table[] = {
        {kind::Button, Kind::Button},
        {kind::Font, Kind::Font},
        {kind::Frame, Kind::Frame},
        {kind::StackPanel, Kind::StackPanel},
        {kind::DockPanel, Kind::DockPanel},
        {kind::Static, Kind::Static},
        {kind::ImageStatic, Kind::ImageStatic},
        {kind::Image, Kind::Image},
        {kind::Color, Kind::Color},
        {kind::PopupWin, Kind::PopupWin},
        {kind::Wnd, Kind::Wnd},
        {kind::ListCtrl, Kind::ListCtrl},
        {kind::Control, Kind::Control},
        {kind::MenuEx, Kind::MenuEx},
        {kind::MenuItem, Kind::MenuItem},
        {kind::CheckButton, Kind::CheckButton},
        {kind::RadioButtonGroup, Kind::RadioGroup},
        {kind::RichStatic, Kind::RichStatic},
        {kind::Slider, Kind::Slider},
        {kind::WebControl, Kind::WebControl},
        {kind::Webkit3, Kind::Webkit3},
        {kind::GifAnimation, Kind::Gif},
        {kind::Picture, Kind::Picture},
        {kind::Edit, Kind::Edit},
        {kind::ComboBox, Kind::Combo},
    };
    for (auto& [get, k] : table)
        if (get() == id)
            return k;
    return std::nullopt;
}

std::vector<CKPNode*>& WindowList()
{
    // Plain pointers without references: the constructor adds a window and the destructor takes it
    // out, so an entry is valid exactly as long as its node exists. Destroyed windows that are
    // still referenced stay listed, and readers must check m_destroyed.
    static auto* list = new std::vector<CKPNode*>;
    return *list;
}

const std::vector<CKPNode*>& CKPNode::WindowNodes()
{
    return WindowList();
}

CKPNode::CKPNode(Kind kind) : m_kind(kind)
{
    ++g_live;
    if (IsWindow())
        WindowList().push_back(this);
    if (kind == Kind::Wnd) {
        m_window.styleBits = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        m_window.exStyleBits = WS_EX_APPWINDOW;
    } else if (kind == Kind::PopupWin || kind == Kind::MenuEx) {
        m_window.styleBits = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    }
    // A web node counts itself. AttachTo and DetachFromParent add and subtract this number along
    // the ancestors, so each node knows how many web nodes its subtree holds.
    if (kind == Kind::WebControl || kind == Kind::Webkit3)
        m_webBelow = 1;
    // The web element gets a plain pointer back to this node and is itself shared, so it may
    // outlive the node. That is why both DestroyTree and FinalTeardown call Close on it.
    if (kind == Kind::WebControl || kind == Kind::Webkit3)
        m_web = std::make_shared<CKPWebElement>(this, kind == Kind::WebControl ? web::BridgeKind::Legacy
                                                                               : web::BridgeKind::Webview);
    // Windows start hidden; their hidden flag follows the native window.
    if (IsWindow())
        m_hidden = TRUE;
}

CKPNode::~CKPNode()
{
    if (m_window.hwnd) {
        // Released while still realised: the handle must not keep pointing here.
        HWND h = m_window.hwnd;
        m_window.hwnd = nullptr;
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        DestroyWindow(h);
    }
    // Hover, the layout queue, other windows' links and the window list are all told to drop this
    // address before the memory goes.
    ForgetHover(this);
    ForgetQueuedLayout(this);
    ForgetPlacedWindows();
    auto& list = WindowList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    --g_live;
}

CComPtr<CKPNode> CKPNode::Create(Kind kind)
{
    return CComPtr<CKPNode>(new CKPNode(kind));
}

size_t CKPNode::LiveCount()
{
    return g_live;
}

// Finds the node behind an interface pointer, or null for an object that does not know the private
// id. The result carries no reference, so it is good only while the caller's object lives.
CKPNode* CKPNode::From(IUnknown* object)
{
    if (!object)
        return nullptr;
    // Framework nodes answer their own private id with the node pointer.
    void* p = nullptr;
    // Must stay the same id as in QueryInterface, or no node would be recognised any more.
    static const GUID self = com::MakeGuid("{4B5F2E1A-0C3D-4E6F-9A8B-7C6D5E4F3A2B}");
    if (SUCCEEDED(object->QueryInterface(self, &p)) && p)
        return static_cast<CKPNode*>(p);
    return nullptr;
}

bool CKPNode::IsFrame() const
{
    // Fonts, colours and images are resources without a place in the tree; the other kinds count
    // as frames. SetParent accepts only frames as parents.
    return m_kind != Kind::Font && m_kind != Kind::Color && m_kind != Kind::Image;
}

bool CKPNode::IsControl() const
{
    // Plain frames, panels, windows, menus, menu items and radio groups are not controls and fall
    // to the default.
    switch (m_kind) {
    case Kind::Button:
    case Kind::Static:
    case Kind::ImageStatic:
    case Kind::CheckButton:
    case Kind::RichStatic:
    case Kind::Slider:
    case Kind::ListCtrl:
    case Kind::Control:
    case Kind::Picture:
    case Kind::Gif:
    case Kind::Edit:
    case Kind::Combo:
    case Kind::WebControl:
    case Kind::Webkit3:
        return true;
    default:
        return false;
    }
}

// The class implements the interfaces of all kinds at once, so this check is what makes a node
// look like one kind. A Static asked for IKPButton finds the Button row, the kinds differ and the
// answer is no.
bool CKPNode::Answers(REFIID riid) const
{
    if (riid == IidOf<IUnknown>() || riid == IidOf<IDispatch>() || riid == IidOf<IKPElement>() ||
        riid == IidOf<IKPEventSupporter>() || riid == IidOf<INRDump>())
        return true;
    if (riid == IidOf<IKPFrame>() || riid == IidOf<IKPMessageSupporter>() ||
        riid == IidOf<IKPMessageHandler>())
        return IsFrame();
    if (riid == IidOf<IKPCalcSizeSupporter>())
        return IsFrame() || m_kind == Kind::Image;
    if (riid == IidOf<IKPControl>())
        return IsControl();
    // A MenuEx does not answer this one, although the constructor gives it popup style bits as
    // well.
    if (riid == IidOf<IKPWnd>())
        return m_kind == Kind::Wnd || m_kind == Kind::PopupWin;
    struct Entry
    {
        const IID& iid;
        Kind kind;
    };
    const Entry table[] = {
        {IidOf<IKPButton>(), Kind::Button},
        {IidOf<IKPCheckButton>(), Kind::CheckButton},
        {IidOf<IKPCheckButtonFont>(), Kind::CheckButton},
        {IidOf<IKPRadioButtonGroup>(), Kind::RadioGroup},
        {IidOf<IKPStatic>(), Kind::Static},
        {IidOf<IKPRichStatic>(), Kind::RichStatic},
        {IidOf<IKPImageStatic>(), Kind::ImageStatic},
        {IidOf<IKPStackPanel>(), Kind::StackPanel},
        {IidOf<IKPDockPanel>(), Kind::DockPanel},
        {IidOf<IKPSlider>(), Kind::Slider},
        {IidOf<IKPMenu>(), Kind::MenuEx},
        {IidOf<IKPMenuItem>(), Kind::MenuItem},
        {IidOf<IKPPicture>(), Kind::Picture},
        {IidOf<IKPGifAnimation>(), Kind::Gif},
        {IidOf<IKPListCtrl>(), Kind::ListCtrl},
        {IidOf<IKPEdit>(), Kind::Edit},
        {IidOf<IKPComboBox>(), Kind::Combo},
        {IidOf<IKPNormalWindow>(), Kind::Wnd},
        {IidOf<IKPPopupWin>(), Kind::PopupWin},
        {IidOf<IKPFont>(), Kind::Font},
        {IidOf<IKPColor>(), Kind::Color},
        {IidOf<IKPImage>(), Kind::Image},
        {IidOf<IKPWebControl>(), Kind::WebControl},
        {IidOf<IKPWebkit3>(), Kind::Webkit3},
    };
    // The first row with the interface decides, so an interface listed here can belong to one kind
    // only. One kind may have several rows, as CheckButton has.
    for (auto& e : table)
        if (e.iid == riid)
            return e.kind == m_kind;
    return false;
}

// IUnknown -------------------------------------------------------------------------------------

HRESULT CKPNode::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Tested before Answers, which does not know this id.
    static const GUID self = com::MakeGuid("{4B5F2E1A-0C3D-4E6F-9A8B-7C6D5E4F3A2B}");
    if (riid == self) {
        *ppv = this; // no reference: From() is a framework-internal look-up
        return S_OK;
    }
    if (!Answers(riid))
        return E_NOINTERFACE;
    // Each interface is a separate base of the class with its own address, so the pointer has to
    // be cast to exactly the requested base before it is stored as void.
    void* p = nullptr;
    // These three share one pointer, which keeps the COM identity rule: two IUnknown pointers are
    // equal exactly when the object is the same.
    if (riid == IidOf<IUnknown>() || riid == IidOf<IDispatch>() || riid == IidOf<IKPElement>())
        p = AsElement();
    else if (riid == IidOf<IKPFrame>())
        p = AsFrame();
    else if (riid == IidOf<IKPControl>())
        p = Up<IKPControl>();
    else if (riid == IidOf<IKPWnd>())
        p = Up<IKPWnd>();
    else if (riid == IidOf<IKPButton>())
        p = static_cast<IKPButton*>(this);
    else if (riid == IidOf<IKPCheckButton>())
        p = static_cast<IKPCheckButton*>(this);
    else if (riid == IidOf<IKPCheckButtonFont>())
        p = static_cast<IKPCheckButtonFont*>(this);
    else if (riid == IidOf<IKPRadioButtonGroup>())
        p = static_cast<IKPRadioButtonGroup*>(this);
    else if (riid == IidOf<IKPStatic>())
        p = static_cast<IKPStatic*>(this);
    else if (riid == IidOf<IKPRichStatic>())
        p = static_cast<IKPRichStatic*>(this);
    else if (riid == IidOf<IKPImageStatic>())
        p = static_cast<IKPImageStatic*>(this);
    else if (riid == IidOf<IKPStackPanel>())
        p = static_cast<IKPStackPanel*>(this);
    else if (riid == IidOf<IKPDockPanel>())
        p = static_cast<IKPDockPanel*>(this);
    else if (riid == IidOf<IKPSlider>())
        p = static_cast<IKPSlider*>(this);
    else if (riid == IidOf<IKPMenu>())
        p = static_cast<IKPMenu*>(this);
    else if (riid == IidOf<IKPMenuItem>())
        p = static_cast<IKPMenuItem*>(this);
    else if (riid == IidOf<IKPPicture>())
        p = static_cast<IKPPicture*>(this);
    else if (riid == IidOf<IKPGifAnimation>())
        p = static_cast<IKPGifAnimation*>(this);
    else if (riid == IidOf<IKPListCtrl>())
        p = static_cast<IKPListCtrl*>(this);
    else if (riid == IidOf<IKPEdit>())
        p = static_cast<IKPEdit*>(this);
    else if (riid == IidOf<IKPComboBox>())
        p = static_cast<IKPComboBox*>(this);
    else if (riid == IidOf<IKPNormalWindow>())
        p = static_cast<IKPNormalWindow*>(this);
    else if (riid == IidOf<IKPPopupWin>())
        p = static_cast<IKPPopupWin*>(this);
    else if (riid == IidOf<IKPFont>())
        p = static_cast<IKPFont*>(this);
    else if (riid == IidOf<IKPColor>())
        p = static_cast<IKPColor*>(this);
    else if (riid == IidOf<IKPImage>())
        p = static_cast<IKPImage*>(this);
    else if (riid == IidOf<IKPWebControl>())
        p = static_cast<IKPWebControl*>(this);
    else if (riid == IidOf<IKPWebkit3>())
        p = static_cast<IKPWebkit3*>(this);
    else if (riid == IidOf<IKPEventSupporter>())
        p = static_cast<IKPEventSupporter*>(this);
    else if (riid == IidOf<IKPMessageSupporter>())
        p = static_cast<IKPMessageSupporter*>(this);
    else if (riid == IidOf<IKPMessageHandler>())
        p = static_cast<IKPMessageHandler*>(this);
    else if (riid == IidOf<IKPCalcSizeSupporter>())
        p = static_cast<IKPCalcSizeSupporter*>(this);
    else if (riid == IidOf<INRDump>())
        p = static_cast<INRDump*>(this);
    // Reached when Answers says yes but the chain above has no branch; a new interface needs an
    // entry in both.
    if (!p)
        return E_NOINTERFACE;
    AddRef();
    *ppv = p;
    return S_OK;
}

ULONG CKPNode::AddRef()
{
    return ++m_ref;
}

ULONG CKPNode::Release()
{
    // Kept in a local because the object may be gone by the time the value is returned.
    ULONG r = --m_ref;
    if (r == 0) {
        // Guard against the teardown's own AddRef/Release pairs.
        m_ref = 1;
        FinalTeardown();
        delete this;
    }
    return r;
}

void CKPNode::FinalTeardown()
{
    // Released without Destroy: the subtree and the native window go quietly.
    m_tearingDown = true;
    // The quiet counterpart of DestroyTree: no event is fired and no destroy listener is called,
    // since nobody holds the element any longer.
    if (m_web)
        m_web->Close();
    if (m_window.hwnd) {
        HWND h = m_window.hwnd;
        // Both links between handle and node are cut first, because DestroyWindow sends messages
        // synchronously and they must not reach a node that is being torn down.
        m_window.hwnd = nullptr;
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        DestroyWindow(h);
    }
    for (auto& c : m_children) {
        // A child that someone else still references lives on as the root of its own tree, so its
        // pointer to this parent has to be cleared.
        c->m_parent = nullptr;
        // The tree no longer keeps the child's custom control alive.
        if (c->m_outerHeld) {
            // The flag goes down before the release, so that code run by the release cannot give
            // the same reference back twice.
            c->m_outerHeld = false;
            c->m_outer->Release();
        }
    }
    m_children.clear();
    m_eventListeners.clear();
    m_messageListeners.clear();
    m_destroyListeners.clear();
}

// IDispatch: the standard one of the framework's objects; names are not served.
HRESULT CKPNode::GetTypeInfoCount(UINT* pctinfo)
{
    return OutValue(pctinfo, 0);
}
HRESULT CKPNode::GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    // There is no type information: index 0 reports that none can be loaded, any other index is
    // out of range.
    return iTInfo != 0 ? DISP_E_BADINDEX : TYPE_E_CANTLOADLIBRARY;
}
HRESULT CKPNode::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}
HRESULT CKPNode::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return DISP_E_MEMBERNOTFOUND;
}

// Tree -------------------------------------------------------------------------------------------

void CKPNode::DetachFromParent()
{
    CKPNode* p = m_parent;
    if (!p)
        return;
    // The parent's list may hold the last reference. Without this one the erase below would delete
    // the node while the method still uses its members.
    CComPtr<CKPNode> keep(this);
    // The window keeps its focus and capture elements as plain pointers, so they are dropped if
    // they lie in the subtree that leaves.
    if (CKPNode* w = p->WindowNode())
        w->ForgetFocus(this);
    auto& v = p->m_children;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const CComPtr<CKPNode>& c) { return c.Get() == this; }),
            v.end());
    // The whole subtree's count leaves every ancestor: taking out a panel with two web controls
    // lowers each ancestor's number by 2, while the panel keeps its own.
    for (CKPNode* a = p; a; a = a->m_parent)
        a->m_webBelow -= m_webBelow;
    m_parent = nullptr;
    if (m_outerHeld) {
        m_outerHeld = false;
        m_outer->Release();
    }
    p->RequestLayout();
}

void CKPNode::AttachTo(CKPNode* parent, LONG index)
{
    // Holds the node between leaving the old parent and entering the new one, when no list refers
    // to it.
    CComPtr<CKPNode> keep(this);
    // Has to be read before the detach, which cuts the path up to the window.
    CKPNode* oldWindow = WindowNode();
    DetachFromParent();
    m_parent = parent;
    auto& v = parent->m_children;
    // A negative index or one past the end appends. The index applies after the detach: moving A
    // to index 2 within A, B, C finds only B and C left, so A is appended.
    if (index < 0 || static_cast<size_t>(index) >= v.size())
        v.push_back(keep);
    else
        v.insert(v.begin() + index, keep);
    for (CKPNode* a = parent; a; a = a->m_parent)
        a->m_webBelow += m_webBelow;
    // The tree keeps the custom control around this node alive.
    if (m_outer && !m_outerHeld) {
        m_outerHeld = true;
        m_outer->AddRef();
    }
    parent->RequestLayout();
    // Moving within one window sends nothing; the message goes out only if the window above the
    // node is a different one, or none was there before.
    if (WindowNode() != oldWindow && !m_destroyed) {
        // A new host window: elements that place native windows follow it.
        tagBaseArg a;
        a.uMsg = KPMsg_HostWindowChanged;
        Deliver(&a, nullptr);
    }
}

STDMETHODIMP CKPNode::SetParent(IKPElement* pParent, INRData* pLayoutParams)
{
    if (m_destroyed)
        return E_FAIL;
    RecordCall(this, "SetParent", reinterpret_cast<LONG_PTR>(pParent));
    m_layoutParams = pLayoutParams;
    // Starts from -1 so that a dock side from an earlier parent does not carry over when the new
    // parameters name none.
    m_geo.dock = -1;
    if (pLayoutParams) {
        CComPtr<INRData> attach;
        if (SUCCEEDED(pLayoutParams->GetDataA("attachParam", &attach)) && attach) {
            // "dock" wins if both values are present. "client" counts by being there, whatever its
            // value, and becomes 4.
            LONGLONG v = 0;
            if (SUCCEEDED(attach->GetIntA("dock", &v)))
                m_geo.dock = static_cast<LONG>(v);
            else if (attach->HasValueW(u"client") == S_OK)
                m_geo.dock = 4;
        }
    }
    // A null parent takes the node out of its tree; for a window it ends the ownership instead.
    if (!pParent) {
        DetachFromParent();
        m_window.ownerWindow = nullptr;
        m_window.placedUnder = nullptr;
        return S_OK;
    }
    CKPNode* parent = From(pParent);
    if (!parent || parent->m_destroyed || !parent->IsFrame())
        return E_INVALIDARG;
    // The walk starts at the new parent itself, so a node can be put neither under itself nor
    // under one of its descendants. A cycle would make the upward loops in this class run forever.
    for (CKPNode* a = parent; a; a = a->m_parent)
        if (a == this)
            return E_INVALIDARG; // no cycles
    if (IsWindow()) {
        // A window under another element is owned by that element's window; it is not a child.
        DetachFromParent();
        m_parent = nullptr;
        CKPNode* ownerWindow = parent->WindowNode();
        m_window.ownerWindow = ownerWindow != this ? ownerWindow : nullptr;
        // Still found by name under that element.
        m_window.placedUnder = parent;
        // With a native window already there, its owner is changed at once, and Realise supplies
        // the owner's handle for that.
        if (m_window.hwnd && m_window.ownerWindow)
            SetWindowLongPtrW(m_window.hwnd, GWLP_HWNDPARENT,
                              reinterpret_cast<LONG_PTR>(m_window.ownerWindow->Realise()));
        return S_OK;
    }
    // Appended as the last child, so the order of SetParent calls is the order in which
    // FindElementByName looks at siblings.
    AttachTo(parent, -1);
    return S_OK;
}

STDMETHODIMP CKPNode::GetParent(IKPElement** ppParent)
{
    // A window has no parent node, so it answers null with S_FALSE even while it has an owner.
    return OutFace(m_parent, ppParent);
}

STDMETHODIMP CKPNode::FindElementByName(BSTR bstrName, IKPElement** ppElement)
{
    if (!ppElement)
        return E_POINTER;
    *ppElement = nullptr;
    if (!bstrName)
        return E_INVALIDARG;
    // The search covers what is below this node, not the node itself. Names need not be unique:
    // the first exact match wins.
    std::u16string_view name = BstrView(bstrName);
    // Depth-first, declaration order.
    std::vector<CKPNode*> stack;
    // Pushed last to first, so the first child is on top of the stack. With children A (holding
    // A1) and B, the visits run A, A1, B.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        stack.push_back(it->Get());
    while (!stack.empty()) {
        CKPNode* n = stack.back();
        stack.pop_back();
        if (n->m_name == name) {
            *ppElement = n->Face();
            (*ppElement)->AddRef();
            return S_OK;
        }
        for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it)
            stack.push_back(it->Get());
    }
    // Windows put under an element of this tree are no children, but their name is found here.
    for (CKPNode* w : WindowList()) {
        if (w->m_destroyed || w->m_name != name)
            continue;
        // Climbs from the element the window was put under. The climb ends at the next window,
        // which has no parent, so a popup of a popup is found from the inner one's host only, and
        // the contents of placed windows are not searched.
        for (CKPNode* p = w->m_window.placedUnder; p; p = p->m_parent)
            if (p == this) {
                *ppElement = w->Face();
                (*ppElement)->AddRef();
                return S_OK;
            }
    }
    return S_FALSE;
}

void CKPNode::ForgetPlacedWindows()
{
    // The links from windows to their owner and host element are plain pointers. Both DestroyTree
    // and the destructor come here, so none of them is left pointing at this node.
    for (CKPNode* w : WindowList()) {
        if (w->m_window.placedUnder == this)
            w->m_window.placedUnder = nullptr;
        if (w->m_window.ownerWindow == this)
            w->m_window.ownerWindow = nullptr;
    }
    m_window.placedUnder = nullptr;
}

STDMETHODIMP CKPNode::SetName(BSTR bstrName)
{
    m_name = FromBstr(bstrName);
    return S_OK;
}

STDMETHODIMP CKPNode::GetName(BSTR* pbstrName)
{
    return OutBstr(m_name, pbstrName);
}

STDMETHODIMP CKPNode::BeginUpdate()
{
    // Batches nest by counting. Begin, Begin, End, End takes the depth through 1, 2, 1, 0, and
    // only the last step asks for a layout.
    ++m_updateDepth;
    RecordCall(this, "BeginUpdate", m_updateDepth);
    return S_OK;
}

STDMETHODIMP CKPNode::EndUpdate()
{
    // An EndUpdate without a BeginUpdate is refused, so the depth cannot fall below zero.
    if (m_updateDepth == 0)
        return S_FALSE;
    --m_updateDepth;
    RecordCall(this, "EndUpdate", m_updateDepth);
    if (m_updateDepth == 0)
        RequestLayout(true);
    return S_OK;
}

STDMETHODIMP CKPNode::IsUpdating(BOOL* pbUpdating)
{
    return OutValue(pbUpdating, m_updateDepth > 0 ? TRUE : FALSE);
}

STDMETHODIMP CKPNode::Remove()
{
    RecordCall(this, "Remove");
    if (IsWindow()) {
        // A window is in no tree: removing it only lets go of its owner element.
        m_window.ownerWindow = nullptr;
        m_window.placedUnder = nullptr;
        return S_OK;
    }
    // If the tree held the last reference, the node is deleted inside this call, so no member may
    // be used after it.
    DetachFromParent();
    return S_OK;
}

void CKPNode::DestroyTree(bool notify)
{
    // Tears down from the top: this node's listeners hear first, while its children and native
    // window still exist, then the children follow, then the node leaves its parent and drops its
    // links. The object itself remains until its last reference is released.
    if (m_destroyed)
        return;
    // Set before any listener runs, so a listener that calls Destroy again gets S_FALSE, and new
    // listeners or parents are refused from here on.
    m_destroyed = true;
    // Listeners and the detach below may release the remaining references, and the cleanup at the
    // end still needs the members.
    CComPtr<CKPNode> keep(this);
    RecordCall(this, "Destroy");
    if (notify) {
        CComPtr<INRData> data = core::NewNRData();
        FireWithData(KPEvent_Destroy, data);
        // Destroy listeners: once each, then forgotten.
        auto listeners = std::move(m_destroyListeners);
        m_destroyListeners.clear();
        // Runs over the moved-out list, so a listener may call RemoveDestroyListener meanwhile
        // without disturbing the loop.
        for (auto& l : listeners)
            l->OnKPElementDestroy(Face());
    }
    // A copy, because each child takes itself out of m_children as it is destroyed. The copy also
    // keeps the children alive until the loop is done.
    auto children = m_children;
    for (auto& c : children)
        c->DestroyTree(notify);
    // A modal loop still running on this window has to be ended here, with the result stored so
    // far.
    if (m_window.modal)
        EndModalLoop(m_window.modalResult);
    if (m_window.hwnd) {
        HWND h = m_window.hwnd;
        m_window.hwnd = nullptr;
        SetWindowLongPtrW(h, GWLP_USERDATA, 0);
        DestroyWindow(h);
    }
    if (input::Hovered().Get() == Face())
        input::SetHover(nullptr);
    DetachFromParent();
    m_eventListeners.clear();
    m_messageListeners.clear();
    m_destroyListeners.clear();
    if (m_web)
        m_web->Close();
    m_window.ownerWindow = nullptr;
    ForgetPlacedWindows();
    m_window.focusElement = nullptr;
    m_window.captureElement = nullptr;
}

STDMETHODIMP CKPNode::Destroy()
{
    if (m_destroyed)
        return S_FALSE;
    DestroyTree(true);
    return S_OK;
}

STDMETHODIMP CKPNode::AddDestroyListener(IKPElementDestroyListener* pListener)
{
    if (!pListener)
        return E_POINTER;
    if (m_destroyed)
        return E_FAIL;
    // Adding the same listener again changes nothing and returns S_FALSE, so it is still called
    // just once.
    for (auto& l : m_destroyListeners)
        if (l.Get() == pListener)
            return S_FALSE;
    m_destroyListeners.emplace_back(pListener);
    return S_OK;
}

STDMETHODIMP CKPNode::RemoveDestroyListener(IKPElementDestroyListener* pListener)
{
    auto& v = m_destroyListeners;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& l) { return l.Get() == pListener; });
    if (it == v.end())
        return S_FALSE;
    v.erase(it);
    return S_OK;
}

STDMETHODIMP CKPNode::GetData(INRData** ppData)
{
    if (!ppData)
        return E_POINTER;
    *ppData = m_data.Get();
    if (*ppData)
        (*ppData)->AddRef();
    // No data is reported as S_FALSE with a null pointer, not as a failure.
    return m_data ? S_OK : S_FALSE;
}

STDMETHODIMP CKPNode::SetData(INRData* pData)
{
    m_data = pData;
    return S_OK;
}

STDMETHODIMP CKPNode::SetMetadata(INRData* pMetadata)
{
    m_metadata = pMetadata;
    return pMetadata ? S_OK : S_FALSE;
}

STDMETHODIMP CKPNode::SetOuter(IKPElement* pOuter)
{
    // Returns the reference on the old outer object before the pointer to it is overwritten.
    if (m_outerHeld) {
        m_outerHeld = false;
        m_outer->Release();
    }
    m_outer = pOuter;
    // The outer object is referenced only while the node has a parent. A permanent reference would
    // let a control and its inner node keep each other alive; this way a control outside a tree
    // goes away with its last user.
    if (m_outer && m_parent) {
        m_outerHeld = true;
        m_outer->AddRef();
    }
    return S_OK;
}

STDMETHODIMP CKPNode::GetOuter(IKPElement** ppOuter)
{
    if (!ppOuter)
        return E_POINTER;
    *ppOuter = Face();
    (*ppOuter)->AddRef();
    return S_OK;
}

STDMETHODIMP CKPNode::SetStyle(BSTR bstrStyle)
{
    m_style = FromBstr(bstrStyle);
    return S_OK;
}

STDMETHODIMP CKPNode::GetStyle(BSTR* pbstrStyle)
{
    return OutBstr(m_style, pbstrStyle);
}

CKPNode* CKPNode::WindowNode()
{
    // Starts at the node itself, so a window returns itself. It does not go on to the owner
    // window, and a subtree that hangs under no window gives null.
    for (CKPNode* n = this; n; n = n->m_parent)
        if (n->IsWindow())
            return n;
    return nullptr;
}

CKPNode* CKPNode::RootNode()
{
    // The topmost node need not be a window; for a detached subtree it is just its highest
    // element.
    CKPNode* n = this;
    while (n->m_parent)
        n = n->m_parent;
    return n;
}

void CKPNode::ForgetFocus(CKPNode* node)
{
    // node and its subtree leave the window: drop weak links into it.
    auto inside = [&](CKPNode* n) {
        for (; n; n = n->m_parent)
            if (n == node)
                return true;
        return false;
    };
    // The test climbs from the focused element towards the root and looks for the leaving node, so
    // focus elsewhere in the window stays. A null element is never inside.
    if (inside(m_window.focusElement))
        m_window.focusElement = nullptr;
    if (inside(m_window.captureElement))
        m_window.captureElement = nullptr;
}

void CKPNode::SetFocusElement(CKPNode* node)
{
    // Stored without a reference; ForgetFocus clears it when the element leaves the window.
    m_window.focusElement = node;
}

// Events ----------------------------------------------------------------------------------------

void CKPNode::FireWithData(UINT id, INRData* data)
{
    // Dropped, not queued: events fired during suspension do not come back later. This includes
    // the destroy event, while destroy listeners are called directly and still hear of it.
    if (m_eventsSuspended)
        return;
    CComPtr<CKPNode> keep(this);
    // Listeners are copied first, with references, because a handler may add or remove some. One
    // removed during delivery still gets this event, one added during it does not.
    std::vector<CComPtr<IKPEventListener>> targets;
    for (auto& e : m_eventListeners)
        if (e.name.empty() && e.id == id)
            targets.push_back(e.listener);
    CComPtr<IKPElement> sender(Face());
    for (auto& l : targets)
        l->OnKPEvent(id, sender, data);
}

STDMETHODIMP CKPNode::AddEventListener(UINT nEventId, IKPEventListener* pListener)
{
    if (!pListener)
        return E_POINTER;
    if (m_destroyed)
        return E_FAIL;
    // Only the same pair of id and listener is a duplicate; one listener may be registered for
    // many ids.
    for (auto& e : m_eventListeners)
        if (e.name.empty() && e.id == nEventId && e.listener.Get() == pListener)
            return S_FALSE;
    m_eventListeners.push_back(EventEntry{nEventId, {}, CComPtr<IKPEventListener>(pListener)});
    return S_OK;
}

STDMETHODIMP CKPNode::RemoveEventListener(IKPEventListener* pListener)
{
    auto& v = m_eventListeners;
    size_t before = v.size();
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& e) { return e.listener.Get() == pListener; }),
            v.end());
    return v.size() != before ? S_OK : S_FALSE;
}

STDMETHODIMP CKPNode::RemoveEventListenerForId(UINT nEventId, IKPEventListener* pListener)
{
    auto& v = m_eventListeners;
    size_t before = v.size();
    v.erase(std::remove_if(
                v.begin(), v.end(),
                [&](auto& e) { return e.name.empty() && e.id == nEventId && e.listener.Get() == pListener; }),
            v.end());
    return v.size() != before ? S_OK : S_FALSE;
}

STDMETHODIMP CKPNode::FireEvent(UINT nEventId, INRData* pData)
{
    // Returns S_OK whether or not anyone listened, even while events are suspended; FireNameEvent
    // answers S_FALSE in that case.
    FireWithData(nEventId, pData);
    return S_OK;
}

STDMETHODIMP CKPNode::AddNameEventListener(BSTR bstrName, IKPEventListener* pListener)
{
    if (!pListener || !bstrName)
        return E_POINTER;
    // Unlike AddEventListener this does not look for duplicates: a listener added twice under a
    // name is called twice, and RemoveNameEventListener takes out both entries.
    m_eventListeners.push_back(EventEntry{0, FromBstr(bstrName), CComPtr<IKPEventListener>(pListener)});
    return S_OK;
}

STDMETHODIMP CKPNode::RemoveNameEventListener(BSTR bstrName, IKPEventListener* pListener)
{
    auto& v = m_eventListeners;
    std::u16string name = FromBstr(bstrName);
    size_t before = v.size();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](auto& e) { return e.name == name && e.listener.Get() == pListener; }),
            v.end());
    return v.size() != before ? S_OK : S_FALSE;
}

STDMETHODIMP CKPNode::FireNameEvent(BSTR bstrName, INRData* pData)
{
    if (m_eventsSuspended || !bstrName)
        return S_FALSE;
    CComPtr<CKPNode> keep(this);
    std::u16string name = FromBstr(bstrName);
    // The same copy-then-call order as in FireWithData, so handlers can change the registrations
    // safely.
    std::vector<CComPtr<IKPEventListener>> targets;
    for (auto& e : m_eventListeners)
        if (!e.name.empty() && e.name == name)
            targets.push_back(e.listener);
    for (auto& l : targets)
        l->OnKPNameEvent(bstrName, Face(), pData);
    return S_OK;
}

STDMETHODIMP CKPNode::HasEventListener(UINT nEventId, BOOL* pbHas)
{
    if (!pbHas)
        return E_POINTER;
    *pbHas = std::any_of(m_eventListeners.begin(), m_eventListeners.end(),
                         [&](auto& e) { return e.name.empty() && e.id == nEventId; });
    return S_OK;
}

STDMETHODIMP CKPNode::GetEventListenerCount(LONG* pnCount)
{
    // Counts registrations, numbered and named together, so one listener on three ids counts as 3.
    return OutValue(pnCount, static_cast<LONG>(m_eventListeners.size()));
}

STDMETHODIMP CKPNode::RemoveAllEventListeners()
{
    m_eventListeners.clear();
    return S_OK;
}

STDMETHODIMP CKPNode::SuspendEvents(BOOL bSuspend)
{
    // A flag, not a counter: a single call with FALSE resumes events however often they were
    // suspended.
    m_eventsSuspended = bSuspend;
    return S_OK;
}

STDMETHODIMP CKPNode::IsEventsSuspended(BOOL* pbSuspended)
{
    return OutValue(pbSuspended, m_eventsSuspended);
}

STDMETHODIMP CKPNode::PostEvent(UINT nEventId, INRData* pData)
{
    // The task holds references to node and data, so both still exist when it runs. Whether the
    // node was destroyed, and whether events are suspended, is decided then, not at the time of
    // posting.
    CComPtr<CKPNode> self(this);
    CComPtr<INRData> data(pData);
    core::PostTask([self, data, nEventId] {
        if (!self->m_destroyed)
            self->FireWithData(nEventId, data);
    });
    return S_OK;
}

// Message listeners -----------------------------------------------------------------------------

STDMETHODIMP CKPNode::AddMessageListener(IKPMessageListener* pListener)
{
    if (!pListener)
        return E_POINTER;
    if (m_destroyed)
        return E_FAIL;
    // As with destroy listeners, a second registration is ignored with S_FALSE, so one removal is
    // enough.
    for (auto& l : m_messageListeners)
        if (l.Get() == pListener)
            return S_FALSE;
    m_messageListeners.emplace_back(pListener);
    return S_OK;
}

STDMETHODIMP CKPNode::RemoveMessageListener(IKPMessageListener* pListener)
{
    auto& v = m_messageListeners;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& l) { return l.Get() == pListener; });
    if (it == v.end())
        return S_FALSE;
    v.erase(it);
    return S_OK;
}

STDMETHODIMP CKPNode::HasMessageListener(IKPMessageListener* pListener, BOOL* pbHas)
{
    if (!pbHas)
        return E_POINTER;
    *pbHas = std::any_of(m_messageListeners.begin(), m_messageListeners.end(),
                         [&](auto& l) { return l.Get() == pListener; });
    return S_OK;
}

STDMETHODIMP CKPNode::GetMessageListenerCount(LONG* pnCount)
{
    return OutValue(pnCount, static_cast<LONG>(m_messageListeners.size()));
}

STDMETHODIMP CKPNode::RemoveAllMessageListeners()
{
    m_messageListeners.clear();
    return S_OK;
}

STDMETHODIMP CKPNode::Dump(LONG)
{
    return S_OK;
}

} // namespace kp

namespace kp::inspect {

const std::deque<CallRecord>& Calls()
{
    // A reference to the live log, not a copy: later recorded calls add to it and may trim its
    // front, so iterators must not be kept across framework calls.
    return CallLog();
}
void ClearCalls()
{
    CallLog().clear();
}
size_t LiveElementCount()
{
    return CKPNode::LiveCount();
}

} // namespace kp::inspect
