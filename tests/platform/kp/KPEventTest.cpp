// Events, destroy listeners, messages and the consume rule, posted messages,
// and the controls' reaction to simulated user input.
#include "KPTestCommon.h"

using namespace kptest;

namespace {

// Gives every test a live window, so events and messages travel through a real element tree. The
// driver plays the user, and the recorder objects from the common header note what listeners
// receive.
class KPEvents : public KPTest
{
protected:
    // A shown pop-up window 300 x 200 with a button "btn" (80 x 30 at 10, 10).
    void SetUp() override
    {
        KPTest::SetUp();
        wnd = Make<IKPFrame>(kp::kind::PopupWin());
        Name(wnd, u"wnd");
        wnd->SetSize(300, 200);
        button = Make<IKPButton>(kp::kind::Button());
        Attach(button, wnd);
        Name(button, u"btn");
        button->SetSize(80, 30);
        button->SetPosition(10, 10);
        wnd->ShowWindow(SW_SHOW);
        // The root is where the driver looks up elements given by name, as in Click(u"btn").
        driver.SetRoot(wnd);
    }
    void TearDown() override
    {
        // A test may already have destroyed the window; a second Destroy then does nothing. The
        // references go before the base class tears down, so no element outlives what it was built
        // on.
        if (wnd)
            wnd->Destroy();
        button.Release();
        wnd.Release();
        KPTest::TearDown();
    }
    // Asks the element for its event interface. The result is empty if the element has none, and
    // the tests use it unchecked.
    CComPtr<IKPEventSupporter> Events(IKPElement* e)
    {
        CComPtr<IKPEventSupporter> s;
        e->QueryInterface(&s);
        return s;
    }
    CComPtr<IKPFrame> wnd;
    CComPtr<IKPButton> button;
};

TEST_F(KPEvents, ClickRaisesClickOnceAndSettersRaiseNothing)
{
    CComPtr<EventRecorder> rec(new EventRecorder);
    auto events = Events(button);
    events->AddEventListener(KPEvent_Click, rec);
    events->AddEventListener(KPEvent_FaceChanged, rec);
    events->AddEventListener(KPEvent_MouseEnter, rec);
    events->AddEventListener(KPEvent_MouseLeave, rec);

    // Changes made by code must stay silent, otherwise a listener that sets a state in reply to an
    // event would trigger itself.
    button->SetCheckState(1);
    button->SetText(CComBSTR(u"x"), TRUE);
    button->SetHidden(FALSE);
    EXPECT_TRUE(rec->events.empty());

    EXPECT_TRUE(driver.Click(u"btn"));
    // Click first moves the pointer onto the button, which accounts for the single enter event.
    EXPECT_EQ(rec->Count(KPEvent_MouseEnter), 1u);
    EXPECT_EQ(rec->Count(KPEvent_Click), 1u);
    EXPECT_EQ(rec->Count(KPEvent_FaceChanged), 0u); // one-state button
    EXPECT_EQ(rec->events.back().sender, u"btn");
    driver.Leave(u"btn");
    EXPECT_EQ(rec->Count(KPEvent_MouseLeave), 1u);

    // Releasing outside the button is no click.
    driver.ButtonDown(button);
    // The point lies far outside the 80 x 30 button, so the press is not completed as a click.
    driver.ButtonUp(button, 1000, 1000);
    EXPECT_EQ(rec->Count(KPEvent_Click), 1u);
    // A disabled button ignores the pointer.
    button->SetEnabled(FALSE);
    driver.Click(button);
    EXPECT_EQ(rec->Count(KPEvent_Click), 1u);
}

// The face event comes before any change and the framework never moves the
// check state: a listener reads the state clicked, "nFace" names the face clicked.
TEST_F(KPEvents, TwoStateButtonReportsTheClickedFaceAndKeepsItsState)
{
    CComPtr<EventRecorder> rec(new EventRecorder);
    LONG seen = -1;
    // Reads the state while the event is being raised, so "seen" shows whether the framework
    // changed it beforehand.
    rec->onEvent = [&](UINT, IKPElement*, INRData*) { button->GetCheckState(&seen); };
    Events(button)->AddEventListener(KPEvent_FaceChanged, rec);
    button->SetStateCount(2);
    LONG state = -1;
    for (LONG clicked : {0, 1}) {
        SCOPED_TRACE(clicked);
        // Each round starts with an empty record. SetCheckState raises nothing, so the one event
        // left must come from the click.
        rec->events.clear();
        button->SetCheckState(clicked);
        driver.Click(button);
        ASSERT_EQ(rec->events.size(), 1u);
        // The face number is the reverse of the check state: clicking in state 0 reports face 1
        // and clicking in state 1 reports face 0.
        EXPECT_EQ(rec->events[0].nFace, clicked ? 0 : 1); // face 0: the checked look
        EXPECT_EQ(seen, clicked);
        button->GetCheckState(&state);
        EXPECT_EQ(state, clicked);
    }
}

TEST_F(KPEvents, EventListenersRunInOrderAndCanBeRemovedPerId)
{
    std::vector<int> order;
    CComPtr<EventRecorder> first(new EventRecorder), second(new EventRecorder);
    first->onEvent = [&](UINT, IKPElement*, INRData*) { order.push_back(1); };
    second->onEvent = [&](UINT, IKPElement*, INRData*) { order.push_back(2); };
    auto events = Events(button);
    events->AddEventListener(KPEvent_Click, first);
    events->AddEventListener(KPEvent_Click, second);
    events->AddEventListener(KPEvent_MouseEnter, first);
    EXPECT_EQ(events->AddEventListener(KPEvent_Click, first), S_FALSE); // once per (id, listener)
    events->FireEvent(KPEvent_Click, nullptr);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Ends only the click subscription of "first"; its MouseEnter one stays. The next two events
    // therefore add 2 for the click and 1 for the enter.
    events->RemoveEventListenerForId(KPEvent_Click, first);
    events->FireEvent(KPEvent_Click, nullptr);
    events->FireEvent(KPEvent_MouseEnter, nullptr);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 1}));
    // Without an id the listener loses all its subscriptions. Nobody listens for clicks any more,
    // so the list stays at four entries.
    events->RemoveEventListener(second);
    events->FireEvent(KPEvent_Click, nullptr);
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(KPEvents, CloseAsksListenersAndHonoursTheVeto)
{
    CComPtr<EventRecorder> rec(new EventRecorder);
    bool veto = true;
    rec->onEvent = [&](UINT id, IKPElement*, INRData* data) {
        // The listener answers through the event's data: setting bCancelClose there makes Close
        // give up.
        if (id == KPEvent_Close && veto)
            data->PutBoolW(u"bCancelClose", TRUE);
    };
    auto events = Events(wnd);
    events->AddEventListener(KPEvent_Close, rec);
    events->AddEventListener(KPEvent_Destroy, rec);
    // The plain handle is kept because IsWindow has to be asked again after the element is
    // destroyed.
    HWND h = nullptr;
    wnd->GetHwnd(&h);

    LONG closed = -1;
    // A vetoed close returns S_FALSE, reports 0 through its argument and raises no destroy event.
    EXPECT_EQ(wnd->Close(&closed), S_FALSE);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_EQ(rec->Count(KPEvent_Destroy), 0u);

    veto = false;
    driver.CloseWindow(wnd); // the system close box
    EXPECT_FALSE(IsWindow(h));
    // Two in total: the vetoed request and the one that went through. Destroy was raised only by
    // the second.
    EXPECT_EQ(rec->Count(KPEvent_Close), 2u);
    EXPECT_EQ(rec->Count(KPEvent_Destroy), 1u);
    EXPECT_TRUE(kp::inspect::Describe(wnd).destroyed);
    // Destroying again is a no-op and raises nothing.
    EXPECT_EQ(wnd->Destroy(), S_FALSE);
    EXPECT_EQ(rec->Count(KPEvent_Destroy), 1u);
}

