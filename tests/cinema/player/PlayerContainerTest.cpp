// The player container: binding the host's play control under a parent, the
// hosted native window kept over the element, shown and hidden with it, lifted
// out for full screen and put back; frame mode, which hosts no window.
#include "PlayerFixture.h"

#include "core/Utf.h"
#include "module/KinohallResources.h"
#include "support/RecordedCalls.h"
#include "toolkit/NRNUPKPContainer.h"
#include "win/Icon.h"

#include <algorithm>

class PlayerContainerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        Util::KP::CreateWnd(&m_spWnd);
        m_spWnd->SetSize(800, 600);
        Util::KP::CreateFrame(&m_spParent);
        m_spParent->SetParent(m_spWnd, nullptr);
        m_spWnd->ShowWindow(SW_SHOW);
        ASSERT_EQ(S_OK, nrnupcontainer::CreateInstance(IidOf<INRNUPKPContainer>(),
                                                       reinterpret_cast<void**>(&m_spContainer)));
    }
    void TearDown() override
    {
        m_spContainer.Release();
        if (m_spWnd)
            m_spWnd->Destroy();
        m_spParent.Release();
        m_spWnd.Release();
        PlayerTest::TearDown();
    }
    CNRNUPKPContainer* Container() const { return static_cast<CNRNUPKPContainer*>(m_spContainer.p); }
    CComQIPtr<IKPFrame> ContainerFrame() const
    {
        return CComQIPtr<IKPFrame>(static_cast<IUnknown*>(m_spContainer.p));
    }
    HWND ParentHwnd() const
    {
        HWND h = nullptr;
        m_spWnd->GetHwnd(&h);
        return h;
    }
    // A window's rectangle in the client area of hParent (by default the test's native window).
    RECT InParent(HWND hWnd, HWND hParent = nullptr) const
    {
        RECT r{}, parent{};
        GetWindowRect(hWnd, &r);
        GetWindowRect(hParent ? hParent : ParentHwnd(), &parent);
        OffsetRect(&r, -parent.left, -parent.top);
        return r;
    }
    RECT ElementRect() const
    {
        RECT r{};
        ContainerFrame()->GetRectInHwndUnscaled(&r);
        return r;
    }
    CComPtr<INuvaroPlayCtrl> PlayCtrl()
    {
        CComPtr<INuvaroPlayCtrl> sp;
        m_spContainer->QueryHostedObject(IidOf<INuvaroPlayCtrl>(), reinterpret_cast<void**>(&sp));
        return sp;
    }
    std::vector<std::u16string> PlayCtrlCalls()
    {
        std::vector<std::u16string> out;
        CComPtr<IMediaCtrlRecorder> spRec;
        if (FAILED(m_spContainer->QueryHostedObject(IidOf<IMediaCtrlRecorder>(),
                                                    reinterpret_cast<void**>(&spRec))))
            return out;
        return khtest::RecordedCalls(spRec);
    }

    CComPtr<IKPNormalWindow> m_spWnd;
    CComPtr<IKPFrame> m_spParent;
    CComPtr<INRNUPKPContainer> m_spContainer;
};

TEST_F(PlayerContainerTest, BindCreatesThePlayControlInTheParentsWindow)
{
    CComPtr<INuvaroPlayCtrl> spPlay;
    EXPECT_EQ(E_POINTER,
              m_spContainer->QueryHostedObject(IidOf<INuvaroPlayCtrl>(), reinterpret_cast<void**>(&spPlay)));
    // Without a parent there is nothing to host in.
    EXPECT_EQ(E_POINTER, m_spContainer->SetParent(nullptr, nullptr));

    EXPECT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    ASSERT_EQ(S_OK,
              m_spContainer->QueryHostedObject(IidOf<INuvaroPlayCtrl>(), reinterpret_cast<void**>(&spPlay)));
    EXPECT_TRUE(spPlay);
    EXPECT_EQ(std::vector<std::u16string>{u"Create()"}, PlayCtrlCalls());
}

