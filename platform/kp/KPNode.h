// CKPNode: the one object behind every standard KP element and resource: its
// identity, the element tree, geometry, events and listeners. Its kind (chosen at
// creation by kind id) decides which interfaces QueryInterface answers; each
// kind's state is a member declared in its own header and operated on in the
// matching source (KPNodeText, KPNodeButton, KPNodeImage, KPNodePanel,
// KPNodeSlider, KPNodeMenu, KPNodeWindow, KPNodeFont, KPNodeColor; the web kinds'
// in KPWebElement), read by a painter or a test through KPStateView.h. Owned by reference counts: a parent
// holds its children, a window element's native window holds nothing. UI thread only.
// The methods of the framework's interfaces are declared by group in
// KPNode<Group>Methods.h, included at the end of the class body.
#pragma once

#include "com/ComPtr.h"
#include "com/OutValue.h"
#include "kp/KP.h"
#include "kp/KPNodeButton.h"
#include "kp/KPNodeColor.h"
#include "kp/KPNodeFont.h"
#include "kp/KPNodeImage.h"
#include "kp/KPNodeMenu.h"
#include "kp/KPNodePanel.h"
#include "kp/KPNodeSlider.h"
#include "kp/KPNodeText.h"
#include "kp/KPNodeWindow.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kp {

class CKPWebElement;

enum class Kind
{
    Frame,
    Button,
    Font,
    StackPanel,
    DockPanel,
    Static,
    ImageStatic,
    Image,
    Color,
    PopupWin,
    Wnd,
    ListCtrl,
    Control,
    MenuEx,
    MenuItem,
    CheckButton,
    RadioGroup,
    RichStatic,
    Slider,
    WebControl,
    Webkit3,
    Gif,
    Picture,
    Edit,
    Combo,
};

const char* KindName(Kind kind);
std::optional<Kind> KindFromId(REFCLSID id);

