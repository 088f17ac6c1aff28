// The host API library's notice centre: subscriptions shared by every centre
// object, the sender rule, and delivery that survives observers leaving.
#include "HostApi/HostApiControl.h"
#include "HostShell/HostShell.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "hostapi/HostObserverCenter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lives on the test's stack, so AddRef and Release return a constant and nothing ever deletes it.
// Each notice is logged as "name=value", with its flag at the same index in a second vector.
class CTestObserver final : public IObserver
{
public:
    std::vector<std::u16string> heard;
    std::vector<VARIANT_BOOL> flags;
    // Runs after the notice has been logged, so a test can change subscriptions in the middle of a
    // delivery.
    std::function<void()> onObserve;

    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL bFlag) override
    {
        heard.push_back(std::u16string(BstrView(bstrName)) + u"=" + std::u16string(BstrView(bstrValue)));
        flags.push_back(bFlag);
        if (onObserve)
            onObserve();
        return S_OK;
    }
};

// Subscriptions and recorded notices belong to the library, not to a centre object, so they are
// reset on both sides of each test. The checks on absolute counts and on notice indexes need that
// empty start.
class HostApiTest : public ::testing::Test
{
protected:
    void SetUp() override { hostapicontrol::Reset(); }
    void TearDown() override { hostapicontrol::Reset(); }

    // The HRESULT is dropped and the pointer alone tells success: it starts as null, so a refused
    // creation gives an empty smart pointer. Attach takes over the reference just received without
    // adding another.
    static CComPtr<IHostObserverCenter> Create()
    {
        IHostObserverCenter* p = nullptr;
        FileCoCreateInstance(u"HostApi", hostapi::CLSID_HostObserverCenter(), nullptr, 0x17,
                             IidOf<IHostObserverCenter>(), reinterpret_cast<void**>(&p));
        CComPtr<IHostObserverCenter> sp;
        sp.Attach(p);
        return sp;
    }
    static HRESULT Add(IHostObserverCenter* c, const char16_t* name, IObserver* o)
    {
        return c->AddObserver(CComBSTR(name), o);
    }
    static HRESULT Remove(IHostObserverCenter* c, const char16_t* name, IObserver* o)
    {
        return c->RemoveObserver(CComBSTR(name), o);
    }
    // With both observers left null the notice has no sender, so no subscriber is skipped.
    static HRESULT Notify(IHostObserverCenter* c, const char16_t* name, const char16_t* value,
                          IObserver* sender = nullptr, IObserver* second = nullptr)
    {
        return c->NotifyObservers(CComBSTR(name), CComBSTR(value), sender, second);
    }
};

TEST_F(HostApiTest, CentresShareSubscriptionsAndStarEndsOnlyThatObserversOnes)
{
    CComPtr<IHostObserverCenter> spA = Create(), spB = Create();
    ASSERT_TRUE(spA && spB);
    EXPECT_NE(spA.Get(), spB.Get());
    CTestObserver one, two;
    EXPECT_EQ(S_OK, Add(spA, u"PlayerProgressReady", &one));
    EXPECT_EQ(S_OK, Add(spA, u"PlayerProgressReady", &one)); // once only
    EXPECT_EQ(S_OK, Add(spA, u"SetInfo_player_language", &one));
    EXPECT_EQ(S_OK, Add(spB, u"PlayerProgressReady", &two));
    // Two and not three: the repeated Add of the same observer under the same name returned S_OK
    // but made no second entry.
    EXPECT_EQ(2u, hostapicontrol::SubscriberCount(u"PlayerProgressReady"));

    EXPECT_EQ(S_OK, Notify(spB, u"PlayerProgressReady", u""));
    // Publish returns how many observers it called. Only "one" holds this name, hence 1.
    EXPECT_EQ(1u, hostapicontrol::Publish(u"SetInfo_player_language", u"x"));
    EXPECT_EQ((std::vector<std::u16string>{u"PlayerProgressReady=", u"SetInfo_player_language=x"}),
              one.heard);
    EXPECT_EQ(std::vector<std::u16string>{u"PlayerProgressReady="}, two.heard);

    // The removal goes through spB although these subscriptions were made through spA. It ends
    // both names held by "one" and leaves "two" subscribed.
    EXPECT_EQ(S_OK, Remove(spB, u"*", &one));
    EXPECT_TRUE(hostapicontrol::SubscribedNames(&one).empty());
    EXPECT_EQ(std::vector<std::u16string>{u"PlayerProgressReady"}, hostapicontrol::SubscribedNames(&two));
    // Nothing is left to remove after the star, which is answered with S_FALSE and not with an
    // error.
    EXPECT_EQ(S_FALSE, Remove(spA, u"PlayerProgressReady", &one));
    EXPECT_EQ(1u, hostapicontrol::Publish(u"PlayerProgressReady", u""));
    EXPECT_EQ(2u, one.heard.size());

    // Only what the component published is recorded, with its sender as given.
    auto notices = hostapicontrol::RecordedNotices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(u"PlayerProgressReady", notices[0].name);
    EXPECT_EQ(nullptr, notices[0].sender);
}

