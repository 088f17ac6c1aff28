// The message window's dispatch and the start with the system: the delayed Run
// value, the notice copied to the host's window, the hive chosen by version.
#include "web/NuvaroSystemStart.h"

#include "NuvaroBase/NuvaroBase.h"
#include "com/Registry.h"
#include "core/Clock.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"
#include "win/CopyData.h"
#include "win/Library.h"
#include "win/WindowManager.h"
#include "win/WindowTimer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives the start-with-system switch, and the message window class it dispatches through, on a
// manual clock, a test registry and a planted ntdll. A case flips the switch, moves the clock past
// the delay and reads the value back with RunValue, while NotifyWndProc keeps the bytes of the
// notice in g_received. The major version in g_dwMajor decides which hive is used. The version
// answer is cached per process, so a case must set the major before the first query after the
// reset in SetUp.
struct OsVersion
{
    // The fake reader writes through this layout into the caller's memory, so it must match the
    // system's structure: five DWORDs and then 128 UTF-16 units, 276 bytes in all.
    DWORD size, major, minor, build, platform;
    char16_t csd[128];
};

// Read at each call of the planted reader, so a case can change it without planting the library
// again.
DWORD g_dwMajor = 10;

// Fills only the three version numbers and leaves the rest of the caller's structure as it was; 0
// is the success status.
LONG FakeRtlGetVersion(OsVersion* p)
{
    p->major = g_dwMajor;
    p->minor = 0;
    p->build = 19045;
    return 0;
}

std::vector<std::vector<uint8_t>> g_received;

LRESULT NotifyWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COPYDATA) {
        auto* p = reinterpret_cast<const COPYDATASTRUCT*>(lp);
        // The bytes are copied because the sender's buffer is valid only while WM_COPYDATA is
        // being handled.
        g_received.emplace_back(static_cast<const uint8_t*>(p->lpData),
                                static_cast<const uint8_t*>(p->lpData) + p->cbData);
        return 1;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

std::u16string RunValue(HKEY root)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(root, kRunKeyPath, 0, KEY_READ, &hKey) != 0)
        return u"<no key>";
    char16_t buffer[300] = {};
    // The size goes in as bytes, 600 for the 300 units, and the zeroed buffer ends any shorter
    // text.
    DWORD cb = sizeof buffer, type = 0;
    LONG l = RegQueryValueExW(hKey, kRunValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &cb);
    RegCloseKey(hKey);
    return l == 0 ? std::u16string(buffer) : u"<none>";
}

class SystemStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::UseManualClock(true);
        win::ResetForTests();
        win::ClearCopiedData();
        com::ClearRegistryRoot(HKEY_CURRENT_USER);
        com::ClearRegistryRoot(HKEY_LOCAL_MACHINE);
        g_received.clear();
        g_dwMajor = 10;
        // Planted before the cache reset below, so that the first version query of the case
        // reaches the fake and not an answer left by an earlier case.
        win::PlantLibrary(u"ntdll.dll", {{"RtlGetVersion", reinterpret_cast<void*>(&FakeRtlGetVersion)}});
        CNuvaroSystemStart::ResetVersionCacheForTests();
        // The run key exists on every system.
        HKEY hKey = nullptr;
        // Both hives were just emptied, and the switch does not create the key itself: without it
        // the write only logs a failure, as MissingKeyIsLoggedAndWritesNothing shows.
        RegCreateKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                        nullptr);
        RegCloseKey(hKey);
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                        nullptr);
        RegCloseKey(hKey);
    }
    void TearDown() override
    {
        win::UnplantLibrary(u"ntdll.dll");
        CNuvaroSystemStart::ResetVersionCacheForTests();
        win::ResetForTests();
    }
    // The start recognises the host's window by this class; a case that skips this call sees no
    // notice sent.
    HWND MakeNotifyWindow()
    {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &NotifyWndProc;
        wc.lpszClassName = kNotifyMsgWindowClass;
        RegisterClassExW(&wc);
        return CreateWindowExW(0, kNotifyMsgWindowClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                               nullptr);
    }
};

