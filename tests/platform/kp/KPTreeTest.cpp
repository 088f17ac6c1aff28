// Element creation, the tree, names, batches and the layout engine.
#include "KPTestCommon.h"

using namespace kptest;

namespace {

class KPTree : public KPTest
{
};

TEST_F(KPTree, KindsAnswerOnlyTheirInterfaces)
{
    auto button = Make<IKPElement>(kp::kind::Button());
    CComPtr<IKPButton> asButton;
    CComPtr<IKPStatic> asStatic;
    CComPtr<IKPControl> asControl;
    EXPECT_EQ(button->QueryInterface(&asButton), S_OK);
    EXPECT_EQ(button->QueryInterface(&asStatic), E_NOINTERFACE);
    EXPECT_EQ(button->QueryInterface(&asControl), S_OK);
    // QueryInterface identity: IUnknown is the same pointer from every interface.
    CComPtr<IUnknown> a, b;
    button->QueryInterface(&a);
    asButton->QueryInterface(&b);
    EXPECT_EQ(a.Get(), b.Get());

    auto font = Make<IKPElement>(kp::kind::Font());
    CComPtr<IKPFrame> fontFrame;
    EXPECT_EQ(font->QueryInterface(&fontFrame), E_NOINTERFACE); // resources are not laid out

    auto popup = Make<IKPElement>(kp::kind::PopupWin());
    CComPtr<IKPWnd> wnd;
    CComPtr<IKPNormalWindow> normal;
    EXPECT_EQ(popup->QueryInterface(&wnd), S_OK);
    EXPECT_EQ(popup->QueryInterface(&normal), E_NOINTERFACE);
    // Every interface of an element converts back to the one element pointer, so
    // "sender == m_pWnd" style comparisons hold.
    CComPtr<IKPPopupWin> asPopup;
    CComPtr<IKPFrame> asFrame;
    popup->QueryInterface(&asPopup);
    popup->QueryInterface(&asFrame);
    EXPECT_EQ(static_cast<IKPElement*>(wnd.Get()), popup.Get());
    EXPECT_EQ(static_cast<IKPElement*>(asPopup.Get()), popup.Get());
    EXPECT_EQ(static_cast<IKPElement*>(asFrame.Get()), popup.Get());
    auto label = Make<IKPElement>(kp::kind::Static());
    CComPtr<IKPStatic> asStatic2;
    CComPtr<IKPControl> asControl2;
    label->QueryInterface(&asStatic2);
    label->QueryInterface(&asControl2);
    EXPECT_EQ(static_cast<IKPElement*>(asStatic2.Get()), label.Get());
    EXPECT_EQ(static_cast<IKPElement*>(asControl2.Get()), label.Get());

    // Starts as a non-null value, so the null check after the call proves that a failed creation
    // clears the output.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(Util::KP::CreateObject(com::MakeGuid("{11111111-2222-3333-4444-555555555555}"),
                                     IidOf<IKPElement>(), &none),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(none, nullptr);
}

// The tree is root over a and b, with a1 under a. Both a1 and b are called same, so the result
// shows the order of the search.
TEST_F(KPTree, FindByNameSearchesDescendantsDepthFirst)
{
    auto root = Make<IKPElement>(kp::kind::Frame());
    auto a = Make<IKPElement>(kp::kind::Frame());
    auto a1 = Make<IKPElement>(kp::kind::Static());
    auto b = Make<IKPElement>(kp::kind::Button());
    Name(root, u"root");
    Name(a, u"a");
    Name(a1, u"same");
    Name(b, u"same");
    Attach(a, root);
    Attach(a1, a);
    Attach(b, root);

    CComPtr<IKPElement> found;
    EXPECT_EQ(root->FindElementByName(CComBSTR(u"same"), &found), S_OK);
    EXPECT_EQ(found.Get(), a1.Get()); // depth first: a's child before the later sibling
    found.Release();
    EXPECT_EQ(root->FindElementByName(CComBSTR(u"root"), &found), S_FALSE); // not the element itself
    EXPECT_EQ(found.Get(), nullptr);
    EXPECT_EQ(root->FindElementByName(CComBSTR(u"missing"), &found), S_FALSE);

    CComPtr<IKPElement> parent;
    a1->GetParent(&parent);
    EXPECT_EQ(parent.Get(), a.Get());
    // No cycles: a parent cannot go under its own child.
    EXPECT_EQ(root->SetParent(a1, nullptr), E_INVALIDARG);
}

