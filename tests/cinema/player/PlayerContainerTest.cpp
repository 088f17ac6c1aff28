// The player container: binding the host's play control under a parent,
// visibility, frame mode and the full-screen switch without a live window.
#include "PlayerFixture.h"

#include "core/Utf.h"
#include "toolkit/NRNUPKPContainer.h"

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
    std::vector<std::u16string> PlayCtrlCalls()
    {
        std::vector<std::u16string> out;
        CComPtr<IMediaCtrlRecorder> spRec;
        if (FAILED(m_spContainer->QueryHostedObject(IidOf<IMediaCtrlRecorder>(),
                                                    reinterpret_cast<void**>(&spRec))))
            return out;
        LONG n = 0;
        spRec->GetCallCount(&n);
        for (LONG i = 0; i < n; ++i) {
            CComBSTR c;
            spRec->GetCall(i, &c);
            out.emplace_back(c.m_str ? c.m_str : u"");
        }
        return out;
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

TEST_F(PlayerContainerTest, FrameModeTakesEffectAtTheNextBind)
{
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    EXPECT_EQ(S_OK, m_spContainer->SetFrameMode(TRUE));
    EXPECT_EQ(std::vector<std::u16string>{u"Create()"}, PlayCtrlCalls());
    // A second bind makes a new play control, bound to the frame this time.
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    EXPECT_EQ(std::vector<std::u16string>{u"BindToFrame()"}, PlayCtrlCalls());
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
}

TEST_F(PlayerContainerTest, FullScreenNeedsALiveHostedWindowAndIgnoresRepeats)
{
    // Unchanged requests answer S_OK at once.
    EXPECT_EQ(S_OK, m_spContainer->SetFullScreen(FALSE));
    // Without a hosted object (and later without a native hosted window) nothing moves.
    EXPECT_EQ(S_FALSE, m_spContainer->SetFullScreen(TRUE));
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    EXPECT_EQ(S_FALSE, m_spContainer->SetFullScreen(TRUE));
    EXPECT_EQ(S_OK, m_spContainer->SetFullScreen(FALSE));
}

TEST_F(PlayerContainerTest, DestroyEndsThePlayControl)
{
    ASSERT_EQ(S_OK, m_spContainer->SetParent(m_spParent, nullptr));
    m_spContainer->Destroy();
    auto calls = PlayCtrlCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(u"Destroy()", calls.back());
}
