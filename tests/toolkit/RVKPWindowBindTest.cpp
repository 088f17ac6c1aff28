// Binding a window wrapper to a pop-up window that a layout put under one of
// its elements.
#include "ToolkitFixture.h"

#include "toolkit/RVKPWindow.h"
#include "toolkit/UtilKP.h"

namespace {

// Makes the inherited parent handle readable for the test.
class BindableWindow : public CRVKPWindow
{
public:
    HWND ParentHwnd() const { return m_hWndParent; }
};

class RVKPWindowBindTest : public ToolkitTest
{
};

// The pop-up sits under a frame, not directly under the main window, so BindByName has to search
// below the parent's direct children. The parent handle must still be that of the main window.
TEST_F(RVKPWindowBindTest, BindsAPopupPutUnderAnElementOfItsParent)
{
    CComPtr<IKPNormalWindow> main;
    ASSERT_TRUE(Util::KP::CreateWnd(&main));
    Util::KP::SetSize(main, 400, 300);
    CComPtr<IKPFrame> panel;
    ASSERT_TRUE(Util::KP::CreateFrame(&panel));
    panel->SetParent(main, nullptr);
    CComPtr<IKPPopupWin> tip;
    ASSERT_TRUE(Util::KP::CreatePopupWin(&tip));
    tip->SetParent(panel, nullptr);
    Util::KP::SetName(tip, u"Tip");
    Util::KP::SetSize(tip, 100, 40);
    HWND hMain = nullptr, hTip = nullptr;
    main->GetHwnd(&hMain);
    tip->GetHwnd(&hTip);
    {
        // The inner block ends both wrappers before the assertion count is read and before the
        // windows they are bound to are destroyed.
        BindableWindow wnd;
        ASSERT_TRUE(wnd.BindByName(main, u"Tip"));
        EXPECT_EQ(wnd.GetKPWnd(), static_cast<IKPWnd*>(tip.p));
        EXPECT_EQ(wnd.GetHWND(), hTip);
        EXPECT_EQ(wnd.ParentHwnd(), hMain);
        // Starts at -1, which is neither TRUE nor FALSE, so a call that wrote nothing would show
        // up in the comparison.
        BOOL bD2D = -1;
        tip->GetEnableD2D(&bD2D);
        EXPECT_EQ(bD2D, CRVKPWindow::GetWindowD2DSetting());
        // Found from the element it was put under too.
        BindableWindow again;
        EXPECT_TRUE(again.BindByName(panel, u"Tip"));
    }
    EXPECT_EQ(AssertCount(u"m_pWnd"), 0u);
    tip->Destroy();
    main->Destroy();
}

} // namespace