TEST_F(PlayerContainerTest, BoundWindowLiesOverTheElementAndFollowsItsChanges)
{
    m_spWnd->SetPosition(100, 50);
    ContainerFrame()->SetMargin(10, 20, 30, 40);
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    HWND hHosted = Container()->GetHostedHwnd();
    HWND hPlay = nullptr;
    PlayCtrl()->GetHwnd(&hPlay);
    ASSERT_TRUE(IsWindow(hHosted));
    EXPECT_EQ(hHosted, hPlay);
    EXPECT_EQ(GetParent(hHosted), ParentHwnd());
    EXPECT_TRUE(GetWindowLongW(hHosted, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(hHosted));
    // The 800 x 600 window less the margins, in the window's client coordinates.
    EXPECT_EQ(InParent(hHosted), (RECT{10, 20, 770, 560}));

    // Resized and moved by the layout (messages 1101 and 1102), the window follows.
    ContainerFrame()->SetMargin(5, 5, 5, 5);
    EXPECT_EQ(InParent(hHosted), (RECT{5, 5, 795, 595}));
    m_spParent->SetMargin(50, 0, 0, 0);
    EXPECT_EQ(InParent(hHosted), (RECT{55, 5, 795, 595}));
    // Placed by hand elsewhere, message 1109 (a new host window) puts it back.
    SetWindowPos(hHosted, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
    m_driver.Send(Container()->GetInnerControl(), KPMsg_HostWindowChanged);
    EXPECT_EQ(InParent(hHosted), (RECT{55, 5, 795, 595}));
    // A message about another element moves nothing.
    SetWindowPos(hHosted, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
    m_driver.Send(m_spParent, KPMsg_HostWindowChanged);
    EXPECT_EQ(InParent(hHosted), (RECT{0, 0, 1, 1}));
}

TEST_F(PlayerContainerTest, HostedWindowTakesDevicePixelsAtAScaledDpi)
{
    kp::SetDpiScale(1.5);
    CComPtr<IKPNormalWindow> spWnd;
    Util::KP::CreateWnd(&spWnd);
    spWnd->SetSize(400, 300);
    CComPtr<IKPFrame> spParent;
    Util::KP::CreateFrame(&spParent);
    spParent->SetParent(spWnd, nullptr);
    ContainerFrame()->SetMargin(10, 20, 30, 40);
    ASSERT_EQ(S_OK, m_spContainer->SetParent(spParent, nullptr));
    HWND hWnd = nullptr;
    spWnd->GetHwnd(&hWnd);
    EXPECT_EQ(InParent(Container()->GetHostedHwnd(), hWnd), (RECT{15, 30, 555, 390}));
    // Full screen covers the monitor, which is measured in device pixels already.
    ASSERT_EQ(S_OK, m_spContainer->SetFullScreen(TRUE));
    RECT r{};
    GetWindowRect(Container()->GetHostedHwnd(), &r);
    EXPECT_EQ(r, (RECT{0, 0, 1920, 1080}));
    // Back in the window, the element's rectangle is scaled again.
    ASSERT_EQ(S_OK, m_spContainer->SetFullScreen(FALSE));
    EXPECT_EQ(InParent(Container()->GetHostedHwnd(), hWnd), (RECT{15, 30, 555, 390}));
    spWnd->Destroy();
}

TEST_F(PlayerContainerTest, FrameModeTakesEffectAtTheNextBind)
{
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    EXPECT_EQ(S_OK, m_spContainer->SetFrameMode(TRUE));
    EXPECT_EQ(std::vector<std::u16string>{u"Create()"}, PlayCtrlCalls());
    // Until then the hosted window stays and still follows the element.
    HWND hHosted = Container()->GetHostedHwnd();
    ASSERT_TRUE(IsWindow(hHosted));
    ContainerFrame()->SetMargin(1, 2, 3, 4);
    EXPECT_EQ(InParent(hHosted), (RECT{1, 2, 797, 596}));
    // A second bind makes a new play control, bound to the frame this time; the first one's window
    // went with its last reference.
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    EXPECT_EQ(std::vector<std::u16string>{u"BindToFrame()"}, PlayCtrlCalls());
    EXPECT_EQ(nullptr, Container()->GetHostedHwnd());
    EXPECT_FALSE(IsWindow(hHosted));
}

TEST_F(PlayerContainerTest, HiddenElementHidesThePlayControlEvenWhenOnlyAnAncestorIsHidden)
{
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    m_spParent->SetHidden(TRUE);
    // Record word 1 = 0: the element itself is not hidden, but it is not visible either.
    // The framework delivers the container's messages to its inner control.
    IKPControl* pInner = static_cast<CNRNUPKPContainer*>(m_spContainer.p)->GetInnerControl();
    m_driver.Send(pInner, KPMsg_VisibleChanged, {0});
    m_spParent->SetHidden(FALSE);
    m_driver.Send(pInner, KPMsg_VisibleChanged, {0});
    m_driver.Send(pInner, KPMsg_VisibleChanged, {1});
    std::vector<std::u16string> shows;
    for (const auto& c : PlayCtrlCalls())
        if (c.rfind(u"ShowWindow(", 0) == 0)
            shows.push_back(c);
    EXPECT_EQ((std::vector<std::u16string>{u"ShowWindow(0)", u"ShowWindow(4)", u"ShowWindow(0)"}), shows);
    // The hosted window itself went with those commands.
    HWND hHosted = Container()->GetHostedHwnd();
    EXPECT_FALSE(GetWindowLongW(hHosted, GWL_STYLE) & WS_VISIBLE);
    m_driver.Send(pInner, KPMsg_VisibleChanged, {0});
    EXPECT_TRUE(IsWindowVisible(hHosted));
}

TEST_F(PlayerContainerTest, FullScreenNeedsALiveHostedWindowAndIgnoresRepeats)
{
    // Unchanged requests answer S_OK at once.
    EXPECT_EQ(S_OK, m_spContainer->SetFullScreen(FALSE));
    // Without a hosted object (and later, in frame mode, without a native hosted window) nothing moves.
    EXPECT_EQ(S_FALSE, m_spContainer->SetFullScreen(TRUE));
    m_spContainer->SetFrameMode(TRUE);
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    EXPECT_EQ(nullptr, Container()->GetHostedHwnd());
    EXPECT_EQ(S_FALSE, m_spContainer->SetFullScreen(TRUE));
    EXPECT_EQ(S_OK, m_spContainer->SetFullScreen(FALSE));
    EXPECT_FALSE(Container()->IsFullScreenMode());
}

TEST_F(PlayerContainerTest, FullScreenLiftsTheWindowOutAsATopmostPopupAndPutsItBackOnTheCurrentRect)
{
    // The player window lies on the second of two monitors.
    win::SetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true},
                      {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 984}, false}});
    m_spWnd->SetPosition(2000, 100);
    ContainerFrame()->SetMargin(10, 20, 30, 40);
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    HWND hHosted = Container()->GetHostedHwnd();
    HWND hVideo = nullptr;
    PlayCtrl()->GetVideoHwnd(&hVideo);

    EXPECT_EQ(S_OK, m_spContainer->SetFullScreen(TRUE));
    DWORD style = static_cast<DWORD>(GetWindowLongW(hHosted, GWL_STYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_TRUE(GetWindowLongW(hHosted, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ASSERT_FALSE(win::ZOrder().empty());
    EXPECT_EQ(win::ZOrder().front(), hHosted);
    EXPECT_FALSE(IsChild(ParentHwnd(), hHosted));
    EXPECT_TRUE(IsWindowVisible(hHosted));
    RECT r{};
    GetWindowRect(hHosted, &r);
    EXPECT_EQ(r, (RECT{1920, 0, 3200, 1024}));
    // The video fills the pop-up.
    GetWindowRect(hVideo, &r);
    EXPECT_EQ(r, (RECT{1920, 0, 3200, 1024}));

    // Asked again: S_OK and not a call on the window.
    win::ClearCalls();
    EXPECT_EQ(S_OK, m_spContainer->SetFullScreen(TRUE));
    EXPECT_TRUE(win::CallsOf("SetWindowPos", hHosted).empty());
    EXPECT_TRUE(win::CallsOf("SetWindowLongW", hHosted).empty());
    // A size change of the element does not move the pop-up.
    ContainerFrame()->SetMargin(0, 0, 0, 0);
    GetWindowRect(hHosted, &r);
    EXPECT_EQ(r, (RECT{1920, 0, 3200, 1024}));

    EXPECT_EQ(S_OK, m_spContainer->SetFullScreen(FALSE));
    style = static_cast<DWORD>(GetWindowLongW(hHosted, GWL_STYLE));
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_POPUP);
    EXPECT_EQ(GetParent(hHosted), ParentHwnd());
    const std::vector<HWND> tops = win::ZOrder();
    EXPECT_TRUE(std::find(tops.begin(), tops.end(), hHosted) == tops.end());
    // Back on the element's rectangle as it is now, not as it was before full screen.
    EXPECT_EQ(InParent(hHosted), (RECT{0, 0, 800, 600}));
    EXPECT_EQ(InParent(hHosted), ElementRect());
    win::ClearCalls();
    EXPECT_EQ(S_OK, m_spContainer->SetFullScreen(FALSE));
    EXPECT_TRUE(win::CallsOf("SetWindowPos", hHosted).empty());
}

TEST_F(PlayerContainerTest, FullScreenNeedsTheParentsNativeWindow)
{
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    HWND hHosted = Container()->GetHostedHwnd();
    // Taken out of the tree, the container has no parent to find the native window by.
    ContainerFrame()->Remove();
    ASSERT_TRUE(IsWindow(hHosted));
    EXPECT_EQ(E_FAIL, m_spContainer->SetFullScreen(TRUE));
    EXPECT_FALSE(Container()->IsFullScreenMode());
    EXPECT_TRUE(GetWindowLongW(hHosted, GWL_STYLE) & WS_CHILD);
}

TEST_F(PlayerContainerTest, DestroyEndsThePlayControl)
{
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    HWND hHosted = Container()->GetHostedHwnd();
    m_spContainer->Destroy();
    auto calls = PlayCtrlCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(u"Destroy()", calls.back());
    EXPECT_FALSE(IsWindow(hHosted));
    EXPECT_EQ(nullptr, Container()->GetHostedHwnd());
}

TEST_F(PlayerContainerTest, ParentWindowDyingFirstLeavesNothingToTripOver)
{
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    ASSERT_EQ(S_OK, m_spContainer->SetFullScreen(TRUE));
    HWND hHosted = Container()->GetHostedHwnd();
    HWND hParent = ParentHwnd();
    // The pop-up goes with the player's native window even while it is lifted out.
    DestroyWindow(hParent);
    EXPECT_FALSE(IsWindow(hHosted));
    CComPtr<INuvaroPlayCtrl> spPlay = PlayCtrl();
    HWND h = reinterpret_cast<HWND>(1);
    spPlay->GetHwnd(&h);
    EXPECT_EQ(nullptr, h);
    EXPECT_EQ(S_OK, spPlay->ShowWindow(SW_SHOW));
    EXPECT_EQ(S_FALSE, m_spContainer->SetFullScreen(FALSE));
    m_spContainer->Destroy();
    spPlay.Release();
    // The final release of the play control comes with the container's (AddressSanitizer watches).
    m_spContainer.Release();
}

TEST_F(PlayerContainerTest, TheComponentCarriesThePlayerWindowIcon)
{
    HMODULE self = KinohallModuleHandle();
    HICON hIcon = static_cast<HICON>(
        LoadImageW(self, MAKEINTRESOURCEW(IDI_KINOHALL_PLAYER), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    ASSERT_NE(nullptr, hIcon);
    win::IconPicture picture;
    ASSERT_TRUE(win::GetIconPicture(hIcon, &picture));
    EXPECT_EQ(32, picture.width);
    EXPECT_EQ(32, picture.height);
    EXPECT_EQ(0u, picture.argb[0] >> 24) << "transparent corners";
    EXPECT_EQ(0xFFu, picture.argb[16 * 32 + 16] >> 24);
    // As the player sets it: the big icon of its window.
    SendMessageW(ParentHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
    EXPECT_EQ(reinterpret_cast<LRESULT>(hIcon), SendMessageW(ParentHwnd(), WM_GETICON, ICON_BIG, 0));
    EXPECT_TRUE(DestroyIcon(hIcon));
}
