// The definition panel and its entries: which definitions are listed and in
// which order, the copyright filter, badges, widths, the current definition's
// colours, clicks (report, choice, switch), the element reports and the login
// connection of each entry.
#include "toolkit/ToolkitFixture.h"

#include "BusinessServices/BusinessFeedbackControl.h"
#include "BusinessServices/BusinessServices.h"
#include "com/Bstr.h"
#include "com/ConnectionPoint.h"
#include "com/TComObject.h"
#include "controlbar/FormatSelectPanel.h"
#include "controlbar/MediaCtrlCalls.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "hostapi/VideoInfo.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"
#include "support/RecordedCalls.h"
#include "win/Library.h"

#include <string>

namespace {

// The component's error lines that end with the text asked for.
constexpr khtest::LogFilter kErrorEnding{
    .level = 3, .module = khtest::kKinohallModule, .match = khtest::LogFilter::Match::AtEnd};

using hostshell::HostVideoFormat;
using Info = CFormatItemFrame::FormatInfo;

constexpr const char16_t* kVip = u"platformres:ctrlbar_btn\\pc_vip.svg";
constexpr const char16_t* kLogin = u"platformres:ctrlbar_btn\\pc_format_login.svg";

// The defaults describe a plain definition with no membership flag, no enhancement and no text, so
// a test spells out just the values it is about.
HostVideoFormat Format(const char16_t* name, LONG vipFlag = 0, LONG enhance = 0, const char16_t* textA = u"")
{
    HostVideoFormat f;
    f.name = name;
    f.vipFlag = vipFlag;
    f.enhance = enhance;
    f.textA = textA;
    return f;
}

// ---- a login library whose object the entries connect to ----

class FakeLogin : public com::TComObject<INuvaroAppLogin>, public com::CConnectionPointContainerImpl
{
public:
    // Table() is static and can therefore be called while the base is still being built.
    FakeLogin() : com::CConnectionPointContainerImpl(Table()) {}
    // Adds the connection point container to the interfaces the COM base already answers for. The
    // reference taken here belongs to the caller, as COM requires of a returned pointer.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IidOf<IConnectionPointContainer>()) {
            *ppv = static_cast<IConnectionPointContainer*>(this);
            AddRef();
            return S_OK;
        }
        return com::TComObject<INuvaroAppLogin>::QueryInterface(riid, ppv);
    }
    // Both bases bring in IUnknown, so AddRef and Release are sent to one counter; the object then
    // has a single lifetime whichever interface is held.
    ULONG AddRef() override { return com::TComObject<INuvaroAppLogin>::AddRef(); }
    ULONG Release() override { return com::TComObject<INuvaroAppLogin>::Release(); }
    HRESULT GetLoginStatus(LONG* plStatus) override
    {
        *plStatus = 7;
        return S_OK;
    }
    // Counts the listeners on the login events connection point, which tells the test how many
    // entries are connected at the moment.
    size_t Sinks() const { return ConnectionPointOf(IidOf<_INuvaroAppLoginEvents>())->SinkCount(); }

private:
    static std::span<const IID* const> Table()
    {
        // The array is static because the returned span just points at it; an automatic array
        // would be gone once the function returns.
        static const IID* const table[] = {&IidOf<_INuvaroAppLoginEvents>()};
        return table;
    }
};
// A borrowed pointer that the factory dereferences without a check. The test that plants the login
// library owns the object and must set this before an entry asks for a login.
FakeLogin* g_pLogin = nullptr;
int g_nLoginsMade = 0;

