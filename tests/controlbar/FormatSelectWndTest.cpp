// The definition window over a bar's definition button: its pop-up and layout,
// its place against the button, the outside-press hook, the exposure reports,
// the advertisement strip and the way a chosen entry closes it and switches.
#include "toolkit/ToolkitFixture.h"

#include "BusinessServices/BusinessFeedbackControl.h"
#include "com/Bstr.h"
#include "com/ComObject.h"
#include "com/TComObject.h"
#include "controlbar/FormatSelectWnd.h"
#include "controlbar/MediaCtrlCalls.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "hostapi/PlayerAdInfo.h"
#include "hostapi/VideoInfo.h"
#include "kp/KPDirect2D.h"
#include "log/LogWriter.h"
#include "support/CtrlDouble.h"
#include "support/RecordedCalls.h"
#include "win/KernelObject.h"
#include "win/Library.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using hostshell::HostVideoFormat;

// ---- a main-player control whose advertisement source the test fills ----

struct AdState
{
    std::u16string strPath;
    std::u16string strText;
    std::vector<LONG> shownPositions;
    std::vector<LONG> askedPositions;
};
// The window gets its advertisement source through a class factory, out of the test's reach, so
// the texts to serve and the positions seen pass through this global. SetUp empties it.
AdState g_ad;

class FakeAdInfo : public com::TComObject<IPlayerAdInfo>
{
public:
    HRESULT GetAdImagePath(LONG lPosition, BSTR* pbstrPath) override
    {
        // Notes the position asked for, then returns a newly allocated string that the caller has
        // to free, as usual for a BSTR out parameter.
        g_ad.askedPositions.push_back(lPosition);
        *pbstrPath = SysAllocStringView(g_ad.strPath);
        return S_OK;
    }
    HRESULT GetAdText(LONG lPosition, BSTR* pbstrText) override
    {
        g_ad.askedPositions.push_back(lPosition);
        *pbstrText = SysAllocStringView(g_ad.strText);
        return S_OK;
    }
    HRESULT OnAdShown(LONG lPosition) override
    {
        g_ad.shownPositions.push_back(lPosition);
        return S_OK;
    }
};

class FakeAdCtrl : public khtest::CtrlDouble
{
public:
    HRESULT GetAdInfo(IUnknown** ppAdInfo) override
    {
        // Makes a new object per call, with one reference taken on the caller's behalf. Nothing is
        // lost between calls, since the objects keep their data in g_ad.
        auto* p = new FakeAdInfo;
        p->AddRef();
        *ppAdInfo = p;
        return S_OK;
    }
};

class FakeAdCtrlFactory : public com::TComObject<IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override
    {
        // The local reference keeps the control alive during the query; if the interface is
        // refused, the control goes away with it.
        CComPtr<ICtrl> spCtrl(new FakeAdCtrl);
        return spCtrl->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

HRESULT AdCtrlClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    *ppv = nullptr;
    // Serves the main player's control class and refuses others, leaving the out pointer null.
    if (rclsid != hostapi::CLSID_MainMediaCtrl())
        return CLASS_E_CLASSNOTAVAILABLE;
    CComPtr<IClassFactory> spFactory(new FakeAdCtrlFactory);
    return spFactory->QueryInterface(riid, ppv);
}

HostVideoFormat Format(const char16_t* name)
{
    HostVideoFormat f;
    f.name = name;
    return f;
}

// ---- fixture ----

class FormatSelectWndTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        logwriter::ClearLines();
        businesscontrol::ClearBusinessCalls();
        g_ad = {};
        // The shared controls exist before any test plants a library in their place.
        m_spMain = MediaCtrlCalls::TakeMediaCtrl(1);
        m_spCinema = MediaCtrlCalls::TakeMediaCtrl(2);
        ASSERT_TRUE(m_spMain && m_spCinema);
        // Both controls outlive a single test, so their recorded calls are dropped here and again
        // in TearDown.
        Recorder(m_spMain)->Reset();
        Recorder(m_spCinema)->Reset();

        ASSERT_TRUE(Util::KP::CreateWnd(&m_spOwner));
        m_spOwner->SetSize(800, 600);
        ASSERT_TRUE(Util::KP::CreateButton(&m_spButton));
        m_spButton->SetParent(m_spOwner, nullptr);
        // The button spans x 380 to 420 near the lower edge of the 800 by 600 owner, which leaves
        // room for the window above it.
        m_spButton->SetPosition(380, 550);
        m_spButton->SetSize(40, 30);
        m_spButton->SetName(CComBSTR(u"Btn_Video_Format"));
        m_spOwner->ShowWindow(SW_SHOW);
        m_spOwner->GetHostHwnd(&m_hOwner);
        // Moves the owner away from the screen's origin, so that a position worked out in window
        // coordinates instead of screen coordinates would not match.
        SetWindowPos(m_hOwner, nullptr, 100, 50, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
        // The layout has to be done before a test reads the button's screen rectangle.
        m_spOwner->EnsureLayout();

        PlayOnHost({Format(u"fhd"), Format(u"shd"), Format(u"hd")});
    }
    void TearDown() override
    {
        // The planted library is removed first, and for every test, whether or not it planted one,
        // so the next test gets the ordinary controls.
        win::UnplantLibrary(u"MediaControlLib");
        if (m_spOwner)
            m_spOwner->Destroy();
        m_spButton.Release();
        m_spOwner.Release();
        hostshell::SetCurrentAllVideoInfo(nullptr);
        Recorder(m_spMain)->Reset();
        Recorder(m_spCinema)->Reset();
        ToolkitTest::TearDown();
    }

    static CComQIPtr<IMediaCtrlRecorder> Recorder(ICtrl* pCtrl)
    {
        return CComQIPtr<IMediaCtrlRecorder>(pCtrl);
    }
    static std::vector<std::u16string> CallsOf(ICtrl* pCtrl, std::u16string_view prefix)
    {
        return khtest::RecordedCalls(pCtrl, prefix);
    }
    // The host plays an on-demand video whose definitions read, in list order, as given.
    static void PlayOnHost(std::vector<HostVideoFormat> formats)
    {
        // The host's index order is the reverse of the list's.
        std::reverse(formats.begin(), formats.end());
        CComPtr<IAllVideoInfo> sp;
        sp.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v1"}, {u"cid", u"c1"}}, 1, true,
                                                {1, std::move(formats)}));
        hostshell::SetCurrentAllVideoInfo(sp);
    }

    // Binds to player type 2. A failed assertion leaves this helper but not the calling test,
    // which then goes on with a window that was not created.
    void CreateAndAnchor(CFormatSelectWnd& wnd)
    {
        ASSERT_TRUE(wnd.Create(m_hOwner, 2));
        wnd.SetAnchorElement(m_spButton);
    }
    RECT ButtonRect()
    {
        RECT rc{};
        m_spButton->GetScreenRect(&rc);
        return rc;
    }
    // Filters the business calls by function and title, so other reports do not disturb the
    // expected order. The count() test comes before at(), which would throw for a call that has no
    // title.
    static std::vector<std::u16string> Exposures()
    {
        std::vector<std::u16string> events;
        for (const auto& c : businesscontrol::RecordedBusinessCalls())
            if (c.function == u"VideoReportEventSafety" && c.values.count(u"title") &&
                c.values.at(u"title") == u"浮层—清晰度选项")
                events.push_back(c.text);
        return events;
    }
    // A press as the thread's message loop sees it: the cursor at (x, y), the message posted to the owner.
    void PressAt(LONG x, LONG y, UINT uMsg = WM_LBUTTONDOWN)
    {
        // The cursor is moved first because the message itself carries no position: both of its
        // parameters are 0. Running the pending messages then takes it through the thread's hook
        // before the call returns.
        SetCursorPos(x, y);
        PostMessageW(m_hOwner, uMsg, 0, 0);
        core::RunPending();
    }
    // Counts posted messages to the owner since the log began, so a test with several presses of
    // one kind has to expect their sum.
    size_t OwnerGot(UINT uMsg)
    {
        size_t n = 0;
        for (const auto& m : win::Messages())
            n += m.hwnd == m_hOwner && m.message == uMsg && m.posted;
        return n;
    }
    kp::inspect::ElementInfo Describe(CFormatSelectWnd& wnd, std::u16string_view name)
    {
        return kp::inspect::Describe(kp::inspect::FindByName(wnd.GetWnd(), name));
    }
    // Writes a real file, because the strip is shown only for a picture path that exists. The
    // process id in the name keeps test processes that run side by side apart, and the calling
    // test deletes the file.
    std::string AdFile()
    {
        const char* tmp = std::getenv("KH_TEST_TMP");
        std::string file =
            (std::filesystem::path(tmp ? tmp : "/tmp") / ("format-ad-" + std::to_string(::getpid()) + ".png"))
                .string();
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fputs("png", f);
            std::fclose(f);
        }
        return file;
    }

    CComPtr<ICtrl> m_spMain;
    CComPtr<ICtrl> m_spCinema;
    CComPtr<IKPNormalWindow> m_spOwner;
    CComPtr<IKPButton> m_spButton;
    HWND m_hOwner = nullptr;
};