// A second observer also raises the notice's flag, for every subscriber.
TEST_F(HostApiTest, TheSenderHearsItsOwnNoticeOnlyWhenAlsoNamedSecond)
{
    CComPtr<IHostObserverCenter> sp = Create();
    CTestObserver page, other;
    Add(sp, u"n", &page);
    Add(sp, u"n", &other);
    // The notices differ only in who is named. "n=1" skips page, its sender; "n=2" reaches page
    // because it is second as well; "n=3" has no sender to skip. A second observer makes the flag
    // true, so "other" sees false, true, true for these three.
    Notify(sp, u"n", u"1", &page, nullptr);
    Notify(sp, u"n", u"2", &page, &page);
    Notify(sp, u"n", u"3", nullptr, &page);
    // Publish takes the flag directly as its third argument, and it is false when left out, as for
    // "n=5".
    hostapicontrol::Publish(u"n", u"4", true);
    hostapicontrol::Publish(u"n", u"5");
    EXPECT_EQ((std::vector<std::u16string>{u"n=2", u"n=3", u"n=4", u"n=5"}), page.heard);
    EXPECT_EQ((std::vector<VARIANT_BOOL>{VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE}),
              page.flags);
    EXPECT_EQ((std::vector<std::u16string>{u"n=1", u"n=2", u"n=3", u"n=4", u"n=5"}), other.heard);
    EXPECT_EQ(
        (std::vector<VARIANT_BOOL>{VARIANT_FALSE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_FALSE}),
        other.flags);
    EXPECT_EQ(&page, hostapicontrol::RecordedNotices()[1].second);
}

TEST_F(HostApiTest, AnObserverThatLeavesDuringDeliveryIsNotCalled)
{
    CComPtr<IHostObserverCenter> sp = Create();
    CTestObserver first, second;
    Add(sp, u"OnWindowHide", &first);
    Add(sp, u"OnWindowHide", &second);
    // "first" subscribed earlier and is called earlier, so it removes "second" while Publish is
    // still working through the subscribers. The count of 1 covers observers really called, not
    // those subscribed at the start.
    first.onObserve = [&] { Remove(sp, u"*", &second); };
    EXPECT_EQ(1u, hostapicontrol::Publish(u"OnWindowHide", u""));
    EXPECT_TRUE(second.heard.empty());
}

TEST_F(HostApiTest, BadCallsAndAnUnavailableCentre)
{
    CComPtr<IHostObserverCenter> sp = Create();
    CTestObserver o;
    EXPECT_EQ(E_POINTER, Add(sp, u"n", nullptr));
    EXPECT_EQ(E_INVALIDARG, Add(sp, u"", &o));
    EXPECT_EQ(E_INVALIDARG, Notify(sp, u"", u"v"));
    // The refused Notify with an empty name must leave no record.
    EXPECT_TRUE(hostapicontrol::RecordedNotices().empty());

    // The switch affects creation only: Create now gives an empty pointer, while sp from before
    // still accepts a subscription.
    hostapicontrol::SetObserverCenterAvailable(false);
    EXPECT_FALSE(Create());
    // An object made before keeps working.
    EXPECT_EQ(S_OK, Add(sp, u"n", &o));
    // A class the library does not serve gives nothing.
    IUnknown* p = reinterpret_cast<IUnknown*>(1);
    EXPECT_NE(S_OK, FileCoCreateInstance(u"HostApi", com::MakeGuid("{6330F1C4-8ACF-4A68-9693-5813B459D404}"),
                                         nullptr, 0x17, IidOf<IUnknown>(), reinterpret_cast<void**>(&p)));
    // p started as a non-null dummy value, so null here proves that the failed call cleared the
    // out pointer.
    EXPECT_EQ(nullptr, p);
}

} // namespace