class FakeLoginFactory : public com::TComObject<IClassFactory>
{
public:
    HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override
    {
        // Hands out the same login object on each call, so the sinks of all entries gather on one
        // connection point, while the counter still shows how often an entry asked.
        ++g_nLoginsMade;
        return g_pLogin->QueryInterface(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

HRESULT LoginClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    *ppv = nullptr;
    if (rclsid != hostapi::CLSID_NuvaroAppLogin())
        return CLASS_E_CLASSNOTAVAILABLE;
    // The smart pointer holds the factory during the query. On return its reference goes, leaving
    // the caller's as the one that keeps the factory alive.
    CComPtr<IClassFactory> spFactory(new FakeLoginFactory);
    return spFactory->QueryInterface(riid, ppv);
}

// ---- a window that stands in for the definition window ----

class Chooser : public IFormatSelectPanelCallback
{
public:
    // Copies the name, so the record does not depend on how long the caller's string lives.
    void OnFormatSelected(LPCWSTR pszFormatName) override { chosen.push_back(pszFormatName); }
    std::vector<std::u16string> chosen;
};

class FormatSelectPanelTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Tests count log lines and business calls exactly, so leftovers of an earlier test are
        // dropped first.
        logwriter::ClearLines();
        businesscontrol::ClearBusinessCalls();
        // Player type 2 is the one Bind() uses by default, so switches made by the entries land in
        // this control's recorder.
        m_spCinema = MediaCtrlCalls::TakeMediaCtrl(2);
        ASSERT_TRUE(m_spCinema);
        Recorder()->Reset();
        ASSERT_TRUE(Util::KP::CreatePopupWin(&m_spWnd));
        ASSERT_TRUE(Util::KP::CreateStackPanel(&m_spList));
        m_spList->SetParent(m_spWnd, nullptr);
        // The name under which Bind() looks for the list; with another name the binding fails, as
        // the first test shows.
        m_spList->SetName(CComBSTR(u"stackpanelFormats"));
    }
    void TearDown() override
    {
        // The panel goes first, while its list, its window and a planted login library still exist
        // for it to let go of.
        m_panel.reset();
        win::UnplantLibrary(u"LoginLib");
        if (m_spWnd)
            m_spWnd->Destroy();
        m_spList.Release();
        m_spWnd.Release();
        hostshell::SetCurrentAllVideoInfo(nullptr);
        Recorder()->Reset();
        ToolkitTest::TearDown();
    }

    // The control itself also answers for the recorder interface, so a query on it is enough to
    // reach the recorded calls.
    CComQIPtr<IMediaCtrlRecorder> Recorder() { return CComQIPtr<IMediaCtrlRecorder>(m_spCinema.Get()); }
    std::vector<std::u16string> SwitchCalls() { return khtest::RecordedCalls(Recorder(), u"SwitchFormat"); }
    // The host plays an on-demand video (cid "c7") whose definitions read, in list order, as given.
    static void PlayOnHost(std::vector<HostVideoFormat> formats)
    {
        // The host's index order runs against the list order: for {fhd, hd} the host gets hd, fhd,
        // and the panel then lists fhd first.
        std::reverse(formats.begin(), formats.end());
        CComPtr<IAllVideoInfo> sp;
        // Attach takes over the reference that comes with the new object without adding one. The
        // leading 1 in the last argument is the on-demand play type; the live test passes 2 there.
        sp.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v7"}, {u"cid", u"c7"}}, 1, true,
                                                {1, std::move(formats)}));
        hostshell::SetCurrentAllVideoInfo(sp);
    }
    static std::vector<HostVideoFormat> Named(std::initializer_list<const char16_t*> names)
    {
        std::vector<HostVideoFormat> formats;
        for (const char16_t* name : names)
            formats.push_back(Format(name));
        return formats;
    }
    CFormatSelectPanel& Bind(int nPlayerType = 2)
    {
        // Replaces and so destroys an earlier panel. The callback is set after binding and points
        // at a fixture member, which outlives the panel because TearDown resets that first.
        m_panel = std::make_unique<CFormatSelectPanel>();
        EXPECT_TRUE(m_panel->Bind(m_spWnd, u"stackpanelFormats", nPlayerType));
        m_panel->SetCallback(&m_chooser);
        return *m_panel;
    }
    kp::inspect::ElementInfo ChildOf(int k, std::u16string_view name)
    {
        // Searches inside one entry's frame, because the child names repeat from entry to entry.
        return kp::inspect::Describe(kp::inspect::FindByName(m_panel->Item(k).GetFrame(), name));
    }
    bool Shown(int k) { return !kp::inspect::Describe(m_panel->Item(k).GetFrame()).hidden; }
    // Walks the entries in index order and skips hidden ones, so the result is what a viewer would
    // read from top to bottom, even if a hidden entry still holds a name.
    std::vector<std::u16string> ShownNames()
    {
        std::vector<std::u16string> names;
        for (int k = 0; k < CFormatSelectPanel::kItemCount; ++k)
            if (Shown(k))
                names.push_back(m_panel->Item(k).GetFormatName());
        return names;
    }
    std::vector<DWORD> Colors(int k)
    {
        // Takes the first three looks of the button, so an expected colour list always has three
        // values in that order.
        auto looks = ChildOf(k, u"btnFormat").lookTextColors;
        return {looks[0], looks[1], looks[2]};
    }
    bool ClickEntry(int k)
    {
        // Clicks the element and not a name, since "btnFormat" exists once per entry. This also
        // reaches entries that are hidden.
        return m_driver.Click(kp::inspect::FindByName(m_panel->Item(k).GetFrame(), u"btnFormat"));
    }

    CComPtr<ICtrl> m_spCinema;
    CComPtr<IKPPopupWin> m_spWnd;
    CComPtr<IKPStackPanel> m_spList;
    std::unique_ptr<CFormatSelectPanel> m_panel;
    Chooser m_chooser;
};

