// CKPNode: the layout engine and its scheduling.
//
// Layout is deferred: a change marks its tree and queues it; the queue is laid out
// before the UI loop next waits (core::RunBeforeIdle), and a read of geometry lays
// its tree out first, so what a caller reads is always the laid-out state. The end
// of the outermost update batch or layout suspension, UpdateLayout and a native
// resize lay the tree out at once. No node between the changed one and the root
// may be inside a batch or suspension; otherwise that batch's end lays it out.
// Rules: a stack panel puts its shown children one after another (orientation 0
// top to bottom, 1 left to right) with their margins; a dock panel gives each
// child in turn a side of the remaining space (0 left, 1 right, 2 top, 3 bottom)
// and lets "client"/4 children fill what is left; a radio group puts its shown
// items one after another left to right with their margins, starting a new line
// where an item would pass its width (one line when its width is open); a child
// of a left-to-right stack whose width is open and whose anchor stretches it
// across takes the rest of the stack's width; any other element places each
// child by its anchor inside its padding, offset by the child's position. A size
// axis is the declared size, else the natural size when auto, else (for
// containers) the available space; maximum and minimum sizes clamp it.
#include "kp/KPGeometry.h"
#include "kp/KPLayout.h"
#include "kp/KPNode.h"
#include "kp/KPWebElement.h"

#include "core/Clock.h"

#include <algorithm>