class CKPNode final : public IKPButton,
                      public IKPCheckButton,
                      public IKPCheckButtonFont,
                      public IKPRadioButtonGroup,
                      public IKPStatic,
                      public IKPRichStatic,
                      public IKPImageStatic,
                      public IKPStackPanel,
                      public IKPDockPanel,
                      public IKPSlider,
                      public IKPMenu,
                      public IKPMenuItem,
                      public IKPPicture,
                      public IKPGifAnimation,
                      public IKPListCtrl,
                      public IKPEdit,
                      public IKPComboBox,
                      public IKPNormalWindow,
                      public IKPPopupWin,
                      public IKPFont,
                      public IKPColor,
                      public IKPImage,
                      public IKPWebControl,
                      public IKPWebkit3,
                      public IKPEventSupporter,
                      public IKPMessageSupporter,
                      public IKPMessageHandler,
                      public IKPCalcSizeSupporter,
                      public INRDump
{
public:
    static CComPtr<CKPNode> Create(Kind kind);
    // The node behind an interface pointer the framework handed out; null for other objects.
    static CKPNode* From(IUnknown* object);
    static size_t LiveCount();
    static const std::vector<CKPNode*>& WindowNodes(); // alive window nodes, in creation order

    // The node's interfaces all come from the one chain of its kind's interface, so
    // that an IKPWnd* (or IKPButton* ...) converted to IKPElement* equals the element
    // pointer the framework hands out, as with a single-inheritance control.
    template <class T> T* Up()
    {
        auto pick = [](auto* p) -> T* {
            using P = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_base_of_v<T, P>)
                return static_cast<T*>(p);
            else
                return nullptr;
        };
        T* r = nullptr;
        switch (m_kind) {
        case Kind::Wnd:
            r = pick(static_cast<IKPNormalWindow*>(this));
            break;
        case Kind::PopupWin:
            r = pick(static_cast<IKPPopupWin*>(this));
            break;
        case Kind::Static:
            r = pick(static_cast<IKPStatic*>(this));
            break;
        case Kind::CheckButton:
            r = pick(static_cast<IKPCheckButton*>(this));
            break;
        case Kind::RadioGroup:
            r = pick(static_cast<IKPRadioButtonGroup*>(this));
            break;
        case Kind::RichStatic:
            r = pick(static_cast<IKPRichStatic*>(this));
            break;
        case Kind::ImageStatic:
            r = pick(static_cast<IKPImageStatic*>(this));
            break;
        case Kind::StackPanel:
            r = pick(static_cast<IKPStackPanel*>(this));
            break;
        case Kind::DockPanel:
            r = pick(static_cast<IKPDockPanel*>(this));
            break;
        case Kind::Slider:
            r = pick(static_cast<IKPSlider*>(this));
            break;
        case Kind::MenuEx:
            r = pick(static_cast<IKPMenu*>(this));
            break;
        case Kind::MenuItem:
            r = pick(static_cast<IKPMenuItem*>(this));
            break;
        case Kind::Picture:
            r = pick(static_cast<IKPPicture*>(this));
            break;
        case Kind::Gif:
            r = pick(static_cast<IKPGifAnimation*>(this));
            break;
        case Kind::ListCtrl:
            r = pick(static_cast<IKPListCtrl*>(this));
            break;
        case Kind::Edit:
            r = pick(static_cast<IKPEdit*>(this));
            break;
        case Kind::Combo:
            r = pick(static_cast<IKPComboBox*>(this));
            break;
        case Kind::Font:
            r = pick(static_cast<IKPFont*>(this));
            break;
        case Kind::Color:
            r = pick(static_cast<IKPColor*>(this));
            break;
        case Kind::Image:
            r = pick(static_cast<IKPImage*>(this));
            break;
        case Kind::WebControl:
            r = pick(static_cast<IKPWebControl*>(this));
            break;
        case Kind::Webkit3:
            r = pick(static_cast<IKPWebkit3*>(this));
            break;
        default:
            break;
        }
        return r ? r : pick(static_cast<IKPButton*>(this));
    }
    IKPElement* AsElement() { return Up<IKPElement>(); }
    IKPFrame* AsFrame() { return Up<IKPFrame>(); }
    IUnknown* AsUnknown() { return AsElement(); }
    // The object the component sees for this node: the outer object when one is set.
    IKPElement* Face() { return m_outer ? m_outer : AsElement(); }

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    template <class Q> HRESULT QueryInterface(Q** pp)
    {
        return QueryInterface(IidOf<Q>(), reinterpret_cast<void**>(pp));
    }
    ULONG AddRef() override;
    ULONG Release() override;
    // IDispatch
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // INRDump
    STDMETHOD(Dump)(LONG nLevel) override;

    // ---- Framework-internal ----------------------------------------------------------------
    Kind kind() const { return m_kind; }
    bool IsFrame() const;
    bool IsWindow() const
    {
        return m_kind == Kind::Wnd || m_kind == Kind::PopupWin || m_kind == Kind::MenuEx;
    }
    bool IsControl() const;
    bool destroyed() const { return m_destroyed; }
    CKPNode* parent() const { return m_parent; }
    const std::vector<CComPtr<CKPNode>>& children() const { return m_children; }
    const std::u16string& name() const { return m_name; }
    CKPNode* WindowNode(); // the nearest window node (itself for a window), null when none
    CKPNode* RootNode();
    HWND NativeWindow() const { return m_window.hwnd; }
    HWND Realise(); // creates the native window of a window node
    void OnNativeMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result, bool* handled);
    void OnNativeMouse(UINT msg, WPARAM wp, LPARAM lp);
    // Delivery of a message as the framework does for user input (see kp::input).
    BOOL Deliver(tagBaseArg* arg, LRESULT* plResult);
    void FireWithData(UINT id, INRData* data);
    void Describe(struct DescribeSink& sink);
    bool CanLayoutNow() const;
    // Marks the tree for layout before the UI loop next waits; a commit (the end of
    // a batch, UpdateLayout, a native resize) lays it out at once when it can.
    void RequestLayout(bool commit = false);
    void RunLayout();
    void RunLayoutPass();
    RECT RectInWindowUnscaled(); // after layout
    void SetHoverState(bool hover) { m_hover = hover; }
    void SetFocusElement(CKPNode* node);
    CKPNode* FocusNode() const { return m_window.focusElement; }
    CKPNode* CaptureNode() const { return m_window.captureElement; }
    void DoClickAction();
    // What the framework does with a message nobody consumed.
    void DefaultAction(const tagBaseArg* arg);
    // Clears the weak links of windows put under this element (and this window's own).
    void ForgetPlacedWindows();
    void ForgetFocus(CKPNode* node);

    // State (read by the inspector; written only through the interface operations).
    struct Geometry
    {
        SIZE declared{};
        bool hasWidth = false, hasHeight = false;
        POINT position{};
        SIZE maxSize{}, minSize{};
        RECT margin{}, padding{};
        std::u16string anchor;
        unsigned char hAlign = 0, vAlign = 0; // the anchor parsed when set (KPNodeGeometry.cpp)
        BOOL autoWidth = FALSE, autoHeight = FALSE;
        LONG dock = -1; // -1 none, 0 left, 1 right, 2 top, 3 bottom, 4 fill
        RECT layout{};  // in the parent's content box, design units
        bool laidOut = false;
    } m_geo;

