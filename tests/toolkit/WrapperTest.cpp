/*
 * Tests the control wrappers against a live pop-up window with one button. The main concern is
 * ownership: what happens to an element when its wrapper is destroyed, depending on whether it was
 * bound by name, created from a layout or detached first. The rest covers failed binds, key and
 * face handling in the button wrapper, visibility and calls on wrappers that hold nothing.
 * WrapperTest supplies the window and the button, and UIPanel the layout for created frames.
 */
#include "ToolkitFixture.h"

#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPCheckBox.h"
#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPImageStatic.h"
#include "toolkit/RVKPRadioButton.h"
#include "toolkit/RVKPSlider.h"
#include "toolkit/RVKPStatic.h"
#include "toolkit/UIElement.h"

namespace {

class UIPanel : public nu_meta::kp::UIElement
{
public:
    explicit UIPanel(bool bFrameRoot = true) : m_bFrameRoot(bFrameRoot) {}

protected:
    BOOL BuildTree(IKPElement* pParent) override
    {
        if (!m_bFrameRoot) {
            // A font object is no frame.
            CComPtr<IKPFont> font;
            if (!Util::KP::CreateFontObject(&font))
                return FALSE;
            // The build itself succeeds, with a root that is not a frame. The failure therefore
            // appears only in the wrapper, when it asks the root for the frame interface.
            m_pRoot = font.p;
            return TRUE;
        }
        CComPtr<IKPFrame> frame;
        if (!Util::KP::CreateFrame(&frame))
            return FALSE;
        m_pRoot = frame.p;
        CUIElementScope scope(frame, pParent);
        Util::KP::SetName(frame, u"Panel");
        return TRUE;
    }

private:
    bool m_bFrameRoot;
};

class WrapperTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        // The base runs first, so the window and button below are created after the reset and
        // after the element baseline was taken.
        ToolkitTest::SetUp();
        Util::KP::CreatePopupWin(&m_wnd);
        Util::KP::SetSize(m_wnd, 400, 300);
        Util::KP::CreateButton(&m_button);
        m_button->SetParent(m_wnd, nullptr);
        Util::KP::SetName(m_button, u"btn");
        Util::KP::SetSize(m_button, 60, 20);
        m_wnd->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window is destroyed while both pointers are still held. They are released before the
        // base class pumps the remaining messages.
        if (m_wnd)
            m_wnd->Destroy();
        m_button.Release();
        m_wnd.Release();
        ToolkitTest::TearDown();
    }
    // An element counts as being in a tree when it has a parent, so a root window would be
    // reported as outside.
    static bool InTree(IKPElement* e)
    {
        CComPtr<IKPElement> parent;
        e->GetParent(&parent);
        return parent != nullptr;
    }

    CComPtr<IKPPopupWin> m_wnd;
    CComPtr<IKPButton> m_button;
};

TEST_F(WrapperTest, BoundFrameStaysInItsTreeCreatedFrameGoes)
{
    CComPtr<IKPFrame> child;
    Util::KP::CreateFrame(&child);
    child->SetParent(m_wnd, nullptr);
    Util::KP::SetName(child, u"child");
    {
        CRVKPFrame bound;
        EXPECT_TRUE(bound.BindByName(m_wnd, u"child"));
        EXPECT_TRUE(bound.IsBound());
    }
    // The wrapper's destructor has run at this point. A frame it had only bound by name keeps its
    // place.
    EXPECT_TRUE(InTree(child));

    CComPtr<IKPFrame> created;
    {
        CRVKPFrame frame;
        EXPECT_TRUE(frame.CreateFromLayout(m_wnd, MakeLayout<UIPanel>()));
        EXPECT_FALSE(frame.IsBound());
        // This extra reference keeps the frame object alive, so that its parent can still be
        // queried after the wrapper has removed it.
        created = frame.GetFrame();
        EXPECT_TRUE(InTree(created));
    }
    EXPECT_FALSE(InTree(created));

    CComPtr<IKPFrame> detached;
    {
        CRVKPFrame frame;
        frame.CreateFromLayout(m_wnd, MakeLayout<UIPanel>());
        detached = frame.GetFrame();
        // Detach gives up ownership: the wrapper forgets the frame, and its destructor then leaves
        // the frame in the tree although it was created here.
        frame.Detach();
        EXPECT_FALSE(frame.GetFrame());
    }
    EXPECT_TRUE(InTree(detached));
}

