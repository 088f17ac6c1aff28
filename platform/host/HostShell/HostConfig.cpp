// The configuration stores: INI-style UTF-8 files in the host data folder, read
// afresh on every call so that tests may write them directly. Writes go to a
// temporary file that replaces the old one, so a failed write loses nothing.
#include "HostShell/HostShell.h"
#include "HostShell/HostShellState.h"

#include "core/Utf.h"
#include "log/Recording.h"
#include "win/Path.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using hostshell::detail::GetState;
using hostshell::detail::Text;

namespace {

// Picks the folder used while no data folder is set. A non-empty KH_TEST_TMP wins and gets the
// process id appended, so that test processes running side by side do not write each other's
// files. Otherwise it is the folder of the module holding this code.
std::string DefaultDataFolder()
{
    if (const char* tmp = std::getenv("KH_TEST_TMP"); tmp && *tmp)
        return (fs::path(tmp) / ("hostdata-" + std::to_string(getpid()))).string(); // one per test process
    Dl_info info{};
    // dladdr maps an address to the loaded file containing it, so the function's own address
    // yields this library's path, not the executable's. The current directory serves only when
    // that lookup fails.
    if (dladdr(reinterpret_cast<void*>(&DefaultDataFolder), &info) && info.dli_fname)
        return fs::path(info.dli_fname).parent_path().string();
    return fs::current_path().string();
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    // Text of blanks alone ends here, so the search from the end below is sure to find a
    // character.
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Folds ASCII letters only. Other UTF-8 bytes must match exactly, so accented letters differing in
// case count as different names.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// A file that cannot be opened yields no lines, so its keys read as missing and the first write
// starts from an empty store. Carriage returns are dropped here, and WriteValue puts back plain
// line feeds.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsSection(const std::string& line, std::string* name)
{
    std::string t = Trim(line);
    // The size test comes first because front() and back() need a non-empty string and the substr
    // below needs both brackets.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    if (name)
        *name = Trim(t.substr(1, t.size() - 2));
    return true;
}

// Index of the key's line inside the section, or -1; *sectionEnd is where a new key would go.
long FindKey(const std::vector<std::string>& lines, const std::string& section, const std::string& key,
             long* sectionEnd)
{
    bool inSection = false;
    *sectionEnd = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (IsSection(lines[i], &name)) {
            // The next header ends the search, so if a section name occurs twice only its first
            // block is looked at. *sectionEnd keeps its place inside that block.
            if (inSection)
                return -1;
            inSection = EqualNoCase(name, section);
            if (inSection)
                *sectionEnd = long(i) + 1;
            continue;
        }
        if (!inSection)
            continue;
        size_t eq = lines[i].find('=');
        if (eq != std::string::npos && EqualNoCase(Trim(lines[i].substr(0, eq)), key))
            return long(i);
        // Only non-blank lines move the insertion point. With "[A]", "x=1", "", "[B]" and a new
        // key for A it ends at 2, so the key goes right after "x=1" and the blank line still
        // separates the sections.
        if (!Trim(lines[i]).empty())
            *sectionEnd = long(i) + 1;
    }
    return -1;
}

// Shared by the typed getters: false means a null name, an unknown store kind or an absent key,
// and each getter then answers its default. The value is cut at the first '=', so "a=b=c" gives
// "b=c" for key a, and blanks around it are lost.
bool ReadValue(LPCWSTR pszSection, LPCWSTR pszKey, LONG kind, std::string* value)
{
    if (!pszSection || !pszKey || (kind != 0 && kind != 1))
        return false;
    auto lines = ReadLines(hostshell::ConfigFilePath(kind));
    long end = -1;
    long i = FindKey(lines, core::ToUtf8(pszSection), core::ToUtf8(pszKey), &end);
    if (i < 0)
        return false;
    *value = Trim(lines[i].substr(lines[i].find('=') + 1));
    return true;
}

// The forbidden character is the one that would end the name early when read back: ']' for a
// section, '=' for a key.
bool ValidName(const std::u16string& s, char16_t forbidden)
{
    if (s.empty())
        return false;
    for (char16_t c : s)
        if (c == u'\n' || c == u'\r' || c == forbidden)
            return false;
    return true;
}

// Reads the whole file, changes or adds one line and writes everything back, so unrelated lines
// and their order survive. TRUE comes only after the new file is in place.
BOOL WriteValue(LPCWSTR pszSection, LPCWSTR pszKey, const std::u16string& value, LONG kind)
{
    std::u16string section = Text(pszSection), key = Text(pszKey);
    // A name or value that would break the file's line structure is refused rather than stored half.
    if ((kind != 0 && kind != 1) || !ValidName(section, u']') || !ValidName(key, u'=') ||
        value.find_first_of(u"\r\n") != std::u16string::npos)
        return FALSE;
    // Held across read, change and rename, so that two writers in this process cannot drop each
    // other's keys. ConfigFilePath and Notify lock the same mutex again on this thread, so it has
    // to be a recursive one.
    std::lock_guard lock(GetState().mutex);
    std::string path = hostshell::ConfigFilePath(kind);
    auto lines = ReadLines(path);
    std::string s8 = core::ToUtf8(section), k8 = core::ToUtf8(key), v8 = core::ToUtf8(value);
    long end = -1;
    long i = FindKey(lines, s8, k8, &end);
    if (i >= 0) {
        lines[i] = k8 + "=" + v8;
    } else if (end >= 0) {
        // The section exists but lacks the key. The else branch below appends a new section at the
        // end of the file.
        lines.insert(lines.begin() + end, k8 + "=" + v8);
    } else {
        lines.push_back("[" + s8 + "]");
        lines.push_back(k8 + "=" + v8);
    }
    std::error_code ec;
    // An error here is not checked, because a missing folder makes the stream below fail and that
    // is reported.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (auto& l : lines)
            out << l << '\n';
        // Pushes buffered data out first, so that a write error such as a full disk shows in the
        // stream state tested next.
        out.flush();
        if (!out)
            return FALSE;
    }
    // The temporary file lies beside its target, hence on the same file system, where rename
    // replaces the old file in one step. A concurrent reader opens either the old or the new
    // content.
    fs::rename(tmp, path, ec);
    if (ec)
        return FALSE;
    // Recorded only once the file is replaced, so refused and failed writes leave no record.
    GetState().configWrites.push_back({section, key, value, kind});
    records::Keep(GetState().configWrites);
    hostshell::detail::Notify(u"WriteConfig [" + section + u"] " + key + u"=" + value);
    return TRUE;
}

