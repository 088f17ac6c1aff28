/*
 * Writes or removes the host's entry under the Run key and reports whether it is there. SetAutoRun
 * sends the switch-on notice at once and starts a timer; OnTimer later stops that timer and lets
 * _SetSystemStart touch the registry. The hive depends on the system version, which is read from
 * ntdll and cached for the process, and reading and writing must agree on it. The timers belong to
 * the object's message window, so messages must be pumped on its thread for a write to happen.
 */
#include "web/NuvaroSystemStart.h"

#include "NuvaroBase/NuvaroBase.h"
#include "com/Registry.h"
#include "log/LogWriter.h"
#include "module/SharedServices.h"
#include "module/Trace.h"
#include "win/CopyData.h"
#include "win/LastError.h"
#include "win/Library.h"
#include "win/WindowManager.h"
#include "win/WindowTimer.h"

#include <cstring>
#include <memory>

namespace {

constexpr TraceFile Trace{u"src\\web\\NuvaroSystemStart.cpp"};
constexpr UINT_PTR kTimerOn = 1;
constexpr UINT_PTR kTimerOff = 2;
constexpr UINT kWriteDelayMs = 500;
constexpr char16_t kProductName[] = u"Nuvaro";

#pragma pack(push, 1)
// Sent as raw bytes to another window, so the field order, the packing and the 16-bit characters
// are part of the format: 4 + 4 + 100 + 400 + 100 = 608 bytes.
struct AutoRunNotice
{
    int32_t nKind = 1;
    uint32_t uRoot = 0x80000001u;
    char16_t szProduct[50] = {};
    char16_t szKey[200] = {};
    char16_t szValue[50] = {};
};
#pragma pack(pop)
static_assert(sizeof(AutoRunNotice) == 608);

void CopyField(char16_t* pField, size_t nChars, std::u16string_view text)
{
    // One place is held back for the terminator, so a 50-character field takes at most 49
    // characters and longer text is cut.
    size_t n = std::min(text.size(), nChars - 1);
    std::memcpy(pField, text.data(), n * sizeof(char16_t));
    pField[n] = 0;
}

// Must match the system's own layout: five 4-byte numbers and 128 characters make 20 + 256 = 276
// bytes.
struct OSVERSIONINFOW
{
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char16_t szCSDVersion[128] = {};
};
static_assert(sizeof(OSVERSIONINFOW) == 276);

using RtlGetVersionFn = LONG (*)(OSVERSIONINFOW*);
using RtlGetNtVersionNumbersFn = void (*)(DWORD*, DWORD*, DWORD*);

// False when the version cannot be read; the next call tries again.
bool GetSystemVersionInfo(OSVERSIONINFOW& info)
{
    HMODULE hNtdll = LoadLibraryW(u"ntdll.dll");
    if (!hNtdll)
        return false;
    // The reference taken here is given back on every way out.
    std::unique_ptr<HINSTANCE__, decltype(&FreeLibrary)> holdNtdll(hNtdll, &FreeLibrary);
    auto pGetVersion = reinterpret_cast<RtlGetVersionFn>(GetProcAddress(hNtdll, "RtlGetVersion"));
    if (!pGetVersion)
        return false;
    // The size has to be filled in before the call, as it tells the system which form of the
    // structure it was given.
    info.dwOSVersionInfoSize = sizeof(info);
    pGetVersion(&info);
    if (auto pNumbers =
            reinterpret_cast<RtlGetNtVersionNumbersFn>(GetProcAddress(hNtdll, "RtlGetNtVersionNumbers"))) {
        pNumbers(&info.dwMajorVersion, &info.dwMinorVersion, &info.dwBuildNumber);
        // The upper half of this build number carries flag bits, so only the low 16 bits are kept.
        info.dwBuildNumber &= 0xFFFF;
    } else {
        DWORD dwMS = 0, dwLS = 0;
        std::u16string kernel = GetSystemDirectoryPath() + u"ntoskrnl.exe";
        if (GetFileVersion(kernel.c_str(), &dwMS, &dwLS)) {
            // The high word is the major version and the low word the minor: 0x000A0000 gives 10
            // and 0. If the file version cannot be read, the numbers from RtlGetVersion stay.
            info.dwMajorVersion = dwMS >> 16;
            info.dwMinorVersion = dwMS & 0xFFFF;
        }
    }
    return true;
}

int& VersionCache()
{
    static int s_nCache = -1; // -1 not read yet, else 0 or 1
    return s_nCache;
}

HKEY RunHive()
{
    return CNuvaroSystemStart::IsVistaOrLater() ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

} // namespace

CNuvaroSystemStart::CNuvaroSystemStart()
{
    Create(u"");
    // The lambda holds a raw this, which is why the destructor removes the window before anything
    // else.
    m_handler.AddHandler(WM_TIMER, [this](UINT nMessage, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
        return OnTimer(nMessage, wParam, lParam, bHandled);
    });
}

CNuvaroSystemStart::~CNuvaroSystemStart()
{
    // Done here and not left to the base destructor, so no timer message can reach OnTimer once
    // this class's part is gone.
    DestroyWindow();
}

void CNuvaroSystemStart::SetAutoRun(bool bOn)
{
    NotifyMiniAutoRun(bOn);
    // Setting a timer with the same id restarts it, so repeated calls in one direction within 500
    // ms end in one write. On and off have separate ids and do not cancel each other: on, off, on
    // at 0, 100 and 200 ms fall due as off at 600 and on at 700, so the last call decides.
    if (m_hWnd)
        SetTimer(m_hWnd, bOn ? kTimerOn : kTimerOff, kWriteDelayMs, nullptr);
}

void CNuvaroSystemStart::NotifyMiniAutoRun(bool bOn)
{
    if (!bOn)
        return;
    HWND hNotify = FindWindowW(kNotifyMsgWindowClass, nullptr);
    if (!hNotify || !IsWindow(hNotify))
        return;
    AutoRunNotice notice;
    CopyField(notice.szProduct, 50, kProductName);
    CopyField(notice.szKey, 200, kRunKeyPath);
    CopyField(notice.szValue, 50, kRunValueName);
    COPYDATASTRUCT data;
    data.dwData = 1;
    data.cbData = sizeof(notice);
    data.lpData = &notice;
    DWORD_PTR dwAnswer = 0;
    // The call waits for the receiver, so the record may live on the stack; the wait is limited to
    // 500 ms, and neither outcome nor answer is looked at.
    SendMessageTimeoutW(hNotify, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 500,
                        &dwAnswer);
}

LRESULT CNuvaroSystemStart::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam == kTimerOn) {
        // Window timers repeat until they are killed, so without this the registry would be
        // written every half second.
        KillTimer(m_hWnd, kTimerOn);
        _SetSystemStart(true);
    } else if (wParam == kTimerOff) {
        KillTimer(m_hWnd, kTimerOff);
        _SetSystemStart(false);
    }
    return 0;
}