TEST_F(KPTree, RemoveTakesTheSubtreeOutAndFreesItWhenNobodyHoldsIt)
{
    size_t before = kp::inspect::LiveElementCount();
    auto root = Make<IKPElement>(kp::kind::Frame());
    {
        // When this block ends the test's own references are gone, and the tree alone keeps child
        // and grandchild alive.
        auto child = Make<IKPElement>(kp::kind::Frame());
        Attach(child, root);
        auto grandchild = Make<IKPElement>(kp::kind::Static());
        Attach(grandchild, child);
        Name(child, u"child");
        EXPECT_EQ(kp::inspect::LiveElementCount(), before + 3);
    }
    CComPtr<IKPElement> child;
    root->FindElementByName(CComBSTR(u"child"), &child);
    ASSERT_TRUE(child);
    // The reference in child keeps the subtree alive through the removal, so the object outlives
    // its own Remove call.
    child->Remove();
    CComPtr<IKPElement> again;
    EXPECT_EQ(root->FindElementByName(CComBSTR(u"child"), &again), S_FALSE);
    // Drops the last reference: child goes and takes grandchild with it, so the count falls from
    // before + 3 to before + 1, which is root.
    child.Release();
    EXPECT_EQ(kp::inspect::LiveElementCount(), before + 1);
}

// Window 400 x 300 holding a dock panel: left 50 wide, top 40 high, right 30, bottom 20, then the rest.
TEST_F(KPTree, DockPanelGivesSidesInOrderAndTheRestToTheClient)
{
    auto wnd = Make<IKPFrame>(kp::kind::Wnd());
    wnd->SetSize(400, 300);
    auto dock = Make<IKPFrame>(kp::kind::DockPanel());
    Attach(dock, wnd);
    struct Side
    {
        // As the expected rectangles show, 0 is left, 1 right, 2 top, 3 bottom and 4 the remaining
        // space.
        LONG side;
        // -1 leaves that extent to the dock panel; a docked side gives its thickness alone, and
        // the last child gives neither.
        LONG cx, cy;
        RECT expected;
    };
    // Each child cuts from what the earlier ones left. Left takes x 0 to 50, so top runs from 50
    // to 400 and not from 0; right then starts below top at y 40; bottom fits between them, 50 to
    // 370. A different order gives different rectangles.
    const Side sides[] = {
        {0, 50, -1, {0, 0, 50, 300}},     {2, -1, 40, {50, 0, 400, 40}},   {1, 30, -1, {370, 40, 400, 300}},
        {3, -1, 20, {50, 280, 370, 300}}, {4, -1, -1, {50, 40, 370, 280}},
    };
    std::vector<CComPtr<IKPFrame>> frames;
    wnd->BeginUpdate();
    for (auto& s : sides) {
        auto f = Make<IKPFrame>(kp::kind::Frame());
        Attach(f, dock, DockParams(s.side));
        f->SetSize(s.cx, s.cy);
        frames.push_back(f);
    }
    wnd->EndUpdate();
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(InWindow(frames[i]), sides[i].expected) << "side " << sides[i].side;
    // "client" behaves as the remaining space too.
    auto client = Make<IKPFrame>(kp::kind::Frame());
    Attach(client, dock, DockParams(-1));
    EXPECT_EQ(kp::inspect::Describe(client).dock, 4);
    EXPECT_EQ(InWindow(client), (RECT{50, 40, 370, 280}));
}