TEST_F(FormatSelectPanelTest, BindingNeedsTheListAndHappensOnce)
{
    CFormatSelectPanel unbound;
    // A failed binding leaves no half-built state: there is no list, and the entries have no
    // frame.
    EXPECT_FALSE(unbound.Bind(m_spWnd, u"noSuchList", 2));
    EXPECT_FALSE(unbound.GetList());
    EXPECT_FALSE(unbound.Item(0).GetFrame());

    CFormatSelectPanel& panel = Bind();
    EXPECT_EQ(kp::inspect::Children(m_spList).size(), 8u);
    // A second binding succeeds without doing anything: there are still eight children, not
    // sixteen, and the player type stays 2 although 1 is passed.
    EXPECT_TRUE(panel.Bind(m_spWnd, u"stackpanelFormats", 1));
    EXPECT_EQ(kp::inspect::Children(m_spList).size(), 8u);
    EXPECT_EQ(panel.GetPlayerType(), 2);
}

TEST_F(FormatSelectPanelTest, TenDefinitionsShowTheFirstEightInListOrder)
{
    PlayOnHost(Named({u"f0", u"f1", u"f2", u"f3", u"f4", u"f5", u"f6", u"f7", u"f8", u"f9"}));
    Bind().Update(TRUE);
    EXPECT_EQ(ShownNames(),
              (std::vector<std::u16string>{u"f0", u"f1", u"f2", u"f3", u"f4", u"f5", u"f6", u"f7"}));
    // Dropping f8 and f9 is normal behaviour and must not be logged as an empty list.
    EXPECT_EQ(khtest::LogCount(u"formatInfos empty", kErrorEnding), 0u);
}

TEST_F(FormatSelectPanelTest, ClearingEmptiesEntriesAShorterListWouldLeave)
{
    PlayOnHost(Named({u"fhd", u"shd", u"hd"}));
    CFormatSelectPanel& panel = Bind();
    panel.Update(TRUE);
    PlayOnHost(Named({u"sd"}));
    // FALSE overwrites as many entries as the new list has and leaves the rest alone. One name
    // over three gives sd, shd, hd; only the update with TRUE hides the last two.
    panel.Update(FALSE);
    EXPECT_EQ(ShownNames(), (std::vector<std::u16string>{u"sd", u"shd", u"hd"}));
    panel.Update(TRUE);
    EXPECT_EQ(ShownNames(), (std::vector<std::u16string>{u"sd"}));
}

TEST_F(FormatSelectPanelTest, NoCopyrightDropsOnlyHdr10AndUhdOfAnOnDemandList)
{
    PlayOnHost(Named({u"uhd", u"hdr10", u"fhd", u"shd"}));
    struct Case
    {
        const char16_t* value;
        std::vector<std::u16string> names;
    };
    // The mark is compared exactly: "true" filters, while "TRUE" counts as no mark. The order of
    // the names that remain is unchanged.
    const Case cases[] = {
        {u"true", {u"fhd", u"shd"}},
        {u"TRUE", {u"uhd", u"hdr10", u"fhd", u"shd"}},
        {u"false", {u"uhd", u"hdr10", u"fhd", u"shd"}},
    };
    CFormatSelectPanel& panel = Bind();
    for (const Case& c : cases) {
        SCOPED_TRACE(core::ToUtf8(c.value));
        // The key ends with the cid of the playing video, "c7", which ties the mark to that one
        // video.
        business::SetCommonInfo(u"nocopyright_c7", c.value);
        panel.Update(TRUE);
        EXPECT_EQ(ShownNames(), c.names);
    }
    // Another video's mark does not count.
    business::SetCommonInfo(u"nocopyright_c7", u"");
    business::SetCommonInfo(u"nocopyright_c8", u"true");
    panel.Update(TRUE);
    EXPECT_EQ(ShownNames().size(), 4u);
}