TEST_F(KPEvents, DestroyListenersHearOnceForEveryElementOfTheTree)
{
    CComPtr<DestroyRecorder> onWindow(new DestroyRecorder), onButton(new DestroyRecorder);
    wnd->AddDestroyListener(onWindow);
    button->AddDestroyListener(onButton);
    EXPECT_EQ(button->AddDestroyListener(onButton), S_FALSE);
    // Never attached to the window, so it is destroyed by itself. Its listener was removed before
    // that and must hear nothing.
    auto other = Make<IKPElement>(kp::kind::Frame());
    CComPtr<DestroyRecorder> removed(new DestroyRecorder);
    other->AddDestroyListener(removed);
    other->RemoveDestroyListener(removed);
    other->Destroy();
    // Destroying the window takes the button with it, which is why onButton is called without a
    // Destroy on the button. The second call must not notify anyone again.
    wnd->Destroy();
    wnd->Destroy();
    EXPECT_EQ(onWindow->calls, 1);
    EXPECT_EQ(onButton->calls, 1);
    EXPECT_EQ(removed->calls, 0);
}

TEST_F(KPEvents, MessagesReachElementAndWindowListenersPreBeforeOn)
{
    CComPtr<MessageRecorder> onButton(new MessageRecorder), onWindow(new MessageRecorder);
    CComQIPtr<IKPMessageSupporter>(button)->AddMessageListener(onButton);
    CComQIPtr<IKPMessageSupporter>(wnd)->AddMessageListener(onWindow);
    driver.GestureDrag(button, 10, 10, 50, 10, 2);
    std::vector<LONG> flags;
    // Each message is recorded twice, before and during handling, so only the second kind is
    // counted. DragStart is noted as -1, which lets one list show both the order and the flags:
    // the start comes first, then drags with 1, 2 and 4.
    for (auto& e : onButton->seen)
        if (!e.pre && (e.id == KPMsg_Drag || e.id == KPMsg_DragStart))
            flags.push_back(e.id == KPMsg_DragStart ? -1 : kp::msg::GestureFlags(&e.arg));
    EXPECT_EQ(flags, (std::vector<LONG>{-1, 1, 2, 4}));
    EXPECT_EQ(kp::msg::DragScreenX(&onButton->seen.back().arg), 50);
    onButton->seen.clear();
    onWindow->seen.clear();
    driver.Wheel(button, 120);
    // One wheel step gives two records, the early OnPreMessage style call and then the normal one.
    ASSERT_EQ(onButton->seen.size(), 2u);
    EXPECT_TRUE(onButton->seen[0].pre);
    EXPECT_FALSE(onButton->seen[1].pre);
    // The window's listener sees the button's message with the button as sender.
    ASSERT_EQ(onWindow->Count(KPMsg_MouseWheel, true), 1u);
    EXPECT_EQ(onWindow->seen[0].sender, u"btn");
    // Refers into the recorder's vector, so nothing may be sent to this listener while "rec" is in
    // use.
    const tagBaseArg& rec = onWindow->seen[0].arg;
    EXPECT_EQ(kp::msg::WheelDelta(&rec), 120);
    POINT c = khtest::KPTestDriver::CenterOf(button);
    EXPECT_EQ(kp::msg::ScreenX(&rec), c.x);
    EXPECT_EQ(kp::msg::ClientX(&rec), 50); // 10 + 80 / 2 in the window's client area
    // 10 + 30 / 2 from the top of the client area.
    EXPECT_EQ(kp::msg::ClientY(&rec), 25);
}