TEST_F(FormatSelectWndTest, CreateBuildsAHiddenOwnedToolPopupOnceWithItsLayout)
{
    CFormatSelectWnd wnd;
    EXPECT_FALSE(wnd.IsCreated());
    EXPECT_EQ(wnd.GetPlayerType(), 1);
    wnd.Show(TRUE, FALSE); // nothing to show yet
    ASSERT_TRUE(wnd.Create(m_hOwner, 2));
    HWND hWnd = wnd.GetHWND();
    ASSERT_NE(hWnd, nullptr);
    // A second Create() reports success but keeps the first window and its player type 2, although
    // 1 is passed.
    EXPECT_TRUE(wnd.Create(m_hOwner, 1));
    EXPECT_EQ(wnd.GetHWND(), hWnd);
    EXPECT_EQ(wnd.GetPlayerType(), 2);
    EXPECT_EQ(wnd.GetPanel().GetPlayerType(), 2);

    EXPECT_TRUE(wnd.IsCreated());
    EXPECT_FALSE(wnd.IsVisible());
    // Masking with both styles and comparing with one proves two things: the popup style is set
    // and the child style is not.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hWnd, GWL_STYLE)) & (WS_POPUP | WS_CHILD), DWORD(WS_POPUP));
    EXPECT_NE(static_cast<DWORD>(GetWindowLongW(hWnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW, 0u);
    EXPECT_EQ(GetWindow(hWnd, GW_OWNER), m_hOwner);

    auto root = Describe(wnd, u"Video_Format_Select_Wnd");
    EXPECT_EQ(root.kind, "PopupWin");
    EXPECT_EQ(root.background.imagePath, u"platformres:ctrlbar_btn\\formatselWnd.svg");
    auto column = Describe(wnd, u"stackpanelCalculateSize");
    EXPECT_EQ(column.anchor, u"TOPLEFT");
    // These margins reappear in the window's size: 16 left and 16 right make the 32 that the
    // placement tests add to the column's width.
    EXPECT_EQ(column.margin, (RECT{16, 13, 16, 0}));
    auto title = Describe(wnd, u"__Static_1");
    EXPECT_EQ(title.text, u"清晰度");
    EXPECT_EQ(title.textColor, 0xFFCDCDCDu);
    EXPECT_DOUBLE_EQ(title.font.size, 10.5);
    EXPECT_EQ(title.font.weight, 600);
    EXPECT_EQ(Describe(wnd, u"__Frame_2").background.argb, 0xFFCDCDCDu);
    auto ad = Describe(wnd, u"frmFormatAd");
    EXPECT_EQ(ad.anchor, u"TOPLEFT,RIGHT");
    EXPECT_EQ(ad.background.argb, 0xFF383842u);
    EXPECT_EQ(Describe(wnd, u"staticAdText").maxSize.cx, 90);
    EXPECT_EQ(Describe(wnd, u"imageStaticAdIcon").anchor, u"BOTTOMRIGHT");

    // The list holds the eight entries "0" to "7", each a "frmFormatItem" layout.
    auto entries = kp::inspect::Children(kp::inspect::FindByName(wnd.GetWnd(), u"stackpanelFormats"));
    ASSERT_EQ(entries.size(), 8u);
    for (size_t k = 0; k < entries.size(); ++k)
        EXPECT_EQ(kp::inspect::Describe(entries[k]).name, core::FromUtf8(std::to_string(k)));
    auto entry = kp::inspect::Describe(entries[0]);
    // 123 is the width without a login badge; it is the starting point for the growth to 160
    // tested further down.
    EXPECT_EQ(entry.declaredSize.cx, 123);
    EXPECT_EQ(entry.declaredSize.cy, 37);
    auto button = kp::inspect::Describe(kp::inspect::FindByName(entries[0], u"btnFormat"));
    EXPECT_EQ(button.cursor, u"hand");
    EXPECT_EQ(button.text, u"超清(1080p)");
    EXPECT_DOUBLE_EQ(button.font.size, 9.0);
    auto line = kp::inspect::Describe(kp::inspect::FindByName(entries[0], u"__Frame_1"));
    EXPECT_EQ(line.anchor, u"BOTTOMLEFT,RIGHT");
    EXPECT_EQ(line.alpha, 247);
    EXPECT_EQ(line.background.argb, 0xFF4A4A53u);
}

TEST_F(FormatSelectWndTest, PlacementCentresOverTheAnchorAndOverlapsItsTopByFourScaledPixels)
{
    struct Case
    {
        RECT anchor;
        SIZE wanted;
        double scale;
        POINT expected;
    };
    // First row: the anchor's centre is 130, less half of 200 gives x 30; y is 500 - 150 + 4 =
    // 354. The odd sizes of the second row round down to the same x. At scale 1.5 the overlap
    // becomes 6, so y is 356, while the wanted size is taken as already scaled. The last row shows
    // that negative results are not clamped to the screen.
    const Case cases[] = {
        {{100, 500, 160, 530}, {200, 150}, 1.0, {30, 354}},
        {{101, 500, 160, 530}, {201, 150}, 1.0, {30, 354}},
        {{100, 500, 160, 530}, {200, 150}, 1.5, {30, 356}},
        {{0, 0, 0, 0}, {10, 10}, 1.0, {-5, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        kp::SetDpiScale(c.scale);
        POINT pt = FormatWndPosition(c.anchor, c.wanted);
        EXPECT_EQ(pt.x, c.expected.x);
        EXPECT_EQ(pt.y, c.expected.y);
    }
}

TEST_F(FormatSelectWndTest, ShowStandsOverTheButtonAndReportsTheExposureOnce)
{
    CFormatSelectWnd wnd;
    CreateAndAnchor(wnd);
    wnd.Show(TRUE, FALSE);
    ASSERT_TRUE(wnd.IsVisible());
    EXPECT_TRUE(::IsWindowVisible(wnd.GetHWND()));
    EXPECT_EQ(wnd.GetAdFrame().GetHidden(), TRUE); // no advertisement source

    SIZE column{};
    CComQIPtr<IKPFrame>(
        static_cast<IUnknown*>(kp::inspect::FindByName(wnd.GetWnd(), u"stackpanelCalculateSize").p))
        ->GetSize(&column);
    EXPECT_GT(column.cy, 0);
    const RECT button = ButtonRect();
    const RECT rc = wnd.GetWndRect();
    // The window is the column plus 32 across (its two side margins) and 43 down, of which 13 is
    // the top margin.
    EXPECT_EQ(rc.right - rc.left, column.cx + 32);
    EXPECT_EQ(rc.bottom - rc.top, column.cy + 43);
    EXPECT_EQ(rc.bottom, button.top + 4);
    // Halves both terms separately in whole numbers, just as FormatWndPosition() rounds; a single
    // combined division could be off by one for odd widths.
    EXPECT_EQ(rc.left, (button.left + button.right) / 2 - (rc.right - rc.left) / 2);

    // One showing makes exactly one "dt_imp", although Show() also fills and places the window.
    EXPECT_EQ(Exposures(), (std::vector<std::u16string>{u"dt_imp"}));
    auto calls = businesscontrol::RecordedBusinessCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().lValue, 100);
    EXPECT_EQ(calls.back().values,
              (std::map<std::u16string, std::u16string>{{u"dt_pgid", u"page_detail_left"},
                                                        {u"dt_eid", u"hover"},
                                                        {u"pgid", u"page_detail_left"},
                                                        {u"eid", u"hover"},
                                                        {u"title", u"浮层—清晰度选项"}}));

    wnd.Show(FALSE, FALSE);
    EXPECT_FALSE(wnd.IsVisible());
    // A second hide (the owner's timer after a choice) ends no second exposure.
    wnd.Show(FALSE, FALSE);
    EXPECT_EQ(Exposures(), (std::vector<std::u16string>{u"dt_imp", u"dt_imp_end"}));
}

TEST_F(FormatSelectWndTest, TheWantedSizeAndTheOverlapFollowTheDisplayScale)
{
    // The scale is set before the window is created, so creation, layout and placement all work
    // with the same value.
    kp::SetDpiScale(1.5);
    CFormatSelectWnd wnd;
    CreateAndAnchor(wnd);
    wnd.Show(TRUE, FALSE);
    ASSERT_TRUE(wnd.IsVisible());
    SIZE wanted{};
    CComQIPtr<IKPFrame>(
        static_cast<IUnknown*>(kp::inspect::FindByName(wnd.GetWnd(), u"stackpanelCalculateSize").p))
        ->GetSize(&wanted);
    // The margins are added in design units and the sum is scaled once. Scaling the parts
    // separately could round differently.
    wanted.cx += 32;
    wanted.cy += 43;
    Util::KP::DPI::ScaleSIZE(&wanted);
    // The native rectangle: the element's own one goes through design units and back.
    RECT rc{};
    ::GetWindowRect(wnd.GetHWND(), &rc);
    EXPECT_EQ(rc.right - rc.left, wanted.cx);
    EXPECT_EQ(rc.bottom - rc.top, wanted.cy);
    // The overlap of 4 becomes 6 at scale 1.5.
    EXPECT_EQ(rc.bottom, ButtonRect().top + 6);
}

TEST_F(FormatSelectWndTest, ShowAtRectPlacesAgainstTheGivenRectangleButNeedsAnAnchor)
{
    CFormatSelectWnd wnd;
    ASSERT_TRUE(wnd.Create(m_hOwner, 2));
    const RECT rcGiven{500, 400, 560, 430};
    // The first call has a rectangle but no anchor and stays hidden. Once an anchor is set the
    // same call works, yet the place follows the rectangle and not the button: its top 400 plus
    // the overlap of 4 gives a bottom of 404.
    wnd.ShowAtRect(TRUE, &rcGiven);
    EXPECT_FALSE(wnd.IsVisible());
    wnd.SetAnchorElement(m_spButton);
    wnd.ShowAtRect(TRUE, &rcGiven);
    ASSERT_TRUE(wnd.IsVisible());
    RECT rc = wnd.GetWndRect();
    EXPECT_EQ(rc.bottom, 404);
    // This way of showing installs no outside-press hook.
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), nullptr);
    wnd.ShowAtRect(FALSE, nullptr);
    EXPECT_FALSE(wnd.IsVisible());
}

TEST_F(FormatSelectWndTest, HookedWindowClosesOnAPressOutsideAndThePressGoesOn)
{
    CFormatSelectWnd wnd;
    CreateAndAnchor(wnd);
    wnd.Show(TRUE, TRUE);
    // Showing again while hooked must not install a second hook, since closing takes back just
    // one.
    wnd.Show(TRUE, TRUE);
    EXPECT_EQ(win::CallsOf("SetWindowsHookExW").size(), 1u);
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), &wnd);

    // Kept from before the closing, because later presses are aimed beside this rectangle when the
    // window is already hidden.
    const RECT rc = wnd.GetWndRect();
    PressAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    EXPECT_TRUE(wnd.IsVisible());
    // Not a press: nothing happens.
    PressAt(rc.right + 50, rc.top, WM_LBUTTONUP);
    EXPECT_TRUE(wnd.IsVisible());

    PressAt(rc.right + 50, rc.top);
    EXPECT_FALSE(wnd.IsVisible());
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), nullptr);
    EXPECT_EQ(win::CallsOf("UnhookWindowsHookEx").size(), 1u);
    // Two presses were made, one inside and one outside, and both reached the owner: the hook
    // watches messages without swallowing them. The button release is a different message and is
    // not counted.
    EXPECT_EQ(OwnerGot(WM_LBUTTONDOWN), 2u);

    // Unhooked: a later press outside after showing without the hook changes nothing.
    wnd.Show(TRUE, FALSE);
    PressAt(rc.right + 50, rc.top);
    EXPECT_TRUE(wnd.IsVisible());
}

