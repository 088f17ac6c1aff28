// Window elements on native windows, the modal loop, layout descriptions by
// "platformxtml:" path, element classes by class id and the platform core.
#include "KPTestCommon.h"

#include <atomic>

using namespace kptest;

namespace {

// Runs window elements against native windows: elements become HWNDs, and native size, system
// command and pointer messages come back as KP messages and events. A test builds a tree with Make
// and Attach, drives it through native calls or the driver, then reads recorders, kp::inspect or
// the native window state. Other tests cover ownership and teardown between windows, layouts built
// by path, the modal loop and classes supplied by class id. The custom control, its factory and
// the message hook keep file-level state, so the tests that use them clear or unregister it.
// Windows are destroyed before a test ends, because the fixture checks for leftover elements.
class KPWindows : public KPTest
{
};

TEST_F(KPWindows, AWindowElementIsRealisedAsANativeWindow)
{
    auto wnd = Make<IKPWnd>(kp::kind::Wnd());
    wnd->SetCaption(CComBSTR(u"Player"));
    wnd->SetPosition(100, 50);
    wnd->SetSize(640, 360);
    // The first argument names the extended style bits to remove and the second those to add, as
    // the two GWL_EXSTYLE checks below confirm.
    wnd->ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(win::WindowCount(), 0u); // nothing native until needed
    HWND h = nullptr;
    // Asking for the handle is what creates the native window; the caption, position, size and
    // style set before are applied to it then.
    EXPECT_EQ(wnd->GetHostHwnd(&h), S_OK);
    ASSERT_TRUE(IsWindow(h));
    EXPECT_EQ(win::WindowText(h), u"Player");
    RECT r{};
    GetWindowRect(h, &r);
    // Position plus size gives the far corner: 100 + 640 = 740 and 50 + 360 = 410.
    EXPECT_EQ(r, (RECT{100, 50, 740, 410}));
    EXPECT_TRUE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    // Creating the native window does not show it; that takes a separate ShowWindow.
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(kp::inspect::WindowFromHwnd(h).Get(), wnd.Get());

    // Elements inside report the window's handle.
    auto child = Make<IKPFrame>(kp::kind::Frame());
    Attach(child, wnd);
    HWND ch = nullptr;
    child->GetHwnd(&ch);
    EXPECT_EQ(ch, h);
    // The handle fits the message record's 32-bit words.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h) >> 32, 0u);

    wnd->Destroy();
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(KPWindows, NativeSizeMovesAndSystemCommandsBecomeKPMessages)
{
    auto wnd = Make<IKPFrame>(kp::kind::Wnd());
    wnd->SetSize(400, 300);
    auto fill = Make<IKPFrame>(kp::kind::Frame());
    Attach(fill, wnd);
    // Anchoring two opposite corners ties both edges to the window, so fill has to grow from 400 x
    // 300 to 500 x 350 when the native window does.
    fill->SetAnchor(CComBSTR(u"TOPLEFT,BOTTOMRIGHT"));
    wnd->ShowWindow(SW_SHOW);
    CComPtr<MessageRecorder> rec(new MessageRecorder);
    // The recorder is added after the window is shown, so the first WM_SHOWWINDOW is not in its
    // list and the exact count near the end stays at one.
    CComQIPtr<IKPMessageSupporter>(wnd)->AddMessageListener(rec);
    HWND h = nullptr;
    wnd->GetHwnd(&h);

    SetWindowPos(h, nullptr, 10, 20, 500, 350, SWP_NOZORDER);
    // An ASSERT, since the loop below leaves size null when no Size message was recorded, and size
    // is read right after it.
    ASSERT_GE(rec->Count(KPMsg_Size, false), 1u);
    const tagBaseArg* size = nullptr;
    // Keeps the last Size message of the non-pre phase. The pointer refers to an entry of seen, so
    // it is read before further input adds to that list.
    for (auto& e : rec->seen)
        if (e.id == KPMsg_Size && !e.pre)
            size = &e.arg;
    EXPECT_EQ(kp::msg::Width(size), 500);
    // Zero is SIZE_RESTORED: a plain resize, neither minimised nor maximised.
    EXPECT_EQ(kp::msg::SizeType(size), 0);
    EXPECT_GE(rec->Count(KPMsg_Move, false), 1u);
    EXPECT_EQ(InWindow(fill), (RECT{0, 0, 500, 350}));

    // SC_MINIMIZE goes to the framework unless a listener consumes it.
    rec->consumeInOn = KPMsg_SysCommand;
    driver.SysCommand(wnd, SC_MINIMIZE);
    EXPECT_FALSE(IsIconic(h));
    rec->consumeInOn = 0;
    driver.SysCommand(wnd, SC_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    // This loop has to run before SC_RESTORE is sent, because it expects each recorded system
    // command to be SC_MINIMIZE.
    for (auto& e : rec->seen) {
        if (e.id == KPMsg_SysCommand) {
            EXPECT_EQ(kp::msg::SysCommand(&e.arg), static_cast<LONG>(SC_MINIMIZE));
        }
    }
    driver.SysCommand(wnd, SC_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    wnd->ShowWindow(SW_HIDE);
    ASSERT_EQ(rec->Count(KPMsg_ShowWindow, false), 1u);
    for (auto& e : rec->seen) {
        if (e.id == KPMsg_ShowWindow) {
            EXPECT_EQ(kp::msg::Flag(&e.arg), 0);
        }
    }
    wnd->Destroy();
}

TEST_F(KPWindows, AWindowOwnedByAnotherElementsWindowTakesItAsOwner)
{
    auto owner = Make<IKPFrame>(kp::kind::Wnd());
    owner->SetSize(300, 300);
    auto inner = Make<IKPFrame>(kp::kind::Frame());
    Attach(inner, owner);
    auto popup = Make<IKPFrame>(kp::kind::PopupWin());
    Attach(popup, inner);
    popup->SetSize(100, 100);
    // A window is no child of the element it was put under.
    LONG count = -1;
    // Starting at -1 makes a call that leaves the output untouched fail the check for 0.
    inner->GetChildCount(&count);
    EXPECT_EQ(count, 0);
    // Yet it is found by name under that element and its ancestors, and nowhere else.
    Name(popup, u"Popup");
    auto other = Make<IKPFrame>(kp::kind::Frame());
    Attach(other, owner);
    // other is a sibling of inner under the same owner. The search goes down from its root, so the
    // pop-up placed under inner is found from inner and owner but not from other.
    for (auto [root, found] : {std::pair<IKPElement*, bool>{owner, true}, {inner, true}, {other, false}}) {
        CComPtr<IKPElement> hit;
        root->FindElementByName(CComBSTR(u"Popup"), &hit);
        // A miss leaves hit null, which compares unequal. The cast brings popup to the same
        // interface type before the addresses are compared.
        EXPECT_EQ(hit.Get() == static_cast<IKPElement*>(popup.Get()), found);
    }
    HWND h = nullptr, o = nullptr;
    popup->GetHwnd(&h);
    owner->GetHwnd(&o);
    // inner has no native window of its own, so the owner becomes the window that inner sits in.
    EXPECT_EQ(GetWindow(h, GW_OWNER), o);
    // The owner's native window takes its owned windows with it.
    owner->Destroy();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(kp::inspect::Describe(popup).destroyed);
    CComPtr<IKPElement> hit;
    // inner is still held by the test and can be asked after the teardown; a lookup without a
    // match answers S_FALSE rather than an error.
    EXPECT_EQ(inner->FindElementByName(CComBSTR(u"Popup"), &hit), S_FALSE);
}

TEST_F(KPWindows, AWindowTakenFromItsElementOrOutlivingItIsNoLongerFoundThere)
{
    auto owner = Make<IKPFrame>(kp::kind::Wnd());
    auto popup = Make<IKPFrame>(kp::kind::PopupWin());
    Name(popup, u"Popup");
    // Returns the hit as a smart pointer, so in the checks below its reference ends with the
    // statement and does not keep the pop-up alive.
    auto find = [](IKPElement* root) {
        CComPtr<IKPElement> hit;
        root->FindElementByName(CComBSTR(u"Popup"), &hit);
        return hit;
    };
    {
        auto holder = Make<IKPFrame>(kp::kind::Frame());
        Attach(holder, owner);
        Attach(popup, holder);
        EXPECT_TRUE(find(owner));
        // Remove only unlinks the pop-up from its holder; the element stays usable and is attached
        // again two lines down.
        popup->Remove();
        EXPECT_FALSE(find(owner));
        Attach(popup, holder);
        EXPECT_TRUE(find(owner));
        holder->Destroy();
    }
    // The element it was put under is gone: the window stays, unfound.
    EXPECT_FALSE(find(owner));
    owner->Destroy();
    // The pop-up lost its link when holder was destroyed, so it is ended by a call of its own.
    popup->Destroy();
}

// A destroy listener that lets go of the last reference to the window, as a
// wrapper does when its window ends.
class ReleasingDestroyListener final : public DispatchBase<IKPElementDestroyListener>
{
public:
    // The test keeps its reference to the window here and not in a local, so that the callback can
    // drop it while the destruction is still running.
    CComPtr<IKPFrame> held;
    int calls = 0;
    STDMETHODIMP OnKPElementDestroy(IKPElement*) override
    {
        ++calls;
        held.Release();
        return S_OK;
    }
};

// Runs the same steps in both orders. Either way the pop-up must be gone natively, and its
// listener told exactly once.
TEST_F(KPWindows, DestroyingANativeOwnerEndsItsOwnedWindowsInAnyOrder)
{
    for (bool ownerFirst : {true, false}) {
        SCOPED_TRACE(ownerFirst ? "owner first" : "owned first");
        HWND owner = CreateWindowExW(0, u"Owner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                     nullptr, nullptr, nullptr);
        CComPtr<ReleasingDestroyListener> listener(new ReleasingDestroyListener);
        listener->held = Make<IKPFrame>(kp::kind::PopupWin());
        listener->held->SetSize(50, 50);
        listener->held->AddDestroyListener(listener);
        HWND h = nullptr;
        listener->held->GetHwnd(&h);
        // Makes a plain native window, which the framework did not create, the owner. Destroying
        // it reaches the pop-up through native ownership only, not through the element tree.
        SetWindowLongPtrW(h, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
        listener->held->ShowWindow(SW_SHOW);
        // The temporary pointer holds the window for the length of Destroy, because the listener
        // releases held from inside that call.
        if (!ownerFirst)
            CComPtr<IKPFrame>(listener->held)->Destroy();
        DestroyWindow(owner);
        EXPECT_FALSE(IsWindow(h));
        EXPECT_FALSE(IsWindow(owner));
        // In the "owned first" pass the pop-up has already ended when its owner is destroyed; a
        // count of 1 shows that it is not reported a second time.
        EXPECT_EQ(listener->calls, 1);
        EXPECT_FALSE(listener->held);
    }
}

TEST_F(KPWindows, HostLayoutsBuildFromTheirPathAndBadPathsFail)
{
    CComPtr<IKPElement> root;
    // The path is the scheme, a file name and, after the bar, the name of one layout in that file.
    ASSERT_EQ(
        Util::KP::RawCreateKPElementByXtml(u"platformxtml:NuvaroWnd.xml|HintDlg", &root, nullptr, nullptr, 0),
        S_OK);
    CComPtr<IKPPopupWin> popup;
    EXPECT_EQ(root->QueryInterface(&popup), S_OK);
    for (const char16_t* name :
         {u"imgStatic", u"staticContent", u"static_frame", u"button1", u"button2", u"button3", u"btnClose"})
        EXPECT_TRUE(kp::inspect::FindByName(root, name)) << core::ToUtf8(name);
    CComPtr<IKPStatic> text;
    EXPECT_EQ(kp::inspect::FindByName(root, u"staticContent")->QueryInterface(&text), S_OK);
    EXPECT_TRUE(kp::inspect::Describe(kp::inspect::FindByName(root, u"button1")).hidden);
    root->Destroy();
    // Destroy ends the element, while Release empties the pointer so that the next creation can
    // write into it.
    root.Release();

    // The file name is in lower case here and in mixed case above, and both load: the lookup
    // ignores case.
    ASSERT_EQ(Util::KP::RawCreateKPElementByXtml(u"platformxtml:nuvarownd.xml|SoftWareDownloadDlg", &root,
                                                 nullptr, nullptr, 0),
              S_OK);
    EXPECT_TRUE(kp::inspect::FindByName(root, u"btn_ok"));
    EXPECT_TRUE(kp::inspect::FindByName(root, u"static_content"));
    root->Destroy();
    root.Release();

    // One fault each: a layout name that the file does not have, no scheme in front, and no layout
    // name after the file.
    for (const char16_t* bad :
         {u"platformxtml:NuvaroWnd.xml|NoSuchDlg", u"NuvaroWnd.xml|HintDlg", u"platformxtml:NuvaroWnd.xml"}) {
        CComPtr<IKPElement> none;
        // Failure HRESULTs are negative, so this accepts any error code; the output must stay
        // empty as well.
        EXPECT_LT(Util::KP::RawCreateKPElementByXtml(bad, &none, nullptr, nullptr, 0), 0);
        EXPECT_FALSE(none);
    }
}

TEST_F(KPWindows, DoModalRunsUntilTheDialogClosesAndReEnablesItsOwner)
{
    auto owner = Make<IKPFrame>(kp::kind::Wnd());
    owner->SetSize(800, 600);
    owner->ShowWindow(SW_SHOW);
    HWND o = nullptr;
    owner->GetHwnd(&o);
    CComPtr<IKPElement> root;
    // The owner is passed as the parent of the layout's root, which is what makes DoModal disable
    // that window.
    ASSERT_EQ(
        Util::KP::RawCreateKPElementByXtml(u"platformxtml:NuvaroWnd.xml|HintDlg", &root, owner, nullptr, 0),
        S_OK);
    CComQIPtr<IKPPopupWin> dlg(root);
    auto ok = kp::inspect::FindByName(root, u"button3");
    // Unhidden so that the click from inside the loop can land on it, whatever state the layout
    // gives it.
    CComQIPtr<IKPFrame>(ok)->SetHidden(FALSE);
    CComPtr<EventRecorder> clicks(new EventRecorder);
    CComQIPtr<IKPEventSupporter>(ok)->AddEventListener(KPEvent_Click, clicks);
    // The dialog is closed from its own click event, that is, while DoModal is still on the stack.
    clicks->onEvent = [&](UINT, IKPElement*, INRData*) {
        LONG closed = 0;
        dlg->Close(&closed);
    };
    bool ownerDisabledDuringLoop = false;
    // The callback must be registered before DoModal, which returns only when the loop has ended.
    // The owner's disabled state and the modal depth are sampled inside it because both are back
    // to normal afterwards.
    driver.OnModal([&] {
        ownerDisabledDuringLoop = !IsWindowEnabled(o) && kp::input::ModalDepth() == 1;
        driver.Click(ok);
    });
    HRESULT hr = dlg->DoModal(1);
    // A dialog ended by Close returns 0; one ended by EndModal returns the value given there, such
    // as the 5 below.
    EXPECT_EQ(hr, 0);
    EXPECT_TRUE(ownerDisabledDuringLoop);
    EXPECT_EQ(clicks->Count(KPEvent_Click), 1u);
    EXPECT_TRUE(kp::inspect::Describe(root).destroyed);
    EXPECT_TRUE(IsWindowEnabled(o));
    EXPECT_EQ(kp::input::ModalDepth(), 0);

    // A modal loop that nobody drives ends instead of hanging.
    CComPtr<IKPPopupWin> idle = Make<IKPPopupWin>(kp::kind::PopupWin());
    EXPECT_EQ(idle->EndModal(3), S_FALSE); // not modal
    // A callback serves one loop: the first DoModal returns 5 through it, and the second, with
    // none left, ends by itself with 0.
    driver.OnModal([&] { idle->EndModal(5); });
    EXPECT_EQ(idle->DoModal(1), 5);
    EXPECT_EQ(idle->DoModal(1), 0);
    // Only pop-ups run modally.
    auto normal = Make<IKPNormalWindow>(kp::kind::Wnd());
    CComPtr<IKPPopupWin> notPopup;
    EXPECT_EQ(normal->QueryInterface(&notPopup), E_NOINTERFACE);
    idle->Destroy();
    owner->Destroy();
}

// A custom control of the component: an object around a standard control.
class CustomControl final : public DispatchBase<IKPMessageHandler>
{
public:
    // Number of live instances, which lets the test prove when the tree keeps a control and when
    // it lets go of it.
    static std::atomic<int> alive;
    // The standard control that does the element's work; this object answers for it as its outer
    // object and sees its messages first.
    CComPtr<IKPElement> inner;
    // Message ids in order of arrival, noted before they are passed on.
    std::vector<UINT> messages;
    CustomControl()
    {
        ++alive;
        Util::KP::CreateObject(kp::kind::Control(), IidOf<IKPElement>(), reinterpret_cast<void**>(&inner));
        // The static_cast selects the IDispatch base first, as a reinterpret_cast would not adjust
        // the address itself.
        inner->SetOuter(reinterpret_cast<IKPElement*>(static_cast<IDispatch*>(this)));
    }
    ~CustomControl() override
    {
        // The inner control may be referenced elsewhere and live longer, so its link to this
        // object is cut first.
        inner->SetOuter(nullptr);
        --alive;
    }
    // Only what the framework and the test use: the element part forwards to the inner control.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // The identity interfaces and the message handler are answered here, which routes messages
        // through OnMessage below; other interfaces come from the inner control.
        if (riid == IidOf<IKPMessageHandler>() || riid == IidOf<IUnknown>() || riid == IidOf<IDispatch>())
            return DispatchBase<IKPMessageHandler>::QueryInterface(riid, ppv);
        return inner->QueryInterface(riid, ppv);
    }
    STDMETHODIMP OnMessage(IKPElement* e, tagBaseArg* a, BOOL* h, LRESULT* r, BOOL* c) override
    {
        messages.push_back(a->uMsg);
        CComPtr<IKPMessageHandler> standard;
        // Relies on the inner control returning its own handler and not that of its outer object;
        // otherwise this call would come back here without end.
        inner->QueryInterface(&standard);
        return standard->OnMessage(e, a, h, r, c);
    }
    STDMETHODIMP PreMessage(IKPElement*, tagBaseArg*, BOOL*, LRESULT*, BOOL*) override { return S_OK; }
    STDMETHODIMP GetHandlerFlags(LONG* p) override { return *p = 0, S_OK; }
};
std::atomic<int> CustomControl::alive{0};

class CustomFactory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IidOf<IUnknown>() || riid == IidOf<IClassFactory>()) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The factory is a global that is never deleted, so the counts are constants and
    // QueryInterface above hands out the pointer without counting.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // c holds the object during the query. If the interface is refused, its release deletes
        // the object and nothing is left behind.
        CComPtr<CustomControl> c(new CustomControl);
        return c->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

const GUID kCustomClass = com::MakeGuid("{E1E1BAE8-1B71-4500-91CD-8BD0E62C7277}");
CustomFactory g_factory;

// Serves a single class id. It hands out the factory in the interface asked for, not a control;
// the control is made later by CreateInstance.
HRESULT ProvideCustom(REFCLSID clsid, REFIID iid, void** ppv)
{
    if (clsid != kCustomClass)
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, ppv);
}

TEST_F(KPWindows, CustomControlsComeFromTheClassTablesAndLiveWithTheTree)
{
    auto wnd = Make<IKPFrame>(kp::kind::PopupWin());
    wnd->SetSize(200, 100);
    wnd->ShowWindow(SW_SHOW);
    kp::AddClassObjectProvider(&ProvideCustom);
    // A raw pointer without a reference, used after the block below; it is valid only while the
    // tree keeps the control.
    CustomControl* control = nullptr;
    {
        CComPtr<IKPMessageHandler> custom;
        // Asks for the handler interface because CustomControl answers that one itself, which
        // makes the cast back to CustomControl below valid. IKPElement would give the inner
        // control.
        ASSERT_EQ(Util::KP::CreateObject(kCustomClass, IidOf<IKPMessageHandler>(),
                                         reinterpret_cast<void**>(&custom)),
                  S_OK);
        control = static_cast<CustomControl*>(custom.Get());
        Attach(control->inner, wnd);
        Name(control->inner, u"slider");
        CComQIPtr<IKPFrame>(control->inner)->SetSize(100, 20);
    }
    EXPECT_EQ(CustomControl::alive, 1); // the tree keeps it
    auto found = kp::inspect::FindByName(wnd, u"slider");
    CComPtr<IKPMessageHandler> handler;
    ASSERT_EQ(found->QueryInterface(&handler), S_OK); // the lookup gives the custom control
    // found, handler and, further down, none live until the end of the test. Each is released by
    // hand, or it would keep its control alive past the final check for 0.
    found.Release();
    handler.Release();
    CComPtr<EventRecorder> rec(new EventRecorder);
    CComQIPtr<IKPEventSupporter>(kp::inspect::FindByName(wnd, u"slider"))
        ->AddEventListener(KPEvent_Click, rec);
    driver.Click(kp::inspect::FindByName(wnd, u"slider"));
    EXPECT_EQ(rec->Count(KPEvent_Click), 1u); // the standard part still clicks
    // Its messages went to the custom control's handler first.
    EXPECT_NE(std::find(control->messages.begin(), control->messages.end(), KPMsg_LButtonUp),
              control->messages.end());
    kp::RemoveClassObjectProvider(&ProvideCustom);
    CComPtr<IKPElement> none;
    // With the provider removed the class is unknown again, so the creation that succeeds next
    // comes from RegisterElementClass alone.
    EXPECT_EQ(Util::KP::CreateObject(kCustomClass, IidOf<IKPElement>(), reinterpret_cast<void**>(&none)),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(kp::RegisterElementClass(kCustomClass, &g_factory), S_OK);
    EXPECT_EQ(Util::KP::CreateObject(kCustomClass, IidOf<IKPElement>(), reinterpret_cast<void**>(&none)),
              S_OK);
    none.Release();
    kp::UnregisterElementClass(kCustomClass);
    wnd->Destroy();
    wnd.Release();
    EXPECT_EQ(CustomControl::alive, 0);
}

TEST_F(KPWindows, PlatformCoreCreatesObjectsWhileItRuns)
{
    Util::Core::IPlatformCore* core = Util::Core::GetCurrentCore();
    ASSERT_TRUE(core);
    CComPtr<IKPButton> button;
    EXPECT_EQ(core->CreateObject(kp::kind::Button(), IidOf<IKPButton>(), reinterpret_cast<void**>(&button)),
              S_OK);
    CComBSTR package;
    core->GetDefaultPackageName(&package);
    EXPECT_FALSE(BstrView(package).empty());
    // The switch affects the whole process: one accessor then fails and the other returns null. It
    // is turned on again at the end for the tests that follow.
    kp::SetPlatformCoreAvailable(false);
    CComPtr<Util::Core::IPlatformCore> none;
    EXPECT_EQ(Util::Core::GetPlatformCore(&none), E_FAIL);
    EXPECT_EQ(Util::Core::GetCurrentCore(), nullptr);
    kp::SetPlatformCoreAvailable(true);
}

TEST_F(KPWindows, ATornDownWindowReleasesEverythingItHeld)
{
    // Taken first, so that the comparison at the end does not depend on the number of windows
    // already open.
    size_t windowsBefore = win::WindowCount();
    {
        auto wnd = Make<IKPFrame>(kp::kind::Wnd());
        wnd->SetSize(300, 200);
        auto dock = Make<IKPFrame>(kp::kind::DockPanel());
        Attach(dock, wnd, DockParams(4));
        for (int i = 0; i < 5; ++i) {
            auto b = Make<IKPFrame>(kp::kind::Button());
            // Five buttons over four dock values: 0, 1, 2, 3 and then 0 again.
            Attach(b, dock, DockParams(i % 4));
            CComPtr<EventRecorder> rec(new EventRecorder);
            CComQIPtr<IKPEventSupporter>(b)->AddEventListener(KPEvent_Click, rec);
            CComPtr<DestroyRecorder> d(new DestroyRecorder);
            b->AddDestroyListener(d);
        }
        CComPtr<MessageRecorder> m(new MessageRecorder);
        CComQIPtr<IKPMessageSupporter>(wnd)->AddMessageListener(m);
        auto bag = core::NewNRData();
        CComPtr<PostRecorder> post(new PostRecorder);
        bag->PutInterfaceW(u"PostMessageCallback", IidOf<IKPPostMessageCallback>(), post);
        wnd->SetData(bag);
        wnd->ShowWindow(SW_SHOW);
        // The callback message is posted but not pumped, so it is still pending when the window is
        // destroyed.
        CComQIPtr<IKPWnd>(wnd)->PostCallbackMessage(1);
        // Leaves the pointer on the first button, so the window goes down with a hovered element.
        driver.Enter(kp::inspect::Children(dock)[0]);
        wnd->Destroy();
    }
    // The pump runs after the window and the local references are gone, so whatever was queued for
    // them is handled before the count.
    khtest::KPTestDriver::PumpMessages();
    EXPECT_EQ(win::WindowCount(), windowsBefore);
    // The fixture checks that no element is left.
}

TEST_F(KPWindows, AMenuReleasedWhileOpenTakesItsNativeWindowWithIt)
{
    auto wnd = Make<IKPFrame>(kp::kind::Wnd());
    wnd->SetSize(300, 200);
    auto view = Make<IKPFrame>(kp::kind::Frame());
    Attach(view, wnd);
    wnd->ShowWindow(SW_SHOW);
    // Declared outside the block, so that the handle can be tested after the menu's references
    // have ended.
    HWND h = nullptr;
    {
        // As a context menu is made: placed under an element, its batch left open,
        // with a sub-menu placed under its item.
        auto menu = Make<IKPMenu>(kp::kind::MenuEx());
        menu->SetParent(view, nullptr);
        menu->BeginUpdate();
        CComPtr<IKPMenuItem> item;
        menu->CreateItem(&item);
        item->SetText(CComBSTR(u"More"), FALSE);
        auto sub = Make<IKPMenu>(kp::kind::MenuEx());
        sub->SetParent(CComQIPtr<IKPElement>(item), nullptr);
        item->SetSubMenu(sub);
        menu->AddItem(item);
        // Returns while the menu is still open, which lets the lines below look at its window and
        // move onto the item.
        menu->TrackPopupMenu(0, 200, 200);
        CComQIPtr<IKPFrame>(menu)->GetHwnd(&h);
        ASSERT_TRUE(IsWindowVisible(h));
        driver.Enter(CComQIPtr<IKPElement>(item));
    }
    // The menu is never destroyed explicitly. Leaving the block dropped the test's references, and
    // neither its parent nor the open sub-menu may keep it on screen.
    khtest::KPTestDriver::PumpMessages();
    EXPECT_FALSE(IsWindow(h));
    wnd->Destroy();
}

// At file level because a hook procedure is a plain function with no argument for the caller's own
// data.
std::vector<UINT> g_hooked;
LRESULT RecordHook(int code, WPARAM wp, LPARAM lp)
{
    // PM_REMOVE limits the record to messages taken off the queue, so one that is peeked at first
    // and fetched later counts once.
    if (code == HC_ACTION && wp == PM_REMOVE)
        g_hooked.push_back(reinterpret_cast<MSG*>(lp)->message);
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(KPWindows, NativePointerMessagesReachTheElementUnderThePoint)
{
    auto wnd = Make<IKPFrame>(kp::kind::PopupWin());
    wnd->SetPosition(100, 100);
    wnd->SetSize(300, 200);
    auto button = Make<IKPFrame>(kp::kind::Button());
    Attach(button, wnd);
    button->SetPosition(10, 10);
    button->SetSize(80, 30);
    wnd->ShowWindow(SW_SHOW);
    CComPtr<EventRecorder> rec(new EventRecorder);
    CComQIPtr<IKPEventSupporter>(button)->AddEventListener(KPEvent_Click, rec);
    CComQIPtr<IKPEventSupporter>(button)->AddEventListener(KPEvent_MouseEnter, rec);
    g_hooked.clear();
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &RecordHook, nullptr, 0);
    HWND h = nullptr;
    wnd->GetHwnd(&h);
    // The low word is x and the high word y, in client coordinates: (20, 20) lies inside the
    // button, which covers 10 to 90 by 10 to 40.
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, (20 << 16) | 20);
    PostMessageW(h, WM_LBUTTONUP, 0, (20 << 16) | 20);
    // Posting only queues the messages, so there is no click before the pump.
    EXPECT_EQ(rec->Count(KPEvent_Click), 0u);
    khtest::KPTestDriver::PumpMessages();
    EXPECT_EQ(g_hooked, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // No mouse move was posted; the button press alone must bring the pointer onto the element.
    EXPECT_EQ(rec->Count(KPEvent_MouseEnter), 1u);
    EXPECT_EQ(rec->Count(KPEvent_Click), 1u);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The cursor follows the message: window origin (100, 100) plus client point (20, 20).
    EXPECT_EQ(cursor, (POINT{120, 120}));
    // Outside the button: no click.
    PostMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, (150 << 16) | 150);
    // (150, 150) is still inside the 300 x 200 window but beyond the button's corner at (90, 40),
    // so the count stays at 1.
    PostMessageW(h, WM_LBUTTONUP, 0, (150 << 16) | 150);
    khtest::KPTestDriver::PumpMessages();
    EXPECT_EQ(rec->Count(KPEvent_Click), 1u);
    UnhookWindowsHookEx(hook);
    wnd->Destroy();
}

} // namespace