namespace kp {

using namespace geometry;

namespace {

// The trees waiting for layout (weak: a node leaves when it ends) and the counters.
struct Scheduler
{
    std::vector<CKPNode*> queue;
    bool eager = false;
    bool flushing = false;
    bool inLayout = false;   // a tree's layout is running
    bool fullPass = false;   // the running layout visits every element
    unsigned generation = 1; // of the framework-wide state sizes depend on
    layout::Counters counters;
};

Scheduler& Sched()
{
    static Scheduler* s = new Scheduler; // never destroyed: nodes may end during unload
    return *s;
}

void Queue(CKPNode* root)
{
    auto& s = Sched();
    if (root->m_layoutQueued)
        return;
    if (s.queue.empty())
        core::SetBeforeIdleHook(&layout::FlushPending);
    root->m_layoutQueued = true;
    s.queue.push_back(root);
}

// Children placed by one LayoutChildren, kept on one stack for every level of the
// tree so that a pass allocates nothing once the stack has grown.
struct Placed
{
    CComPtr<CKPNode> node;
    RECT rect;
    bool shown;
};

std::vector<Placed>& PlacedStack()
{
    static auto* stack = new std::vector<Placed>;
    return *stack;
}

void PushPlaced(CKPNode* c, const RECT& r)
{
    PlacedStack().push_back(Placed{CComPtr<CKPNode>(c), r, true});
}

LONG Clamp(LONG v, LONG minV, LONG maxV)
{
    if (maxV > 0 && v > maxV)
        v = maxV;
    if (minV > 0 && v < minV)
        v = minV;
    return std::max<LONG>(v, 0);
}

bool IsContainer(Kind k)
{
    switch (k) {
    case Kind::Frame:
    case Kind::StackPanel:
    case Kind::DockPanel:
    case Kind::RadioGroup:
    case Kind::Wnd:
    case Kind::PopupWin:
    case Kind::MenuEx:
    case Kind::Control:
    case Kind::WebControl:
    case Kind::Webkit3:
    case Kind::ListCtrl:
        return true;
    default:
        return false;
    }
}

// Items one after another, left to right from 0, a new line where one would pass
// width (never before the first of a line; width < 0: one line). size(item) gives
// an item's size; place(item, rect) is told each item's box. Returns the extent.
template <class Size, class Place>
SIZE FlowItems(const std::vector<CComPtr<CKPNode>>& items, LONG width, Size size, Place place)
{
    LONG x = 0, y = 0, lineHeight = 0, extent = 0;
    bool lineEmpty = true;
    for (auto& c : items) {
        if (c->m_hidden)
            continue;
        const RECT& m = c->m_geo.margin;
        const SIZE s = size(c.Get());
        const LONG w = std::max<LONG>(s.cx, 0), h = std::max<LONG>(s.cy, 0);
        if (!lineEmpty && width >= 0 && x + m.left + w > width) {
            y += lineHeight;
            x = 0;
            lineHeight = 0;
        }
        place(c.Get(), RECT{x + m.left, y + m.top, x + m.left + w, y + m.top + h});
        x += m.left + w + m.right;
        extent = std::max(extent, x);
        lineHeight = std::max(lineHeight, m.top + h + m.bottom);
        lineEmpty = false;
    }
    return SIZE{extent, y + lineHeight};
}

} // namespace

bool CKPNode::CanLayoutNow() const
{
    for (const CKPNode* n = this; n; n = n->m_parent)
        if (n->m_updateDepth > 0 || n->m_suspendDepth > 0)
            return false;
    return true;
}

void CKPNode::RequestLayout(bool commit)
{
    CKPNode* root = this;
    for (CKPNode* n = this; n; n = n->m_parent) {
        n->m_layoutPathDirty = true;
        root = n;
    }
    root->m_layoutDirty = true;
    if (!CanLayoutNow())
        return; // the batch or suspension on the way up lays it out when it ends
    // Elements watched for their geometry hear of their own changes at once: those
    // with message listeners (they place native windows or tips from it) and web
    // views, whose page is told its viewport.
    if (commit || Sched().eager || m_webBelow > 0 || !m_messageListeners.empty())
        root->RunLayout();
    else if (!root->m_tearingDown)
        Queue(root);
}

void ForgetQueuedLayout(CKPNode* node)
{
    if (!node->m_layoutQueued)
        return;
    node->m_layoutQueued = false;
    auto& q = Sched().queue;
    q.erase(std::remove(q.begin(), q.end(), node), q.end());
}

namespace layout {

void FlushPending()
{
    auto& s = Sched();
    if (s.flushing || s.inLayout || s.queue.empty())
        return;
    s.flushing = true;
    // Handlers of the size notices may change trees again: they queue them anew.
    for (int round = 0; round < 8 && !s.queue.empty(); ++round) {
        std::vector<CComPtr<CKPNode>> trees;
        trees.reserve(s.queue.size());
        for (CKPNode* n : s.queue) {
            n->m_layoutQueued = false;
            trees.emplace_back(n);
        }
        s.queue.clear();
        for (auto& n : trees) {
            // A tree put under another since it was queued is laid out with its new root.
            CKPNode* root = n->RootNode();
            if (root->m_layoutDirty && root->CanLayoutNow())
                root->RunLayout();
        }
    }
    s.flushing = false;
}

void InvalidateAll()
{
    ++Sched().generation;
}

void SetEager(bool eager)
{
    Sched().eager = eager;
    if (eager)
        FlushPending();
}

bool IsEager()
{
    return Sched().eager;
}

Counters GetCounters()
{
    return Sched().counters;
}

void ResetCounters()
{
    Sched().counters = Counters{};
}

} // namespace layout

SIZE CKPNode::TextSize(const std::u16string& text)
{
    // A simple metric: the font's pixel height per line, CJK characters square,
    // others a little over half as wide.
    double pt = m_text.font ? [&] {
        double d = 9.0;
        m_text.font->GetSize(&d);
        return d;
    }()
                       : m_fontRes.size;
    LONG px = static_cast<LONG>(pt * 96.0 / 72.0 + 0.5);
    LONG w = 0;
    for (char16_t c : text)
        w += c >= 0x2E80 ? px : (px * 11 + 10) / 20;
    LONG h = text.empty() ? 0 : px + 4;
    if (m_text.maxWidth > 0 && w > m_text.maxWidth)
        w = m_text.maxWidth;
    return SIZE{w, h};
}

SIZE CKPNode::NaturalSize(LONG cx, LONG cy)
{
    SIZE s{};
    auto imageSize = [](const std::u16string& path) {
        SIZE z{};
        if (!path.empty())
            Util::KP::GetImageSize(path.c_str(), &z);
        return z;
    };
    switch (m_kind) {
    case Kind::Static:
    case Kind::Edit:
    case Kind::Combo:
    case Kind::MenuItem:
        s = TextSize(m_text.text);
        break;
    case Kind::RichStatic: {
        std::u16string all = m_text.text;
        for (auto& r : m_text.runs)
            all += r.text;
        s = TextSize(all);
        break;
    }
    case Kind::CheckButton: {
        s = TextSize(m_text.text);
        SIZE img = imageSize(m_button.images["normal"]);
        s.cx += img.cx + (m_text.text.empty() ? 0 : 4);
        s.cy = std::max(s.cy, img.cy);
        break;
    }
    case Kind::Button: {
        SIZE t = TextSize(m_text.text);
        SIZE icon = imageSize(m_button.images["iconNormal"]);
        SIZE bk = imageSize(m_button.images["bkNormal"]);
        s.cx = std::max(t.cx + icon.cx + (t.cx ? 16 : 0), bk.cx);
        s.cy = std::max({t.cy + (t.cy ? 8 : 0), icon.cy, bk.cy});
        break;
    }
    case Kind::ImageStatic:
    case Kind::Picture:
    case Kind::Gif:
    case Kind::Image:
        s = imageSize(m_image.path);
        break;
    case Kind::RadioGroup: {
        // The lines its items take within cx (one line when cx is open).
        const LONG inner = cx >= 0 ? std::max<LONG>(cx - m_geo.padding.left - m_geo.padding.right, 0) : -1;
        s = FlowItems(
            m_children, inner, [&](CKPNode* c) { return MeasureFor(c, -1, -1); },
            [](CKPNode*, const RECT&) {});
        s.cx += m_geo.padding.left + m_geo.padding.right;
        s.cy += m_geo.padding.top + m_geo.padding.bottom;
        break;
    }
    default: {
        // Containers: the extent of the shown children.
        LONG along = 0, across = 0, maxR = 0, maxB = 0;
        for (auto& c : m_children) {
            if (c->m_hidden)
                continue;
            SIZE cs = MeasureFor(c, -1, -1);
            LONG cw = std::max<LONG>(cs.cx, 0), ch = std::max<LONG>(cs.cy, 0);
            const RECT& m = c->m_geo.margin;
            if (m_kind == Kind::StackPanel) {
                if (m_panel.orientation == 1) {
                    along += m.left + cw + m.right + (along ? m_panel.spacing : 0);
                    across = std::max(across, m.top + ch + m.bottom);
                } else {
                    along += m.top + ch + m.bottom + (along ? m_panel.spacing : 0);
                    across = std::max(across, m.left + cw + m.right);
                }
            } else {
                maxR = std::max(maxR, c->m_geo.position.x + m.left + cw + m.right);
                maxB = std::max(maxB, c->m_geo.position.y + m.top + ch + m.bottom);
            }
        }
        if (m_kind == Kind::StackPanel)
            s = m_panel.orientation == 1 ? SIZE{along, across} : SIZE{across, along};
        else
            s = SIZE{maxR, maxB};
        s.cx += m_geo.padding.left + m_geo.padding.right;
        s.cy += m_geo.padding.top + m_geo.padding.bottom;
        break;
    }
    }
    if (cx >= 0)
        s.cx = std::min(s.cx, cx);
    if (cy >= 0)
        s.cy = std::min(s.cy, cy);
    return s;
}

// The child's size along each axis; -1 means "take the available space".
SIZE CKPNode::MeasureFor(CKPNode* c, LONG availW, LONG availH)
{
    auto& g = c->m_geo;
    SIZE natural{-1, -1};
    // A control switched to hold other elements (the container option) lays out like a frame.
    auto option = c->m_options.find("ContainerOption");
    const bool container = IsContainer(c->m_kind) || (option != c->m_options.end() && option->second);
    bool needNatural =
        (!g.hasWidth && (g.autoWidth || !container)) || (!g.hasHeight && (g.autoHeight || !container));
    if (needNatural) {
        SIZE n{};
        // A custom control may measure itself.
        CComPtr<IKPFrame> outerFrame;
        if (c->m_outer && SUCCEEDED(c->m_outer->QueryInterface(&outerFrame)) && outerFrame)
            outerFrame->CalcSize(availW, availH, &n);
        else
            n = c->NaturalSize(-1, -1);
        natural = n;
    }
    LONG w = g.hasWidth ? g.declared.cx : (g.autoWidth || !container) ? natural.cx : -1;
    LONG h = g.hasHeight ? g.declared.cy : (g.autoHeight || !container) ? natural.cy : -1;
    if (w >= 0)
        w = Clamp(w, g.minSize.cx, g.maxSize.cx);
    if (h >= 0)
        h = Clamp(h, g.minSize.cy, g.maxSize.cy);
    return SIZE{w, h};
}

void CKPNode::RunLayout()
{
    // Handlers of the size notifications may change the tree again: that marks it
    // and the pass repeats (a few times at most).
    auto& s = Sched();
    if (s.inLayout) {
        // Another tree is being laid out: this one waits for the next flush.
        m_layoutDirty = true;
        if (!m_parent && !m_tearingDown)
            Queue(this);
        return;
    }
    s.inLayout = true;
    for (int pass = 0; pass < 4; ++pass) {
        m_layoutDirty = false;
        RunLayoutPass();
        if (!m_layoutDirty)
            break;
    }
    s.inLayout = false;
}

void CKPNode::RunLayoutPass()
{
    RecordCall(this, "Layout");
    auto& sched = Sched();
    ++sched.counters.passes;
    // Only what changed is placed again, unless state every element depends on changed.
    sched.fullPass = sched.eager || m_layoutGeneration != sched.generation;
    m_layoutGeneration = sched.generation;
    if (IsWindow()) {
        m_geo.layout = RECT{0, 0, m_geo.declared.cx, m_geo.declared.cy};
    } else {
        SIZE s = m_parent ? m_parent->MeasureFor(this, -1, -1) : SIZE{-1, -1};
        if (!m_parent) {
            LONG w = m_geo.hasWidth ? m_geo.declared.cx : NaturalSize(-1, -1).cx;
            LONG h = m_geo.hasHeight ? m_geo.declared.cy : NaturalSize(-1, -1).cy;
            s = SIZE{Clamp(w, m_geo.minSize.cx, m_geo.maxSize.cx),
                     Clamp(h, m_geo.minSize.cy, m_geo.maxSize.cy)};
        }
        m_geo.layout = RECT{m_geo.position.x, m_geo.position.y, m_geo.position.x + std::max<LONG>(s.cx, 0),
                            m_geo.position.y + std::max<LONG>(s.cy, 0)};
    }
    m_geo.laidOut = true;
    LayoutChildren();
}

void CKPNode::LayoutChildren()
{
    auto& sched = Sched();
    ++sched.counters.visits;
    m_layoutPathDirty = false;
    if (m_web)
        m_web->OnLayout(W(m_geo.layout), H(m_geo.layout));
    const RECT box{m_geo.padding.left, m_geo.padding.top, W(m_geo.layout) - m_geo.padding.right,
                   H(m_geo.layout) - m_geo.padding.bottom};
    // This element's children go on the shared stack above what its ancestors placed.
    auto& stack = PlacedStack();
    const size_t base = stack.size();
    if (m_kind == Kind::StackPanel)
        PlaceStackChildren(box);
    else if (m_kind == Kind::RadioGroup)
        PlaceRadioItems(box);
    else if (m_kind == Kind::DockPanel)
        PlaceDockChildren(box);
    else
        PlaceAnchoredChildren(box);
    const size_t shownEnd = stack.size();
    PlaceHiddenChildren(base, shownEnd);
    ApplyPlaced(base, shownEnd);
    // Off the stack one by one: a child released here may still run code that lays out.
    while (stack.size() > base) {
        CComPtr<CKPNode> gone = std::move(stack.back().node);
        stack.pop_back();
    }
}

void CKPNode::PlaceStackChildren(const RECT& box)
{
    const LONG cw = std::max<LONG>(W(box), 0), ch = std::max<LONG>(H(box), 0);
    LONG cursor = m_panel.orientation == 1 ? box.left : box.top;
    bool first = true;
    for (auto& c : m_children) {
        if (c->m_hidden)
            continue;
        const RECT& m = c->m_geo.margin;
        const unsigned char ha = c->m_geo.hAlign, va = c->m_geo.vAlign;
        SIZE s = MeasureFor(c, -1, -1);
        if (!first)
            cursor += m_panel.spacing;
        first = false;
        RECT r;
        // Along the stack a size left open is the child's natural size.
        if (m_panel.orientation == 0 && s.cy < 0)
            s.cy = c->NaturalSize(-1, -1).cy;
        // Across a left-to-right stack, an open width that the anchor stretches takes the rest
        // (a radio group wraps its items in it).
        if (m_panel.orientation == 1 && s.cx < 0 && ha == HStretch) {
            s.cx = std::max<LONG>(box.right - cursor - m.left - m.right, 0);
            if (!c->m_geo.hasHeight && c->m_geo.autoHeight)
                s.cy = c->NaturalSize(s.cx, -1).cy;
        }
        if (m_panel.orientation == 1 && s.cx < 0)
            s.cx = c->NaturalSize(-1, -1).cx;
        if (m_panel.orientation == 1) {
            LONG w = s.cx < 0 ? 0 : s.cx;
            LONG h = s.cy < 0 || va == VStretch ? ch - m.top - m.bottom : s.cy;
            LONG y = box.top + m.top;
            if (va == VCenter)
                y = box.top + (ch - h) / 2 + (m.top - m.bottom) / 2;
            else if (va == VBottom)
                y = box.bottom - m.bottom - h;
            r = RECT{cursor + m.left, y, cursor + m.left + w, y + h};
            cursor += m.left + w + m.right;
        } else {
            LONG h = s.cy < 0 ? 0 : s.cy;
            LONG w = s.cx < 0 || ha == HStretch ? cw - m.left - m.right : s.cx;
            LONG x = box.left + m.left;
            if (ha == HCenter)
                x = box.left + (cw - w) / 2 + (m.left - m.right) / 2;
            else if (ha == HRight)
                x = box.right - m.right - w;
            r = RECT{x, cursor + m.top, x + w, cursor + m.top + h};
            cursor += m.top + h + m.bottom;
        }
        PushPlaced(c.Get(), r);
    }
}

void CKPNode::PlaceRadioItems(const RECT& box)
{
    const LONG cw = std::max<LONG>(W(box), 0);
    FlowItems(
        m_children, cw, [&](CKPNode* c) { return MeasureFor(c, -1, -1); },
        [&](CKPNode* c, const RECT& r) {
            PushPlaced(c, RECT{box.left + r.left, box.top + r.top, box.left + r.right, box.top + r.bottom});
        });
}

void CKPNode::PlaceDockChildren(const RECT& box)
{
    RECT rem = box;
    for (auto& c : m_children) {
        if (c->m_hidden)
            continue;
        const RECT& m = c->m_geo.margin;
        SIZE s = MeasureFor(c, W(rem), H(rem));
        LONG side = c->m_geo.dock < 0 ? 4 : c->m_geo.dock;
        // A side child without a size along its side takes its natural size.
        if ((side == 0 || side == 1) && s.cx < 0)
            s.cx = c->NaturalSize(-1, -1).cx;
        if ((side == 2 || side == 3) && s.cy < 0)
            s.cy = c->NaturalSize(-1, -1).cy;
        RECT r;
        switch (side) {
        case 0: {
            LONG w = std::max<LONG>(s.cx, 0);
            r = RECT{rem.left + m.left, rem.top + m.top, rem.left + m.left + w, rem.bottom - m.bottom};
            rem.left = r.right + m.right;
            break;
        }
        case 1: {
            LONG w = std::max<LONG>(s.cx, 0);
            r = RECT{rem.right - m.right - w, rem.top + m.top, rem.right - m.right, rem.bottom - m.bottom};
            rem.right = r.left - m.left;
            break;
        }
        case 2: {
            LONG h = std::max<LONG>(s.cy, 0);
            r = RECT{rem.left + m.left, rem.top + m.top, rem.right - m.right, rem.top + m.top + h};
            rem.top = r.bottom + m.bottom;
            break;
        }
        case 3: {
            LONG h = std::max<LONG>(s.cy, 0);
            r = RECT{rem.left + m.left, rem.bottom - m.bottom - h, rem.right - m.right,
                     rem.bottom - m.bottom};
            rem.bottom = r.top - m.top;
            break;
        }
        default:
            r = RECT{rem.left + m.left, rem.top + m.top, rem.right - m.right, rem.bottom - m.bottom};
            break;
        }
        if (r.right < r.left)
            r.right = r.left;
        if (r.bottom < r.top)
            r.bottom = r.top;
        PushPlaced(c.Get(), r);
    }
}

void CKPNode::PlaceAnchoredChildren(const RECT& box)
{
    const LONG cw = std::max<LONG>(W(box), 0), ch = std::max<LONG>(H(box), 0);
    for (auto& c : m_children) {
        const RECT& m = c->m_geo.margin;
        const POINT& p = c->m_geo.position;
        const unsigned char ha = c->m_geo.hAlign, va = c->m_geo.vAlign;
        SIZE s = MeasureFor(c, cw, ch);
        LONG w = (s.cx < 0 || ha == HStretch) ? cw - m.left - m.right - std::max<LONG>(p.x, 0) : s.cx;
        LONG h = (s.cy < 0 || va == VStretch) ? ch - m.top - m.bottom - std::max<LONG>(p.y, 0) : s.cy;
        w = std::max<LONG>(w, 0);
        h = std::max<LONG>(h, 0);
        LONG x = box.left + m.left + p.x, y = box.top + m.top + p.y;
        if (ha == HRight)
            x = box.right - m.right - w - p.x;
        else if (ha == HCenter)
            x = box.left + (cw - w) / 2 + (m.left - m.right) / 2 + p.x;
        if (va == VBottom)
            y = box.bottom - m.bottom - h - p.y;
        else if (va == VCenter)
            y = box.top + (ch - h) / 2 + (m.top - m.bottom) / 2 + p.y;
        PushPlaced(c.Get(), RECT{x, y, x + w, y + h});
    }
}

// Hidden children of stacks and docks keep an empty box at their place.
void CKPNode::PlaceHiddenChildren(size_t base, size_t shownEnd)
{
    auto& sched = Sched();
    auto& stack = PlacedStack();
    if (shownEnd - base == m_children.size())
        return;
    for (auto& c : m_children) {
        bool shown = false;
        for (size_t i = base; i < shownEnd && !shown; ++i)
            shown = stack[i].node == c.Get();
        if (!shown)
            stack.push_back(Placed{c, RECT{}, false});
    }
    for (size_t i = shownEnd; i < stack.size(); ++i) {
        CKPNode* c = stack[i].node;
        const RECT old = c->m_geo.layout;
        const bool had = c->m_geo.laidOut;
        c->m_geo.layout = RECT{old.left, old.top, old.left, old.top};
        c->m_geo.laidOut = true;
        if (sched.fullPass || c->m_layoutPathDirty || !had || W(old) != 0 || H(old) != 0)
            c->LayoutChildren();
    }
}

// The shown children take their boxes, lay out their own, and hear of a new size or place.
void CKPNode::ApplyPlaced(size_t base, size_t shownEnd)
{
    auto& sched = Sched();
    auto& stack = PlacedStack();
    for (size_t i = base; i < shownEnd; ++i) {
        CKPNode* c = stack[i].node;
        const RECT r = stack[i].rect;
        RECT old = c->m_geo.layout;
        bool had = c->m_geo.laidOut;
        c->m_geo.layout = r;
        c->m_geo.laidOut = true;
        // A subtree with no change inside and the same box would come out the same.
        if (sched.fullPass || c->m_layoutPathDirty || !had || W(old) != W(r) || H(old) != H(r))
            c->LayoutChildren();
        // Size and place notifications reach the element's handler (the player
        // container places its hosted window from them).
        if (had && (W(old) != W(r) || H(old) != H(r))) {
            tagBaseArg a;
            a.uMsg = KPMsg_SizeChanged;
            msg::SetWord(&a, 1, W(r));
            msg::SetWord(&a, 2, H(r));
            c->Deliver(&a, nullptr);
        } else if (had && (old.left != r.left || old.top != r.top)) {
            tagBaseArg a;
            a.uMsg = KPMsg_LocationChange;
            RECT inWindow = c->RectInWindowUnscaled();
            msg::SetWord(&a, 1, inWindow.left);
            msg::SetWord(&a, 2, inWindow.top);
            c->Deliver(&a, nullptr);
        }
    }
}

} // namespace kp
