// Shared fixture of the player suites: a clean window manager, KP state and host
// stand-ins per test on the manual clock, a recording model callback and a
// player created as the model creates it (Create with 0, loading page on).
#pragma once

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "BusinessServices/BusinessWindows.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerChrome.h"
#include "cinema/KinohallPlayerPages.h"
#include "cinema/KinohallPlayerPlayback.h"
#include "cinema/KinohallPlayerScreen.h"
#include "cinema/KinohallPlayerWindow.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "com/ComPtr.h"
#include "core/Clock.h"
#include "core/NRAssert.h"
#include "core/NRData.h"
#include "core/NRTimer.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "kp/KPStateView.h"
#include "log/LogWriter.h"
#include "support/KPTestDriver.h"
#include "support/LogSearch.h"
#include "support/RecordedCalls.h"
#include "support/UiStandIns.h"
#include "win/RegisteredMessages.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The model as the player sees it: records every call, answers from fields.
class RecordingPlayerCallback : public IKinohallPlayerCallback
{
public:
    void ReloadPlayList() override { calls.push_back(u"ReloadPlayList"); }
    void RefreshRoomList() override { calls.push_back(u"RefreshRoomList"); }
    // The index argument is ignored: every index gets the same record as
    // GetCurrentPlayingInfromation, so a test that needs other data changes m_callback.current
    // before the player asks.
    PlayingInformation& GetPlayingInfromation(PlayingInformation& info, int) override
    {
        info = current;
        return info;
    }
    PlayingInformation& GetCurrentPlayingInfromation(PlayingInformation& info) override
    {
        info = current;
        return info;
    }
    // The flag becomes part of the recorded text, so Count can tell a call with TRUE from one with
    // FALSE.
    HRESULT WhenCloseKinohallDlg(BOOL bClose) override
    {
        calls.push_back(bClose ? u"WhenCloseKinohallDlg(1)" : u"WhenCloseKinohallDlg(0)");
        return S_OK;
    }
    void RefreshPlayList() override { calls.push_back(u"RefreshPlayList"); }
    void LeaveRoom(std::u16string strRoomId) override { calls.push_back(u"LeaveRoom(" + strRoomId + u")"); }
    void EnterRoom(std::u16string strRoomId) override { calls.push_back(u"EnterRoom(" + strRoomId + u")"); }
    // States are kept as numbers in a list of their own, in call order; Count does not see them.
    HRESULT OnKinohallMinimize(LONG lStatus) override
    {
        minimizeStates.push_back(lStatus);
        return S_OK;
    }
    void Clear() override { calls.push_back(u"Clear"); }
    // Takes ownership of bstrRoomId: the text is copied into the record first and the string freed
    // last, so a caller must not free or use it afterwards. A null id is recorded as
    // "SendRoomRequest()", and the number is left out of the record.
    void SendRoomRequest(LONG nNumber, BSTR bstrRoomId) override
    {
        calls.push_back(u"SendRoomRequest(" + std::u16string(bstrRoomId ? bstrRoomId : u"") + u")");
        (void)nNumber;
        SysFreeString(bstrRoomId);
    }
    void RequestRoomInfo() override { calls.push_back(u"RequestRoomInfo"); }
    // Answers without leaving a record, so a test cannot count these queries.
    std::u16string GetCurrentRoomId() override { return roomId; }

    // Compares the whole text, arguments included: Count(u"LeaveRoom(102)") does not count
    // "LeaveRoom(103)". Each match adds 1 through the bool result of the comparison.
    size_t Count(const std::u16string& call) const
    {
        size_t n = 0;
        for (const auto& c : calls)
            n += c == call;
        return n;
    }

    // Grows in call order for the whole test; destroying and creating the player again does not
    // empty it.
    std::vector<std::u16string> calls;
    std::vector<LONG> minimizeStates;
    PlayingInformation current;
    std::u16string roomId = u"1001";
};

