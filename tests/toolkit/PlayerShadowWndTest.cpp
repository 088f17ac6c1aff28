/*
 * Checks the shadow window that CPlayerShadowWnd places behind an owner window: its styles, its
 * place in the window order, its rectangle and its Direct2D level. The fixture creates a plain
 * owner window, and each test builds the shadow on it with Create, then reads the native handle
 * and the framework window side by side. Rectangles are compared in logical units, so the same
 * numbers hold at different DPI scales. Shadows are scoped to end before their owner is destroyed.
 */
#include "ToolkitFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "kp/KPDirect2D.h"
#include "toolkit/PlayerShadowWnd.h"

namespace {

class PlayerShadowWndTest : public ToolkitTest
{
protected:
    void TearDown() override
    {
        // Tests that destroy the owner themselves set the handle to null, so it isn't destroyed
        // twice.
        if (m_hOwner)
            DestroyWindow(m_hOwner);
        ToolkitTest::TearDown();
    }
    // Takes device pixels. It overwrites the stored handle without destroying the earlier window,
    // so a loop must destroy its owner before asking for the next.
    HWND MakeOwner(int x, int y, int cx, int cy)
    {
        m_hOwner = CreateWindowExW(0, u"Owner", u"", WS_POPUP | WS_VISIBLE, x, y, cx, cy, nullptr, nullptr,
                                   nullptr, nullptr);
        return m_hOwner;
    }
    static RECT LogicalRect(CPlayerShadowWnd& shadow)
    {
        POINT pos{};
        SIZE size{};
        shadow.GetKPWnd()->GetPosition(&pos);
        shadow.GetKPWnd()->GetSize(&size);
        return RECT{pos.x, pos.y, pos.x + size.cx, pos.y + size.cy};
    }

    HWND m_hOwner = nullptr;
};

TEST_F(PlayerShadowWndTest, BuildsOneShadowToolWindowBehindItsOwner)
{
    HWND hOwner = MakeOwner(100, 100, 800, 500);
    CPlayerShadowWnd shadow;
    shadow.Create(hOwner);
    ASSERT_TRUE(shadow.GetKPWnd());
    IKPWnd* first = shadow.GetKPWnd();
    // A second Create must keep the existing window rather than build another.
    shadow.Create(hOwner);
    EXPECT_EQ(shadow.GetKPWnd(), first);

    auto info = kp::inspect::Describe(shadow.GetKPWnd());
    EXPECT_EQ(info.name, u"PlayerShadow");
    EXPECT_EQ(info.background.kind, kp::inspect::BackgroundInfo::Image);
    EXPECT_EQ(info.background.imagePath, u"platformres:player_wnd\\shadow.gft");

    HWND hShadow = shadow.GetHWND();
    ASSERT_TRUE(hShadow);
    DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hShadow, GWL_EXSTYLE));
    DWORD style = static_cast<DWORD>(GetWindowLongW(hShadow, GWL_STYLE));
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
    // Not one of the host's windows: not click-through.
    EXPECT_FALSE(exStyle & WS_EX_TRANSPARENT);
    EXPECT_FALSE(exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_EQ(win::Owner(hShadow), hOwner);
    EXPECT_EQ(win::WindowText(hShadow), u"playerShadow");
    EXPECT_EQ(kp::HwndMaxDirect2DLevel(hShadow), 3);
    BOOL bD2D = 0;
    shadow.GetKPWnd()->GetEnableD2D(&bD2D);
    EXPECT_TRUE(bD2D);
    // Kept in a variable because the iterators below must come from one and the same list. The
    // shadow is expected in the entry directly after its owner.
    auto z = win::ZOrder();
    auto owner = std::find(z.begin(), z.end(), hOwner);
    ASSERT_NE(owner, z.end());
    ASSERT_NE(owner + 1, z.end());
    EXPECT_EQ(*(owner + 1), hShadow);
}