// Leading signed decimal, clamped to 32 bits; false when no digit is read.
bool ParseLong(const std::string& v, LONG* out)
{
    const char* p = v.c_str();
    char* end = nullptr;
    errno = 0;
    // Stops at the first non-digit after the number, so "12abc" gives 12. Values beyond 32 bits
    // are clamped below: "3000000000" becomes 2147483647.
    long long n = std::strtoll(p, &end, 10);
    if (end == p)
        return false;
    if (n > INT_MAX)
        n = INT_MAX;
    if (n < INT_MIN)
        n = INT_MIN;
    *out = LONG(n);
    return true;
}

} // namespace

namespace hostshell {

void SetHostDataFolder(const std::string& folder)
{
    std::lock_guard lock(GetState().mutex);
    GetState().dataFolder = folder;
}

// The default is worked out on first use and then kept, so later changes to KH_TEST_TMP have no
// effect. Setting an empty folder makes the next call work it out again.
std::string HostDataFolder()
{
    std::lock_guard lock(GetState().mutex);
    if (GetState().dataFolder.empty())
        GetState().dataFolder = DefaultDataFolder();
    return GetState().dataFolder;
}

std::string ConfigFilePath(LONG storeKind)
{
    return (fs::path(HostDataFolder()) / (storeKind == 1 ? "nuvaro.ini" : "NuvaroConfig.ini")).string();
}

} // namespace hostshell

// An absent key and a value without a leading number both give the default.
LONG GetConfigInt(LPCWSTR pszSection, LPCWSTR pszKey, LONG lDefault, LONG lStoreKind)
{
    std::string v;
    LONG n = 0;
    if (!ReadValue(pszSection, pszKey, lStoreKind, &v) || !ParseLong(v, &n))
        return lDefault;
    return n;
}

DWORD GetConfigDword(LPCWSTR pszSection, LPCWSTR pszKey, DWORD dwDefault, LONG lStoreKind)
{
    std::string v;
    if (!ReadValue(pszSection, pszKey, lStoreKind, &v))
        return dwDefault;
    const char* p = v.c_str();
    char* end = nullptr;
    long long n = std::strtoll(p, &end, 10);
    if (end == p)
        return dwDefault;
    // Negative values down to INT_MIN pass and wrap, so a stored "-1" reads as 4294967295.
    // Anything outside that range gives the maximum instead of a truncated number.
    if (n > static_cast<long long>(UINT32_MAX) || n < INT_MIN)
        return UINT32_MAX;
    return DWORD(n);
}

std::u16string GetConfigString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault, LONG lStoreKind)
{
    std::string v;
    if (!ReadValue(pszSection, pszKey, lStoreKind, &v))
        return Text(pszDefault);
    return core::FromUtf8(v);
}

BOOL WriteConfigInt(LPCWSTR pszSection, LPCWSTR pszKey, LONG lValue, LONG lStoreKind)
{
    return WriteValue(pszSection, pszKey, core::FromUtf8(std::to_string(lValue)), lStoreKind);
}

BOOL WriteConfigDword(LPCWSTR pszSection, LPCWSTR pszKey, DWORD dwValue, LONG lStoreKind)
{
    return WriteValue(pszSection, pszKey, core::FromUtf8(std::to_string(dwValue)), lStoreKind);
}

BOOL WriteConfigString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue, LONG lStoreKind)
{
    return WriteValue(pszSection, pszKey, Text(pszValue), lStoreKind);
}

// The backslash is added only when absent, so callers can append a file name directly.
std::u16string GetNUInstallDir()
{
    std::u16string dir = win::ToWindowsPath(hostshell::HostDataFolder());
    if (dir.empty() || dir.back() != u'\\')
        dir += u'\\';
    return dir;
}