std::vector<UINT> g_laterHookSaw;
HHOOK g_laterHook = nullptr;
LRESULT EarlierHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // A WH_GETMESSAGE hook also runs when a message is merely peeked at. Taking only removals
    // records each message once.
    if (nCode == HC_ACTION && wParam == PM_REMOVE)
        g_laterHookSaw.push_back(reinterpret_cast<MSG*>(lParam)->message);
    return CallNextHookEx(g_laterHook, nCode, wParam, lParam);
}

TEST_F(FormatSelectWndTest, TheHookPassesEveryMessageOnToTheNextHook)
{
    g_laterHookSaw.clear();
    // Installed before the window's own hook. Windows calls the newest hook first, so this one
    // sees a message only if the window's hook passes it on.
    g_laterHook = SetWindowsHookExW(WH_GETMESSAGE, &EarlierHook, nullptr, GetCurrentThreadId());
    CFormatSelectWnd wnd;
    CreateAndAnchor(wnd);
    wnd.Show(TRUE, TRUE);
    const RECT rc = wnd.GetWndRect();
    PressAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    PressAt(5, 5, WM_MOUSEMOVE);
    PressAt(5, 5); // closes, and still goes on
    EXPECT_FALSE(wnd.IsVisible());
    EXPECT_EQ(g_laterHookSaw, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONDOWN}));
    UnhookWindowsHookEx(g_laterHook);
}