// A room-list result: control list -> room column -> rooms 101.. with nProgrammes
// programmes each ("N_v1" at 01:00 ...; item 0 is the room's card).
inline CComPtr<INRData> MakeControlList(int nRooms, int nProgrammes)
{
    CComPtr<INRData> control = core::NewNRData();
    control->PutStringW(u"strEname", u"kinohall_control");
    CComPtr<INRData> column = core::NewNRData();
    column->PutStringW(u"strEname", u"kinohall_rooms");
    column->PutStringW(u"strPageContext",
                       u"bHasNext=false&bPreHasNext=false&strPageContext=&strPrePageContext=");
    control->AddItem(column);
    for (int r = 0; r < nRooms; ++r) {
        const std::u16string id = core::FromUtf8(std::to_string(101 + r));
        CComPtr<INRData> room = core::NewNRData();
        room->PutStringW(u"room_id", id.c_str());
        room->PutStringA("strRoomName", ("Room " + std::to_string(101 + r)).c_str());
        // Grows by room, 1000 for room 101 and 2000 for 102, so a mixed-up room shows in the
        // number.
        room->PutStringA("ddwPersonCount", std::to_string(1000 * (r + 1)).c_str());
        // An empty item takes slot 0, which is why the programme loop starts at 1: programme i
        // then sits at item index i.
        room->AddItem(core::NewNRData());
        for (int i = 1; i <= nProgrammes; ++i) {
            CComPtr<INRData> p = core::NewNRData();
            // For r = 1 and i = 2 this gives vid "102_v2", cid "102_c", begin time "02:00" and
            // title "Film 2". All programmes of one room share the cid.
            p->PutStringW(u"vid", (id + u"_v" + core::FromUtf8(std::to_string(i))).c_str());
            p->PutStringW(u"cid", (id + u"_c").c_str());
            // The fixed leading zero gives a two-digit hour only up to 9, so keep nProgrammes at 9
            // or below.
            p->PutStringW(u"strBeginTime", core::FromUtf8("0" + std::to_string(i) + ":00").c_str());
            p->PutStringA("title", ("Film " + std::to_string(i)).c_str());
            room->AddItem(p);
        }
        column->AddItem(room);
    }
    return control;
}

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        khtest::ResetUiStandIns();
        // The active player type lives outside the player and some tests change it. A value left
        // over from another kind of player would make PlayVideo ignore its command.
        business::SetActivePlayerType(0);
        base::SetOnLine(TRUE);
        RemoveConfigFiles();
        core::ClearAssertRecords();
        logwriter::ClearLines();
        m_spMedia = MediaCtrlCalls::CreateKinohallMediaCtrl();
        // The recorder interface is queried from the media control; if the query fails, the
        // condition is false and the reset is skipped.
        if (CComQIPtr<IMediaCtrlRecorder> spRec = static_cast<IUnknown*>(m_spMedia.p))
            spRec->Reset();
        WNDCLASSEXW wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"NuvaroDaemon";
        // PlayerTest.ActiveKeyDecidesWhetherThePlayerTakesTheFocus creates its second window from
        // this class too, so the name must stay the same there.
        RegisterClassExW(&wc);
        // A hidden window of size zero is enough, since the tests only look at the messages posted
        // to it, through PostedTo.
        m_hDaemon = CreateWindowExW(0, u"NuvaroDaemon", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                    nullptr);
        base::SetNuvaroDaemonWnd(m_hDaemon);
    }
    void TearDown() override
    {
        // The player goes first, while the daemon window and the media control it works with are
        // still in place. Messages its teardown leaves behind are pumped before the media control
        // is released.
        DestroyPlayer();
        base::SetNuvaroDaemonWnd(nullptr);
        business::SetNuvaroDlgIKPWnd(nullptr);
        khtest::KPTestDriver::PumpMessages();
        if (CComQIPtr<IMediaCtrlRecorder> spRec = static_cast<IUnknown*>(m_spMedia.p))
            spRec->Reset();
        m_spMedia.Release();
        RemoveConfigFiles();
    }

    // As the model opens the cinema: construct, Create(0), loading on, failure off.
    void CreatePlayer()
    {
        // The player gets a plain pointer to m_callback, so the callback has to outlive it.
        m_pPlayer = std::make_unique<CKinohallPlayer>(&m_callback);
        // A failed ASSERT here leaves only this helper: the calling test runs on, without the two
        // frame calls and without a root for m_driver.
        ASSERT_EQ(S_OK, m_pPlayer->Window().CreatePlayer(FALSE));
        m_pPlayer->Pages().ShowOrHideLoadingFrame(TRUE);
        m_pPlayer->Pages().ShowOrHideErrorFrame(FALSE);
        // Frame and Hidden search from this root, so it has to be set again for each new player
        // window, as in tests that create one per case.
        m_driver.SetRoot(Wnd());
    }
    // As the model tears down: hide, destroy the window, delete the object.
    void DestroyPlayer()
    {
        // Makes a second call harmless: a test may destroy the player itself and TearDown then
        // finds nothing to do.
        if (!m_pPlayer)
            return;
        m_pPlayer->Window().ShowPlayerWindow(FALSE);
        // A test may already have closed the window, so it is destroyed only if it still exists.
        if (m_pPlayer->Window().IsWindowCreated())
            m_pPlayer->Window().Destroy();
        m_pPlayer.reset();
    }

    // This and the accessors below dereference m_pPlayer unchecked; call them only between
    // CreatePlayer and DestroyPlayer.
    CKinohallPlayerWindow* W() const { return &m_pPlayer->Window(); }
    CKinohallPlayerPages* Pages() const { return &m_pPlayer->Pages(); }
    CKinohallPlayerChrome* Chrome() const { return &m_pPlayer->Chrome(); }
    CKinohallPlayerPlayback* Playback() const { return &m_pPlayer->Playback(); }
    CKinohallPlayerScreen* Screen() const { return &m_pPlayer->Screen(); }
    IKPWnd* Wnd() const { return W()->GetKPWnd(); }
    CComPtr<IKPFrame> Frame(std::u16string_view name) const { return m_driver.FindAs<IKPFrame>(name); }
    bool Hidden(std::u16string_view name) const
    {
        BOOL b = FALSE;
        auto f = Frame(name);
        // True needs a frame that exists, answers and is hidden. A missing frame gives false, just
        // like a shown one, so check Frame(name) as well where existence matters.
        return f && SUCCEEDED(f->GetHidden(&b)) && b;
    }

    // Commands in the order the media control received them, so back() is the latest.
    std::vector<UINT> MediaCommands() const { return khtest::RecordedCommands(m_spMedia); }
    size_t CountCommand(UINT id) const
    {
        size_t n = 0;
        for (UINT c : MediaCommands())
            n += c == id;
        return n;
    }
    // Fires one _IPlayerEvents message from the hosted play control.
    void FirePlayerMsg(LONG code, VARIANT value = VARIANT())
    {
        // Sent as event 2 with the code and the value as arguments. The value is copied into a
        // CComVariant, so the caller keeps its own. The play control exists only after an accepted
        // play, so call PlayVideo first.
        khtest::FireCtrlEvent(Playback()->GetPlayCtrl(), 2, {CComVariant(code), CComVariant(value)});
    }
    // Keeps the recorded order, so the first entry is the oldest match. The search covers what was
    // recorded since the last win::ClearMessages.
    std::vector<win::MessageRecord> PostedTo(HWND hWnd, UINT message) const
    {
        std::vector<win::MessageRecord> out;
        for (const auto& m : win::Messages())
            if (m.hwnd == hWnd && m.message == message)
                out.push_back(m);
        return out;
    }
    static void RemoveConfigFiles()
    {
        // The result is ignored because a missing file is the normal case.
        std::remove(hostshell::ConfigFilePath(0).c_str());
        std::remove(hostshell::ConfigFilePath(1).c_str());
    }

    // Declared before m_pPlayer, so it is destroyed after it and the player's pointer stays valid
    // to the end.
    RecordingPlayerCallback m_callback;
    std::unique_ptr<CKinohallPlayer> m_pPlayer;
    CComPtr<IKinohallCtrl> m_spMedia;
    HWND m_hDaemon = nullptr;
    khtest::KPTestDriver m_driver;
};