TEST(MessageHandlerTest, DispatchOrder)
{
    Helpers::GUI::MessageHandler handler;
    std::vector<std::string> order;
    handler.AddFilteredHandler([](UINT m, WPARAM, LPARAM) { return m >= 100; },
                               [&](UINT, WPARAM, LPARAM, BOOL& bHandled) {
                                   order.push_back("filter");
                                   bHandled = FALSE; // passes it on
                                   return LRESULT(1);
                               });
    handler.AddHandler(200, [&](UINT, WPARAM, LPARAM, BOOL& bHandled) {
        order.push_back("first");
        bHandled = FALSE;
        return LRESULT(2);
    });
    // Leaves bHandled alone, which counts as handled, so dispatch stops here with result 3 and the
    // handler added next never runs.
    handler.AddHandler(200, [&](UINT, WPARAM, LPARAM, BOOL&) {
        order.push_back("second");
        return LRESULT(3);
    });
    handler.AddHandler(200, [&](UINT, WPARAM, LPARAM, BOOL&) {
        order.push_back("never");
        return LRESULT(4);
    });
    LRESULT lResult = 0;
    EXPECT_TRUE(handler.Dispatch(200, 0, 0, &lResult));
    EXPECT_EQ(3, lResult);
    EXPECT_EQ((std::vector<std::string>{"filter", "first", "second"}), order);
    // Comes after the order check because the filter adds one more entry for 201.
    EXPECT_FALSE(handler.Dispatch(201, 0, 0, &lResult)); // only the filter saw it, and passed
}

