// Shared fixture of the navigation suites: a shown top-level window with the
// player's "TopNavigationFrame" and "MainContainer", room data built as the
// host builds it (channel list -> control list -> room column -> rooms ->
// programmes), a recording IKinohallCallback, and readers of what reached the
// host (commands, reports). Manual clock, clean stand-ins per test.
#pragma once

#include "BusinessServices/BusinessServicesControl.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "cinema/IKinohallCallback.h"
#include "cinema/KinohallMovieList.h"
#include "cinema/KinohallNavigation.h"
#include "com/ComPtr.h"
#include "core/Clock.h"
#include "core/NRAssert.h"
#include "core/NRData.h"
#include "kp/KPStateView.h"
#include "log/LogWriter.h"
#include "support/HostReports.h"
#include "support/KPTestDriver.h"
#include "support/LogSearch.h"
#include "support/UiStandIns.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Builds a small player around the bar and reads back what the bar did. RoomSpec values go through
// MakeChannel into a data tree, Column picks the room column out of it, and CreateNavigation hands
// that to a new bar together with m_callback. The callback records calls and can pass them on to a
// real programme list, while Commands and Reports read the host's recorders. SetUp must have built
// the window first, and TearDown cuts the callback's raw pointers before the window goes. U widens
// char by char, so it suits ASCII text alone.
inline std::u16string U(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// The player as its parts see it: records every call, frees every BSTR.
class RecordingKinohallCallback : public IKinohallCallback
{
public:
    // Attach takes over the passed string without copying it, so it is freed when room goes out of
    // scope. Without a bar the answer is 0.
    int GetRoomTabCenterX(BSTR bstrRoomId) override
    {
        CComBSTR room;
        room.Attach(bstrRoomId);
        return pNavigation ? pNavigation->GetRoomTabCenterX(room) : 0;
    }
    void NotifyTabChange(LONG nIndex, BSTR bstrRoomId) override
    {
        CComBSTR room;
        room.Attach(bstrRoomId);
        // Tests compare this text exactly, as in "NotifyTabChange(1,102)", so a change of format
        // here breaks their counts.
        calls.push_back(u"NotifyTabChange(" + U(std::to_string(nIndex)) + u"," + room.Str() + u")");
        if (pMovieList)
            pMovieList->TabChange(nIndex, room);
    }
    void ShowMovieList(BOOL bShow) override
    {
        calls.push_back(bShow ? u"ShowMovieList(1)" : u"ShowMovieList(0)");
        if (pMovieList)
            pMovieList->ShowMovieList(bShow);
    }
    void LeaveRoom(std::u16string strRoomId) override { calls.push_back(u"LeaveRoom(" + strRoomId + u")"); }
    void EnterRoom(std::u16string strRoomId) override { calls.push_back(u"EnterRoom(" + strRoomId + u")"); }
    void SetUserStopClick() override { calls.push_back(u"SetUserStopClick"); }
    void RefreshPlayList() override { calls.push_back(u"RefreshPlayList"); }
    // Frees the string but records nothing, so an empty calls list does not show that no room
    // request was made.
    void SendRoomRequest(LONG, BSTR bstrRoomId) override { SysFreeString(bstrRoomId); }

    // Counts whole-text matches, arguments included; a bare method name finds just the calls
    // recorded without arguments.
    size_t Count(const std::u16string& call) const
    {
        size_t n = 0;
        for (const auto& c : calls)
            n += c == call;
        return n;
    }

    std::vector<std::u16string> calls;
    // Not owned. CreateNavigation sets it and TearDown clears it; a test that deletes the bar
    // earlier leaves it dangling until then.
    CKinohallNavigation* pNavigation = nullptr;
    // Stays null unless a test sets it; calls are then recorded first and passed on afterwards.
    CKinohallMovieList* pMovieList = nullptr;
};

// Filled by position in Rooms and in the tests, so a new field belongs at the end.
struct RoomSpec
{
    std::string id{};
    std::string name{};  // "strRoomName"
    std::string title{}; // "strTitle"
    std::string watch{}; // "ddwPersonCount"; empty: not set
    // 0 gives a room without children, -1 a room with its card and no programmes.
    int programmes = 3;  // children after the room's card
    // A number above `programmes` gives a "vid" that matches none of the room's programmes.
    int playing = 1;     // the room's "vid" is that of programme `playing` (1-based); 0: none
    std::string longTitle{};
};

class NavigationTest : public ::testing::Test
{
protected:
    // The recorders and the backend outlive a single test, so they are emptied before the window
    // is built. Old log lines would satisfy Logged, and an old assert record would fail the check
    // in TearDown.
    void SetUp() override
    {
        khtest::ResetUiStandIns();
        kp::SetDpiAdaptFlag(FALSE);
        dataservice::CDataServiceBackend::Instance().Reset();
        core::ClearAssertRecords();
        logwriter::ClearLines();
        ::SetCursorPos(-1000, -1000);
        // The arrows need a size before a bar is laid out: one of 22 on either side makes the 44
        // that the tests take off the bar's width.
        for (const char16_t* path :
             {u"platformres:Kinohall\\page_prev_normal.svg", u"platformres:Kinohall\\page_prev_hover.svg",
              u"platformres:Kinohall\\page_next_normal.svg", u"platformres:Kinohall\\page_next_hover.svg"})
            kp::SetImageSize(path, SIZE{22, 45});
        BuildWindow(1000);
    }
    void TearDown() override
    {
        // Cleared first, so that a call made while the window is being destroyed cannot reach a
        // bar or list that a test has already deleted.
        m_callback.pNavigation = nullptr;
        m_callback.pMovieList = nullptr;
        if (m_pWnd) {
            m_pWnd->Destroy();
            m_pWnd.Release();
        }
        // Drains messages still queued, so they do not run in the next test.
        khtest::KPTestDriver::PumpMessages();
        dataservice::CDataServiceBackend::Instance().Reset();
        // Makes any recorded assert fail the test, even when its own checks passed.
        EXPECT_TRUE(core::AssertRecords().empty());
    }

    // A failed ASSERT_TRUE leaves this helper but not the calling test, which then goes on with an
    // unfinished window.
    void BuildWindow(LONG navWidth)
    {
        ASSERT_TRUE(Util::KP::CreateWnd(&m_pWnd));
        // The extra 60 makes up for the two side margins of 30, so the bar gets exactly navWidth:
        // 191 needs a window of 251.
        RECT rc{100, 100, 100 + navWidth + 60, 700};
        m_pWnd->SetWindowRect(&rc);
        ASSERT_TRUE(Util::KP::CreateFrame(&m_pNavFrame));
        m_pNavFrame->SetParent(m_pWnd, ui::DockParams(2));
        m_pNavFrame->SetSize(navWidth, 52);
        m_pNavFrame->SetMargin(30, 0, 30, 0);
        m_pNavFrame->SetName(CComBSTR(u"TopNavigationFrame"));
        ASSERT_TRUE(Util::KP::CreateFrame(&m_pMain));
        m_pMain->SetParent(m_pWnd, nullptr);
        m_pMain->SetMargin(30, 60, 30, 30);
        m_pMain->SetName(CComBSTR(u"MainContainer"));
        m_pWnd->ShowWindow(5);
        m_driver.SetRoot(m_pWnd);
    }

    // channel list -> control list "kinohall_control" -> room column -> rooms.
    static CComPtr<INRData> MakeChannel(const std::vector<RoomSpec>& rooms, const std::u16string& pageContext)
    {
        CComPtr<INRData> channel = core::NewNRData();
        CComPtr<INRData> control = core::NewNRData();
        control->PutStringW(u"strEname", u"kinohall_control");
        channel->AddItem(control);
        CComPtr<INRData> column = core::NewNRData();
        column->PutStringW(u"strEname", u"kinohall_rooms");
        // One string carries both page flags and both contexts; the bar takes its paging state
        // from it.
        column->PutStringW(u"strPageContext", pageContext.c_str());
        control->AddItem(column);
        for (const RoomSpec& r : rooms)
            column->AddItem(MakeRoom(r));
        return channel;
    }
    static CComPtr<INRData> MakeRoom(const RoomSpec& r)
    {
        CComPtr<INRData> room = core::NewNRData();
        room->PutStringW(u"room_id", U(r.id).c_str());
        // Empty fields are left out instead of stored as empty text, so tests can cover rooms
        // where the host sent no such value.
        if (!r.name.empty())
            room->PutStringA("strRoomName", r.name.c_str());
        if (!r.title.empty())
            room->PutStringA("strTitle", r.title.c_str());
        if (!r.watch.empty())
            room->PutStringA("ddwPersonCount", r.watch.c_str());
        // Room 101 with playing = 1 gets "101_v1", the same id as its first programme below.
        if (r.playing > 0)
            room->PutStringW(u"vid", (U(r.id) + u"_v" + U(std::to_string(r.playing))).c_str());
        // -1 passes this check to get the card, and the loop below then adds nothing.
        if (r.programmes <= 0 && r.programmes != -1)
            return room;
        room->AddItem(core::NewNRData()); // the room's own card, never a programme
        for (int i = 1; i <= r.programmes; ++i) {
            CComPtr<INRData> p = core::NewNRData();
            p->PutStringW(u"vid", (U(r.id) + u"_v" + U(std::to_string(i))).c_str());
            p->PutStringW(u"cid", (U(r.id) + u"_c").c_str());
            p->PutStringW(u"strBeginTime", U((i < 10 ? "0" : "") + std::to_string(i) + ":00").c_str());
            const std::string title = r.longTitle.empty() ? "Film " + std::to_string(i) : r.longTitle;
            p->PutStringA("title", title.c_str());
            room->AddItem(p);
        }
        return room;
    }

public:
    // Ids run from 101 and watcher counts in thousands: Rooms(3) gives 101 to 103 with 1000, 2000
    // and 3000. The tenth room is the first to reach 10000.
    static std::vector<RoomSpec> Rooms(int n)
    {
        std::vector<RoomSpec> rooms;
        for (int i = 0; i < n; ++i)
            rooms.push_back({std::to_string(101 + i), "Room " + std::to_string(101 + i),
                             "Title " + std::to_string(i), std::to_string(1000 * (i + 1))});
        return rooms;
    }

protected:
    // Takes the first child of the first child, or null if there is no control list. Passed
    // straight into a call, the returned pointer holds the column until that call ends.
    static CComPtr<INRData> Column(INRData* channel)
    {
        CComPtr<INRData> control, column;
        channel->GetItem(0, &control);
        if (control)
            control->GetItem(0, &column);
        return column;
    }

    // Builds the bar over the rooms with the room at `current` (index in the column).
    void CreateNavigation(const std::vector<RoomSpec>& rooms, int current,
                          const std::u16string& pageContext =
                              u"bHasNext=false&bPreHasNext=false&strPageContext=&strPrePageContext=")
    {
        m_spChannel = MakeChannel(rooms, pageContext);
        m_nav = std::make_unique<CKinohallNavigation>();
        // Set before Create, so a question the bar asks while it is being built already finds it.
        m_callback.pNavigation = m_nav.get();
        // An index outside the rooms gives an empty id instead of reading past the vector.
        CComBSTR room(current >= 0 && current < int(rooms.size()) ? U(rooms[current].id).c_str() : u"");
        // Kept and not asserted, because an empty column is expected to give FALSE.
        m_bCreated = m_nav->Create(m_pNavFrame, Column(m_spChannel), &m_callback, current, room);
    }

    CComPtr<IKPElement> Tab(size_t i) const { return CComPtr<IKPElement>(m_nav->GetTabButton(i)); }
    // The marker for a missing label differs from an empty text, so a check for u"" also proves
    // that the label exists.
    std::u16string Text(IKPElement* tab, std::u16string_view label) const
    {
        auto e = kp::inspect::FindByName(tab, label);
        return e ? kp::inspect::Describe(e).text : u"<none>";
    }
    std::u16string Style(IKPElement* tab, std::u16string_view label) const
    {
        auto e = kp::inspect::FindByName(tab, label);
        return e ? kp::inspect::Describe(e).style : u"<none>";
    }
    static std::u16string Name(IKPElement* e) { return e ? kp::inspect::Describe(e).name : u"<none>"; }
    // A missing element counts as hidden here and as disabled in Enabled, so the FALSE check is
    // the one that proves an element is there.
    static bool Hidden(IKPElement* e) { return !e || kp::inspect::Describe(e).hidden; }
    static bool Enabled(IKPElement* e) { return e && kp::inspect::Describe(e).enabled; }
    // The room ids the shown tabs carry, left to right.
    std::vector<std::u16string> ShownRooms() const
    {
        std::vector<std::u16string> out;
        for (size_t i = 0; i < m_nav->GetTabCount(); ++i)
            if (!Hidden(Tab(i)))
                out.push_back(Name(Tab(i)));
        return out;
    }

    // Reads the record without emptying it, so a second call in a test returns the earlier
    // commands again.
    static std::vector<std::u16string> Commands(bool asynchronous)
    {
        std::vector<std::u16string> out;
        for (const auto& c : hostshell::RecordedCommands())
            if (c.asynchronous == asynchronous)
                out.push_back(c.text);
        return out;
    }
    // Report events as "element|area|action|extra" under page channel_page, module Kinohall.
    static std::vector<std::u16string> Reports(std::u16string_view only = {})
    {
        using namespace khtest;
        std::vector<std::u16string> out;
        for (const auto& e : EventReports(hostshell::StatisticCall::ReportEvent)) {
            // Checked before the filter, so events of other elements must carry the right page and
            // module too.
            EXPECT_EQ(u"channel_page", e[kReportPage]);
            EXPECT_EQ(u"Kinohall", e[kReportModule]);
            if (only.empty() || e[kReportElement] == only)
                out.push_back(e[kReportElement] + u"|" + e[kReportArea] + u"|" + e[kReportAction] + u"|" +
                              e[kReportExtra]);
        }
        return out;
    }

    CComPtr<IKPNormalWindow> m_pWnd;
    CComPtr<IKPFrame> m_pNavFrame;
    CComPtr<IKPFrame> m_pMain;
    CComPtr<INRData> m_spChannel;
    // Declared before m_nav and so destroyed after it: the bar was given this object's address and
    // may still call it while going away.
    RecordingKinohallCallback m_callback;
    std::unique_ptr<CKinohallNavigation> m_nav;
    BOOL m_bCreated = FALSE;
    khtest::KPTestDriver m_driver;
};
