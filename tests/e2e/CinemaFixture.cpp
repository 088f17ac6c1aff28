/*
 * Loads the component's library once per process and puts host, clock and service back to a known
 * state before each test. SetUp builds a model through the class object and advises a sink on it;
 * the helpers then open rooms, move the manual clock and run queued work on the test's own thread,
 * so answers arrive when a test pumps. What the component did is read back from recorded calls.
 * TearDown lets go of every reference, which the check after the last test relies on.
 */
#include "e2e/CinemaFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "core/Clock.h"
#include "core/NRTimer.h"
#include "log/LogWriter.h"
#include "support/RecordedCalls.h"

#include <dlfcn.h>
#include <unistd.h>

#include <set>

namespace e2e {

// Durations are seconds: 08:00 plus 28800 is 16:00, where the next item starts. Each room's items
// cover the day without a gap, so every time of day has a programme. CinemaPosterTest finds the
// first picture address in this text by exact match and replaces it; change both together.
const char kChannelJson[] = R"({
 "channel_info": {"channel_video_hall": {"specialChannelType": "", "showShortVideo": "0"}},
 "channel_video_hall": {
  "strChannelId": "channel_video_hall", "strName": "放映厅",
  "items": [{
   "strName": "放映厅", "strEname": "kinohall_control", "iStyle": 0,
   "items": [{
    "strEname": "kinohall_rooms", "strName": "全部放映厅", "page_size": 0,
    "items": [
     {"room_id": "101", "strRoomName": "经典电影厅", "strTitle": "t101", "ddwPersonCount": 10,
      "strTargetid": "tgt_101",
      "items": [
       {"vid": "va", "cid": "ca", "title": "Alpha", "pic_640_360": "http://127.0.0.1/a.jpg", "start": "00:00", "duration": 28800},
       {"vid": "vb", "cid": "cb", "title": "Bravo", "pic_640_360": "http://127.0.0.1/b.jpg", "start": "08:00", "duration": 28800},
       {"vid": "vc", "cid": "cc", "title": "Charlie", "pic_640_360": "http://127.0.0.1/c.jpg", "start": "16:00", "duration": 28800}
      ]},
     {"room_id": "102", "strRoomName": "动画厅", "strTitle": "t102", "ddwPersonCount": 5,
      "strTargetid": "tgt_102",
      "items": [
       {"vid": "vd", "cid": "cd", "title": "Delta", "start": "00:00", "duration": 43200},
       {"vid": "ve&command=11252", "cid": "ce", "title": "Echo", "start": "12:00", "duration": 43200}
      ]}
    ]
   }]
  }]
 }
})";

// The first call loads the library, and later calls return the same object. A failed load is kept
// too: the pointers stay null, which SetUp asserts on.
Component& Component::Get()
{
    static Component component = [] {
        Component c;
        char self[4096] = {};
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        // readlink writes no terminator, so the length comes from n. Cutting at the last slash
        // leaves the program's folder.
        std::string dir(self, n > 0 ? size_t(n) : 0);
        dir = dir.substr(0, dir.rfind('/'));
        c.library = dlopen((dir + "/libKinohall.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (c.library) {
            c.getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(
                dlsym(c.library, "DllGetClassObject"));
            c.canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(c.library, "DllCanUnloadNow"));
        }
        return c;
    }();
    return component;
}

namespace {

// After the last test every reference is released: the component could be
// unloaded. It stays loaded to the end of the process, as in the real host.
class ReleaseEverything : public ::testing::Environment
{
public:
    // Runs once, after all tests.
    void TearDown() override
    {
        Component& c = Component::Get();
        if (c.library) {
            // Work still on the host's threads (a poster being decoded, a task on
            // its way to the UI thread) holds the module until it ends: a host
            // waits for it, bounded, before it unloads.
            for (int i = 0; i < 500 && c.canUnloadNow() != S_OK; ++i) {
                core::WaitForTask(10);
                core::RunPending();
            }
            // Asked afresh, because the loop also ends when its 500 rounds are used up.
            EXPECT_EQ(c.canUnloadNow(), S_OK);
        }
    }
};

// Registered during static initialisation, before the tests run. googletest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const g_unload =
    ::testing::AddGlobalTestEnvironment(new ReleaseEverything);

} // namespace

// The manual clock comes first because SetServerTime reads it. A failed ASSERT leaves only this
// function, so derived fixtures check HasFatalFailure before going on.
void CinemaTest::SetUp()
{
    core::UseManualClock(true);
    core::SetUiThread();
    hostshell::Reset();
    base::SetOnLine(TRUE);
    business::SetActivePlayerType(0); // the host's main player is idle
    // The host's configured attributes: the item's own "cid" and "vid".
    business::SetCommonInfo(u"cid", u"cid");
    business::SetCommonInfo(u"vid", u"vid");
    Backend().Reset();
    std::string error;
    ASSERT_TRUE(Backend().LoadChannelJson(kChannelJson, &error)) << error;
    SetServerTime(100); // "va" on in room 101, "vd" in room 102
    logwriter::ClearLines();
    khtest::ResetMediaCtrlRecords();

    Component& c = Component::Get();
    ASSERT_NE(c.library, nullptr) << dlerror();
    ASSERT_NE(c.getClassObject, nullptr);
    ASSERT_EQ(
        c.getClassObject(CLSID_KinohallModel, IidOf<IClassFactory>(), reinterpret_cast<void**>(&m_spFactory)),
        S_OK);
    ASSERT_EQ(
        m_spFactory->CreateInstance(nullptr, IidOf<IKinohallModel>(), reinterpret_cast<void**>(&m_spModel)),
        S_OK);

    m_pSink = new hosttest::CRecordingSink(DIID__IKinohallEvents);
    m_spSink = m_pSink;
    CComPtr<IConnectionPointContainer> spContainer;
    ASSERT_EQ(
        m_spModel->QueryInterface(IidOf<IConnectionPointContainer>(), reinterpret_cast<void**>(&spContainer)),
        S_OK);
    CComPtr<IConnectionPoint> spPoint;
    ASSERT_EQ(spContainer->FindConnectionPoint(DIID__IKinohallEvents, &spPoint), S_OK);
    ASSERT_EQ(spPoint->Advise(m_spSink, &m_dwCookie), S_OK);
    // Comes after Advise, so events raised during initialisation reach the sink as well.
    ASSERT_EQ(m_spModel->Initialize(), S_OK);
}

