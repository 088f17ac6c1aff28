/*
 * Keeps the process-wide host state that the component queries: remote config, toggles, shared
 * strings, window handles and the current video information. A config or toggle lookup tries an
 * override, then the cached contents of RemoteConfig.json, then the caller's default. The control
 * functions write the same state that the business getters read, under one mutex; two flags are
 * atomics outside it. The classes at the end serve named values as reference-counted objects.
 */
#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"

#include "HostShell/HostShellControl.h"
#include "PlayerIpcLib/PlayerIpcLib.h"
#include "com/Bstr.h"
#include "com/HeldReference.h"
#include "core/JsonText.h"
#include "core/Utf.h"
#include "hostapi/VideoInfo.h"
#include "log/LogWriter.h"
#include "win/Path.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The mutex guards all the other fields. Overrides are kept apart from the file's values, so
// rereading the file cannot lose them.
struct State
{
    std::mutex mutex;
    std::map<std::u16string, std::u16string> commonInfo;
    std::map<std::u16string, std::u16string> configOverrides;
    std::map<std::u16string, bool> toggleOverrides;
    // Last good contents of the JSON file.
    std::map<std::u16string, std::u16string> fileConfig;
    std::map<std::u16string, bool> fileToggles;
    fs::file_time_type fileTime{};
    uintmax_t fileSize = 0;
    // While false, the next lookup reads the file even if its time and size match the stored ones.
    bool fileSeen = false;
    HWND dlg = nullptr, playerDlg = nullptr, hintDlg = nullptr, kinohallDlg = nullptr;
    LONG activePlayerType = 1;
    IPCMAllVideoInfo* ipcInfo = nullptr; // owned reference
};

// Never destroyed, so calls made during static destruction still find a live mutex and maps.
State& GetState()
{
    static State* s = new State;
    return *s;
}

std::u16string Text(LPCWSTR p)
{
    return p ? std::u16string(p) : std::u16string();
}

// Re-reads the file when it changed; a broken file is traced and the last good values stay.
void RefreshFileLocked(State& s)
{
    // The caller holds s.mutex, which is not recursive, so nothing called from here may come back
    // into GetToggle, GetRemoteConfig or another function that locks it.
    std::string path = businesscontrol::RemoteConfigPath();
    std::error_code ec;
    auto time = fs::last_write_time(path, ec);
    // A file whose time cannot be read, such as a missing one, drops its values, unlike a broken
    // one. Clearing fileSeen makes a file that returns with its old time and size be read again.
    if (ec) {
        s.fileConfig.clear();
        s.fileToggles.clear();
        s.fileSeen = false;
        return;
    }
    uintmax_t size = fs::file_size(path, ec);
    // An edit is noticed through a new time or size; otherwise the cached maps serve the lookup.
    if (s.fileSeen && time == s.fileTime && size == s.fileSize)
        return;
    // Recorded before parsing, so a broken file is parsed and traced once and not again on each
    // lookup until it changes.
    s.fileSeen = true;
    s.fileTime = time;
    s.fileSize = size;
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    Json::Value root;
    if (!core::ParseJsonText(buf.str(), &root, u"BusinessServices.dll", u"RefreshFile") || !root.isObject()) {
        logwriter::WriteLine(u"", u"BusinessServices.dll", 3, u"BusinessServices.cpp", __LINE__,
                             u"RefreshFile",
                             u"RemoteConfig.json is not a JSON object; keeping the previous values");
        return;
    }
    // Built aside and swapped in at the end, so the stored maps change only once the whole file
    // has been read.
    std::map<std::u16string, std::u16string> config;
    std::map<std::u16string, bool> toggles;
    const Json::Value& c = root["config"];
    if (c.isObject()) {
        for (const auto& name : c.getMemberNames()) {
            const Json::Value& v = c[name];
            // Config values are kept as text: 5 becomes "5" and true becomes "1". Nulls, arrays
            // and objects are skipped, which leaves the caller's default in force.
            if (v.isString())
                config[core::FromUtf8(name)] = core::FromUtf8(v.asString());
            else if (v.isIntegral() || v.isDouble() || v.isBool())
                config[core::FromUtf8(name)] =
                    core::FromUtf8(v.isBool() ? (v.asBool() ? "1" : "0")
                                              : Json::writeString(Json::StreamWriterBuilder(), v));
        }
    }
    const Json::Value& t = root["toggles"];
    if (t.isObject()) {
        for (const auto& name : t.getMemberNames()) {
            const Json::Value& v = t[name];
            // Integers count as on unless zero, so 2 is on. Strings are skipped, even "true".
            if (v.isBool())
                toggles[core::FromUtf8(name)] = v.asBool();
            else if (v.isIntegral())
                toggles[core::FromUtf8(name)] = v.asLargestInt() != 0;
        }
    }
    // The new maps replace the old ones entirely: a key or section removed from the file loses its
    // earlier value.
    s.fileConfig.swap(config);
    s.fileToggles.swap(toggles);
}