TEST_F(SystemStartTest, MessageWindowPassesUnhandledMessagesOn)
{
    Helpers::GUI::MessageWindow window;
    ASSERT_TRUE(window.Create());
    HWND hWnd = window.GetHwnd();
    EXPECT_TRUE(window.Create()); // the same window
    EXPECT_EQ(hWnd, window.GetHwnd());
    EXPECT_EQ(kMessageWindowClassName, win::ClassName(hWnd));
    window.Handlers().AddHandler(2025,
                                 [](UINT, WPARAM wParam, LPARAM, BOOL&) { return LRESULT(wParam * 2); });
    EXPECT_EQ(42, SendMessageW(hWnd, 2025, 21, 0));
    EXPECT_EQ(0, SendMessageW(hWnd, 2026, 21, 0)); // DefWindowProcW
    window.DestroyWindow();
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST_F(SystemStartTest, SwitchOnWritesHalfASecondLaterAndNotifiesTheHost)
{
    HWND hNotify = MakeNotifyWindow();
    CNuvaroSystemStart start;
    EXPECT_FALSE(start.IsAutoRun());
    start.SetAutoRun(true);
    ASSERT_EQ(1u, g_received.size());
    const auto& bytes = g_received[0];
    // The notice has a fixed size: kind at 0, root at 4, key path at 108 and value name at 508,
    // whose field runs to the end at 608. The 400 bytes from 108 hold 200 UTF-16 units.
    ASSERT_EQ(608u, bytes.size());
    EXPECT_EQ(1u, win::CopiedData()[0].dwData);
    EXPECT_EQ(hNotify, win::CopiedData()[0].hwnd);
    EXPECT_EQ(500u, win::CopiedData()[0].timeout);
    int32_t kind = 0;
    uint32_t root = 0;
    std::memcpy(&kind, bytes.data(), 4);
    std::memcpy(&root, bytes.data() + 4, 4);
    EXPECT_EQ(1, kind);
    // The low 32 bits of HKEY_CURRENT_USER, so the root fits a fixed field whatever the pointer
    // size.
    EXPECT_EQ(0x80000001u, root);
    EXPECT_EQ(u"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
              std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 108)));
    EXPECT_EQ(u"nuvaro", std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 508)));

    // Probes both sides of the delay: nothing at 499 ms, the value at 500.
    core::AdvanceClock(499);
    EXPECT_EQ(u"<none>", RunValue(HKEY_CURRENT_USER));
    core::AdvanceClock(1);
    EXPECT_EQ(u"\"" + base::GetExeFolder() + u"Nuvaro.exe\" -system_startup", RunValue(HKEY_CURRENT_USER));
    EXPECT_EQ(u"<none>", RunValue(HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(start.IsAutoRun());
    // The timer must be gone after its first tick, or the write would repeat every 500 ms.
    EXPECT_FALSE(win::IsWindowTimerSet(start.GetHwnd(), 1));

    // Off: no notice, the value goes 500 ms later.
    start.SetAutoRun(false);
    EXPECT_EQ(1u, g_received.size());
    core::AdvanceClock(500);
    EXPECT_FALSE(start.IsAutoRun());
}

TEST_F(SystemStartTest, OppositeCallsBothApplyInOrder)
{
    CNuvaroSystemStart start;
    start.SetAutoRun(true); // no notification window: nothing sent, the write still happens
    core::AdvanceClock(200);
    start.SetAutoRun(false);
    EXPECT_TRUE(win::CopiedData().empty());
    // Each call keeps its own due time: on at 0 is due at 500, off at 200 is due at 700. The clock
    // is now at 500, so only the first has applied.
    core::AdvanceClock(300);
    EXPECT_TRUE(start.IsAutoRun());
    core::AdvanceClock(200);
    EXPECT_FALSE(start.IsAutoRun());
}

TEST_F(SystemStartTest, ViewGoneBeforeTheWriteWritesNothing)
{
    {
        CNuvaroSystemStart start;
        start.SetAutoRun(true);
    }
    // Well past the 500 ms delay, so a write that outlived its owner would show.
    core::AdvanceClock(1000);
    EXPECT_EQ(u"<none>", RunValue(HKEY_CURRENT_USER));
}

TEST_F(SystemStartTest, OlderSystemsUseTheMachineHive)
{
    // Major 5 lies below 6, the first version that counts as Vista or later.
    g_dwMajor = 5;
    CNuvaroSystemStart start;
    start.SetAutoRun(true);
    core::AdvanceClock(500);
    EXPECT_EQ(u"<none>", RunValue(HKEY_CURRENT_USER));
    EXPECT_NE(u"<none>", RunValue(HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(start.IsAutoRun());
}

TEST_F(SystemStartTest, MissingKeyIsLoggedAndWritesNothing)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software");
    logwriter::ClearLines();
    CNuvaroSystemStart start;
    start.SetAutoRun(true);
    core::AdvanceClock(500);
    EXPECT_FALSE(start.IsAutoRun());
    // Error 2 is ERROR_FILE_NOT_FOUND, from opening the key deleted above.
    EXPECT_TRUE(khtest::Logged(u"Open Software\\Microsoft\\Windows\\CurrentVersion\\Run Failed, [2]"));
}

TEST_F(SystemStartTest, WithoutTheVersionReaderTheMachineHiveIsUsedAndTriedAgain)
{
    win::UnplantLibrary(u"ntdll.dll");
    // A failed lookup answers false but is not cached, otherwise the true answer further down
    // could not appear.
    EXPECT_FALSE(CNuvaroSystemStart::IsVistaOrLater());
    // A library without the reader: each try gives its load back.
    win::PlantLibrary(u"ntdll.dll", {});
    EXPECT_FALSE(CNuvaroSystemStart::IsVistaOrLater());
    EXPECT_FALSE(CNuvaroSystemStart::IsVistaOrLater());
    EXPECT_EQ(0, win::PlantedLoads(u"ntdll.dll"));
    win::PlantLibrary(u"ntdll.dll", {{"RtlGetVersion", reinterpret_cast<void*>(&FakeRtlGetVersion)}});
    EXPECT_TRUE(CNuvaroSystemStart::IsVistaOrLater());
    EXPECT_EQ(0, win::PlantedLoads(u"ntdll.dll"));
    // A fresh read would now give false; the answer stays true because a successful lookup is
    // kept.
    g_dwMajor = 5; // cached now
    EXPECT_TRUE(CNuvaroSystemStart::IsVistaOrLater());
}

} // namespace