TEST_F(KPEvents, AConsumedMessageStopsTheDefaultAction)
{
    CComPtr<EventRecorder> rec(new EventRecorder);
    Events(button)->AddEventListener(KPEvent_Click, rec);
    // Space and Enter click a button, other keys do not.
    driver.Key(button, VK_SPACE);
    driver.Key(button, VK_RETURN);
    driver.Key(button, 'A');
    // Two clicks, from Space and Enter; the letter adds none.
    EXPECT_EQ(rec->Count(KPEvent_Click), 2u);

    CComPtr<MessageRecorder> swallow(new MessageRecorder);
    // The recorder consumes this one message id in the early pass. Neither the normal pass nor the
    // button's own reaction to the key follows, so the count stays at 2.
    swallow->consumeInPre = KPMsg_KeyDown;
    CComQIPtr<IKPMessageSupporter>(button)->AddMessageListener(swallow);
    driver.Key(button, VK_SPACE);
    EXPECT_EQ(rec->Count(KPEvent_Click), 2u);
    EXPECT_EQ(swallow->Count(KPMsg_KeyDown, false), 0u); // consumed: no OnMessage either

    // A listener that consumes the click message (109) stops the click event.
    swallow->consumeInPre = KPMsg_Click;
    driver.Click(button);
    EXPECT_EQ(rec->Count(KPEvent_Click), 2u);
    // Setting handled without clearing continue does not consume.
    CComQIPtr<IKPMessageSupporter>(button)->RemoveMessageListener(swallow);
    // With the listener gone the click goes through again and the count moves from 2 to 3.
    driver.Click(button);
    EXPECT_EQ(rec->Count(KPEvent_Click), 3u);
}

