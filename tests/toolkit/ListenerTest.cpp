/*
 * Exercises the listener objects that route framework callbacks to an owner's methods, and the two
 * helpers that register such listeners on elements. Recorder plays the owner: its handlers append
 * to one list, so a test tells whether a call was delivered, and to which handler, from the list's
 * length and entries. The first tests call listener objects directly; the later ones register
 * through a helper, then fire an event or send a message and compare the list. The helpers' own
 * counts show what they still hold after an element is destroyed, refused or unlistened.
 */
#include "ToolkitFixture.h"

#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPMessageListenerHelper.h"
#include "toolkit/UtilKP.h"

#include <vector>

namespace {

class ListenerTest : public ToolkitTest
{
};

// Owner with one handler for each callback shape the tests bind. OnEvent and OnMessage read the
// sender's name, so they need a sender that isn't null.
struct Recorder
{
    std::vector<std::pair<std::u16string, UINT>> seen;
    HRESULT OnEvent(UINT nId, IKPElement* pSender, INRData*)
    {
        CComBSTR name;
        pSender->GetName(&name);
        seen.emplace_back(name.Str(), nId);
        return S_OK;
    }
    // This handler shape receives neither sender nor id, so it leaves the fixed entry "data" with
    // id 0.
    void OnData(INRData*) { seen.emplace_back(u"data", 0); }
    HRESULT OnTimer(UINT nId)
    {
        seen.emplace_back(u"timer", nId);
        return S_OK;
    }
    int OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL*, LRESULT*, BOOL*)
    {
        CComBSTR name;
        pSender->GetName(&name);
        seen.emplace_back(name.Str(), kp::msg::Id(pArg));
        return 0;
    }
};

// The button is named so that Recorder's entries show which element sent an event or message.
CComPtr<IKPButton> MakeButton(IKPElement* parent, const char16_t* name)
{
    CComPtr<IKPButton> b;
    Util::KP::CreateButton(&b);
    b->SetParent(parent, nullptr);
    Util::KP::SetName(b, name);
    return b;
}

// Clearing removes the bound methods but keeps the owner, so the answer is E_NOTIMPL and not the
// E_UNEXPECTED of a listener without one. The list stays at the two entries made before clearing.
TEST_F(ListenerTest, ClearedMethodsAnswerNotImplemented)
{
    Recorder rec;
    CKPEventListenerPtr<Recorder> events(&rec);
    events->BindOnKPEvent(&Recorder::OnEvent);
    CNRTimerCallbackPtr<Recorder> timer(&rec);
    timer->Bind(&Recorder::OnTimer);

    CComPtr<IKPFrame> frame;
    Util::KP::CreateFrame(&frame);
    Util::KP::SetName(frame, u"f");
    EXPECT_EQ(events->OnKPEvent(4099, frame, nullptr), S_OK);
    EXPECT_EQ(timer->OnTimer(7), S_OK);
    ASSERT_EQ(rec.seen.size(), 2u);

    events->ClearRawMethods();
    timer->ClearRawMethod();
    EXPECT_EQ(events->OnKPEvent(4099, frame, nullptr), E_NOTIMPL);
    EXPECT_EQ(events->OnKPNameEvent(nullptr, frame, nullptr), E_NOTIMPL);
    EXPECT_EQ(timer->OnTimer(7), E_NOTIMPL);
    EXPECT_EQ(rec.seen.size(), 2u);
}

// The owner is checked before the method: these listeners have no method bound either, yet they
// answer E_UNEXPECTED rather than E_NOTIMPL.
TEST_F(ListenerTest, ListenerWithoutOwnerAnswersUnexpected)
{
    CKPEventListenerPtr<Recorder> events(nullptr);
    EXPECT_EQ(events->OnKPEvent(1, nullptr, nullptr), E_UNEXPECTED);
    CKPPostMessageCallbackPtr<Recorder> post(nullptr);
    EXPECT_EQ(post->OnPostMessage(1), E_UNEXPECTED);
    CWebkit3JSHostSinkPtr<Recorder> sink(nullptr);
    EXPECT_EQ(sink->OnJSInvoke(nullptr, nullptr, nullptr), E_UNEXPECTED);

    // A weak owner that is alive serves the call; once its location is cleared it is dead.
    Recorder rec;
    void* watched = &rec;
    // The reference watches the variable, not the object it points to. Setting watched to null
    // therefore marks the owner as dead while rec itself still exists.
    CKPWeakRef* ref = CKPWeakRef::Create(&watched);
    CNRTimerCallbackPtr<Recorder> timer(nullptr);
    timer->SetWeakOwner(&rec, ref);
    // The lambda reaches rec by capture and would still work after the owner is marked dead, so
    // the later E_UNEXPECTED can only come from the owner check.
    timer->SetRawMethod([&](UINT id) { return rec.OnTimer(id); });
    EXPECT_EQ(timer->OnTimer(3), S_OK);
    watched = nullptr;
    EXPECT_EQ(timer->OnTimer(3), E_UNEXPECTED);
    ref->Release();
    EXPECT_EQ(rec.seen.size(), 1u);
}

