/*
 * Drives the menu wrapper CRVKPMenuEx through creation, filling and display, and reads the results
 * from the framework menu it wraps. Items are looked up by name and described through the
 * inspection calls. Create has to come before the other calls, and showing the menu ends the
 * update batch that adding items leaves open. The last test covers the bubble tip, whose reference
 * counting does nothing.
 */
#include "ToolkitFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "toolkit/RVKPBubbleTip.h"
#include "toolkit/RVKPMenuEx.h"
#include "toolkit/UtilKP.h"

namespace {

class MenuTest : public ToolkitTest
{
};

CComPtr<IKPElement> Item(IKPMenu* menu, const char16_t* name)
{
    return kp::inspect::FindByName(menu, name);
}

TEST_F(MenuTest, CreateTwiceKeepsTheFirstMenu)
{
    CRVKPMenuEx menu;
    EXPECT_TRUE(menu.Create(nullptr));
    IKPMenu* first = menu.GetMenu();
    EXPECT_FALSE(menu.Create(nullptr));
    EXPECT_EQ(AssertCount(u"!m_pMenuEx"), 1u);
    EXPECT_EQ(menu.GetMenu(), first);
}

TEST_F(MenuTest, ItemsShowTextOrNameAndIconsOnlyWhenGiven)
{
    CRVKPMenuEx menu;
    ASSERT_TRUE(menu.Create(nullptr));
    // The empty text makes the item show its name, "copy".
    menu.AddItem(u"copy", u"", u"", TRUE, 0, nullptr);
    menu.AddItem(u"paste", u"粘贴", u"platformres:menu\\paste.png", FALSE, 0, nullptr);
    menu.AddSeparator();
    LONG count = 0;
    menu.GetMenu()->GetItemCount(&count);
    EXPECT_EQ(count, 3);

    auto copy = kp::inspect::Describe(Item(menu.GetMenu(), u"copy"));
    EXPECT_EQ(copy.text, u"copy");
    // Tested with count because indexing the map would insert the missing option as 0.
    EXPECT_EQ(copy.options.count("IconBox.cx"), 0u);
    auto paste = kp::inspect::Describe(Item(menu.GetMenu(), u"paste"));
    EXPECT_EQ(paste.text, u"粘贴");
    EXPECT_EQ(paste.options["IconBox.cx"], 16);
    EXPECT_EQ(paste.options["IconBox.cy"], 30);
    EXPECT_FALSE(paste.enabled);
}

TEST_F(MenuTest, TrackPopupMenuClosesTheBatchAndSetsTheMenuState)
{
    CRVKPMenuEx menu;
    EXPECT_FALSE(menu.TrackPopupMenu(0, 10, 10));
    ASSERT_TRUE(menu.Create(nullptr));
    menu.AddItem(u"a", u"A", u"", TRUE, 0, nullptr);
    EXPECT_EQ(kp::inspect::Describe(menu.GetMenu()).updateDepth, 1);
    // Set to 1 first, so that the cleared state after TrackPopupMenu can't just be the initial
    // one.
    SetXPMenuState(1);
    EXPECT_TRUE(menu.TrackPopupMenu(0, 100, 200));
    EXPECT_EQ(kp::inspect::Describe(menu.GetMenu()).updateDepth, 0);
    EXPECT_FALSE(GetXPMenuState());
    menu.GetMenu()->Dismiss();
}

TEST_F(MenuTest, BubbleTipIsInert)
{
    auto* tip = new CRVKPBubbleTip();
    // AddRef and Release both answer 1 and keep no count, so the object lives until it is deleted
    // explicitly.
    EXPECT_EQ(tip->AddRef(), 1u);
    EXPECT_EQ(tip->Release(), 1u);
    CComPtr<INRTimerCallback> cb;
    EXPECT_EQ(tip->QueryInterface(&cb), S_OK);
    // Gives up the pointer without a Release; otherwise cb would call into the tip after it is
    // deleted.
    cb.Detach();
    delete tip;
    EXPECT_EQ(kp::inspect::LiveElementCount(), m_nLiveAtStart);
}

} // namespace