TEST_F(KPEvents, PostedValuesReachTheWindowsCallbackThroughTheLoop)
{
    CComPtr<PostRecorder> callback(new PostRecorder);
    auto bag = core::NewNRData();
    // The window finds its callback by this name in the data bag, so the bag has to be set before
    // the loop delivers the first value.
    bag->PutInterfaceW(u"PostMessageCallback", IidOf<IKPPostMessageCallback>(), callback);
    wnd->SetData(bag);
    CComQIPtr<IKPWnd> w(wnd);
    w->PostCallbackMessage(7);
    HWND h = nullptr;
    wnd->GetHwnd(&h);
    // Posting the raw window message with the value in wParam is equivalent to
    // PostCallbackMessage. Both values arrive through the same queue, in posting order.
    PostMessageW(h, KP_WM_POSTCALLBACK, 8, 0);
    EXPECT_TRUE(callback->values.empty()); // nothing before the loop runs
    // Delivery happens here, inside the loop, and not in the calls that posted.
    khtest::KPTestDriver::PumpMessages();
    EXPECT_EQ(callback->values, (std::vector<LONG_PTR>{7, 8}));
    // Posts to a window destroyed before the loop runs are dropped.
    w->PostCallbackMessage(9);
    wnd->Destroy();
    khtest::KPTestDriver::PumpMessages();
    EXPECT_EQ(callback->values.size(), 2u);
}

TEST_F(KPEvents, RadioGroupSliderAndMenuRaiseTheirChangeEventsOnlyForUserInput)
{
    // The items sit in a stack panel inside the group, so the group has to find them by name
    // through the nested container.
    auto group = Make<IKPRadioButtonGroup>(kp::kind::RadioButtonGroup());
    Attach(group, wnd);
    group->SetPosition(0, 50);
    group->SetSize(300, 40);
    auto stack = Make<IKPStackPanel>(kp::kind::StackPanel());
    Attach(stack, group);
    stack->SetOrientation(1);
    for (const char16_t* n : {u"speed1", u"speed2"}) {
        auto item = Make<IKPCheckButton>(kp::kind::CheckButton());
        Attach(item, stack);
        Name(item, n);
        item->SetSize(60, 30);
    }
    CComPtr<EventRecorder> rec(new EventRecorder);
    Events(group)->AddEventListener(KPEvent_SelectionChanged, rec);
    // Selecting by code changes the selection but raises no event; the same recorder then sees
    // exactly one for the user's click.
    group->SetSelectedName(CComBSTR(u"speed1"));
    EXPECT_TRUE(rec->events.empty());
    driver.Click(u"speed2");
    ASSERT_EQ(rec->events.size(), 1u);
    EXPECT_EQ(rec->events[0].name, u"speed2");
    CComBSTR selected;
    group->GetSelectedName(&selected);
    EXPECT_EQ(BstrView(selected), u"speed2");
    // A name that no item has is reported with S_FALSE.
    EXPECT_EQ(group->SetSelectedName(CComBSTR(u"none")), S_FALSE);

    auto slider = Make<IKPSlider>(kp::kind::Slider());
    Attach(slider, wnd);
    slider->SetPosition(0, 120);
    // 100 pixels wide for a range of 0 to 100, so one pixel is one unit and releasing at left + 75
    // must give position 75.
    slider->SetSize(100, 10);
    slider->SetRange(0, 100);
    Events(slider)->AddEventListener(KPEvent_PosChanged, rec);
    slider->SetPos(30);
    EXPECT_EQ(rec->Count(KPEvent_PosChanged), 0u);
    RECT r{};
    slider->GetScreenRect(&r);
    // Starts 10 pixels from the left edge and 5 down, the middle of the slider's height.
    driver.Drag(slider, r.left + 10, r.top + 5, r.left + 75, r.top + 5);
    LONG pos = 0;
    slider->GetPos(&pos);
    EXPECT_EQ(pos, 75);
    // During a drag the window holds the mouse capture and names the slider.
    HWND h = nullptr;
    wnd->GetHwnd(&h);
    EXPECT_EQ(GetCapture(), nullptr);
    driver.ButtonDown(slider, r.left + 10, r.top + 5);
    EXPECT_EQ(GetCapture(), h);
    CComPtr<IKPElement> captured;
    CComQIPtr<IKPWnd>(wnd)->GetCaptureElement(&captured);
    EXPECT_EQ(captured.Get(), static_cast<IKPElement*>(slider.Get()));
    driver.ButtonUp(slider, r.left + 75, r.top + 5);
    // Releasing the button must give the capture back, or the window would go on receiving all
    // mouse input.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_GE(rec->Count(KPEvent_PosChanged), 1u);

    auto menu = Make<IKPMenu>(kp::kind::MenuEx());
    // The menu creates its own items; a new item is named and given its text before AddItem puts
    // it in the menu.
    CComPtr<IKPMenuItem> copy;
    menu->CreateItem(&copy);
    Name(copy, u"Copy");
    copy->SetText(CComBSTR(u"复制"), TRUE);
    menu->AddItem(copy);
    Events(menu)->AddEventListener(KPEvent_MenuItemChosen, rec);
    menu->TrackPopupMenu(0, 200, 200);
    driver.Click(copy);
    ASSERT_GE(rec->events.size(), 1u);
    EXPECT_EQ(rec->events.back().id, static_cast<UINT>(KPEvent_MenuItemChosen));
    EXPECT_EQ(rec->events.back().name, u"Copy");
    // The menu was never attached to the window, so TearDown's Destroy of the window would not
    // reach it.
    menu->Destroy();
}