TEST_F(KPTree, StackPanelPlacesChildrenInOrderWithMarginsAndSkipsHiddenOnes)
{
    auto wnd = Make<IKPFrame>(kp::kind::Wnd());
    wnd->SetSize(300, 200);
    auto stack = Make<IKPStackPanel>(kp::kind::StackPanel());
    Attach(stack, wnd);
    // 1 lays the children out in a row and 0, set further down, in a column.
    stack->SetOrientation(1);
    stack->SetAnchor(CComBSTR(u"TOPLEFT"));
    // With both automatic sizes on, the stack wraps its children: 40 + 10 + 40 = 90 wide, and 5 +
    // 20 = 25 high from b's top margin and height.
    stack->SetAutoWidth(TRUE);
    stack->SetAutoHeight(TRUE);
    auto a = Make<IKPFrame>(kp::kind::Frame());
    auto hidden = Make<IKPFrame>(kp::kind::Frame());
    auto b = Make<IKPFrame>(kp::kind::Frame());
    for (auto& f : {a, hidden, b}) {
        Attach(f, stack);
        f->SetSize(40, 20);
    }
    b->SetMargin(10, 5, 0, 0);
    // Hidden after it was given a size, so its 40 units would show if they counted: b would start
    // at 90 instead of 40 + 10 = 50.
    hidden->SetHidden(TRUE);
    EXPECT_EQ(InWindow(a), (RECT{0, 0, 40, 20}));
    EXPECT_EQ(InWindow(b), (RECT{50, 5, 90, 25}));
    SIZE s{};
    stack->GetSize(&s);
    EXPECT_EQ(s.cx, 90);
    EXPECT_EQ(s.cy, 25);

    // In a column b moves below a: its top is 20 + 5 = 25 and its left is its margin of 10.
    stack->SetOrientation(0);
    EXPECT_EQ(InWindow(b), (RECT{10, 25, 50, 45}));
}

TEST_F(KPTree, AnchorsPlaceAChildInItsParent)
{
    auto wnd = Make<IKPFrame>(kp::kind::Wnd());
    wnd->SetSize(400, 300);
    auto child = Make<IKPFrame>(kp::kind::Frame());
    Attach(child, wnd);
    child->SetSize(100, 50);
    // Equal margins cancel out when centring: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125.
    child->SetMargin(10, 10, 10, 10);
    struct Case
    {
        const char16_t* anchor;
        RECT expected;
    };
    // An anchor alone places the child at its own size inside the margins, so TOPRIGHT ends at 400
    // - 10 = 390 and starts 100 earlier. A second name stretches the child to the opposite margin,
    // so TOPLEFT,RIGHT spans 10 to 390 and the width of 100 no longer counts.
    const Case cases[] = {
        {u"TOPLEFT", {10, 10, 110, 60}},
        {u"TOPRIGHT", {290, 10, 390, 60}},
        {u"BOTTOMLEFT", {10, 240, 110, 290}},
        {u"BOTTOMRIGHT", {290, 240, 390, 290}},
        {u"CENTER", {150, 125, 250, 175}},
        {u"TOPCENTER", {150, 10, 250, 60}},
        {u"BOTTOMCENTER", {150, 240, 250, 290}},
        {u"LEFTCENTER", {10, 125, 110, 175}},
        {u"RIGHTCENTER", {290, 125, 390, 175}},
        {u"TOPLEFT,RIGHT", {10, 10, 390, 60}},
        {u"BOTTOMLEFT,RIGHT", {10, 240, 390, 290}},
        {u"TOPLEFT,BOTTOM", {10, 10, 110, 290}},
        {u"TOPRIGHT,BOTTOM", {290, 10, 390, 290}},
        {u"TOPLEFT,BOTTOMRIGHT", {10, 10, 390, 290}},
        {u"TOPCENTER,BOTTOM", {150, 10, 250, 290}},
        {u"BOTTOMCENTER,TOP", {150, 10, 250, 290}},
        {u"TOPCENTER,RIGHT", {10, 10, 390, 60}},
        {u"LEFTCENTER,RIGHT", {10, 125, 390, 175}},
        {u"RIGHTCENTER,LEFT", {10, 125, 390, 175}},
    };
    for (auto& c : cases) {
        child->SetAnchor(CComBSTR(c.anchor));
        EXPECT_EQ(InWindow(child), c.expected)
            << std::string(c.anchor, c.anchor + std::char_traits<char16_t>::length(c.anchor));
    }
    // A null anchor is TOPLEFT; the position offsets from the anchored edge.
    child->SetAnchor(nullptr);
    child->SetPosition(5, 7);
    EXPECT_EQ(InWindow(child), (RECT{15, 17, 115, 67}));
    // From the far edges the position counts inward: the right edge is 390 - 5 = 385 and the
    // bottom is 290 - 7 = 283.
    child->SetAnchor(CComBSTR(u"BOTTOMRIGHT"));
    EXPECT_EQ(InWindow(child), (RECT{285, 233, 385, 283}));
}

