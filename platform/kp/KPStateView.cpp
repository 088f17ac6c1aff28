// Read access to element state for tests, the test driver and painters.
#include "kp/KPStateView.h"

#include "com/Bstr.h"
#include "com/TComObject.h"
#include "com/Variant.h"
#include "core/Utf.h"
#include "kp/KPLayout.h"
#include "kp/KPNode.h"
#include "kp/KPWebDriver.h"
#include "win/WindowManager.h"

#include <algorithm>

namespace kp::inspect {

namespace {

// A canvas that draws nothing: each drawing call adds one line of text to m_ops, in call order,
// which CanvasOps hands to the caller. Size and render kind are just the values given at
// construction.
class CRecordingCanvas final : public com::TComObject<IKPCanvas>
{
public:
    CRecordingCanvas(SIZE size, LONG kind) : m_size(size), m_kind(kind) {}
    STDMETHODIMP GetRenderKind(LONG* p) override { return p ? (*p = m_kind, S_OK) : E_POINTER; }
    // There is no native render object to hand out, so the out pointer is cleared and a painter
    // that asks for one has to cope with E_NOINTERFACE.
    STDMETHODIMP QueryRenderObject(REFIID, void** ppv) override
    {
        if (ppv)
            *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP GetOpacity(LONG* p) override { return p ? (*p = 255, S_OK) : E_POINTER; }
    // The texture and its source rectangle are left out of the record. A target of 0,0,10,20 at
    // alpha 255 gives "DrawTexture 0,0,10,20 255".
    STDMETHODIMP DrawTexture(IUnknown*, const RECT* d, const RECT*, LONG alpha) override
    {
        m_ops.push_back("DrawTexture " + Rect(d) + " " + std::to_string(alpha));
        return S_OK;
    }
    STDMETHODIMP FillRect(const RECT* r, DWORD argb) override
    {
        // Eight hex digits and the terminator need 9 of the 16 bytes; 0xFF102030 is recorded as
        // "FF102030".
        char color[16];
        snprintf(color, sizeof color, "%08X", argb);
        m_ops.push_back("FillRect " + Rect(r) + " " + color);
        return S_OK;
    }
    STDMETHODIMP DrawImage(BSTR path, const RECT* r, LONG alpha) override
    {
        m_ops.push_back("DrawImage " + core::ToUtf8(BstrView(path)) + " " + Rect(r) + " " +
                        std::to_string(alpha));
        return S_OK;
    }
    STDMETHODIMP GetSize(SIZE* s) override { return s ? (*s = m_size, S_OK) : E_POINTER; }

    std::vector<std::string> m_ops;

private:
    // Writes the edges as left,top,right,bottom, not as a width and height; a missing rectangle
    // becomes "null", so the call is still recorded.
    static std::string Rect(const RECT* r)
    {
        if (!r)
            return "null";
        return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
               std::to_string(r->bottom);
    }
    SIZE m_size;
    LONG m_kind;
};

// A custom control's outer object answers no node of its own: its inner
// control, the one among its parent's children that shows that face, holds the state.
CKPNode* NodeOf(IKPElement* element)
{
    if (CKPNode* n = CKPNode::From(element))
        return n;
    // The outer object can still name its parent, so the search goes up one level and back down
    // through the parent's children.
    CComPtr<IKPElement> spParent;
    if (!element || FAILED(element->GetParent(&spParent)))
        return nullptr;
    if (CKPNode* parent = CKPNode::From(spParent))
        for (auto& c : parent->children())
            if (c->Face() == element)
                return c;
    // Reached when the parent has no node, or none of its children shows this face.
    return nullptr;
}

} // namespace

// Takes a snapshot by copying the node's fields, so later changes to the element do not show in
// it. Fields that do not apply to the element's kind are filled from the node's state all the
// same, or keep ElementInfo's defaults.
ElementInfo Describe(IKPElement* element)
{
    layout::FlushPending(); // what a painter or a test reads is the laid-out state
    ElementInfo info;
    CKPNode* n = NodeOf(element);
    if (!n) {
        // With no node, the kind alone tells the two cases apart: "Custom" for an unresolved
        // element, empty for a null one.
        info.kind = element ? "Custom" : "";
        return info;
    }
    info.kind = KindName(n->kind());
    info.name = n->m_name;
    // The full text is the plain text followed by each run: "Ab" with runs "c" and "d" reads
    // "Abcd", while info.runs keeps the pieces with their colours and links.
    info.text = n->m_text.text;
    for (auto& r : n->m_text.runs) {
        info.text += r.text;
        info.runs.push_back({r.text, r.name, r.color, r.link});
    }
    info.toolTip = n->m_toolTip;
    info.checkedToolTip = n->m_button.checkedToolTip;
    info.style = n->m_style;
    info.anchor = n->m_geo.anchor;
    info.cursor = n->m_cursor;
    info.caption = n->m_window.caption;
    info.imagePath = n->m_image.path;
    info.textColor = n->m_text.color;
    info.lookTextColors = n->m_text.lookColors;
    // A font object set on the text wins; without one, the node's own font resource fields are
    // reported and hasFont is not set.
    if (n->m_text.font) {
        info.hasFont = true;
        n->m_text.font->GetSize(&info.font.size);
        n->m_text.font->GetWeight(&info.font.weight);
        CComBSTR face;
        n->m_text.font->GetFaceName(&face);
        info.font.face = std::u16string(BstrView(face));
    } else {
        info.font.size = n->m_fontRes.size;
        info.font.weight = n->m_fontRes.weight;
        info.font.face = n->m_fontRes.faceName;
    }
    // Colour and image backgrounds are the two kinds reported; for another kind, or none,
    // info.background keeps its defaults.
    if (CKPNode* bg = CKPNode::From(n->m_background)) {
        if (bg->kind() == Kind::Color) {
            info.background.kind = BackgroundInfo::Color;
            info.background.argb = bg->m_colorRes.argb;
            info.background.shapeStyle = bg->m_colorRes.shapeStyle;
        } else if (bg->kind() == Kind::Image) {
            info.background.kind = BackgroundInfo::Image;
            info.background.imagePath = bg->m_image.path;
        }
    }
    info.images = n->m_button.images;
    // Slider images are merged over the button images, so a slot present in both ends up with the
    // slider's path.
    for (auto& [slot, path] : n->m_slider.images)
        info.images[slot] = path;
    n->GetHidden(&info.hidden);
    n->GetVisible(&info.visible);
    n->GetActualVisible(&info.actualVisible);
    info.enabled = n->m_enabled;
    info.checkState = n->m_button.checkState;
    info.stateCount = n->m_button.stateCount;
    info.alpha = n->m_alpha;
    info.orientation = n->m_panel.orientation;
    info.declaredSize = n->m_geo.declared;
    // Sizes and rectangles are asked for on frame kinds alone; other nodes keep the default values
    // here.
    if (n->IsFrame()) {
        n->GetSize(&info.size);
        n->GetLayoutRect(&info.layoutRect);
        n->GetRectInWindowUnscaled(&info.rectInWindow);
        n->GetScreenRect(&info.screenRect);
    }
    info.maxSize = n->m_geo.maxSize;
    info.minSize = n->m_geo.minSize;
    info.position = n->m_geo.position;
    info.margin = n->m_geo.margin;
    info.padding = n->m_geo.padding;
    info.autoWidth = n->m_geo.autoWidth;
    info.autoHeight = n->m_geo.autoHeight;
    info.dock = n->m_geo.dock;
    info.textMaxWidth = n->m_text.maxWidth;
    info.sliderMin = n->m_slider.min;
    info.sliderMax = n->m_slider.max;
    info.sliderPos = n->m_slider.pos;
    info.sliderValue = n->m_slider.value;
    info.hwnd = n->NativeWindow();
    info.options = n->m_options;
    // Added to the snapshot's copy of the options, not to the node's own map, so a window's
    // Direct2D setting reads like any other option.
    if (n->IsWindow()) {
        BOOL d2d = TRUE;
        n->GetEnableD2D(&d2d);
        info.options["EnableD2D"] = d2d;
    }
    info.updateDepth = n->m_updateDepth;
    info.layoutSuspendDepth = n->m_suspendDepth;
    info.destroyed = n->destroyed();
    if (n->Web())
        info.url = n->Web()->State().url;
    // True when the element shows an outer object as its face instead of the node itself.
    info.custom = n->Face() != n->AsElement();
    return info;
}

// Returns faces, so a custom control appears as its outer object. The list holds references that
// keep the children alive; it is empty when the element has no node.
std::vector<CComPtr<IKPElement>> Children(IKPElement* element)
{
    std::vector<CComPtr<IKPElement>> out;
    if (CKPNode* n = NodeOf(element))
        for (auto& c : n->children())
            out.emplace_back(c->Face());
    return out;
}

// The root's own name is compared before the search below it starts. The search's HRESULT is not
// looked at: a null result is what tells the caller nothing was found.
CComPtr<IKPElement> FindByName(IKPElement* root, std::u16string_view name)
{
    CKPNode* n = CKPNode::From(root);
    if (!n)
        return nullptr;
    if (n->name() == name)
        return CComPtr<IKPElement>(n->Face());
    CComPtr<IKPElement> found;
    CComBSTR b(std::u16string(name).c_str());
    n->FindElementByName(b, &found);
    return found;
}

// Null when the element has no node or is not in a window, so callers must check before use.
CComPtr<IKPWnd> WindowOf(IKPElement* element)
{
    CKPNode* n = CKPNode::From(element);
    CKPNode* w = n ? n->WindowNode() : nullptr;
    CComPtr<IKPWnd> out;
    if (w)
        w->QueryInterface(&out);
    return out;
}

CComPtr<IKPWnd> WindowFromHwnd(HWND hWnd)
{
    CComPtr<IKPWnd> out;
    if (CKPNode* n = NodeFromHwnd(hWnd))
        n->QueryInterface(&out);
    return out;
}

std::vector<CComPtr<IKPWnd>> Windows()
{
    std::vector<CComPtr<IKPWnd>> out;
    for (CKPNode* n : CKPNode::WindowNodes()) {
        // Nodes already destroyed can still be listed, and menus are windows here too; both are
        // left out.
        if (n->destroyed() || n->kind() == Kind::MenuEx)
            continue;
        CComPtr<IKPWnd> w;
        if (SUCCEEDED(n->QueryInterface(&w)))
            out.push_back(w);
    }
    return out;
}

bool IsFrameworkElement(IUnknown* object)
{
    return CKPNode::From(object) != nullptr;
}

std::vector<std::u16string> NavigationsOf(IKPElement* web)
{
    return web::State(web).navigations;
}

// Plays the page's side of a call: every argument goes over as a text value, so numbers or
// booleans need CallFromPageRaw directly.
HRESULT CallFromPage(IKPElement* web, std::u16string_view method, const std::vector<std::u16string>& args,
                     VARIANT* result)
{
    std::vector<web::PageValue> values;
    for (const auto& a : args)
        values.push_back(web::PageText(a));
    return web::CallFromPageRaw(web, method, &values, result);
}

CComPtr<IKPCanvas> CreateCanvas(SIZE size, LONG renderKind)
{
    return CComPtr<IKPCanvas>(new CRecordingCanvas(size, renderKind));
}

// Returns a copy of the whole record. Nothing here clears it, so painting twice on one canvas
// gives both paints' lines.
std::vector<std::string> CanvasOps(IKPCanvas* canvas)
{
    // Only canvases made here record; others give nothing.
    auto* c = dynamic_cast<CRecordingCanvas*>(canvas);
    return c ? c->m_ops : std::vector<std::string>();
}

// Sends the element a paint message by hand, outside any real window paint. S_OK means the message
// was delivered, not that a handler drew something.
HRESULT Paint(IKPElement* element, IKPCanvas* canvas)
{
    CKPNode* n = NodeOf(element);
    if (!n || !canvas)
        return E_INVALIDARG;
    // Must come before the rectangle is read below, or the message would carry the bounds from
    // before the pending layout.
    layout::FlushPending();
    tagBaseArg a;
    a.uMsg = KPMsg_Paint;
    msg::SetCanvasPointer(&a, canvas);
    // Words 3 to 6 carry edges in unscaled window coordinates: an element at 10,20 sized 100 by 50
    // sends 10, 20, 110, 70.
    RECT r = n->RectInWindowUnscaled();
    msg::SetWord(&a, 3, r.left);
    msg::SetWord(&a, 4, r.top);
    msg::SetWord(&a, 5, r.right);
    msg::SetWord(&a, 6, r.bottom);
    n->Deliver(&a, nullptr);
    return S_OK;
}

} // namespace kp::inspect