TEST_F(WrapperTest, FrameFailuresAssertAndKeepTheEarlierState)
{
    CRVKPFrame frame;
    EXPECT_FALSE(frame.CreateFromLayout(m_wnd, nullptr));
    EXPECT_FALSE(frame.CreateFromLayout(nullptr, MakeLayout<UIPanel>()));
    // Two calls failed but only one record matches: the null layout is turned away without
    // asserting pParent.
    EXPECT_EQ(AssertCount(u"pParent"), 1u);
    EXPECT_FALSE(frame.CreateFromLayout(m_wnd, MakeLayout<UIPanel>(false)));
    EXPECT_EQ(AssertCount(u"m_pFrame"), 1u);
    EXPECT_FALSE(frame.BindByName(m_wnd, u"missing"));
    // The font root left the first record and the unknown name the second.
    EXPECT_EQ(AssertCount(u"m_pFrame"), 2u);
    EXPECT_FALSE(frame.GetFrame());
    EXPECT_FALSE(frame.IsVisible());
    EXPECT_FALSE(frame.Show(SW_SHOW));
    EXPECT_EQ(frame.GetHWND(), nullptr);
}

TEST_F(WrapperTest, FrameIsVisibleNeedsAShownWindow)
{
    CComPtr<IKPPopupWin> hiddenWnd;
    Util::KP::CreatePopupWin(&hiddenWnd);
    CRVKPFrame frame;
    ASSERT_TRUE(frame.CreateFromLayout(hiddenWnd, MakeLayout<UIPanel>()));
    EXPECT_FALSE(frame.GetHidden());
    // Not hidden and yet not visible: IsVisible also takes into account whether the window is
    // shown.
    EXPECT_FALSE(frame.IsVisible());
    hiddenWnd->ShowWindow(SW_SHOW);
    EXPECT_TRUE(frame.IsVisible());
    frame.SetHidden(TRUE);
    EXPECT_FALSE(frame.IsVisible());
    frame.SetBackgroundColor(0xFF112233);
    auto bg = kp::inspect::Describe(frame.GetFrame()).background;
    EXPECT_EQ(bg.kind, kp::inspect::BackgroundInfo::Color);
    EXPECT_EQ(bg.argb, 0xFF112233u);
    EXPECT_EQ(bg.shapeStyle, 0);
    // The frame is removed through its wrapper first, while the window that holds it still exists.
    frame.Destroy();
    hiddenWnd->Destroy();
}

TEST_F(WrapperTest, ButtonSwallowsSpaceAndEnterOnly)
{
    CRVKPButton button;
    ASSERT_TRUE(button.BindByName(m_wnd, u"btn"));
    struct Case
    {
        LONG vk;
        BOOL swallowed;
    } cases[] = {{VK_SPACE, TRUE}, {VK_RETURN, TRUE}, {'A', FALSE}, {VK_ESCAPE, FALSE}};
    // Send returns whether the message was handled, so TRUE means that the key goes no further.
    for (const auto& c : cases)
        EXPECT_EQ(m_driver.Send(m_button, KPMsg_KeyDown, {c.vk, 0}), c.swallowed) << c.vk;
    // Without this the wrapper's destructor would take the fixture's button out of the window.
    button.Detach();
}

TEST_F(WrapperTest, ButtonFollowsItsFace)
{
    CRVKPButton button;
    ASSERT_TRUE(button.BindByName(m_wnd, u"btn"));
    CComQIPtr<IKPEventSupporter> events(m_button.p);
    CComPtr<INRData> face0 = core::NewNRData();
    face0->PutIntW(u"nFace", 0);
    events->FireEvent(KPEvent_FaceChanged, face0);
    // Face and check state run opposite ways: face 0 gives check 1, and face 1 gives check 0
    // below.
    EXPECT_EQ(button.GetCheck(), 1);
    CComPtr<INRData> face1 = core::NewNRData();
    face1->PutIntW(u"nFace", 1);
    events->FireEvent(KPEvent_FaceChanged, face1);
    EXPECT_EQ(button.GetCheck(), 0);
    button.SetCheck(1);
    // An event without data carries no face, so the state set just before has to stay.
    events->FireEvent(KPEvent_FaceChanged, nullptr);
    EXPECT_EQ(button.GetCheck(), 1);

    // A user click of a two-state button names the face clicked, so the wrapper keeps
    // the state clicked; moving it is the owner's business.
    m_button->SetStateCount(2);
    for (LONG clicked : {0, 1}) {
        // Sets the state on the element itself, so the wrapper learns of it only through the event
        // that the click fires.
        m_button->SetCheckState(clicked);
        m_driver.Click(m_button);
        EXPECT_EQ(button.GetCheck(), clicked);
    }
    button.Detach();
}