TEST_F(FormatSelectWndTest, EveryButtonPressOutsideCloses)
{
    CFormatSelectWnd wnd;
    CreateAndAnchor(wnd);
    for (UINT uMsg : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN}) {
        SCOPED_TRACE(uMsg);
        // Closing lifts the hook, so it has to be asked for again on each pass.
        wnd.Show(TRUE, TRUE);
        ASSERT_TRUE(wnd.IsVisible());
        PressAt(5, 5, uMsg);
        EXPECT_FALSE(wnd.IsVisible());
        // Each pass uses a different message, so the count starts from zero although the log is
        // not cleared.
        EXPECT_EQ(OwnerGot(uMsg), 1u);
    }
}

TEST_F(FormatSelectWndTest, HookWithoutAnchorKeepsTheWindowHiddenAndAPressDoesNothing)
{
    CFormatSelectWnd wnd;
    ASSERT_TRUE(wnd.Create(m_hOwner, 2));
    wnd.Show(TRUE, TRUE);
    EXPECT_FALSE(wnd.IsVisible());
    // The hook is taken even though the window could not be shown. A press then finds a hidden
    // window: it closes nothing, reports no exposure and leaves the hook in place until the
    // explicit hide.
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), &wnd);
    PressAt(5, 5);
    EXPECT_EQ(OwnerGot(WM_LBUTTONDOWN), 1u);
    EXPECT_TRUE(Exposures().empty());
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), &wnd);
    wnd.Show(FALSE, FALSE);
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), nullptr);
}