// The margins are 15 left, 13 top, 15 right and 22 bottom in logical units. The owner {150, 150,
// 1350, 900} at scale 1.5 is {100, 100, 900, 600} logically, the same as in the first case, so
// both give {85, 87, 915, 622}.
TEST_F(PlayerShadowWndTest, ShadowCoversTheOwnerGrownByTheMargins)
{
    struct Case
    {
        double scale;
        RECT owner;
    } cases[] = {{1.0, {100, 100, 900, 600}}, {1.5, {150, 150, 1350, 900}}};
    for (const auto& c : cases) {
        kp::SetDpiScale(c.scale);
        HWND hOwner =
            MakeOwner(c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top);
        {
            CPlayerShadowWnd shadow;
            shadow.Create(hOwner);
            shadow.ShowShadow(true);
            EXPECT_EQ(LogicalRect(shadow), (RECT{85, 87, 915, 622})) << c.scale;
            EXPECT_TRUE(IsWindowVisible(shadow.GetHWND()));
            // Showing the shadow must not make it the active window.
            EXPECT_NE(GetActiveWindow(), shadow.GetHWND());

            // Moving the owner and updating keeps visibility.
            MoveWindow(hOwner, 0, 0, static_cast<int>(400 * c.scale), static_cast<int>(300 * c.scale), TRUE);
            shadow.UpdatePosition();
            // The owner is now 400 x 300 logical units at the origin, so the margins give -15,
            // -13, 400 + 15 and 300 + 22.
            EXPECT_EQ(LogicalRect(shadow), (RECT{-15, -13, 415, 322})) << c.scale;
            EXPECT_TRUE(IsWindowVisible(shadow.GetHWND()));
            shadow.ShowShadow(false);
            EXPECT_FALSE(IsWindowVisible(shadow.GetHWND()));
        }
        DestroyWindow(hOwner);
        m_hOwner = nullptr;
    }
}

TEST_F(PlayerShadowWndTest, ForcedGdiRenderingLeavesNoCap)
{
    for (LONG storeKind : {0, 1}) {
        // Clears what the previous round wrote, so that each round finds the setting in one store
        // only.
        RemoveConfigFiles();
        WriteConfigInt(u"D2DFix", u"forceShadowWndGDIRendering", 1, storeKind);
        // Declared outside the block so that the handle can still be checked after the shadow's
        // destructor has run.
        HWND hShadow = nullptr;
        {
            CPlayerShadowWnd shadow;
            shadow.Create(MakeOwner(0, 0, 100, 100));
            hShadow = shadow.GetHWND();
            EXPECT_EQ(kp::HwndMaxDirect2DLevel(hShadow), -1) << storeKind;
            // Starts at 1, so a FALSE afterwards must have been written by GetEnableD2D.
            BOOL bD2D = 1;
            shadow.GetKPWnd()->GetEnableD2D(&bD2D);
            EXPECT_FALSE(bD2D) << storeKind;
        }
        EXPECT_FALSE(IsWindow(hShadow));
        DestroyWindow(m_hOwner);
        m_hOwner = nullptr;
    }
    EXPECT_TRUE(core::AssertRecords().empty());
}

TEST_F(PlayerShadowWndTest, HostWindowsGetAClickThroughShadow)
{
    HWND hOwner = MakeOwner(0, 0, 100, 100);
    // Makes the owner one of the host's windows, which is what turns on the transparent and
    // layered styles; it must be set before Create.
    businesscontrol::SetNuvaroDlgHwnd(hOwner);
    HWND hShadow = nullptr;
    {
        CPlayerShadowWnd shadow;
        shadow.Create(hOwner);
        hShadow = shadow.GetHWND();
        DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hShadow, GWL_EXSTYLE));
        EXPECT_TRUE(exStyle & WS_EX_TRANSPARENT);
        EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    }
    // Destroyed with its cap lifted.
    EXPECT_EQ(kp::HwndMaxDirect2DLevel(hShadow), -1);
    EXPECT_FALSE(IsWindow(hShadow));
    EXPECT_EQ(kp::inspect::LiveElementCount(), m_nLiveAtStart);
}

TEST_F(PlayerShadowWndTest, NullOwnerAndNeverShown)
{
    CPlayerShadowWnd unused;
    // Both calls are accepted before Create and don't bring a window into being.
    unused.ShowShadow(false);
    unused.UpdatePosition();
    EXPECT_FALSE(unused.GetKPWnd());

    CPlayerShadowWnd shadow;
    shadow.Create(nullptr);
    ASSERT_TRUE(shadow.GetKPWnd());
    shadow.ShowShadow(false);
    EXPECT_FALSE(IsWindowVisible(shadow.GetHWND()));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongW(shadow.GetHWND(), GWL_EXSTYLE));
    EXPECT_FALSE(exStyle & WS_EX_TRANSPARENT);
    shadow.ShowShadow(true);
    // Without an owner the margins surround an empty rectangle at the origin, so the result is the
    // margins alone.
    EXPECT_EQ(LogicalRect(shadow), (RECT{-15, -13, 15, 22}));
    EXPECT_TRUE(core::AssertRecords().empty());
}

} // namespace