void CinemaTest::TearDown()
{
    // TearDown also runs when SetUp failed before a model existed.
    if (!m_spModel)
        return;
    m_spModel->Uninitialize();
    CComPtr<IConnectionPointContainer> spContainer;
    m_spModel->QueryInterface(IidOf<IConnectionPointContainer>(), reinterpret_cast<void**>(&spContainer));
    CComPtr<IConnectionPoint> spPoint;
    if (spContainer && SUCCEEDED(spContainer->FindConnectionPoint(DIID__IKinohallEvents, &spPoint)))
        spPoint->Unadvise(m_dwCookie);
    // Released by hand, since these locals would otherwise outlive the Pump below.
    spPoint.Release();
    spContainer.Release();
    m_spModel.Release();
    m_spFactory.Release();
    m_spSink.Release();
    Pump(); // answers still queued reach the cleared proxies only
    // Answers a test held back keep the component's callback proxies, and with
    // them the module, until the service lets them go.
    dataservice::CDataServiceBackend::Instance().DropHeld();
}

void CinemaTest::SetServerTime(int64_t secondOfDay)
{
    // With the clock at 5000 ms, 100 gives an origin of 95, and 95 plus the clock's 5 seconds is
    // 100 again. The signed cast lets the origin go below zero when the clock is ahead.
    dataservice::CDataServiceBackend::Instance().SetScheduleOrigin(secondOfDay -
                                                                   int64_t(core::NowMs() / 1000));
}

void CinemaTest::Pump()
{
    // A step of zero leaves the time unchanged.
    core::AdvanceClock(0);
    core::RunPending();
}

void CinemaTest::Advance(uint64_t ms)
{
    // The clock moves in one jump, so work run by RunPending already sees the new time.
    core::AdvanceClock(ms);
    core::RunPending();
}

// Returns the result unjudged and does not pump; the caller runs the answers.
HRESULT CinemaTest::Open(const std::u16string& query)
{
    CComBSTR bstrQuery(query);
    HRESULT hr = m_spModel->OpenKinohall(bstrQuery);
    return hr;
}

// A failed ASSERT here ends only this helper, and the calling test continues unless it checks
// HasFatalFailure.
void CinemaTest::OpenRoomWithPlayer()
{
    Open(u"roomid=101");
    Pump();
    BOOL bCreated = FALSE;
    ASSERT_EQ(m_spModel->IsPlayerCreated(&bCreated), S_OK);
    ASSERT_TRUE(bCreated) << "the player has no window";
}

std::vector<std::u16string> CinemaTest::PlayCommands()
{
    static constexpr std::u16string_view kCall = u"SetPlayParam(";
    std::vector<std::u16string> commands;
    // Strips the call's name and closing bracket: "SetPlayParam(vid=va)" has 20 characters, the
    // prefix 13, so 20 - 13 - 1 = 6 remain, "vid=va".
    for (const std::u16string& call : khtest::RecordedCalls(NU_GetKinohallMediaCtrl(), kCall))
        commands.push_back(call.substr(kCall.size(), call.size() - kCall.size() - 1));
    return commands;
}

// rfind from position 0 can match only at the start, so this is a prefix test; an empty prefix
// returns every call.
std::vector<std::u16string> CinemaTest::ServiceCalls(const std::u16string& prefix)
{
    std::vector<std::u16string> calls;
    for (const std::u16string& call : dataservice::CDataServiceBackend::Instance().Calls())
        if (call.rfind(prefix, 0) == 0)
            calls.push_back(call);
    return calls;
}

HWND DaemonWindow::Create(LPCWSTR pszClass, WNDPROC proc)
{
    static std::set<std::u16string> registered;
    // The set lasts for the process, so a class keeps the proc it was first registered with.
    // Another proc needs another class name.
    if (registered.insert(pszClass).second) {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = pszClass;
        RegisterClassExW(&wc);
    }
    m_hWnd = CreateWindowExW(0, pszClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    base::SetNuvaroDaemonWnd(m_hWnd);
    return m_hWnd;
}

void DaemonWindow::Destroy()
{
    // Cleared before the window is destroyed, so the host never holds a dead handle. This happens
    // even when this object has no window.
    base::SetNuvaroDaemonWnd(nullptr);
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
}

} // namespace e2e