TEST_F(FormatSelectWndTest, OneHookPerProcessAndOnlyItsWindowLiftsIt)
{
    {
        CFormatSelectWnd first;
        CFormatSelectWnd second;
        CreateAndAnchor(first);
        CreateAndAnchor(second);
        first.Show(TRUE, TRUE);
        // The hook is already taken, so the second window is shown without one and does not
        // replace the first as the target.
        second.Show(TRUE, TRUE);
        EXPECT_EQ(CFormatSelectWnd::HookTarget(), &first);
        EXPECT_EQ(win::CallsOf("SetWindowsHookExW").size(), 1u);
        // Hiding a window that does not own the hook must leave it alone, or the first window
        // would stop closing on outside presses.
        second.Show(FALSE, FALSE);
        EXPECT_EQ(CFormatSelectWnd::HookTarget(), &first);
        // Deleted without Destroy: its hook and window go with it.
    }
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), nullptr);
    EXPECT_EQ(win::CallsOf("UnhookWindowsHookEx").size(), 1u);
    // With both windows gone a press must still travel to the owner; a hook left behind would have
    // worked on a deleted window.
    PressAt(5, 5);
    EXPECT_EQ(OwnerGot(WM_LBUTTONDOWN), 1u);
}

TEST_F(FormatSelectWndTest, DestroyTearsTheWindowDownAndLeavesItInert)
{
    CFormatSelectWnd wnd;
    CreateAndAnchor(wnd);
    wnd.Show(TRUE, TRUE);
    HWND hWnd = wnd.GetHWND();
    // The level is kept per window handle, so destroying the window must drop it too; -1 below
    // means that no entry is left for the handle.
    SetHwndMaxDirect2DLevel(hWnd, 3);
    EXPECT_EQ(wnd.Destroy(), 1);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(kp::HwndMaxDirect2DLevel(hWnd), -1);
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), nullptr);
    EXPECT_FALSE(wnd.IsCreated());
    EXPECT_FALSE(wnd.IsVisible());
    wnd.Show(TRUE, TRUE);
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), nullptr);
    // Destroy is final: this object cannot be created again, while a repeated Destroy() still
    // returns 1 and does no harm.
    EXPECT_FALSE(wnd.Create(m_hOwner, 2));
    EXPECT_EQ(wnd.Destroy(), 1);
    EXPECT_FALSE(wnd.GetPanel().Item(0).GetFrame());
}