TEST_F(KPEvents, StateNotificationsReachTheElementsHandlerAndListeners)
{
    auto frame = Make<IKPFrame>(kp::kind::Frame());
    CComPtr<MessageRecorder> rec(new MessageRecorder);
    // Listening starts before Attach because attaching is what sends the first message expected
    // here.
    CComQIPtr<IKPMessageSupporter>(frame)->AddMessageListener(rec);
    Attach(frame, wnd);
    EXPECT_EQ(rec->Count(KPMsg_HostWindowChanged, false), 1u);
    frame->SetSize(50, 40);
    frame->SetPosition(5, 5);
    frame->SetSize(60, 40);
    ASSERT_GE(rec->Count(KPMsg_SizeChanged, false), 1u);
    // Ends up at the last size message, whose width is 60, not 50. It points into the recorder's
    // vector and is read before the next call on the frame, which could add a record and move the
    // vector's storage.
    const tagBaseArg* size = nullptr;
    for (auto& e : rec->seen)
        if (e.id == KPMsg_SizeChanged && !e.pre)
            size = &e.arg;
    EXPECT_EQ(kp::msg::Width(size), 60);
    frame->SetPosition(20, 30);
    ASSERT_GE(rec->Count(KPMsg_LocationChange, false), 1u);
    // SetPosition's message is the newest record at this point, so back() is the move to 20, 30.
    EXPECT_EQ(kp::msg::MoveX(&rec->seen.back().arg), 20);
    EXPECT_EQ(kp::msg::MoveY(&rec->seen.back().arg), 30);
    frame->SetHidden(TRUE);
    frame->SetHidden(TRUE); // no change, no message
    ASSERT_EQ(rec->Count(KPMsg_VisibleChanged, false), 1u);
    // Reads 1 after the change from visible to hidden.
    EXPECT_EQ(kp::msg::WasHidden(&rec->seen.back().arg), 1);
}

TEST_F(KPEvents, EnterAndLeaveGoToTheHoveredElementAndItsContainersListeners)
{
    auto panel = Make<IKPFrame>(kp::kind::Frame());
    Attach(panel, wnd);
    Name(panel, u"panel");
    panel->SetPosition(0, 100);
    panel->SetSize(200, 50);
    auto a = Make<IKPFrame>(kp::kind::Frame());
    auto b = Make<IKPFrame>(kp::kind::Frame());
    Attach(a, panel);
    Attach(b, panel);
    Name(a, u"a");
    Name(b, u"b");
    // The recorder is attached to the panel alone; what it hears about a and b reaches it because
    // it belongs to their container.
    CComPtr<MessageRecorder> rec(new MessageRecorder);
    CComQIPtr<IKPMessageSupporter>(panel)->AddMessageListener(rec);
    // Writes enters as "+name" and leaves as "-name" and then empties the record, so each check
    // covers only the latest pointer move. Counting early-pass records alone lists every message
    // once.
    auto trail = [&] {
        std::vector<std::u16string> out;
        for (auto& e : rec->seen)
            if (e.pre && (e.id == KPMsg_MouseEnter || e.id == KPMsg_MouseLeave))
                out.push_back((e.id == KPMsg_MouseEnter ? u"+" : u"-") + e.sender);
        rec->seen.clear();
        return out;
    };
    driver.Enter(a);
    EXPECT_EQ(trail(), (std::vector<std::u16string>{u"+a"}));
    driver.Enter(b);
    // The leave of the old element comes before the enter of the new one. Moving between two
    // children gives no entry for the panel itself.
    EXPECT_EQ(trail(), (std::vector<std::u16string>{u"-a", u"+b"}));
    driver.Enter(button); // outside the panel: its listener sees only b's leave
    EXPECT_EQ(trail(), (std::vector<std::u16string>{u"-b"}));
    driver.Enter(panel);
    driver.Leave(panel);
    EXPECT_EQ(trail(), (std::vector<std::u16string>{u"+panel", u"-panel"}));
}