private:
    explicit CKPNode(Kind kind);
    ~CKPNode();

    bool Answers(REFIID riid) const;
    void FinalTeardown();
    void DetachFromParent();
    void AttachTo(CKPNode* parent, LONG index);
    void DestroyTree(bool notify);
    SIZE NaturalSize(LONG cx, LONG cy);
    SIZE TextSize(const std::u16string& text);
    SIZE MeasureFor(CKPNode* child, LONG availW, LONG availH);
    // Places the children inside this element's laid-out box, then lays out theirs.
    void LayoutChildren();
    // Its steps: the kind's rule puts its shown children's boxes on the placed stack,
    // hidden children get empty ones, then each child takes its box.
    void PlaceStackChildren(const RECT& box);
    void PlaceRadioItems(const RECT& box);
    void PlaceDockChildren(const RECT& box);
    void PlaceAnchoredChildren(const RECT& box);
    void PlaceHiddenChildren(size_t base, size_t shownEnd);
    void ApplyPlaced(size_t base, size_t shownEnd);
    void ApplyWindowRectFromElement();
    void SyncElementFromNative();
    // A framework switch kept by its operation's name; a switch of several values
    // keeps each as name.a, name.b ... Both succeed.
    HRESULT SetOption(const char* name, LONG_PTR value);
    HRESULT SetOptionParts(const char* name, std::initializer_list<LONG_PTR> values);
    HRESULT SetImageSlot(const char* slot, IKPImage* image);
    bool ShownInTree() const;
    void EndModalLoop(LONG result);
    void SelectRadioItem(CKPNode* item, bool raise);
    void SetSliderPosFromPoint(LONG screenX, LONG screenY, bool raise);

    friend struct DescribeAccess;

    ULONG m_ref = 0;
    Kind m_kind;
    bool m_destroyed = false;
    bool m_tearingDown = false;
    CKPNode* m_parent = nullptr;
    std::vector<CComPtr<CKPNode>> m_children;
    IKPElement* m_outer = nullptr; // held while the node is in a tree (see SetParent)
    bool m_outerHeld = false;

public:
    // What every element has.
    std::u16string m_name, m_style, m_toolTip, m_cursor;
    CComPtr<IKPElement> m_background;
    std::map<std::string, LONG_PTR> m_options;
    CComPtr<INRData> m_data, m_metadata, m_layoutParams;
    BOOL m_hidden = FALSE, m_enabled = TRUE, m_hostsNative = FALSE;
    LONG m_alpha = 255;
    LONG m_updateDepth = 0, m_suspendDepth = 0;
    bool m_layoutDirty = false;
    bool m_layoutQueued = false;     // in the queue of trees laid out before idle
    bool m_layoutPathDirty = true;   // this element or one below changed since its last layout
    unsigned m_layoutGeneration = 0; // of a root: the framework-wide state its last layout saw
    LONG m_webBelow = 0;             // web elements in this subtree (itself included)
    bool m_hover = false, m_pressed = false;
    // Each kind's state, beside its operations (KPNode<Part>.h/.cpp).
    KPNodeText m_text;
    KPNodeButton m_button;
    KPNodeImage m_image;
    KPNodePanel m_panel;
    KPNodeSlider m_slider;
    KPNodeMenu m_menu;
    KPNodeWindow m_window;
    KPNodeFont m_fontRes; // of a font resource (m_text.font is the font a control is given)
    KPNodeColor m_colorRes;
    // Listeners.
    struct EventEntry
    {
        UINT id;
        std::u16string name; // named events
        CComPtr<IKPEventListener> listener;
    };
    std::vector<EventEntry> m_eventListeners;
    std::vector<CComPtr<IKPMessageListener>> m_messageListeners;
    std::vector<CComPtr<IKPElementDestroyListener>> m_destroyListeners;
    BOOL m_eventsSuspended = FALSE;
    // Web elements: their state and behaviour (shared: it may outlive the node by a
    // turn of the UI loop when the node ends inside a page engine's notice).
    std::shared_ptr<CKPWebElement> m_web;
    CKPWebElement* Web() const { return m_web.get(); }

public:
    // The interfaces' methods, a header per group. Last in the class: after an #include
    // here clang-format no longer sees the class, and would unfold every inline body.

    // IKPElement, IKPFrame, IKPControl
#include "kp/KPNodeElementMethods.h"

    // The controls: buttons, texts, images, panels, slider, menus
#include "kp/KPNodeControlMethods.h"

    // IKPWnd, IKPNormalWindow, IKPPopupWin
#include "kp/KPNodeWindowMethods.h"

    // IKPFont, IKPColor, IKPImage
#include "kp/KPNodeResourceMethods.h"

    // IKPWebControl, IKPWebkit3
#include "kp/KPNodeWebMethods.h"

    // IKPEventSupporter, IKPMessageSupporter, IKPMessageHandler
#include "kp/KPNodeEventMethods.h"
};

// Drops the pointer's hover mark when the node goes.
void ForgetHover(CKPNode* node);
// Takes the node out of the queue of trees waiting for layout when it goes.
void ForgetQueuedLayout(CKPNode* node);
// Records a structural call for kp::inspect::Calls.
void RecordCall(CKPNode* node, const char* op, LONG_PTR value = 0);
// The framework's registered window class for native windows of window elements.
const WCHAR* KPWindowClassName();
// The node realised as this native window.
CKPNode* NodeFromHwnd(HWND hWnd);
// A BSTR argument as text (null is empty), and text handed out as a new BSTR
// (E_POINTER for a null out): the node's string properties go through these.
std::u16string FromBstr(BSTR b);
HRESULT OutBstr(const std::u16string& s, BSTR* out);
// Plain getters hand their value out through this.
using com::OutValue;
// A node handed out as its element face with a reference; S_FALSE and null when there is none.
HRESULT OutFace(CKPNode* node, IKPElement** ppElement);

} // namespace kp