TEST_F(ListenerTest, QueryInterfaceAnswersItsOwnInterface)
{
    Recorder rec;
    CKPEventListenerPtr<Recorder> events(&rec);
    CComPtr<IDispatch> disp;
    EXPECT_EQ(events->QueryInterface(&disp), S_OK);
    CComPtr<IKPMessageListener> other;
    EXPECT_EQ(events->QueryInterface(&other), E_NOINTERFACE);
    UINT n = 0;
    EXPECT_EQ(events->GetTypeInfoCount(&n), S_OK);
    EXPECT_EQ(n, 1u);
    // One type info is reported, so index 0 is the only one in range and 1 is already past the
    // end.
    EXPECT_EQ(events->GetTypeInfo(1, 0, nullptr), DISP_E_BADINDEX);
    CNRTimerCallbackPtr<Recorder> timer(&rec);
    CComPtr<IDispatch> noDisp;
    EXPECT_EQ(timer->QueryInterface(&noDisp), E_NOINTERFACE);
}

// Elements and handlers are counted separately: a with two events and b with one give 2 listened
// elements and 3 handlers. Destroying a takes away one element and two handlers, which leaves 1
// and 1.
TEST_F(ListenerTest, EventHelperKeysOnElementAndId)
{
    Recorder rec;
    CComPtr<IKPFrame> root;
    Util::KP::CreateFrame(&root);
    auto a = MakeButton(root, u"a");
    auto b = MakeButton(root, u"b");
    {
        CKPEventListenerHelper<Recorder> helper(&rec);
        EXPECT_TRUE(helper.Listen(a, KPEvent_Click, &Recorder::OnEvent));
        EXPECT_TRUE(helper.Listen(a, KPEvent_MouseEnter, &Recorder::OnEvent));
        EXPECT_TRUE(helper.Listen(b, KPEvent_Click, &Recorder::OnData));
        EXPECT_EQ(helper.ListenedCount(), 2u);
        EXPECT_EQ(helper.HandlerCount(), 3u);

        CComQIPtr<IKPEventSupporter>(a.p)->FireEvent(KPEvent_Click, nullptr);
        CComQIPtr<IKPEventSupporter>(b.p)->FireEvent(KPEvent_Click, nullptr);
        CComQIPtr<IKPEventSupporter>(b.p)->FireEvent(KPEvent_MouseEnter, nullptr); // nobody registered
        ASSERT_EQ(rec.seen.size(), 2u);
        EXPECT_EQ(rec.seen[0], std::make_pair(std::u16string(u"a"), UINT(KPEvent_Click)));
        EXPECT_EQ(rec.seen[1].first, u"data");

        // Destroying "a" erases both of its entries and its list entry.
        a->Destroy();
        EXPECT_EQ(helper.ListenedCount(), 1u);
        EXPECT_EQ(helper.HandlerCount(), 1u);
        EXPECT_FALSE(helper.IsListening(a, KPEvent_Click));
        EXPECT_FALSE(helper.IsListening(a, KPEvent_MouseEnter));
        EXPECT_TRUE(helper.IsListening(b, KPEvent_Click));
    }
    // The helper is gone: its listener no longer sits on "b".
    LONG count = -1;
    // The count started at -1, so reading 0 shows that the call really wrote its answer.
    CComQIPtr<IKPEventSupporter>(b.p)->GetEventListenerCount(&count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(core::AssertRecords().empty());
}

// A refused registration must leave no trace in the helper, or its counts would include an element
// that never delivers.
TEST_F(ListenerTest, RefusedRegistrationAssertsAndStoresNothing)
{
    Recorder rec;
    CComPtr<IKPFrame> root;
    Util::KP::CreateFrame(&root);
    auto a = MakeButton(root, u"a");
    a->Destroy(); // a destroyed element refuses listeners
    CKPEventListenerHelper<Recorder> helper(&rec);
    EXPECT_FALSE(helper.Listen(a, KPEvent_Click, &Recorder::OnEvent));
    auto records = core::AssertRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].expression, u"!\"监听事件失败\"");
    EXPECT_EQ(records[0].source, u"UtilMsgEvt.h");
    EXPECT_EQ(records[0].line, 272);
    EXPECT_EQ(helper.ListenedCount(), 0u);
    EXPECT_EQ(helper.HandlerCount(), 0u);
    // The message helper answers E_FAIL without an element, and asserts nothing.
    CKPMessageListenerHelper<Recorder> messages(&rec);
    EXPECT_EQ(messages.Listen(nullptr), E_FAIL);
    // Still the one record from the refused event registration above.
    EXPECT_EQ(core::AssertRecords().size(), 1u);
}