void CNuvaroSystemStart::_SetSystemStart(bool bOn)
{
    HKEY hRoot = HKEY_LOCAL_MACHINE;
    if (IsVistaOrLater()) {
        hRoot = HKEY_CURRENT_USER;
        Trace(1, u"CNuvaroSystemStart::_SetSystemStart",
              u"[CNuvaroSystemStart::_SetSystemStart]Vista以上系统，使用HKEY_CURRENT_USER");
    }
    HKEY hKey = nullptr;
    LONG lOpen = RegOpenKeyExW(hRoot, kRunKeyPath, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &hKey);
    if (lOpen != 0 || !hKey) {
        // Registry functions return their error code instead of setting the thread's last error,
        // so it is put there for the trace below.
        SetLastError(static_cast<DWORD>(lOpen));
        Trace(3, u"CNuvaroSystemStart::_SetSystemStart",
              logwriter::Format(u"[CNuvaroSystemStart::_SetSystemStart]Open "
                                u"Software\\Microsoft\\Windows\\CurrentVersion\\Run Failed, [{}]",
                                GetLastError()));
        return;
    }
    if (bOn) {
        std::u16string strCommand = StartCommandLine();
        // The length is in bytes and includes the terminator: a command of 40 characters is
        // written as 82 bytes.
        LONG lSet =
            RegSetValueExW(hKey, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(strCommand.c_str()),
                           static_cast<DWORD>((strCommand.size() + 1) * sizeof(char16_t)));
        if (lSet == 0)
            Trace(1, u"CNuvaroSystemStart::_SetSystemStart",
                  u"[CNuvaroSystemStart::_SetSystemStart]创建自启动键成功");
        else
            Trace(
                3, u"CNuvaroSystemStart::_SetSystemStart",
                logwriter::Format(u"[CNuvaroSystemStart::_SetSystemStart]创建自启动键失败，错误码={}", lSet));
    } else {
        // The result is ignored, as a value that was not there leaves the same state.
        RegDeleteValueW(hKey, kRunValueName);
    }
    RegCloseKey(hKey);
}

bool CNuvaroSystemStart::IsAutoRun()
{
    HKEY hKey = nullptr;
    // Asks for the same rights as the write, so a key that can be read but not written answers
    // false.
    if (RegOpenKeyExW(RunHive(), kRunKeyPath, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &hKey) != 0 ||
        !hKey)
        return false;
    char16_t szBuffer[260] = {};
    DWORD dwType = 0, cbData = sizeof(szBuffer);
    LONG lRead =
        RegQueryValueExW(hKey, kRunValueName, nullptr, &dwType, reinterpret_cast<BYTE*>(szBuffer), &cbData);
    RegCloseKey(hKey);
    // Only the presence and text type of the value count; the command in it is not compared with
    // StartCommandLine.
    return lRead == 0 && (dwType == REG_SZ || dwType == REG_EXPAND_SZ);
}

std::u16string CNuvaroSystemStart::StartCommandLine()
{
    // The quotes keep a folder with spaces together as one program path.
    return u"\"" + base::GetExeFolder() + u"Nuvaro.exe\" -system_startup";
}

bool CNuvaroSystemStart::IsVistaOrLater()
{
    if (VersionCache() >= 0)
        return VersionCache() == 1;
    OSVERSIONINFOW info;
    if (!GetSystemVersionInfo(info))
        return false;
    // Version 6.0 (Vista) gives 1 and 5.1 (XP) gives 0. A failed reading returned above without
    // touching the cache.
    VersionCache() = info.dwMajorVersion > 5 ? 1 : 0;
    return VersionCache() == 1;
}

void CNuvaroSystemStart::ResetVersionCacheForTests()
{
    VersionCache() = -1;
}