bool Switch(const char16_t* name, bool def)
{
    return business::GetToggle(name, def);
}

} // namespace

namespace business {

// An override returns before the file is looked at. Otherwise each lookup checks the file for
// changes, so an edit takes effect without a restart.
std::u16string GetRemoteConfig(LPCWSTR pszKey, LPCWSTR pszDefault)
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    std::u16string key = Text(pszKey);
    if (auto it = s.configOverrides.find(key); it != s.configOverrides.end())
        return it->second;
    RefreshFileLocked(s);
    if (auto it = s.fileConfig.find(key); it != s.fileConfig.end())
        return it->second;
    return Text(pszDefault);
}

// Follows the same order as GetRemoteConfig, with its own override map. The last parameter is not
// used for the lookup.
bool GetToggle(LPCWSTR pszKey, bool bDefault, void*)
{
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    std::u16string key = Text(pszKey);
    if (auto it = s.toggleOverrides.find(key); it != s.toggleOverrides.end())
        return it->second;
    RefreshFileLocked(s);
    if (auto it = s.fileToggles.find(key); it != s.fileToggles.end())
        return it->second;
    return bDefault;
}

void SetCommonInfo(LPCWSTR pszKey, LPCWSTR pszValue, LONG, void*)
{
    if (!pszKey)
        return;
    std::lock_guard lock(GetState().mutex);
    // A null value is stored as an empty string, so GetCommonInfo then finds the key and returns
    // empty text, not the caller's default.
    GetState().commonInfo[pszKey] = Text(pszValue);
}

std::u16string GetCommonInfo(LPCWSTR pszKey, LPCWSTR pszDefault)
{
    std::lock_guard lock(GetState().mutex);
    auto& m = GetState().commonInfo;
    if (auto it = m.find(Text(pszKey)); it != m.end())
        return it->second;
    return Text(pszDefault);
}

std::u16string GetCommonInfoRef(LPCWSTR pszKey, LPCWSTR)
{
    return GetCommonInfo(pszKey, u"");
}

HWND GetNuvaroDlgHwnd()
{
    std::lock_guard lock(GetState().mutex);
    return GetState().dlg;
}
HWND GetNuvaroPlayerDlgHwnd()
{
    std::lock_guard lock(GetState().mutex);
    return GetState().playerDlg;
}
HWND GetNuvaroHintBrowserDlgHwnd()
{
    std::lock_guard lock(GetState().mutex);
    return GetState().hintDlg;
}
HWND GetNuvaroKinohallPlayerDlgHwnd()
{
    std::lock_guard lock(GetState().mutex);
    return GetState().kinohallDlg;
}
void SetNuvaroKinohallPlayerDlgHwnd(HWND hWnd)
{
    std::lock_guard lock(GetState().mutex);
    GetState().kinohallDlg = hWnd;
}

LONG GetActivePlayerType()
{
    std::lock_guard lock(GetState().mutex);
    return GetState().activePlayerType;
}
void SetActivePlayerType(LONG lType)
{
    std::lock_guard lock(GetState().mutex);
    GetState().activePlayerType = lType;
}

// This switch and those below default to off and are looked up on every call, so an answer can
// change while the program runs.
bool IsMainPlayerEnableOpkPlayer()
{
    return Switch(u"IsMainPlayerEnableOpkPlayer", false);
}
bool IsAsioSchedulerTimerEnable()
{
    return Switch(u"IsAsioSchedulerTimerEnable", false);
}
bool UseHighQualityPlayer()
{
    return Switch(u"UseHighQualityPlayer", false);
}
bool IsPlayerUseNewSize()
{
    return Switch(u"IsPlayerUseNewSize", false);
}
bool IsNewDanmuEnable()
{
    return Switch(u"IsNewDanmuEnable", false);
}
bool IsMainOPKPlayerSubProcessEnable()
{
    return Switch(u"IsMainOPKPlayerSubProcessEnable", false);
}

IPCMAllVideoInfo* GetCurrentIPCMAllVideoInfo()
{
    // The helper receives the mutex itself, so it must not be locked here first.
    return com::LoadHeld(GetState().mutex, GetState().ipcInfo);
}