TEST_F(KPTree, AutoSizeFollowsTheTextAndStopsAtTheMaximum)
{
    auto wnd = Make<IKPFrame>(kp::kind::Wnd());
    wnd->SetSize(400, 300);
    auto label = Make<IKPStatic>(kp::kind::Static());
    Attach(label, wnd);
    label->SetAutoWidth(TRUE);
    label->SetAutoHeight(TRUE);
    label->SetText(CComBSTR(u"abcd"));
    SIZE s4{};
    label->GetSize(&s4);
    label->SetText(CComBSTR(u"abcdefgh"));
    SIZE s8{};
    label->GetSize(&s8);
    EXPECT_GT(s4.cx, 0);
    EXPECT_EQ(s8.cx, 2 * s4.cx);
    EXPECT_GT(s8.cy, 0);
    label->SetMaxSize(30, 0);
    SIZE clamped{};
    label->GetSize(&clamped);
    EXPECT_EQ(clamped.cx, 30);
    label->SetTextMaxWidth(20);
    // Zero lifts the limit instead of shrinking the label to nothing, which leaves the text's own
    // maximum of 20 in force.
    label->SetMaxSize(0, 0);
    label->GetSize(&clamped);
    EXPECT_EQ(clamped.cx, 20);
}

TEST_F(KPTree, ARadioGroupFlowsItsItemsIntoLinesOfTheWidthItIsGiven)
{
    // A row as the settings panel builds it: a title, then the group taking the rest.
    auto wnd = Make<IKPFrame>(kp::kind::Wnd());
    wnd->SetSize(200, 100);
    auto row = Make<IKPStackPanel>(kp::kind::StackPanel());
    Attach(row, wnd);
    row->SetOrientation(1);
    auto title = Make<IKPFrame>(kp::kind::Frame());
    Attach(title, row);
    title->SetSize(50, 20);
    auto group = Make<IKPFrame>(kp::kind::RadioButtonGroup());
    Attach(group, row);
    // RIGHT stretches the group over what the title and its own margin leave: 200 - 50 - 10 = 140.
    // Three items need 40 + 45 + 45 = 130 of it, and a fourth would need 175.
    group->SetAnchor(CComBSTR(u"LEFTCENTER,RIGHT"));
    group->SetAutoHeight(TRUE);
    group->SetMargin(10, 0, 0, 0);
    std::vector<CComPtr<IKPFrame>> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(Make<IKPFrame>(kp::kind::CheckButton()));
        Attach(items.back(), group);
        items.back()->SetSize(40, 20);
        // The top margin starts with the fourth item, the first of the second line, and adds to
        // that line's height: 20 + 4 + 20 = 44 in all, so the centred group starts at (100 - 44) /
        // 2 = 28.
        if (i > 0)
            items.back()->SetMargin(5, i >= 3 ? 4 : 0, 0, 0);
    }
    // 140 wide: three items a line; the fourth starts the next with its margins.
    EXPECT_EQ(InWindow(group), (RECT{60, 28, 200, 72})) << "two lines, centred in the row";
    EXPECT_EQ(InWindow(items[0]), (RECT{60, 28, 100, 48}));
    EXPECT_EQ(InWindow(items[2]), (RECT{150, 28, 190, 48}));
    EXPECT_EQ(InWindow(items[3]), (RECT{65, 52, 105, 72}));
    EXPECT_EQ(InWindow(items[4]), (RECT{110, 52, 150, 72}));
    // A hidden item takes no place; with its width open the group is one line.
    items[1]->SetHidden(TRUE);
    EXPECT_EQ(InWindow(items[2]), (RECT{105, 26, 145, 46}));
    group->SetAnchor(CComBSTR(u"LEFTCENTER"));
    group->SetAutoWidth(TRUE);
    SIZE s{};
    group->GetSize(&s);
    EXPECT_EQ(s.cx, 40 + 3 * 45);
    // One line, but items 3 and 4 still bring their top margin: 4 + 20 = 24.
    EXPECT_EQ(s.cy, 24);
}