// Plays the application side of a page call. It joins the method name and its arguments into one
// line and answers 7, so a test can check both directions. Arguments are read as BSTRs, so test
// calls must pass strings.
class JSHost final : public com::TComObject<IWebkit3JSHost>
{
public:
    std::vector<std::u16string> calls;
    STDMETHODIMP OnJSInvoke(BSTR name, DISPPARAMS* args, VARIANT* result) override
    {
        std::u16string call(BstrView(name));
        // Element 0 is the page's first argument.
        for (UINT i = 0; i < args->cArgs; ++i)
            call += u" " + std::u16string(BstrView(args->rgvarg[i].bstrVal));
        calls.push_back(call);
        // The caller may not want an answer and pass null.
        if (result) {
            result->vt = VT_I4;
            result->lVal = 7;
        }
        return S_OK;
    }
};

TEST_F(KPEvents, WebElementsKeepTheirSettingsAndPassPageCallsToTheirHost)
{
    auto web = Make<IKPWebkit3>(kp::kind::Webkit3());
    Attach(web, wnd);
    CComPtr<JSHost> host(new JSHost);
    web->SetJSHost(host);
    web->put_url(CComBSTR(u"https://example.invalid/brief?vid=1"));
    CComBSTR url;
    web->GetUrl(&url);
    EXPECT_EQ(BstrView(url), u"https://example.invalid/brief?vid=1");
    // Setting the address counts as exactly one navigation.
    EXPECT_EQ(kp::inspect::NavigationsOf(web).size(), 1u);
    CComVariant result;
    EXPECT_EQ(kp::inspect::CallFromPage(web, u"CallHandler", {u"getTraceInfo", u"{}"}, &result), S_OK);
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0], u"CallHandler getTraceInfo {}");
    // The host's answer travels back to the page's caller unchanged.
    EXPECT_EQ(result.lVal, 7);
    // Not tied to an element: the value is set without one and read back from the common settings
    // by name.
    Util::KP::SetWebkit3CachePath(u"\\cache\\webview2");
    EXPECT_EQ(kp::inspect::Setting("CachePath"), u"\\cache\\webview2");
    // The legacy control without a host answers E_NOTIMPL for a registered name.
    auto legacy = Make<IKPWebControl>(kp::kind::WebControl());
    CComBSTR names[] = {CComBSTR(u"GetVersion")};
    // The call wants an array of BSTRs; the address of the single element's string serves as an
    // array of one.
    legacy->RegisterMethodNames(&names[0].m_str, 1, 1);
    EXPECT_EQ(kp::inspect::CallFromPage(legacy, u"GetVersion", {}, nullptr), E_NOTIMPL);

    // Named events reach the listeners of that name only.
    CComQIPtr<IKPEventSupporter> events(web);
    int named = 0;
    // A class inside a function cannot use that function's local variables, so the counter is
    // reached through a pointer. Only the named callback counts; the numbered one does nothing.
    class Named final : public DispatchBase<IKPEventListener>
    {
    public:
        int* count;
        STDMETHODIMP OnKPEvent(UINT, IKPElement*, INRData*) override { return S_OK; }
        STDMETHODIMP OnKPNameEvent(BSTR, IKPElement*, INRData*) override { return ++*count, S_OK; }
    };
    CComPtr<Named> listener(new Named);
    // Must be set before the first named event, as the callback dereferences it.
    listener->count = &named;
    events->AddNameEventListener(CComBSTR(u"OnNavigateComplete"), listener);
    events->FireNameEvent(CComBSTR(u"OnNavigateComplete"), nullptr);
    events->FireNameEvent(CComBSTR(u"OnCrash"), nullptr);
    // Of the two events fired, only OnNavigateComplete has this listener, so OnCrash adds nothing.
    EXPECT_EQ(named, 1);
}

} // namespace