std::u16string NU_GetIDFromIAllVideoInfo(IAllVideoInfo* pInfo, LPCWSTR pszKey)
{
    if (!pInfo || !pszKey)
        return {};
    // value starts as null so that the SysFreeString below is valid on every path; freeing a null
    // BSTR does nothing.
    BSTR value = nullptr;
    std::u16string result;
    if (SUCCEEDED(pInfo->GetInfo(pszKey, &value)) && value)
        result.assign(BstrView(value));
    SysFreeString(value);
    return result;
}

std::u16string GetAppDataPath()
{
    std::u16string dir = win::ToWindowsPath(hostshell::HostDataFolder());
    // Callers can append a file name directly: "C:\data" becomes "C:\data\", and a path that
    // already ends in a backslash is unchanged.
    if (dir.empty() || dir.back() != u'\\')
        dir += u'\\';
    return dir;
}

namespace {
// Atomics instead of fields of State, so reading them takes no lock.
std::atomic<BOOL> g_bRunInModalWindow{FALSE};
std::atomic<BOOL> g_bXPMenuState{FALSE};
} // namespace

void SetRunInModalWindow(BOOL bModal)
{
    g_bRunInModalWindow = bModal;
}

BOOL IsRunInModalWindow()
{
    return g_bRunInModalWindow;
}

} // namespace business

namespace businesscontrol {

// Clears the shared state in one locked step, then resets the other business modules, which lock
// their own mutexes. The file on disk is untouched, and the next lookup that has no override reads
// it again.
void Reset()
{
    IPCMAllVideoInfo* old = nullptr;
    {
        auto& s = GetState();
        std::lock_guard lock(s.mutex);
        s.commonInfo.clear();
        s.configOverrides.clear();
        s.toggleOverrides.clear();
        s.fileConfig.clear();
        s.fileToggles.clear();
        s.fileSeen = false;
        s.dlg = s.playerDlg = s.hintDlg = s.kinohallDlg = nullptr;
        s.activePlayerType = 1;
        // The pointer is only detached here and released after the block, because a final Release
        // runs a destructor that should not run under the mutex.
        old = std::exchange(s.ipcInfo, nullptr);
    }
    if (old)
        old->Release();
    ResetDanmu();
    ResetHostValues();
    ResetPlayerSettings();
}

// Stays in force until Reset, whatever the file says; an empty value is an override too and hides
// the default.
void SetRemoteConfig(const std::u16string& key, const std::u16string& value)
{
    std::lock_guard lock(GetState().mutex);
    GetState().configOverrides[key] = value;
}

void SetToggle(const std::u16string& key, bool value)
{
    std::lock_guard lock(GetState().mutex);
    GetState().toggleOverrides[key] = value;
}

void SetNuvaroDlgHwnd(HWND hWnd)
{
    std::lock_guard lock(GetState().mutex);
    GetState().dlg = hWnd;
}
void SetNuvaroPlayerDlgHwnd(HWND hWnd)
{
    std::lock_guard lock(GetState().mutex);
    GetState().playerDlg = hWnd;
}
void SetNuvaroHintBrowserDlgHwnd(HWND hWnd)
{
    std::lock_guard lock(GetState().mutex);
    GetState().hintDlg = hWnd;
}

void SetCurrentIPCMAllVideoInfo(IPCMAllVideoInfo* pInfo)
{
    // As with the getter, the helper takes the mutex, so no lock is held around this call.
    com::StoreHeld(GetState().mutex, GetState().ipcInfo, pInfo);
}

std::string RemoteConfigPath()
{
    return (fs::path(hostshell::HostDataFolder()) / "RemoteConfig.json").string();
}

} // namespace businesscontrol

void SetXPMenuState(BOOL bState)
{
    business::g_bXPMenuState = bState;
}

BOOL GetXPMenuState()
{
    return business::g_bXPMenuState;
}

namespace {

// The separate player process's information objects, over named values.
class CIpcVideoFormat final : public IPCMVideoFormat
{
public:
    explicit CIpcVideoFormat(businesscontrol::IpcVideoFormat format) : m_format(std::move(format)) {}
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        // The atomic decrement lets just one caller see zero, so the object is deleted once even
        // when threads release together.
        if (--m_refs == 0)
            delete this;
    }
    // This pointer and the one from GetTextB belong to the object and are valid only while the
    // caller holds a reference.
    const char* GetName() override { return m_format.name.c_str(); }
    const char* GetTextB() override { return m_format.textB.c_str(); }
    LONG GetVipFlag() override { return m_format.vipFlag; }
    LONG GetValue1() override { return m_format.value1; }
    LONG GetValue2() override { return m_format.value2; }
    LONG GetValue3() override { return m_format.value3; }

private:
    businesscontrol::IpcVideoFormat m_format;
    // Starts at one: the creator holds the first reference and needs no AddRef.
    std::atomic<int> m_refs{1};
};