// The button stays alive here, so the silence after FireEvent comes from UnlistenAll and not from
// a destroyed sender.
TEST_F(ListenerTest, UnlistenAllStopsDelivery)
{
    Recorder rec;
    CComPtr<IKPFrame> root;
    Util::KP::CreateFrame(&root);
    auto a = MakeButton(root, u"a");
    CKPEventListenerHelper<Recorder> helper(&rec);
    helper.Listen(a, KPEvent_Click, &Recorder::OnEvent);
    helper.UnlistenAll();
    CComQIPtr<IKPEventSupporter>(a.p)->FireEvent(KPEvent_Click, nullptr);
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_EQ(helper.ListenedCount(), 0u);
}

// Registering a handler before Listen is reported by an assertion but isn't refused: ListenMessage
// returns true and the handler is kept. Listen then attaches to the element, and the stored
// handler works without being registered again.
TEST_F(ListenerTest, MessageHandlerBeforeListenAssertsAndIsStored)
{
    Recorder rec;
    CComPtr<IKPFrame> root;
    Util::KP::CreateFrame(&root);
    auto a = MakeButton(root, u"a");
    CKPMessageListenerHelper<Recorder> helper(&rec);
    EXPECT_TRUE(helper.ListenMessage(a, KPMsg_MouseMove, &Recorder::OnMessage));
    auto records = core::AssertRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].expression, u"!\"没有设置MessageSupporter会导致无法监听到消息\"");
    EXPECT_EQ(records[0].line, 86);
    EXPECT_EQ(helper.HandlerCount(), 1u);

    // Once listening, the stored handler gets the message.
    EXPECT_EQ(helper.Listen(a), S_OK);
    m_driver.Send(a, KPMsg_MouseMove, {1, 1, 1, 1});
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].second, UINT(KPMsg_MouseMove));
}

// Unlike the event helper, which drops only the destroyed element's entries, the message helper
// gives up everything. After a is destroyed, b is still alive but its message no longer arrives,
// and both counts fall to 0. Code that shares one message helper between elements has to listen
// again after such a loss.
TEST_F(ListenerTest, DestroyingOneListenedElementEndsAllMessageListening)
{
    Recorder rec;
    CComPtr<IKPFrame> root;
    Util::KP::CreateFrame(&root);
    auto a = MakeButton(root, u"a");
    auto b = MakeButton(root, u"b");
    CKPMessageListenerHelper<Recorder> helper(&rec);
    helper.Listen(a);
    helper.Listen(b);
    helper.ListenMessage(a, KPMsg_MouseMove, &Recorder::OnMessage);
    helper.ListenMessage(b, KPMsg_MouseMove, &Recorder::OnMessage);
    // Shows that b does deliver beforehand, so the unchanged count after the destruction means
    // something.
    m_driver.Send(b, KPMsg_MouseMove, {1, 1, 1, 1});
    EXPECT_EQ(rec.seen.size(), 1u);

    a->Destroy();
    m_driver.Send(b, KPMsg_MouseMove, {1, 1, 1, 1});
    EXPECT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(helper.ListenedCount(), 0u);
    EXPECT_EQ(helper.HandlerCount(), 0u);
}

} // namespace