TEST_F(KPTree, LayoutWaitsForTheOutermostBatchAndSuspension)
{
    auto wnd = Make<IKPFrame>(kp::kind::Wnd());
    wnd->SetSize(200, 100);
    auto child = Make<IKPFrame>(kp::kind::Frame());
    Attach(child, wnd);
    child->SetSize(10, 10);
    // Counts the layout passes in the call log, which is cleared before each part so that the
    // setup does not count.
    auto layouts = [] {
        size_t n = 0;
        for (auto& c : kp::inspect::Calls())
            n += c.op == "Layout";
        return n;
    };
    kp::inspect::ClearCalls();
    // Batches nest. The inner EndUpdate runs nothing; the outer one runs a single layout for both
    // changes.
    wnd->BeginUpdate();
    wnd->BeginUpdate();
    child->SetSize(20, 20);
    child->SetMargin(1, 1, 1, 1);
    wnd->EndUpdate();
    EXPECT_EQ(layouts(), 0u);
    wnd->EndUpdate();
    EXPECT_EQ(layouts(), 1u);

    BOOL updating = TRUE;
    wnd->IsUpdating(&updating);
    EXPECT_FALSE(updating);

    kp::inspect::ClearCalls();
    // Suspension is set on the child itself; lifting it runs the one layout that the size change
    // was waiting for.
    child->SuspendLayout(TRUE);
    child->SetSize(30, 30);
    EXPECT_EQ(layouts(), 0u);
    child->SuspendLayout(FALSE);
    EXPECT_EQ(layouts(), 1u);
    EXPECT_EQ(InWindow(child), (RECT{1, 1, 31, 31}));
}

TEST_F(KPTree, DpiScaleAppliesToWindowRectanglesUnlessIgnored)
{
    kp::SetDpiScale(1.5);
    auto wnd = Make<IKPFrame>(kp::kind::Wnd());
    wnd->SetSize(200, 100);
    auto child = Make<IKPFrame>(kp::kind::Frame());
    Attach(child, wnd);
    child->SetSize(40, 20);
    child->SetPosition(10, 10);
    RECT scaled{};
    child->GetRectInWindow(&scaled);
    // Position and size are scaled together: 10 x 1.5 = 15, (10 + 40) x 1.5 = 75 and (10 + 20) x
    // 1.5 = 45.
    EXPECT_EQ(scaled, (RECT{15, 15, 75, 45}));
    EXPECT_EQ(Util::KP::DPI::ScaleX(-1), -2); // rounds half away from zero
    EXPECT_EQ(Util::KP::DPI::GetDPIX(), 144u);
    EXPECT_FALSE(Util::KP::DPI::IsScaleIgnore());
    {
        // Both helpers work by scope: the inner one lifts the ignoring, and its end brings back
        // the state set by the outer one.
        CDPIScaleIgnoreHelper ignore;
        EXPECT_TRUE(Util::KP::DPI::IsScaleIgnore());
        {
            CDPIScaleIgnoreResetHelper reset;
            EXPECT_FALSE(Util::KP::DPI::IsScaleIgnore());
        }
        EXPECT_TRUE(Util::KP::DPI::IsScaleIgnore());
        tagBaseArg a;
        a.uMsg = KPMsg_MouseMove;
        kp::msg::SetWord(&a, 1, 10);
        // S_FALSE means that the message was left as it was, so the 10 stays.
        EXPECT_EQ(Util::KP::DPI::HandleMessageScale(&a), S_FALSE);
        EXPECT_EQ(kp::msg::ScreenX(&a), 10);
    }
    tagBaseArg a;
    a.uMsg = KPMsg_MouseMove;
    // By the reads below, word 1 is the screen x, word 4 the client y and word 5 the wheel delta.
    kp::msg::SetWord(&a, 1, 10);
    kp::msg::SetWord(&a, 4, 20);
    kp::msg::SetWord(&a, 5, 120); // the wheel delta is not a coordinate
    EXPECT_EQ(Util::KP::DPI::HandleMessageScale(&a), S_OK);
    EXPECT_EQ(kp::msg::ScreenX(&a), 15);
    EXPECT_EQ(kp::msg::ClientY(&a), 30);
    EXPECT_EQ(kp::msg::WheelDelta(&a), 120);
    // The native window is sized in device pixels.
    wnd->ShowWindow(SW_SHOW);
    HWND h = nullptr;
    wnd->GetHwnd(&h);
    RECT wr{};
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr.right - wr.left, 300);
    EXPECT_EQ(wr.bottom - wr.top, 150);
    wnd->Destroy();
}