TEST_F(FormatSelectPanelTest, PlayTypeDecidesTheListAndALiveListIsNeverFiltered)
{
    // The mark is set for the very cid that plays, so uhd and hdr10 surviving below is due to the
    // live play type and not to an absent mark.
    business::SetCommonInfo(u"nocopyright_c7", u"true");
    std::vector<HostVideoFormat> formats{Format(u"uhd", 1, 0, u"A"), Format(u"hdr10"), Format(u"fhd")};
    std::reverse(formats.begin(), formats.end());
    CComPtr<IAllVideoInfo> sp;
    // Built by hand because PlayOnHost() always describes an on-demand video; the 2 makes this one
    // live.
    sp.Attach(hostshell::CreateAllVideoInfo({{u"cid", u"c7"}}, 1, true, {2, formats}));
    hostshell::SetCurrentAllVideoInfo(sp);

    auto live = GetFormatInfoOfPlayType(2);
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0]->strName, u"uhd");
    EXPECT_EQ(live[0]->nKind, 2);
    EXPECT_EQ(live[0]->nLiveVip, 1);
    EXPECT_EQ(live[0]->strTextA, u"A");
    EXPECT_EQ(live[1]->strName, u"hdr10");

    // Any other play type lists nothing; an empty list is logged by its kind.
    EXPECT_TRUE(GetFormatInfoOfPlayType(3).empty());
    hostshell::SetCurrentAllVideoInfo(nullptr);
    EXPECT_TRUE(GetFormatInfoOfPlayType(2).empty());
    EXPECT_TRUE(GetFormatInfoOfPlayType(1).empty());
    // One line of each kind, from the two calls made without a video. The call with play type 3
    // returns an empty list too but adds to neither count.
    EXPECT_EQ(khtest::LogCount(u"vecLiveFormatInfo live empty", kErrorEnding), 1u);
    EXPECT_EQ(khtest::LogCount(u"vecLiveFormatInfo vod empty", kErrorEnding), 1u);
}

TEST_F(FormatSelectPanelTest, BadgesFollowKindMembershipAndTheLoginRule)
{
    CFormatSelectPanel& panel = Bind();
    CFormatItemFrame& item = panel.Item(0);
    struct Case
    {
        Info info;
        int nNeedLogin;
        bool bAllowLogin;
        const char16_t* badge;
    };
    // For kind 1 a needed login puts the login badge on fhd whatever the toggle says; without it
    // fhd gets the VIP badge if the toggle is on, and otherwise none. On shd the membership value
    // 1 gives VIP and 2 gives nothing, and a needed login changes neither. Kind 2 never shows the
    // login badge here; its membership comes from the last value (3 gives VIP), while a 1 in the
    // third place is ignored.
    const Case cases[] = {
        {{1, u"fhd"}, 1, false, kLogin},  {{1, u"fhd"}, 1, true, kLogin},
        {{1, u"fhd"}, 0, true, kVip},     {{1, u"fhd"}, 0, false, u""},
        {{1, u"shd", 1}, 0, false, kVip}, {{1, u"shd", 2}, 0, false, u""},
        {{1, u"shd", 1}, 1, false, kVip}, {{2, u"fhd"}, 1, true, kVip},
        {{2, u"fhd"}, 1, false, u""},     {{2, u"shd", 0, 0, 0, 0, 0, 3}, 0, false, kVip},
        {{2, u"shd", 1}, 0, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::ToUtf8(c.info.strName) + " kind " + std::to_string(c.info.nKind) + " login " +
                     std::to_string(c.nNeedLogin) + " allow " + std::to_string(c.bAllowLogin));
        // Toggle and login need are both in place before the definition is handed over, and the
        // badge is read after that.
        businesscontrol::SetToggle(u"CheckAllowLoginPlayVideoFormat", c.bAllowLogin);
        item.SetFhdNeedLogin(c.nNeedLogin);
        item.SetFormatInfo(std::make_shared<Info>(c.info));
        EXPECT_EQ(ChildOf(0, u"imagestaticIcon").imagePath, c.badge);
        EXPECT_TRUE(Shown(0));
    }
    // Another kind leaves the badge as it was; no definition hides the entry and leaves it.
    item.SetFormatInfo(std::make_shared<Info>(Info{1, u"fhd", 1}));
    item.SetFormatInfo(std::make_shared<Info>(Info{3, u"fhd"}));
    EXPECT_EQ(ChildOf(0, u"imagestaticIcon").imagePath, kVip);
    item.SetFormatInfo(nullptr);
    EXPECT_FALSE(Shown(0));
    EXPECT_EQ(ChildOf(0, u"imagestaticIcon").imagePath, kVip);
    EXPECT_EQ(item.GetFormatName(), u"");
}