TEST_F(FormatSelectWndTest, AdvertisementStripShowsOnlyAPictureFileWithAText)
{
    CFormatSelectWnd wnd;
    CreateAndAnchor(wnd);
    // Planted after SetUp has taken the ordinary controls, so this library serves the
    // advertisement source and does not replace the controls that the fixture holds.
    win::PlantClassFactory(u"MediaControlLib", &AdCtrlClassObject);
    const std::string file = AdFile();

    struct Case
    {
        std::u16string path;
        std::u16string text;
        bool shown;
    };
    // The failing rows each spoil one condition: no path, a path without a file, no text. The good
    // row comes last, because the checks after the loop read the picture and text it leaves.
    const Case cases[] = {
        {u"", u"会员免广告", false},
        {u"/nowhere/ad.png", u"会员免广告", false},
        {core::FromUtf8(file), u"", false},
        {core::FromUtf8(file), u"会员免广告", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::ToUtf8(c.path + u"|" + c.text));
        g_ad.strPath = c.path;
        g_ad.strText = c.text;
        // Cleared on each pass so that an earlier showing cannot count for a later row. The asked
        // positions are kept on purpose and checked together after the loop.
        g_ad.shownPositions.clear();
        EXPECT_EQ(wnd.GetAdFrame().Update(), c.shown ? TRUE : FALSE);
        EXPECT_EQ(wnd.GetAdFrame().GetHidden(), c.shown ? FALSE : TRUE);
        EXPECT_EQ(g_ad.shownPositions, c.shown ? std::vector<LONG>{2} : std::vector<LONG>{});
    }
    EXPECT_EQ(Describe(wnd, u"imageStaticAdLogo").imagePath, core::FromUtf8(file));
    EXPECT_EQ(Describe(wnd, u"staticAdText").text, u"会员免广告");
    EXPECT_TRUE(Describe(wnd, u"imageStaticAdIcon").hidden);
    for (LONG lPosition : g_ad.askedPositions)
        EXPECT_EQ(lPosition, 2);

    // The icon switch in either store shows the corner icon.
    WriteConfigDword(u"AD", u"showAdIcon", 1, 0);
    wnd.Show(TRUE, FALSE);
    EXPECT_FALSE(wnd.GetAdFrame().GetHidden());
    EXPECT_FALSE(Describe(wnd, u"imageStaticAdIcon").hidden);
    // Deleted only now, because Show() above updates the strip again and still needs the file.
    std::remove(file.c_str());
}

