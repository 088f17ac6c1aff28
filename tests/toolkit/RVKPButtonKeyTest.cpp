// Space and Enter on a button: a plain button clicks, a wrapped one swallows the
// key before the framework's own click.
#include "ToolkitFixture.h"
#include "support/TestDispatch.h"

#include "toolkit/RVKPButton.h"
#include "toolkit/UtilKP.h"

namespace {

// Counts the clicks that the framework itself fires. It listens on the element directly, not
// through the wrapper, so it sees whether a key got as far as a click.
class ClickCounter final : public khtest::DispatchBase<IKPEventListener>
{
public:
    int clicks = 0;
    STDMETHODIMP OnKPEvent(UINT id, IKPElement*, INRData*) override
    {
        // The comparison adds 1 for a click and 0 for another event.
        clicks += id == KPEvent_Click;
        return S_OK;
    }
    STDMETHODIMP OnKPNameEvent(BSTR, IKPElement*, INRData*) override { return S_OK; }
};

class RVKPButtonKeyTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Util::KP::CreatePopupWin(&m_wnd);
        Util::KP::SetSize(m_wnd, 400, 300);
        // Each pair holds the address of the pointer inside a CComPtr member, so CreateButton
        // fills that member directly.
        for (auto [button, name] : {std::pair{&m_plain, u"plain"}, std::pair{&m_wrapped, u"wrapped"}}) {
            Util::KP::CreateButton(button);
            (*button)->SetParent(m_wnd, nullptr);
            Util::KP::SetName(*button, name);
            Util::KP::SetSize(*button, 60, 20);
        }
        // Attach takes the new object without adding a reference; the AddRef that follows supplies
        // the one the member gives back when it is destroyed.
        m_plainClicks.Attach(new ClickCounter);
        m_plainClicks->AddRef();
        m_wrappedClicks.Attach(new ClickCounter);
        m_wrappedClicks->AddRef();
        CComQIPtr<IKPEventSupporter>(m_plain.p)->AddEventListener(KPEvent_Click, m_plainClicks);
        CComQIPtr<IKPEventSupporter>(m_wrapped.p)->AddEventListener(KPEvent_Click, m_wrappedClicks);
        m_wnd->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window is destroyed while the buttons are still referenced, and the references are
        // dropped afterwards. The check covers a window that couldn't be created.
        if (m_wnd)
            m_wnd->Destroy();
        m_plain.Release();
        m_wrapped.Release();
        m_wnd.Release();
        ToolkitTest::TearDown();
    }

    CComPtr<IKPPopupWin> m_wnd;
    CComPtr<IKPButton> m_plain, m_wrapped;
    CComPtr<ClickCounter> m_plainClicks, m_wrappedClicks;
    khtest::KPTestDriver m_driver;
};

// Both buttons get the same keys and differ only in the wrapper. The plain count goes to 1 after
// Space and 2 after Enter, while the wrapped count stays at 0 until the mouse click.
TEST_F(RVKPButtonKeyTest, SpaceAndEnterClickAPlainButtonButNotAWrappedOne)
{
    CRVKPButton button;
    ASSERT_TRUE(button.BindByName(m_wnd, u"wrapped"));
    for (LONG vk : {VK_SPACE, VK_RETURN}) {
        SCOPED_TRACE(vk);
        int plainBefore = m_plainClicks->clicks;
        m_driver.KeyDown(m_plain, vk);
        EXPECT_EQ(m_plainClicks->clicks, plainBefore + 1);
        m_driver.KeyDown(m_wrapped, vk);
        EXPECT_EQ(m_wrappedClicks->clicks, 0);
    }
    // Other keys and the mouse still reach the wrapped button.
    m_driver.Click(m_wrapped);
    EXPECT_EQ(m_wrappedClicks->clicks, 1);
    // Unbinds the wrapper while the button still exists, before TearDown destroys the window.
    button.Detach();
}

// Sends the key as a window message instead of through the driver, so the framework picks the
// target by focus. The second half repeats the same message with focus on the plain button, which
// proves that this route does produce a click when no wrapper intervenes.
TEST_F(RVKPButtonKeyTest, ANativeKeyOnTheFocusedWrappedButtonGivesNoClick)
{
    CRVKPButton button;
    ASSERT_TRUE(button.BindByName(m_wnd, u"wrapped"));
    HWND h = nullptr;
    m_wnd->GetHwnd(&h);
    ASSERT_TRUE(h);
    kp::input::SetFocusElement(m_wrapped);
    // SendMessageW returns only after the window has handled the key, so the count can be read at
    // once.
    SendMessageW(h, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(m_wrappedClicks->clicks, 0);
    kp::input::SetFocusElement(m_plain);
    SendMessageW(h, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(m_plainClicks->clicks, 1);
    button.Detach();
}

} // namespace