TEST_F(KPTree, OwnVisibilityAndActualVisibility)
{
    auto wnd = Make<IKPFrame>(kp::kind::PopupWin());
    wnd->SetSize(100, 100);
    auto outer = Make<IKPFrame>(kp::kind::Frame());
    auto inner = Make<IKPFrame>(kp::kind::Frame());
    Attach(outer, wnd);
    Attach(inner, outer);
    BOOL hidden = TRUE, visible = TRUE, actual = TRUE;
    inner->GetHidden(&hidden);
    inner->GetVisible(&visible);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(visible); // the window is not shown yet
    wnd->ShowWindow(SW_SHOWNOACTIVATE);
    inner->GetVisible(&visible);
    inner->GetActualVisible(&actual);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(actual);
    // Hiding a parent changes neither GetHidden nor GetVisible of the child; GetActualVisible is
    // the one that takes the parents into account.
    outer->SetHidden(TRUE);
    inner->GetHidden(&hidden);
    inner->GetVisible(&visible);
    inner->GetActualVisible(&actual);
    EXPECT_FALSE(hidden);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(actual);
    wnd->ShowWindow(SW_HIDE);
    wnd->GetHidden(&hidden);
    EXPECT_TRUE(hidden);
    wnd->Destroy();
}

TEST_F(KPTree, PropertiesAreKeptForAPainter)
{
    auto button = Make<IKPButton>(kp::kind::Button());
    button->SetText(CComBSTR(u"确定"), TRUE);
    button->SetLookTextColor(2, 0xFF112233);
    auto image = Make<IKPImage>(kp::kind::Image());
    // The path is compared below exactly as given, both backslashes included, so setting it must
    // not normalise it.
    image->SetPath(CComBSTR(u"platformres:a\\\\b.svg"));
    button->SetBkImageHover(image);
    auto color = Make<IKPColor>(kp::kind::Color());
    color->SetColor(0xFFEEEEEE);
    button->SetBackground(color);
    auto font = Make<IKPFont>(kp::kind::Font());
    font->SetSize(9.0);
    font->SetWeight(700);
    font->SetFaceName(CComBSTR(u"Tahoma"));
    button->SetFont(font);
    button->SetCursor(CComBSTR(u"hand"));
    button->SetOption143(TRUE);

    // Describe reads back what the setters stored, so this checks storage; nothing is painted
    // here.
    auto info = kp::inspect::Describe(button);
    EXPECT_EQ(info.kind, "Button");
    EXPECT_EQ(info.text, u"确定");
    EXPECT_EQ(info.lookTextColors[2], 0xFF112233u);
    EXPECT_EQ(info.images["bkHover"], u"platformres:a\\\\b.svg");
    EXPECT_EQ(info.background.kind, kp::inspect::BackgroundInfo::Color);
    EXPECT_EQ(info.background.argb, 0xFFEEEEEEu);
    EXPECT_TRUE(info.hasFont);
    EXPECT_EQ(info.font.face, u"Tahoma");
    EXPECT_EQ(info.font.weight, 700);
    EXPECT_EQ(info.cursor, u"hand");
    EXPECT_EQ(info.options["Option143"], 1);
}

} // namespace

namespace {

TEST_F(KPTree, AControlWithTheContainerOptionTakesTheSpaceLikeAFrame)
{
    auto frame = Make<IKPFrame>(kp::kind::Wnd());
    frame->SetSize(200, 100);
    auto plain = Make<IKPFrame>(kp::kind::Button());
    Attach(plain, frame);
    auto holder = Make<IKPFrame>(kp::kind::Button());
    // The option is set before attaching, and it is the sole difference between the two buttons.
    // Neither has a size or an anchor, so the 200 x 100 comes from the window.
    holder->SetContainerOption(TRUE);
    Attach(holder, frame);
    EXPECT_EQ(LayoutRect(plain), (RECT{0, 0, 0, 0})) << "an empty button has no size of its own";
    EXPECT_EQ(LayoutRect(holder), (RECT{0, 0, 200, 100}));
    frame->Destroy();
}

} // namespace