TEST_F(FormatSelectWndTest, ChoosingAnotherDefinitionClosesTheWindowAndSwitchesTheCinemaControl)
{
    CFormatSelectWnd wnd;
    CreateAndAnchor(wnd);
    // Makes shd the current definition. The call is recorded as well, which is why one switch is
    // already expected before another entry is chosen.
    MediaCtrlCalls::SwitchFormat(m_spCinema, u"shd", 0);
    wnd.Show(TRUE, TRUE);
    ASSERT_TRUE(wnd.IsVisible());
    CComPtr<IKPElement> spEntries = kp::inspect::FindByName(wnd.GetWnd(), u"stackpanelFormats");

    // The current one reports its click and stays open.
    m_driver.Click(kp::inspect::FindByName(kp::inspect::FindByName(spEntries, u"1"), u"btnFormat"));
    EXPECT_TRUE(wnd.IsVisible());
    EXPECT_EQ(CallsOf(m_spCinema, u"SwitchFormat").size(), 1u);

    m_driver.Click(kp::inspect::FindByName(kp::inspect::FindByName(spEntries, u"0"), u"btnFormat"));
    EXPECT_FALSE(wnd.IsVisible());
    EXPECT_EQ(CFormatSelectWnd::HookTarget(), nullptr);
    // The first call is the test's own preparation, the second comes from the chosen entry. It
    // goes to the control of player type 2, and the main control stays untouched.
    EXPECT_EQ(CallsOf(m_spCinema, u"SwitchFormat"),
              (std::vector<std::u16string>{u"SwitchFormat(shd,0,1,0)", u"SwitchFormat(fhd,0,1,0)"}));
    EXPECT_TRUE(CallsOf(m_spMain, u"SwitchFormat").empty());
    EXPECT_EQ(Exposures(), (std::vector<std::u16string>{u"dt_imp", u"dt_imp_end"}));
}

TEST_F(FormatSelectWndTest, SetFhdNeedLoginRefreshesWithoutClearingAndPlacesAgain)
{
    CFormatSelectWnd wnd;
    CreateAndAnchor(wnd);
    wnd.Show(TRUE, FALSE);
    const RECT narrow = wnd.GetWndRect();
    // There is no Show() in between: the call itself has to refresh the entries, measure the
    // column again and move the window.
    wnd.SetFhdNeedLogin(TRUE);
    const RECT wide = wnd.GetWndRect();
    // Entries grow from 123 to 160: the window grows and stays centred over the button.
    EXPECT_EQ((wide.right - wide.left) - (narrow.right - narrow.left), 37);
    const RECT button = ButtonRect();
    // The width grows by an odd 37, so halving it can shift the centre by one pixel; a difference
    // of 1 is accepted.
    EXPECT_LE(std::abs((wide.left + wide.right) / 2 - (button.left + button.right) / 2), 1);
    EXPECT_EQ(wide.bottom, button.top + 4);
    EXPECT_EQ(wnd.GetPanel().Item(0).GetFormatName(), u"fhd");
}

} // namespace