TEST_F(FormatSelectPanelTest, CaptionNamesSizeThenKind)
{
    PlayOnHost(Named({u"fhd", u"weird"}));
    Bind().Update(TRUE);
    // A known name becomes size and kind. An unknown one is shown as it is, with nothing between
    // the brackets: "weird()".
    EXPECT_EQ(ChildOf(0, u"btnFormat").text, u"1080P(蓝光)");
    EXPECT_EQ(ChildOf(1, u"btnFormat").text, u"weird()");
}

TEST_F(FormatSelectPanelTest, LoginBadgeOnFhdWidensEveryEntry)
{
    struct Case
    {
        std::vector<HostVideoFormat> formats;
        BOOL bNeedLogin;
        LONG width;
    };
    // The wider 160 needs both the login flag and an fhd among the shown entries; if either is
    // lacking the width is 123.
    const Case cases[] = {
        {Named({u"shd", u"fhd"}), TRUE, 160},
        {Named({u"shd", u"fhd"}), FALSE, 123},
        {Named({u"shd", u"hd"}), TRUE, 123},
        // "fhd" as the ninth definition is not shown and does not widen.
        {Named({u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"fhd"}), TRUE, 123},
    };
    CFormatSelectPanel& panel = Bind();
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure text: two definitions with a needed
        // login read 21, nine read 91.
        SCOPED_TRACE(c.formats.size() * 10 + c.bNeedLogin);
        PlayOnHost(c.formats);
        panel.SetFhdNeedLogin(c.bNeedLogin);
        panel.Update(TRUE);
        // Hidden entries are measured too, because the width is set on all eight and not just on
        // those in use.
        for (int k = 0; k < CFormatSelectPanel::kItemCount; ++k)
            EXPECT_EQ(kp::inspect::Describe(panel.Item(k).GetFrame()).declaredSize.cx, c.width);
    }
    PlayOnHost(Named({u"fhd"}));
    panel.SetFhdNeedLogin(TRUE);
    panel.Update(TRUE);
    EXPECT_EQ(ChildOf(0, u"imagestaticIcon").imagePath, kLogin);
}

TEST_F(FormatSelectPanelTest, TheCurrentDefinitionIsDrawnInTheHighlightOfItsSkin)
{
    PlayOnHost(Named({u"fhd", u"hd", u"sd"}));
    CFormatSelectPanel& panel = Bind();
    panel.Update(TRUE); // the control plays "hd"
    EXPECT_FALSE(panel.Item(0).IsSelected());
    EXPECT_TRUE(panel.Item(1).IsSelected());
    // The selected entry has the highlight in all three looks. An unselected one has it in the
    // last look here, and under skin 1 in the second look as well.
    EXPECT_EQ(Colors(1), (std::vector<DWORD>{0xFFFF5C38, 0xFFFF5C38, 0xFFFF5C38}));
    EXPECT_EQ(Colors(0), (std::vector<DWORD>{0xFFCCCCCC, 0xFFFFFFFF, 0xFFFF5C38}));

    panel.SetSkinMode(1);
    EXPECT_EQ(Colors(1), (std::vector<DWORD>{0xFFFF00A0, 0xFFFF00A0, 0xFFFF00A0}));
    EXPECT_EQ(Colors(0), (std::vector<DWORD>{0xFFCCCCCC, 0xFFFF00A0, 0xFFFF00A0}));
    // An unknown skin is kept without a colour change.
    panel.SetSkinMode(5);
    EXPECT_EQ(Colors(0), (std::vector<DWORD>{0xFFCCCCCC, 0xFFFF00A0, 0xFFFF00A0}));
    panel.SetSkinMode(0);
    EXPECT_EQ(Colors(1), (std::vector<DWORD>{0xFFFF5C38, 0xFFFF5C38, 0xFFFF5C38}));
    EXPECT_EQ(Colors(2), (std::vector<DWORD>{0xFFCCCCCC, 0xFFFFFFFF, 0xFFFF5C38}));

    // The switch is made on the control, past the panel, so the selection moves at the next update
    // and not at once.
    MediaCtrlCalls::SwitchFormat(m_spCinema, u"sd", 0);
    panel.Update(FALSE);
    EXPECT_FALSE(panel.Item(1).IsSelected());
    EXPECT_TRUE(panel.Item(2).IsSelected());
}