class CIpcVideoInfo final : public IPCMVideoInfo
{
public:
    CIpcVideoInfo(std::map<std::string, std::string> values, businesscontrol::IpcVideoPlay play)
        : m_values(std::move(values)), m_play(std::move(play))
    {
    }
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        if (--m_refs == 0)
            delete this;
    }
    bool GetInfo(const char* pszKey, char* pBuffer, size_t cbBuffer) override
    {
        return CopyValue(m_values, pszKey, pBuffer, cbBuffer);
    }

    // Copies a value with its terminator, or fails without truncating. "abc" needs 4 bytes: a size
    // of 3 returns false and leaves an empty string. A null key or buffer, or size 0, fails with
    // nothing written.
    static bool CopyValue(const std::map<std::string, std::string>& values, const char* key, char* buffer,
                          size_t size)
    {
        if (!key || !buffer || size == 0)
            return false;
        auto it = values.find(key);
        if (it == values.end() || it->second.size() + 1 > size) {
            buffer[0] = 0;
            return false;
        }
        std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
        return true;
    }
    LONG GetPlayType() override { return m_play.playType; }
    LONG GetFormatCount() override { return LONG(m_play.formats.size()); }
    // Each call makes a new object with its own copy of the format, which the caller releases and
    // which may outlive this one. An index out of range or an entry marked missing gives null, so
    // callers must check even below GetFormatCount.
    IPCMVideoFormat* GetFormat(LONG lIndex) override
    {
        if (lIndex < 0 || size_t(lIndex) >= m_play.formats.size() || m_play.formats[size_t(lIndex)].missing)
            return nullptr;
        return new CIpcVideoFormat(m_play.formats[size_t(lIndex)]);
    }
    // Null means there is no "text" value; otherwise each call allocates a fresh string that the
    // caller has to free.
    char* GetText() override
    {
        auto it = m_values.find("text");
        return it == m_values.end() ? nullptr : AllocU8String(it->second.c_str());
    }
    LONG GetHeadTime() override { return m_play.headTimeMs; }
    LONG GetTailTime() override { return m_play.tailTimeMs; }

private:
    std::map<std::string, std::string> m_values;
    businesscontrol::IpcVideoPlay m_play;
    std::atomic<int> m_refs{1};
};

// The top-level object. It holds one reference to its current video, if there is one, and drops it
// in the destructor.
class CIpcAllVideoInfo final : public IPCMAllVideoInfo
{
public:
    // values is copied, not moved, into m_values because the video object built after it takes the
    // same map.
    CIpcAllVideoInfo(std::map<std::string, std::string> values, LONG kind, bool withVideo,
                     businesscontrol::IpcVideoPlay play)
        : m_values(values), m_kind(kind),
          m_video(withVideo ? new CIpcVideoInfo(values, std::move(play)) : nullptr)
    {
    }
    ~CIpcAllVideoInfo()
    {
        if (m_video)
            m_video->Release();
    }
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        if (--m_refs == 0)
            delete this;
    }
    bool GetInfo(const char* pszKey, char* pBuffer, size_t cbBuffer) override
    {
        return CIpcVideoInfo::CopyValue(m_values, pszKey, pBuffer, cbBuffer);
    }
    // Adds a reference for the caller, so the video stays alive after this object is gone. Null
    // means there is no current video.
    IPCMVideoInfo* GetCurrentVideoInfo() override
    {
        if (m_video)
            m_video->AddRef();
        return m_video;
    }
    LONG GetKind() override { return m_kind; }

private:
    std::map<std::string, std::string> m_values;
    LONG m_kind;
    IPCMVideoInfo* m_video;
    std::atomic<int> m_refs{1};
};

} // namespace

// The empty braces give a default play description. The caller owns the returned reference in both
// overloads.
IPCMAllVideoInfo* businesscontrol::CreateIPCMAllVideoInfo(const std::map<std::string, std::string>& values,
                                                          LONG kind, bool withCurrentVideo)
{
    return new CIpcAllVideoInfo(values, kind, withCurrentVideo, {});
}

IPCMAllVideoInfo* businesscontrol::CreateIPCMAllVideoInfo(const std::map<std::string, std::string>& values,
                                                          LONG kind, bool withCurrentVideo,
                                                          const IpcVideoPlay& play)
{
    return new CIpcAllVideoInfo(values, kind, withCurrentVideo, play);
}
