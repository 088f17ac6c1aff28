/*
 * Builds version blocks for files and reads values back out of them. Both GetFileVersionInfo calls
 * go through Find, which looks in the table under its mutex and then in the sidecar file, so each
 * call sees the version as it is at that moment. The caller owns the memory: it asks for the size,
 * has the block copied into its buffer, then passes that buffer to VerQueryValueW, which returns
 * pointers into it. Fold gives table keys and sub-block names one spelling.
 */
#include "win/VersionInfo.h"

#include "win/LastError.h"
#include "win/Path.h"

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

namespace {

constexpr DWORD kMagic = 0x4B485653; // tags a block made here
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;

struct Version
{
    WORD v[4] = {};
};

// The block handed to callers: a header, the fixed information and the version text.
struct Block
{
    DWORD magic = kMagic;
    VS_FIXEDFILEINFO fixed;
    // The longest text, "65535.65535.65535.65535", has 23 characters, so the zeros behind it end
    // the string.
    WCHAR text[48] = {};
};

struct Table
{
    std::mutex mutex;
    std::map<std::u16string, Version> byPath; // folded
};

Table& T()
{
    // Never deleted, so destructors of other statics can still use the table while the process
    // exits.
    static Table* t = new Table;
    return *t;
}

std::u16string Fold(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c == u'/')
            c = u'\\';
    }
    return out;
}

std::optional<Version> Parse(const std::string& text)
{
    Version v;
    int part = 0;
    uint32_t n = 0;
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            n = n * 10 + uint32_t(c - '0');
            // Each part must fit a WORD. Checking after every digit also keeps n from overflowing
            // on a long run of digits.
            if (n > 0xFFFF)
                return std::nullopt;
            digit = true;
        } else if (c == '.' && digit && part < 3) {
            // Only a dot stores a part here. In "10.0.19041.1" the dots store 10, 0 and 19041, and
            // the last 1 is stored after the loop; "1..2" fails because no digit precedes the
            // second dot.
            v.v[part++] = WORD(n);
            n = 0;
            digit = false;
        } else if (c == '\n' || c == '\r' || c == ' ') {
            break;
        } else {
            return std::nullopt;
        }
    }
    if (!digit || part != 3)
        return std::nullopt;
    v.v[3] = WORD(n);
    return v;
}

std::optional<Version> Find(LPCWSTR file)
{
    if (!file || !*file)
        return std::nullopt;
    std::u16string path(file);
    {
        Table& t = T();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto it = t.byPath.find(Fold(path));
        // The full path wins over the bare name, so one folder's copy can have its own version
        // while a "x.dll" entry serves the other folders.
        if (it == t.byPath.end())
            it = t.byPath.find(Fold(win::FileNamePart(path)));
        if (it != t.byPath.end())
            return it->second;
    }
    std::ifstream f(win::ToLinuxPath(path) + ".version");
    if (!f)
        return std::nullopt;
    std::string line;
    std::getline(f, line);
    return Parse(line);
}

} // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, DWORD* lpdwHandle)
{
    if (lpdwHandle)
        *lpdwHandle = 0;
    if (!Find(lptstrFilename)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return DWORD(sizeof(Block));
}

BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData)
{
    auto v = Find(lptstrFilename);
    if (!v) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    if (!lpData || dwLen < sizeof(Block)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    Block b;
    b.fixed.dwFileVersionMS = b.fixed.dwProductVersionMS = DWORD(v->v[0]) << 16 | v->v[1];
    b.fixed.dwFileVersionLS = b.fixed.dwProductVersionLS = DWORD(v->v[2]) << 16 | v->v[3];
    std::string text = std::to_string(v->v[0]) + "." + std::to_string(v->v[1]) + "." +
                       std::to_string(v->v[2]) + "." + std::to_string(v->v[3]);
    for (size_t i = 0; i < text.size(); ++i)
        b.text[i] = WCHAR(text[i]);
    std::memcpy(lpData, &b, sizeof b);
    return TRUE;
}

BOOL VerQueryValueW(const void* pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen)
{
    if (!pBlock || !lpSubBlock || !lplpBuffer || !puLen)
        return FALSE;
    // The results point into the caller's block and are valid only as long as that buffer is.
    auto* b = static_cast<Block*>(const_cast<void*>(pBlock));
    if (b->magic != kMagic)
        return FALSE;
    std::u16string sub = Fold(lpSubBlock);
    if (sub == u"\\") {
        *lplpBuffer = &b->fixed;
        *puLen = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    if (sub.starts_with(u"\\stringfileinfo\\") &&
        (sub.ends_with(u"\\fileversion") || sub.ends_with(u"\\productversion"))) {
        *lplpBuffer = b->text;
        size_t n = 0;
        while (b->text[n])
            ++n;
        *puLen = UINT(n + 1);
        return TRUE;
    }
    *lplpBuffer = nullptr;
    *puLen = 0;
    return FALSE;
}

namespace win {

void SetFileVersion(std::u16string_view file, WORD major, WORD minor, WORD build, WORD revision)
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.byPath[Fold(file)] = Version{{major, minor, build, revision}};
}

void ClearFileVersions()
{
    Table& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.byPath.clear();
}

} // namespace win