TEST_F(FormatSelectPanelTest, ClickReportsAndOnlyAnotherDefinitionIsChosenAndSwitched)
{
    // The 4 is the enhancement value of shd; it must come back as the second argument of the
    // recorded switch below.
    std::vector<HostVideoFormat> formats{Format(u"fhd"), Format(u"hd"), Format(u"shd", 0, 4)};
    PlayOnHost(formats);
    CFormatSelectPanel& panel = Bind();
    panel.Update(TRUE);
    // Binding and updating may report as well, so the records are emptied here and the counts
    // below cover the clicks alone.
    hostshell::Reset();
    businesscontrol::ClearBusinessCalls();

    ASSERT_TRUE(ClickEntry(1)); // the current one
    EXPECT_TRUE(m_chooser.chosen.empty());
    EXPECT_TRUE(SwitchCalls().empty());
    auto stats = hostshell::RecordedStatistics();
    ASSERT_EQ(stats.size(), 1u);
    ASSERT_EQ(stats[0].event.size(), 6u);
    EXPECT_EQ(stats[0].event[0], u"player");
    EXPECT_EQ(stats[0].event[2], u"play_control_area");
    // The two reports name the definition differently: the statistic carries the caption
    // "480P(标清)", the business call the plain name "hd".
    EXPECT_EQ(stats[0].event[3], u"480P(标清)");
    EXPECT_EQ(stats[0].event[4], u"click");
    auto calls = businesscontrol::RecordedBusinessCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, u"dt_clck");
    EXPECT_EQ(calls[0].lValue, 100);
    EXPECT_EQ(calls[0].values.at(u"title"), u"hd");
    EXPECT_EQ(calls[0].values.at(u"dt_eid"), u"hover");

    ASSERT_TRUE(ClickEntry(2));
    EXPECT_EQ(m_chooser.chosen, (std::vector<std::u16string>{u"shd"}));
    EXPECT_EQ(SwitchCalls(), (std::vector<std::u16string>{u"SwitchFormat(shd,4,1,0)"}));

    // A hidden, empty entry reports its click and nothing else.
    ASSERT_TRUE(ClickEntry(5));
    // Three clicks give three statistics but two business calls: the empty entry has no definition
    // to name, so it adds no "dt_clck".
    EXPECT_EQ(hostshell::RecordedStatistics().size(), 3u);
    EXPECT_EQ(businesscontrol::RecordedBusinessCalls().size(), 2u);
    EXPECT_EQ(m_chooser.chosen.size(), 1u);
}

TEST_F(FormatSelectPanelTest, AnEntryOfTheMainPlayerSwitchesTheMainControl)
{
    CComPtr<ICtrl> spMain = MediaCtrlCalls::TakeMediaCtrl(1);
    CComQIPtr<IMediaCtrlRecorder> spMainRecorder(spMain.Get());
    // The fixture resets the recorder of player type 2 alone. This one is emptied before use and
    // again at the end, so that no call leaks into or out of the test.
    spMainRecorder->Reset();
    PlayOnHost(Named({u"fhd", u"hd"}));
    CFormatSelectPanel& panel = Bind(1);
    panel.Update(TRUE);
    ASSERT_TRUE(ClickEntry(0));
    EXPECT_EQ(khtest::LastRecordedCall(spMainRecorder), u"SwitchFormat(fhd,0,1,0)");
    EXPECT_TRUE(SwitchCalls().empty());
    spMainRecorder->Reset();
}

