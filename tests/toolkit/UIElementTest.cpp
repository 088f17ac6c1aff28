/*
 * Checks the layout base class UIElement by building a six-element tree and reading back both the
 * tree and the log of framework calls. UITestLayout creates its elements from the root inwards and
 * opens a CUIElementScope for each, whose lifetime brackets that element's update batch. The tests
 * look at names and docking, the order and nesting of the batches, an optional parent, a build
 * that fails halfway and the release of the elements.
 */
#include "ToolkitFixture.h"

#include "toolkit/UIElement.h"

#include <map>

namespace {

// A small layout: frame > dock panel > (named button docked top, anonymous stack
// panel filling the rest > two anonymous statics).
class UITestLayout : public nu_meta::kp::UIElement
{
public:
    CComPtr<IKPButton> m_btnTop;
    // Set before Create to make the build fail late, when the frame, dock panel, button and stack
    // panel already exist.
    bool m_bFailStatic = false;

protected:
    BOOL BuildTree(IKPElement* pParent) override
    {
        CComPtr<IKPFrame> root;
        if (!Util::KP::CreateFrame(&root))
            return FALSE;
        m_pRoot = root.p;
        CUIElementScope rootScope(root, pParent);
        Util::KP::SetSize(root, 300, 200);
        Util::KP::SetName(root, u"TestRoot");

        CComPtr<IKPDockPanel> dock;
        if (!Util::KP::CreateDockPanel(&dock))
            return FALSE;
        CUIElementScope dockScope(dock, root);
        // Anonymous names are numbered per kind: the first dock panel becomes __DockPanel_1, and
        // the two statics below become __Static_1 and __Static_2.
        Util::KP::SetName(dock, AnonymousName(u"DockPanel").c_str());
        {
            if (!Util::KP::CreateButton(&m_btnTop))
                return FALSE;
            // This scope ends with the inner block, so the button's batch is closed before the
            // stack panel is created.
            CUIElementScope s(m_btnTop, dock, ui::DockParams(2));
            Util::KP::SetSize(m_btnTop, -1, 30);
            Util::KP::SetName(m_btnTop, u"btnTop");
        }
        CComPtr<IKPStackPanel> stack;
        if (!Util::KP::CreateStackPanel(&stack))
            return FALSE;
        CUIElementScope stackScope(stack, dock, ui::DockParams(4));
        Util::KP::SetName(stack, AnonymousName(u"StackPanel").c_str());
        for (int i = 0; i < 2; ++i) {
            CComPtr<IKPStatic> label;
            // The flag is tested first, so no static is created when it is set. The early return
            // still runs the destructors of the scopes that are open.
            if (m_bFailStatic || !Util::KP::CreateStatic(&label))
                return FALSE;
            CUIElementScope s(label, stack);
            Util::KP::SetName(label, AnonymousName(u"Static").c_str());
        }
        return TRUE;
    }
};

class UIElementTest : public ToolkitTest
{
};

TEST_F(UIElementTest, BuildsNamedAndAnonymousElements)
{
    auto layout = MakeLayout<UITestLayout>();
    EXPECT_EQ(layout->GetRoot(), nullptr);
    ASSERT_TRUE(layout->Create(nullptr));
    IKPElement* root = layout->GetRoot();
    ASSERT_TRUE(root);
    // The names lie at different depths, and the search from the root has to find them all.
    for (const char16_t* name :
         {u"btnTop", u"__DockPanel_1", u"__StackPanel_1", u"__Static_1", u"__Static_2"})
        EXPECT_TRUE(kp::inspect::FindByName(root, name)) << core::ToUtf8(name);
    EXPECT_EQ(kp::inspect::Describe(layout->m_btnTop).dock, 2);
    EXPECT_EQ(kp::inspect::Describe(kp::inspect::FindByName(root, u"__StackPanel_1")).dock, 4);
}

TEST_F(UIElementTest, DockChildGetsNestedAttachParams)
{
    CComPtr<INRData> params = ui::DockParams(4);
    CComPtr<INRData> attach;
    // The side is not stored in the outer bag but in a second bag under attachParam, so two
    // lookups are needed.
    ASSERT_EQ(params->GetDataA("attachParam", &attach), S_OK);
    LONGLONG side = -1;
    EXPECT_EQ(attach->GetIntA("dock", &side), S_OK);
    EXPECT_EQ(side, 4);
    CComPtr<INRData> client;
    ui::ClientParams()->GetDataA("attachParam", &client);
    ASSERT_TRUE(client);
    LONGLONG value = -1;
    EXPECT_EQ(client->GetIntA("client", &value), S_OK);
    // The value is 0, which is why the variable starts at -1: a getter that wrote nothing would
    // otherwise pass.
    EXPECT_EQ(value, 0);
}

TEST_F(UIElementTest, EveryElementOpensAndClosesItsBatchOnceNested)
{
    auto layout = MakeLayout<UITestLayout>();
    ASSERT_TRUE(layout->Create(nullptr));
    // Per element: one BeginUpdate, one SuspendLayout(1), one SuspendLayout(0), one
    // UpdateLayout(0), one EndUpdate; a child's pairs lie inside its parent's.
    std::map<IKPElement*, std::vector<std::string>> ops;
    // Used as a stack of the elements whose batch is open, with the innermost one last.
    std::vector<IKPElement*> open;
    bool nested = true;
    for (const auto& c : kp::inspect::Calls()) {
        if (c.op == "BeginUpdate") {
            open.push_back(c.element);
        } else if (c.op == "EndUpdate") {
            // An EndUpdate must belong to the innermost open element. Once one does not, the flag
            // stays false for the rest of the log, and the empty check keeps back() from being
            // called on an empty vector.
            nested = nested && !open.empty() && open.back() == c.element;
            if (!open.empty())
                open.pop_back();
        }
        if (c.op == "BeginUpdate" || c.op == "EndUpdate" || c.op == "UpdateLayout")
            ops[c.element].push_back(c.op);
        else if (c.op == "SuspendLayout")
            ops[c.element].push_back(c.op + std::to_string(c.value));
    }
    EXPECT_TRUE(nested);
    EXPECT_TRUE(open.empty());
    // Frame, dock panel, button, stack panel and two statics make six elements.
    ASSERT_EQ(ops.size(), 6u);
    const std::vector<std::string> expected = {"BeginUpdate", "SuspendLayout1", "SuspendLayout0",
                                               "UpdateLayout", "EndUpdate"};
    for (const auto& [element, seq] : ops)
        EXPECT_EQ(seq, expected) << core::ToUtf8(kp::inspect::Describe(element).name);
    // The image group calls are recorded without an element and bracket the build as a whole,
    // hence one of each and not one per element.
    EXPECT_EQ(CallCount(nullptr, "ImageGroupBegin"), 1u);
    EXPECT_EQ(CallCount(nullptr, "ImageGroupEnd"), 1u);
}

TEST_F(UIElementTest, ParentBatchIsOpenedOnlyWhenNoneIsOpen)
{
    CComPtr<IKPFrame> parent;
    ASSERT_TRUE(Util::KP::CreateFrame(&parent));
    // Drops the calls made while the parent was created, so that the counts below come from the
    // build alone.
    kp::inspect::ClearCalls();
    auto first = MakeLayout<UITestLayout>();
    ASSERT_TRUE(first->Create(parent));
    EXPECT_EQ(CallCount(parent, "BeginUpdate"), 1u);
    EXPECT_EQ(CallCount(parent, "EndUpdate"), 1u);

    // With a batch already open on the parent, the build must neither open another nor close this
    // one, which stays the caller's to end.
    parent->BeginUpdate();
    kp::inspect::ClearCalls();
    auto second = MakeLayout<UITestLayout>();
    ASSERT_TRUE(second->Create(parent));
    EXPECT_EQ(CallCount(parent, "BeginUpdate"), 0u);
    EXPECT_EQ(CallCount(parent, "EndUpdate"), 0u);
    parent->EndUpdate();
    // Building twice makes two trees.
    EXPECT_NE(first->GetRoot(), second->GetRoot());
}

TEST_F(UIElementTest, FailedCreationEndsTheBuildWithFalse)
{
    auto layout = MakeLayout<UITestLayout>();
    layout->m_bFailStatic = true;
    EXPECT_FALSE(layout->Create(nullptr));
    // The image group is closed even when the build fails, so a failed layout does not leave it
    // open.
    EXPECT_EQ(CallCount(nullptr, "ImageGroupEnd"), 1u);
}

TEST_F(UIElementTest, LayoutElementsAreFreedWithTheLayout)
{
    {
        auto layout = MakeLayout<UITestLayout>();
        ASSERT_TRUE(layout->Create(nullptr));
        // Shows that the elements really were counted while the layout lived; without this the
        // final comparison could pass on a count that never moved.
        EXPECT_GT(kp::inspect::LiveElementCount(), m_nLiveAtStart);
    }
    EXPECT_EQ(kp::inspect::LiveElementCount(), m_nLiveAtStart);
}

} // namespace
