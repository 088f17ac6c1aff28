// The host side of the end-to-end tests: the component loaded once per process
// from the test's folder, a fresh host state and channel for every test, the
// model created through the class object with an advised recording sink.
#pragma once

#include "DataServiceLib/DataServiceBackend.h"
#include "HostShell/HostShellControl.h"
#include "Kinohall/IKinohallEvents.h"
#include "Kinohall/IKinohallModel.h"
#include "com/ComPtr.h"
#include "host/HostTestSupport.h"
#include "support/LogSearch.h"
#include "win/WindowManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {

// dlopen of libKinohall.so beside the test program; kept for the process.
struct Component
{
    static Component& Get();
    void* library = nullptr;
    HRESULT (*getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT (*canUnloadNow)() = nullptr;
};

// Two rooms: 101 plays "va" 00:00-08:00, "vb" 08:00-16:00, "vc" 16:00-24:00;
// 102 plays "vd" 00:00-12:00 and, from 12:00, a programme whose vid carries a
// command of its own.
extern const char kChannelJson[];
constexpr char16_t kHostileVid[] = u"ve&command=11252";

// The host's daemon window for one case: the component posts its full-screen
// notices and commands there, and proc sees them. Each class is registered once.
class DaemonWindow
{
public:
    // Creates the window and makes it the host's daemon window.
    HWND Create(LPCWSTR pszClass, WNDPROC proc);
    // The host forgets it, then it is destroyed.
    void Destroy();

private:
    HWND m_hWnd = nullptr;
};

class CinemaTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The server's time of day, in seconds, from now on.
    static void SetServerTime(int64_t secondOfDay);
    // Runs the answers and timers that are due now.
    static void Pump();
    static void Advance(uint64_t ms);

    HRESULT Open(const std::u16string& query);
    // Opens room 101 and runs its answers; the case fails when that leaves the
    // player without a window of its own.
    void OpenRoomWithPlayer();
    // The play commands the cinema's media control was handed, in order.
    static std::vector<std::u16string> PlayCommands();
    static std::vector<std::u16string> ServiceCalls(const std::u16string& prefix);

    dataservice::CDataServiceBackend& Backend() { return dataservice::CDataServiceBackend::Instance(); }

    CComPtr<IClassFactory> m_spFactory;
    CComPtr<IKinohallModel> m_spModel;
    hosttest::CRecordingSink* m_pSink = nullptr; // counted by m_spSink
    CComPtr<IDispatch> m_spSink;
    DWORD m_dwCookie = 0;
};

} // namespace e2e