TEST_F(FormatSelectPanelTest, WithoutAMediaControlForThePlayerTypeNothingIsListedOrSelected)
{
    PlayOnHost(Named({u"fhd", u"hd"}));
    // The host does have two definitions; what is lacking is a control for player type 3, and that
    // alone leaves the list empty and logs the error.
    CFormatSelectPanel& panel = Bind(3);
    panel.Update(TRUE);
    EXPECT_TRUE(ShownNames().empty());
    EXPECT_EQ(khtest::LogCount(u"formatInfos empty", kErrorEnding), 1u);
    for (int k = 0; k < CFormatSelectPanel::kItemCount; ++k)
        EXPECT_FALSE(panel.Item(k).IsSelected());
}

TEST_F(FormatSelectPanelTest, EntriesRegisterWithTheElementReporter)
{
    PlayOnHost(Named({u"fhd"}));
    CFormatSelectPanel& panel = Bind();
    IUnknown* pEntry = panel.Item(0).GetFrame();
    // Picks the reports made for the first entry by comparing the target pointer, since the other
    // entries register with the same reporter.
    auto Of = [&](const std::u16string& method) {
        std::vector<std::pair<std::u16string, std::u16string>> out;
        for (const auto& r : hostshell::RecordedElementReports())
            if (r.target == pEntry && r.method == method)
                out.emplace_back(r.key, r.value);
        return out;
    };
    // The page id is reported while binding, before there is a definition; the element id, the
    // policies and the parameters follow with the update.
    EXPECT_EQ(Of(u"SetPageId").size(), 1u);
    panel.Update(TRUE);
    EXPECT_EQ(Of(u"SetElementId").size(), 1u);
    EXPECT_EQ(Of(u"SetSecondReportPolicy").size(), 1u);
    EXPECT_EQ(Of(u"SetThirdReportPolicy").size(), 1u);
    auto params = Of(u"SetElementParam");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0], (std::pair<std::u16string, std::u16string>{u"pgid", u"page_detail_left"}));
    EXPECT_EQ(params[1], (std::pair<std::u16string, std::u16string>{u"title", u"fhd"}));
}

TEST_F(FormatSelectPanelTest, EachEntryConnectsToTheLoginObjectUntilUnbound)
{
    // Without the library the entries work unconnected.
    {
        CFormatSelectPanel& panel = Bind();
        EXPECT_FALSE(panel.Item(0).IsLoginConnected());
        EXPECT_TRUE(hostshell::RecordedAdvises().empty());
        m_panel.reset();
    }
    CComPtr<INuvaroAppLogin> spLogin(new FakeLogin);
    // The factory borrows the object, and spLogin keeps it alive until the test ends.
    g_pLogin = static_cast<FakeLogin*>(spLogin.p);
    g_nLoginsMade = 0;
    // The library must be planted before Bind(), because that is when the entries look for it.
    win::PlantClassFactory(u"LoginLib", &LoginClassObject);
    CFormatSelectPanel& panel = Bind();
    // Each of the eight entries asks for a login object of its own, so there are eight creations
    // and eight sinks on the shared object.
    EXPECT_EQ(g_nLoginsMade, 8);
    EXPECT_EQ(g_pLogin->Sinks(), 8u);
    EXPECT_TRUE(panel.Item(7).IsLoginConnected());
    auto advises = hostshell::RecordedAdvises();
    ASSERT_EQ(advises.size(), 8u);
    EXPECT_EQ(advises[0], u"CChannelMgrFrame::CNuvaroAppLoginEvent");
    EXPECT_EQ(GetLoginStatus(), 7);

    const size_t nElements = kp::inspect::Children(m_spList).size();
    // Unbinding must take back each connection; a sink left behind would keep the login object
    // calling into an entry that is no longer bound.
    panel.Unbind();
    EXPECT_EQ(g_pLogin->Sinks(), 0u);
    EXPECT_EQ(hostshell::RecordedUnadvises().size(), 8u);
    EXPECT_FALSE(panel.Item(0).IsLoginConnected());
    // The elements stay in the list: they go with the window.
    EXPECT_EQ(kp::inspect::Children(m_spList).size(), nElements);
    g_pLogin = nullptr;
}

} // namespace
