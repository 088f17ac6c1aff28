/*
 * Holds the settable session facts in one process-wide State behind a single mutex. The getters
 * return copies made under the lock, so a later setter call cannot change a text already handed
 * out. The Windows version check and the folder creation do not touch that state: the first asks
 * GetOsVersion, the second works on the real file system.
 */
#include "NuvaroBase/NuvaroBaseSession.h"

#include "NuvaroBase/NuvaroBaseWindows.h"
#include "win/Path.h"

#include <filesystem>
#include <mutex>

namespace base {

namespace {
struct State
{
    std::mutex lock;
    BOOL bUac = FALSE;
    std::u16string sessionUser = u"user";
    std::u16string officialPath;
};

State& S()
{
    static State state;
    return state;
}

using Lock = std::lock_guard<std::mutex>;
} // namespace

BOOL IsEnableUAC()
{
    Lock l(S().lock);
    return S().bUac;
}

std::u16string GetCurSessionUserName()
{
    Lock l(S().lock);
    return S().sessionUser;
}

std::u16string GetOfficialWebview2PathFromReg()
{
    Lock l(S().lock);
    return S().officialPath;
}

BOOL IsWin10OrLator()
{
    // An unknown version, reported as 0, counts as older than 10.
    return GetOsVersion() >= 10 ? TRUE : FALSE;
}

BOOL CreateAllDirectory(std::u16string_view path)
{
    if (path.empty())
        return FALSE;
    std::error_code ec;
    std::string linuxPath = win::ToLinuxPath(path);
    std::filesystem::create_directories(linuxPath, ec);
    // Success is judged by whether the folder exists now, because create_directories returns false
    // for one that was already there.
    return std::filesystem::is_directory(linuxPath, ec) ? TRUE : FALSE;
}

void SetEnableUACForTests(BOOL bEnable)
{
    Lock l(S().lock);
    S().bUac = bEnable;
}

void SetCurSessionUserNameForTests(const std::u16string& name)
{
    Lock l(S().lock);
    S().sessionUser = name;
}

void SetOfficialWebview2PathForTests(const std::u16string& path)
{
    Lock l(S().lock);
    S().officialPath = path;
}

} // namespace base