TEST_F(WrapperTest, DeletingABoundButtonRemovesIt)
{
    {
        CRVKPButton button;
        ASSERT_TRUE(button.BindByName(m_wnd, u"btn"));
    }
    // Unlike a frame bound by name, a bound button is removed when its wrapper goes; only Detach
    // prevents it.
    EXPECT_FALSE(InTree(m_button));

    CComPtr<IKPButton> kept;
    Util::KP::CreateButton(&kept);
    kept->SetParent(m_wnd, nullptr);
    Util::KP::SetName(kept, u"kept");
    {
        CRVKPButton button;
        ASSERT_TRUE(button.BindByName(m_wnd, u"kept"));
        button.Detach();
    }
    EXPECT_TRUE(InTree(kept));
    // Detached: nothing listens to it any more.
    LONG count = -1;
    CComQIPtr<IKPEventSupporter>(kept.p)->GetEventListenerCount(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(WrapperTest, ButtonOperationsAreNullSafe)
{
    CRVKPButton button;
    EXPECT_FALSE(button.BindByName(nullptr, u"btn"));
    EXPECT_FALSE(button.BindByName(m_wnd, u"none"));
    EXPECT_EQ(AssertCount(u"pParent"), 1u);
    // The null parent is reported as pParent and the unknown name as m_pBtn, one record each.
    EXPECT_EQ(AssertCount(u"m_pBtn"), 1u);
    EXPECT_EQ(button.GetCheck(), 0);
    EXPECT_FALSE(button.Show(SW_SHOW));
    button.SetText(u"x");
    // The rectangle is checked even when no button is bound. The same call on a bound button below
    // adds the second record.
    button.GetScreenRect(nullptr);
    EXPECT_EQ(AssertCount(u"pRect"), 1u);

    ASSERT_TRUE(button.BindByName(m_wnd, u"btn"));
    kp::inspect::ClearCalls();
    button.GetScreenRect(nullptr);
    EXPECT_EQ(AssertCount(u"pRect"), 2u);
    button.SetText(u"播放");
    // The order is normal, hover, pressed, followed by the same three for the checked state. The
    // checks sample both groups.
    button.SetImagesEx(u"n.png", u"h.png", u"p.png", u"cn.png", u"ch.png", u"cp.png");
    auto info = kp::inspect::Describe(m_button);
    EXPECT_EQ(info.text, u"播放");
    EXPECT_EQ(info.images["bkNormal"], u"n.png");
    EXPECT_EQ(info.images["bkPressed"], u"p.png");
    EXPECT_EQ(info.images["checkedBkHover"], u"ch.png");
    button.Detach();
}

TEST_F(WrapperTest, SmallWrappersBindByNameAndStayQuietUnbound)
{
    CComPtr<IKPStatic> label;
    Util::KP::CreateStatic(&label);
    label->SetParent(m_wnd, nullptr);
    Util::KP::SetName(label, u"lbl");
    CRVKPStatic st;
    ASSERT_TRUE(st.BindByName(m_wnd, u"lbl"));
    st.SetText(u"hello");
    st.SetTextMaxWidth(120);
    EXPECT_EQ(kp::inspect::Describe(label).text, u"hello");
    EXPECT_EQ(kp::inspect::Describe(label).textMaxWidth, 120);

    // The wrong kind under the name is not found.
    CRVKPImageStatic image;
    // An element named lbl does exist, but it is a static, so the bind fails just as it would for
    // an unknown name.
    EXPECT_FALSE(image.BindByName(m_wnd, u"lbl"));
    EXPECT_EQ(AssertCount(u"m_pImage"), 1u);
    // Called after the failed bind, so the wrapper holds no image and the call must simply do
    // nothing.
    image.SetImage(u"a.png");

    CRVKPSlider slider;
    EXPECT_EQ(slider.GetPos(), 0);
    CRVKPRadioButton radio;
    EXPECT_EQ(radio.GetSelectedName(), u"");
    CRVKPCheckBox check;
    EXPECT_EQ(check.GetName(), nullptr);
    // Destroying a wrapper that was never bound must be harmless too.
    check.Destroy();
    EXPECT_FALSE(check.BindByName(nullptr, u"x"));
    EXPECT_EQ(AssertCount(u"pParent"), 1u);
}

} // namespace
