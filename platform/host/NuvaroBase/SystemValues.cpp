// The operating system's version number and the adapters' MAC addresses, read
// from the system unless a test set them.
#include "NuvaroBase/NuvaroBase.h"

#include "core/Utf.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/utsname.h>

namespace {

struct Overrides
{
    // Guards both optionals; the getters copy the text out while holding it, so a concurrent
    // setter cannot change a string being read.
    std::mutex mutex;
    // Empty optional means ask the system; a set but empty string still counts as an override and
    // is returned as is.
    std::optional<std::u16string> osVersion;
    std::optional<std::u16string> macList;
};

Overrides& GetOverrides()
{
    // Never deleted, so the mutex and values stay usable for code that runs during static
    // destruction.
    static Overrides* s = new Overrides;
    return *s;
}

std::u16string ReadMacList()
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator("/sys/class/net", ec))
        if (entry.path().filename() != "lo")
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting by name keeps the list stable between calls.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const auto& name : names) {
        std::ifstream in("/sys/class/net/" + name + "/address");
        std::string mac;
        // Adapters with an unreadable, empty or all-zero address add nothing, not even a comma.
        if (!std::getline(in, mac) || mac.empty() || mac == "00:00:00:00:00:00")
            continue;
        // For example, "0a:1b:2c:3d:4e:5f" becomes "0A-1B-2C-3D-4E-5F".
        std::replace(mac.begin(), mac.end(), ':', '-');
        std::transform(mac.begin(), mac.end(), mac.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        if (!list.empty())
            list += ',';
        list += mac;
    }
    return core::FromUtf8(list);
}

} // namespace

namespace base {

std::u16string GetOsVersionNumber()
{
    {
        Overrides& s = GetOverrides();
        std::lock_guard lock(s.mutex);
        if (s.osVersion)
            return *s.osVersion;
    }
    utsname name{};
    return uname(&name) == 0 ? core::FromUtf8(name.release) : std::u16string();
}

void SetOsVersionNumber(std::u16string_view version)
{
    Overrides& s = GetOverrides();
    std::lock_guard lock(s.mutex);
    s.osVersion = std::u16string(version);
}

} // namespace base

std::u16string GetAllMac()
{
    {
        Overrides& s = GetOverrides();
        std::lock_guard lock(s.mutex);
        if (s.macList)
            return *s.macList;
    }
    // Runs after the lock is released and caches nothing, so each call without an override rereads
    // the adapters.
    return ReadMacList();
}

void SetAllMac(std::u16string_view macList)
{
    Overrides& s = GetOverrides();
    std::lock_guard lock(s.mutex);
    s.macList = std::u16string(macList);
}
