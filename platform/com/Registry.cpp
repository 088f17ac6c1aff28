/*
 * Keeps a tree of registry keys in memory behind the Windows registry functions and mirrors it to
 * a .reg text file when a folder is set. A typical call takes the one mutex, loads the file on
 * first use, resolves its handle to a root and a path of folded names, and walks the tree along
 * that path. A change then saves the whole tree, or only marks it dirty while a batch is open.
 * Handles hold paths and not pointers, so a key can be deleted while it is open. A file that
 * cannot be parsed makes the state corrupt: registry calls other than closing return ERROR_BADDB,
 * and the file is not overwritten.
 */
#include "com/Registry.h"

#include "com/HexDigit.h"
#include "log/LogWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Must be the first line of the file that is not empty, matched exactly, or Parse refuses the
// file.
constexpr char16_t kHeader[] = u"Windows Registry Editor Version 5.00";
// The order is that of the predefined handles from 0x80000000 up, because RootIndex gives the
// index both into this table and into State::roots.
constexpr const char16_t* kRootNames[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE",
                                          u"HKEY_USERS"};
constexpr int kRootCount = 4;
// Windows' limits: a key name of 255 characters, a tree 512 levels deep, a
// value name of 16,383 characters, a value of 1 MB (standard hive format).
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxDepth = 512;
constexpr size_t kMaxValueName = 16383;
constexpr size_t kMaxValueBytes = size_t(1) << 20;

// Gives the map key for names, so that lookups ignore ASCII case. Storing and finding must both
// use it; the spelling shown to callers is kept beside it in name.
std::u16string Fold(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return out;
}

// The data is the raw bytes as stored; for strings these are UTF-16 units with the terminator
// included.
struct Value
{
    std::u16string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// Owns its whole subtree, so erasing a key frees everything below it. A Key pointer is therefore
// good only under the lock and until the next erase.
struct Key
{
    std::u16string name;
    std::map<std::u16string, std::unique_ptr<Key>> subkeys; // by folded name
    std::map<std::u16string, Value> values;                 // by folded name; "" is the default value

    void Empty()
    {
        subkeys.clear();
        values.clear();
    }
};

// What an HKEY points to, apart from the predefined roots. The path is looked up again on each
// use, so a handle to a deleted key finds nothing, and it works again once a key of that path is
// created.
struct OpenKey
{
    int root = 0;
    std::vector<std::u16string> path; // folded
};

struct State
{
    std::mutex mutex;
    Key roots[kRootCount];
    // The handles now open. A handle is looked up here before it is dereferenced, so a closed or
    // foreign one is reported as invalid.
    std::set<OpenKey*> handles;
    bool folderChosen = false;
    std::string folder;
    // Set by Load when the file exists but cannot be understood; Save then leaves that file alone.
    bool corrupt = false;
    std::string error;
    // The number of open batches; while it is above 0, changes only set dirty.
    int batchDepth = 0;
    bool dirty = false;
    size_t fileWrites = 0;
};

State& S()
{
    static State* s = new State; // never destroyed: keys may be closed from static destructors
    return *s;
}

// The index of a predefined root or -1 for other handles: 0x80000002 gives 2, HKEY_LOCAL_MACHINE.
int RootIndex(HKEY h)
{
    auto v = reinterpret_cast<uintptr_t>(h);
    if (v >= 0x80000000u && v < 0x80000000u + kRootCount)
        return int(v - 0x80000000u);
    return -1;
}

// Returns a pair of folded and original name for each part. Empty parts are dropped, so leading,
// trailing and doubled backslashes do not matter: '\Software\\App' gives Software and App. An
// empty path gives no parts, which means the key itself.
std::vector<std::pair<std::u16string, std::u16string>> SplitPath(std::u16string_view sub)
{
    std::vector<std::pair<std::u16string, std::u16string>> parts;
    size_t start = 0;
    while (start <= sub.size()) {
        size_t end = sub.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = sub.size();
        if (end > start) {
            std::u16string name(sub.substr(start, end - start));
            parts.emplace_back(Fold(name), name);
        }
        start = end + 1;
    }
    return parts;
}

// Empty when no folder is set; the registry then lives in memory only.
std::string FilePath(const State& s)
{
    return s.folder.empty() ? std::string() : s.folder + "/registry.reg";
}

// ---- .reg text ----

std::u16string Hex2(unsigned v)
{
    const char16_t* d = u"0123456789abcdef";
    // Only the low 8 bits count, which lets ValueText pass a shifted DWORD without masking it.
    return {d[(v >> 4) & 15], d[v & 15]};
}

// Puts a backslash before each backslash and quote; ParseQuoted takes them off again.
std::u16string Quote(std::u16string_view s)
{
    std::u16string out = u"\"";
    for (char16_t c : s) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out + u"\"";
}

std::u16string ValueText(const Value& v)
{
    std::u16string out = v.name.empty() ? std::u16string(u"@") : Quote(v.name);
    out += u'=';
    // A string of odd length cannot be shown as UTF-16 text, so it falls through to the hex form
    // with its type number.
    if (v.type == REG_SZ && v.data.size() % 2 == 0) {
        std::u16string text(v.data.size() / 2, u'\0');
        std::memcpy(text.data(), v.data.data(), v.data.size());
        // Terminators are left out of the text; ParseValue puts one back when it reads the line.
        while (!text.empty() && text.back() == 0)
            text.pop_back();
        return out + Quote(text);
    }
    if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t d;
        std::memcpy(&d, v.data.data(), 4);
        out += u"dword:";
        // Highest byte first, as the text form wants it: 31 gives dword:0000001f.
        for (int shift = 24; shift >= 0; shift -= 8)
            out += Hex2(d >> shift);
        return out;
    }
    if (v.type == REG_BINARY) {
        out += u"hex:";
    } else {
        out += u"hex(";
        // A type below 16 is written with one digit, so type 7 drops the leading 0 of '07' and
        // gives hex(7):.
        out += Hex2(v.type).substr(v.type < 16 ? 1 : 0);
        out += u"):";
    }
    for (size_t i = 0; i < v.data.size(); ++i) {
        if (i)
            out += u',';
        out += Hex2(v.data[i]);
    }
    return out;
}

// impliedToo false (the file): a key without values whose subkeys name it in
// their own paths is left out, so a deep chain is written once, not once a level.
void WriteKey(const Key& k, const std::u16string& path, bool includeSelf, bool impliedToo,
              std::u16string& out)
{
    // For a chain A\B\C without values the file gets only the line for C; reading it back creates
    // A and B on the way. A key with neither values nor subkeys must be written, as nothing else
    // would name it.
    if (includeSelf && (impliedToo || !k.values.empty() || k.subkeys.empty())) {
        out += u"[" + path + u"]\n";
        for (const auto& [_, v] : k.values)
            out += ValueText(v) + u"\n";
        out += u"\n";
    }
    for (const auto& [_, sub] : k.subkeys)
        WriteKey(*sub, path + u"\\" + sub->name, true, impliedToo, out);
}

std::u16string Serialize(const State& s)
{
    std::u16string out = std::u16string(kHeader) + u"\n\n";
    // A root gets a line of its own only when it has values. Without that test an empty root would
    // be written, since it has no subkeys to imply it.
    for (int r = 0; r < kRootCount; ++r)
        WriteKey(s.roots[r], kRootNames[r], !s.roots[r].values.empty(), false, out);
    return out;
}

LONG Save(State& s)
{
    // Success without a write: there is no file to keep, or the one there could not be read and
    // must survive.
    if (s.folder.empty() || s.corrupt)
        return ERROR_SUCCESS;
    std::u16string text = Serialize(s);
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        if (c == u'\n') {
            // Lines end in CR LF, each as two bytes with the low one first. The zero byte is added
            // on its own, because a string literal would end at it.
            bytes += "\r";
            bytes += '\0';
        }
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    // The text goes to a temporary file that is renamed over the real one, so a write that fails
    // here leaves the previous file in place. The inner block closes the stream before the rename.
    std::string file = FilePath(s), tmp = file + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        if (!f.good()) {
            logwriter::WriteLine(u"", u"Registry", 3, u"Registry.cpp", __LINE__, u"Save",
                                 logwriter::FormatPrintf(u"[%s]cannot write %S", u"Save", tmp.c_str()));
            return LONG(ERROR_CANTWRITE);
        }
    }
    if (std::rename(tmp.c_str(), file.c_str()) != 0)
        return LONG(ERROR_CANTWRITE);
    ++s.fileWrites;
    return ERROR_SUCCESS;
}

// After a change: written at once, or at the end of the batch it belongs to.
LONG Changed(State& s)
{
    if (s.batchDepth > 0) {
        s.dirty = true;
        return ERROR_SUCCESS;
    }
    return Save(s);
}

bool KeyPathFits(const std::vector<std::pair<std::u16string, std::u16string>>& parts)
{
    // Counts the parts below the root over the whole path, those of the handle included: a handle
    // 510 levels deep can take a subkey path of two more parts, but not three.
    if (parts.size() > kMaxDepth)
        return false;
    for (const auto& p : parts)
        if (p.second.size() > kMaxKeyName)
            return false;
    return true;
}

// Expects pos at the opening quote and leaves it after the closing one, so the caller can check
// what follows. A missing end quote or a backslash before any other character fails.
bool ParseQuoted(std::u16string_view line, size_t& pos, std::u16string& out)
{
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        char16_t c = line[pos++];
        if (c == u'"')
            return true;
        if (c == u'\\') {
            if (pos >= line.size())
                return false;
            c = line[pos++];
            if (c != u'\\' && c != u'"')
                return false;
        }
        out += c;
    }
    return false;
}

// Reads one line as ValueText writes it. On failure v may be partly filled, so the caller must
// drop it.
bool ParseValue(std::u16string_view line, Value& v)
{
    size_t pos = 0;
    if (line.starts_with(u"@")) {
        v.name.clear();
        pos = 1;
    } else if (!ParseQuoted(line, pos, v.name)) {
        return false;
    }
    if (pos >= line.size() || line[pos] != u'=')
        return false;
    std::u16string_view rest = line.substr(pos + 1);
    if (rest.starts_with(u"\"")) {
        size_t p = 0;
        std::u16string text;
        if (!ParseQuoted(rest, p, text) || p != rest.size())
            return false;
        v.type = REG_SZ;
        // One more unit than the text has, zeroed first, gives the terminator: 'ab' becomes 6
        // bytes.
        v.data.resize((text.size() + 1) * 2);
        std::memset(v.data.data(), 0, v.data.size());
        std::memcpy(v.data.data(), text.data(), text.size() * 2);
        return true;
    }
    if (rest.starts_with(u"dword:")) {
        rest.remove_prefix(6);
        if (rest.size() != 8)
            return false;
        uint32_t d = 0;
        for (char16_t c : rest) {
            int h = com::HexDigitValue(c);
            if (h < 0)
                return false;
            // Each digit moves the earlier ones up by four bits, so 0000001f ends as 1 * 16 + 15 =
            // 31. Exactly 8 digits fill the 32 bits.
            d = d << 4 | uint32_t(h);
        }
        v.type = REG_DWORD;
        v.data.resize(4);
        std::memcpy(v.data.data(), &d, 4);
        return true;
    }
    if (rest.starts_with(u"hex:")) {
        v.type = REG_BINARY;
        rest.remove_prefix(4);
    } else if (rest.starts_with(u"hex(")) {
        size_t close = rest.find(u"):");
        // The type number starts at index 4, so a close between 5 and 12 means 1 to 8 digits,
        // which fit into 32 bits.
        if (close == std::u16string_view::npos || close < 5 || close > 12)
            return false;
        uint32_t t = 0;
        for (char16_t c : rest.substr(4, close - 4)) {
            int h = com::HexDigitValue(c);
            if (h < 0)
                return false;
            t = t << 4 | uint32_t(h);
        }
        v.type = t;
        rest.remove_prefix(close + 2);
    } else {
        return false;
    }
    v.data.clear();
    size_t i = 0;
    while (i < rest.size()) {
        if (i + 2 > rest.size())
            return false;
        int hi = com::HexDigitValue(rest[i]), lo = com::HexDigitValue(rest[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        v.data.push_back(BYTE(hi * 16 + lo));
        i += 2;
        if (i < rest.size()) {
            // A comma must stand between two bytes and may not end the line: '0a,ff' gives two
            // bytes, '0a,' fails. Nothing after the colon is valid and gives empty data.
            if (rest[i] != u',' || i + 1 == rest.size())
                return false;
            ++i;
        }
    }
    return true;
}

// Follows the folded names from root; no parts gives root itself. With create, missing keys are
// added on the way and the result is not null; keys already there keep their first spelling.
Key* Descend(Key& root, const std::vector<std::pair<std::u16string, std::u16string>>& parts, bool create)
{
    Key* k = &root;
    for (const auto& [folded, name] : parts) {
        auto it = k->subkeys.find(folded);
        if (it == k->subkeys.end()) {
            if (!create)
                return nullptr;
            auto sub = std::make_unique<Key>();
            sub->name = name;
            it = k->subkeys.emplace(folded, std::move(sub)).first;
        }
        k = it->second.get();
    }
    return k;
}

// Parses text into roots; false with a reason on the first line that is not understood.
bool Parse(std::u16string_view text, Key (&roots)[kRootCount], std::string& error)
{
    // Reads into the roots it is given, which may be partly filled on failure; Load passes
    // temporary ones for that reason.
    size_t lineNo = 0, pos = 0;
    bool headerSeen = false;
    Key* current = nullptr;
    // The test is <= because pos moves one past each line end; the last line sets it to size + 1,
    // which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find(u'\n', pos);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        auto fail = [&](const char* why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (!headerSeen) {
            if (line != kHeader)
                return fail("not a registry file");
            headerSeen = true;
            continue;
        }
        if (line.front() == u'[') {
            if (line.back() != u']')
                return fail("unterminated key");
            // The line has at least two characters here, because a lone '[' fails the test for the
            // closing bracket, so size - 2 cannot wrap around.
            std::u16string_view path = line.substr(1, line.size() - 2);
            int root = -1;
            for (int r = 0; r < kRootCount; ++r) {
                std::u16string_view name = kRootNames[r];
                // The name must end the path or be followed by a backslash, or HKEY_USERSX would
                // count as HKEY_USERS.
                if (path == name ||
                    (path.starts_with(name) && path.size() > name.size() && path[name.size()] == u'\\')) {
                    root = r;
                    path.remove_prefix(name.size());
                    break;
                }
            }
            if (root < 0)
                return fail("unknown root key");
            auto parts = SplitPath(path);
            if (!KeyPathFits(parts))
                return fail("key deeper than 512 levels or with a name longer than 255 characters");
            // A key that appears twice is found again and its values are merged. The pointer stays
            // good while later lines add keys, as each Key is allocated on its own.
            current = Descend(roots[root], parts, true);
            continue;
        }
        if (!current)
            return fail("value outside a key");
        Value v;
        // A rough limit before any parsing. A byte in hex form takes at most three characters with
        // its comma, so four a byte leaves room; the exact sizes are tested after parsing.
        if (line.size() > 4 * kMaxValueBytes + kMaxValueName + 16)
            return fail("value larger than 1 MB");
        if (!ParseValue(line, v))
            return fail("malformed value");
        if (v.name.size() > kMaxValueName || v.data.size() > kMaxValueBytes)
            return fail("value name longer than 16383 characters or value larger than 1 MB");
        // When a name occurs twice in a key, the later line wins.
        current->values[Fold(v.name)] = std::move(v);
    }
    if (!headerSeen) {
        error = "empty file";
        return false;
    }
    return true;
}

// Replaces the whole tree with the content of the file, so changes still pending in an open batch
// are dropped. Open handles stay valid, since they hold only paths.
void Load(State& s)
{
    s.dirty = false;
    s.corrupt = false;
    s.error.clear();
    for (Key& r : s.roots)
        r.Empty();
    std::string file = FilePath(s);
    if (file.empty())
        return;
    std::ifstream f(file, std::ios::binary);
    if (!f)
        return; // no file yet: an empty registry
    std::stringstream buf;
    buf << f.rdbuf();
    std::string bytes = buf.str();
    std::string error;
    bool ok = false;
    Key parsed[kRootCount];
    if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE' || bytes.size() % 2 != 0) {
        error = "not UTF-16LE text with a byte-order mark";
    } else {
        std::u16string text((bytes.size() - 2) / 2, u'\0');
        // Joins each pair low byte first, so 41 00 gives 'A'. Going through uint8_t keeps a byte
        // above 0x7F from being sign-extended into the other half.
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = char16_t(uint8_t(bytes[2 + 2 * i]) | uint8_t(bytes[3 + 2 * i]) << 8);
        ok = Parse(text, parsed, error);
    }
    if (!ok) {
        s.corrupt = true;
        s.error = error;
        logwriter::WriteLine(
            u"", u"Registry", 3, u"Registry.cpp", __LINE__, u"Load",
            logwriter::FormatPrintf(u"[%s]registry file %S is corrupt (%S); it is kept as it is and "
                                    u"the registry refuses changes",
                                    u"Load", file.c_str(), error.c_str()));
        return;
    }
    // The state takes the new tree only after the whole file parsed; after a failure the roots
    // stay empty.
    for (int r = 0; r < kRootCount; ++r)
        s.roots[r] = std::move(parsed[r]);
}

// Runs at the first use of the registry and takes the folder from the environment. It does nothing
// once SetRegistryFolder has been called, so that call wins if it comes first.
void EnsureChosen(State& s)
{
    if (s.folderChosen)
        return;
    s.folderChosen = true;
    if (const char* env = std::getenv("KH_REGISTRY_DIR"); env && *env)
        s.folder = env;
    Load(s);
}

// Resolves a handle plus subkey to (root, folded path with names); false for a bad handle.
bool Resolve(State& s, HKEY h, LPCWSTR sub, int& root,
             std::vector<std::pair<std::u16string, std::u16string>>& parts)
{
    parts.clear();
    root = RootIndex(h);
    if (root < 0) {
        auto* ok = reinterpret_cast<OpenKey*>(h);
        // Only the pointer value is compared here; it is followed just when the set still holds
        // it.
        if (!h || !s.handles.count(ok))
            return false;
        root = ok->root;
        // A handle keeps folded names only, so both halves of the pair are the same.
        for (const auto& p : ok->path)
            parts.emplace_back(p, p);
    }
    if (sub) {
        auto more = SplitPath(sub);
        parts.insert(parts.end(), more.begin(), more.end());
    }
    return true;
}

// The handle belongs to the caller until RegCloseKey takes it out of the set and deletes it.
HKEY NewHandle(State& s, int root, const std::vector<std::pair<std::u16string, std::u16string>>& parts)
{
    auto* ok = new OpenKey;
    ok->root = root;
    for (const auto& p : parts)
        ok->path.push_back(p.first);
    s.handles.insert(ok);
    return reinterpret_cast<HKEY>(ok);
}

// The key a handle names; null when it has been deleted since.
Key* KeyOf(State& s, HKEY h, LPCWSTR sub, LONG& err)
{
    int root;
    std::vector<std::pair<std::u16string, std::u16string>> parts;
    if (!Resolve(s, h, sub, root, parts)) {
        err = LONG(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Key* k = Descend(s.roots[root], parts, false);
    // A missing key counts as deleted when the handle alone named it, and as not found when a
    // subkey was given.
    err = k ? LONG(ERROR_SUCCESS) : LONG(sub && *sub ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED);
    return k;
}

// A value's data into the caller's buffer: the size alone without a buffer,
// ERROR_MORE_DATA with the needed size when the buffer is short.
LONG CopyOutData(const Value& v, BYTE* lpData, DWORD* lpcbData)
{
    if (!lpcbData)
        return ERROR_SUCCESS;
    DWORD needed = DWORD(v.data.size());
    // Without a buffer this is skipped and the call succeeds with the size, so a caller can ask
    // first, allocate and call again.
    if (lpData && *lpcbData < needed) {
        *lpcbData = needed;
        return LONG(ERROR_MORE_DATA);
    }
    if (lpData && needed)
        std::memcpy(lpData, v.data.data(), needed);
    *lpcbData = needed;
    return ERROR_SUCCESS;
}

// An enumerated name with its terminator; *lpcch must leave room for it.
LONG CopyOutName(const std::u16string& name, LPWSTR lpName, DWORD* lpcch)
{
    // The count includes the terminator on the way in but not on the way out: a name of 3 needs
    // room for 4 and returns 3. When the room is short, the count is left unchanged.
    if (*lpcch <= name.size())
        return LONG(ERROR_MORE_DATA);
    std::memcpy(lpName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
    *lpcch = DWORD(name.size());
    return ERROR_SUCCESS;
}

// Declares s and the lock in the scope of the function that uses it, so the mutex is held until
// that function returns. The mutex is not recursive: code after this line must not call another
// registry function that locks.
#define KH_REG_LOCK                                                                                          \
    State& s = S();                                                                                          \
    std::lock_guard<std::mutex> lock(s.mutex);                                                               \
    EnsureChosen(s);                                                                                         \
    if (s.corrupt)                                                                                           \
        return LONG(ERROR_BADDB);

} // namespace

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, void*, HKEY* phkResult,
                     DWORD* lpdwDisposition)
{
    if (!phkResult)
        return LONG(ERROR_INVALID_PARAMETER);
    *phkResult = nullptr;
    KH_REG_LOCK
    int root;
    std::vector<std::pair<std::u16string, std::u16string>> parts;
    if (!Resolve(s, hKey, lpSubKey, root, parts))
        return LONG(ERROR_INVALID_HANDLE);
    if (!KeyPathFits(parts))
        return LONG(ERROR_INVALID_PARAMETER);
    // Looked up before the create, since afterwards there is no telling whether the key is new.
    // Only a new key counts as a change and leads to a save.
    bool existed = Descend(s.roots[root], parts, false) != nullptr;
    Descend(s.roots[root], parts, true);
    if (lpdwDisposition)
        *lpdwDisposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    LONG err = existed ? LONG(ERROR_SUCCESS) : Changed(s);
    *phkResult = NewHandle(s, root, parts);
    // The handle is handed out even when the save failed, because the key does exist in memory;
    // the caller must close it in that case too.
    return err;
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, HKEY* phkResult)
{
    if (!phkResult)
        return LONG(ERROR_INVALID_PARAMETER);
    *phkResult = nullptr;
    KH_REG_LOCK
    int root;
    std::vector<std::pair<std::u16string, std::u16string>> parts;
    if (!Resolve(s, hKey, lpSubKey, root, parts))
        return LONG(ERROR_INVALID_HANDLE);
    if (!Descend(s.roots[root], parts, false))
        return LONG(ERROR_FILE_NOT_FOUND);
    *phkResult = NewHandle(s, root, parts);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey)
{
    if (RootIndex(hKey) >= 0)
        return ERROR_SUCCESS;
    // Does without the macro, so that handles can be closed while the registry is corrupt.
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto* ok = reinterpret_cast<OpenKey*>(hKey);
    if (!hKey || !s.handles.erase(ok))
        return LONG(ERROR_INVALID_HANDLE);
    delete ok;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    if ((!lpData && cbData) || cbData > kMaxValueBytes ||
        (lpValueName && std::u16string_view(lpValueName).size() > kMaxValueName))
        return LONG(ERROR_INVALID_PARAMETER);
    KH_REG_LOCK
    LONG err;
    // No subkey is passed, so a key deleted since it was opened gives ERROR_KEY_DELETED.
    Key* k = KeyOf(s, hKey, nullptr, err);
    if (!k)
        return err;
    Value v;
    v.name = lpValueName ? std::u16string(lpValueName) : std::u16string();
    v.type = dwType;
    v.data.assign(lpData, lpData + cbData);
    // The length tests come first, so the last two bytes are read only when they exist. The bytes
    // 61 00 grow to 61 00 00 00, and 3 bytes are padded to 4 and then get two more, 6 in all.
    if ((dwType == REG_SZ || dwType == REG_EXPAND_SZ) &&
        (v.data.size() % 2 || v.data.size() < 2 || v.data[v.data.size() - 1] || v.data[v.data.size() - 2])) {
        // Windows stores what it is given; keep strings terminated so readers stay safe.
        if (v.data.size() % 2)
            v.data.push_back(0);
        v.data.push_back(0);
        v.data.push_back(0);
    }
    // The move takes place in the assignment, after Fold has read the name. The stored spelling
    // becomes that of the latest write.
    k->values[Fold(v.name)] = std::move(v);
    return Changed(s);
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD*, DWORD* lpType, BYTE* lpData, DWORD* lpcbData)
{
    if (lpData && !lpcbData)
        return LONG(ERROR_INVALID_PARAMETER);
    KH_REG_LOCK
    LONG err;
    Key* k = KeyOf(s, hKey, nullptr, err);
    if (!k)
        return err;
    // A null name means the default value, just like an empty one.
    auto it = k->values.find(Fold(lpValueName ? std::u16string_view(lpValueName) : std::u16string_view()));
    if (it == k->values.end())
        return LONG(ERROR_FILE_NOT_FOUND);
    const Value& v = it->second;
    if (lpType)
        *lpType = v.type;
    return CopyOutData(v, lpData, lpcbData);
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    KH_REG_LOCK
    LONG err;
    Key* k = KeyOf(s, hKey, nullptr, err);
    if (!k)
        return err;
    if (!k->values.erase(Fold(lpValueName ? std::u16string_view(lpValueName) : std::u16string_view())))
        return LONG(ERROR_FILE_NOT_FOUND);
    return Changed(s);
}

namespace {

LONG DeleteKey(HKEY hKey, LPCWSTR lpSubKey, bool tree)
{
    KH_REG_LOCK
    int root;
    std::vector<std::pair<std::u16string, std::u16string>> parts;
    if (!Resolve(s, hKey, lpSubKey, root, parts))
        return LONG(ERROR_INVALID_HANDLE);
    // A root with no usable subkey part, for instance a path made only of backslashes.
    if (parts.empty()) {
        if (!tree)
            return LONG(ERROR_ACCESS_DENIED); // a root key cannot be deleted
        s.roots[root].Empty();
        return Changed(s);
    }
    // A copy, because pop_back destroys the element; the rest of parts then names the parent.
    auto last = parts.back();
    parts.pop_back();
    Key* parent = Descend(s.roots[root], parts, false);
    if (!parent)
        return LONG(ERROR_FILE_NOT_FOUND);
    auto it = parent->subkeys.find(last.first);
    if (it == parent->subkeys.end())
        return LONG(ERROR_FILE_NOT_FOUND);
    // Only subkeys stand in the way of a plain delete; values go with the key.
    if (!tree && !it->second->subkeys.empty())
        return LONG(ERROR_ACCESS_DENIED);
    parent->subkeys.erase(it);
    return Changed(s);
}

} // namespace

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    if (!lpSubKey)
        return LONG(ERROR_INVALID_PARAMETER);
    return DeleteKey(hKey, lpSubKey, false);
}

LONG RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey)
{
    // The lock is not yet taken here, because DeleteKey takes it itself.
    if (lpSubKey && *lpSubKey)
        return DeleteKey(hKey, lpSubKey, true);
    // The key itself stays; its subkeys and values go.
    KH_REG_LOCK
    LONG err;
    Key* k = KeyOf(s, hKey, nullptr, err);
    if (!k)
        return err;
    k->Empty();
    return Changed(s);
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD* lpcchName, DWORD*, LPWSTR, DWORD*, void*)
{
    if (!lpName || !lpcchName)
        return LONG(ERROR_INVALID_PARAMETER);
    KH_REG_LOCK
    LONG err;
    Key* k = KeyOf(s, hKey, nullptr, err);
    if (!k)
        return err;
    // The index follows the order of the folded names and shifts when a key is deleted. A caller
    // that deletes while it enumerates should ask for index 0 again or count down.
    if (dwIndex >= k->subkeys.size())
        return LONG(ERROR_NO_MORE_ITEMS);
    return CopyOutName(std::next(k->subkeys.begin(), dwIndex)->second->name, lpName, lpcchName);
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, DWORD* lpcchValueName, DWORD*, DWORD* lpType,
                   BYTE* lpData, DWORD* lpcbData)
{
    if (!lpValueName || !lpcchValueName)
        return LONG(ERROR_INVALID_PARAMETER);
    KH_REG_LOCK
    LONG err;
    Key* k = KeyOf(s, hKey, nullptr, err);
    if (!k)
        return err;
    if (dwIndex >= k->values.size())
        return LONG(ERROR_NO_MORE_ITEMS);
    const Value& v = std::next(k->values.begin(), dwIndex)->second;
    // The name goes first, so when its buffer is short the type and data are left untouched.
    if (LONG err = CopyOutName(v.name, lpValueName, lpcchValueName); err != LONG(ERROR_SUCCESS))
        return err;
    if (lpType)
        *lpType = v.type;
    return CopyOutData(v, lpData, lpcbData);
}

LONG RegFlushKey(HKEY hKey)
{
    KH_REG_LOCK
    LONG err;
    if (!KeyOf(s, hKey, nullptr, err))
        return err;
    // Writes at once even inside a batch and leaves dirty set, so the end of the batch writes
    // again if there were changes.
    return Save(s);
}

namespace com {

// Switches to another folder and loads its file, dropping the tree in memory. An empty folder
// gives an empty registry that is not saved.
HRESULT SetRegistryFolder(const std::string& folder)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.folderChosen = true;
    s.folder = folder;
    // '/data/reg//' becomes '/data/reg', while a lone '/' stays because of the size test.
    while (s.folder.size() > 1 && s.folder.back() == '/')
        s.folder.pop_back();
    if (!s.folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(s.folder, ec); // a failure shows on the first write
    }
    Load(s);
    return s.corrupt ? HRESULT_FROM_WIN32(ERROR_BADDB) : S_OK;
}

std::string RegistryFolder()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureChosen(s);
    return s.folder;
}

std::string RegistryFile()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureChosen(s);
    return FilePath(s);
}

HRESULT RegistryStatus()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureChosen(s);
    return s.corrupt ? HRESULT_FROM_WIN32(ERROR_BADDB) : S_OK;
}

std::string RegistryLoadError()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureChosen(s);
    return s.error;
}

void ClearRegistryRoot(HKEY root)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureChosen(s);
    int r = RootIndex(root);
    // In the corrupt state the roots are already empty and the file must stay, so there is nothing
    // to do.
    if (r < 0 || s.corrupt)
        return;
    s.roots[r].Empty();
    Changed(s);
}

// Batches nest, and each call needs its own EndRegistryBatch. The lock is not held in between, so
// changes by other threads join the batch.
void BeginRegistryBatch()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.batchDepth;
}

LONG EndRegistryBatch()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An extra call at depth 0 does nothing. The decrement happens inside the test: from depth 2
    // it gives 1 and returns, from depth 1 it gives 0 and goes on to save if something changed.
    if (s.batchDepth == 0 || --s.batchDepth > 0 || !s.dirty)
        return ERROR_SUCCESS;
    s.dirty = false;
    return Save(s);
}

size_t RegistryFileWrites()
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.fileWrites;
}

std::u16string DumpRegistry(HKEY root, std::u16string_view subKey)
{
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    EnsureChosen(s);
    int r = RootIndex(root);
    // Only predefined roots are accepted, not opened handles; these and missing keys give an empty
    // text.
    if (r < 0)
        return {};
    auto parts = SplitPath(subKey);
    Key* k = Descend(s.roots[r], parts, false);
    if (!k)
        return {};
    std::u16string path = kRootNames[r];
    // The heading uses the spelling of the argument, while the keys below it show their stored
    // names.
    for (const auto& p : parts)
        path += u"\\" + p.second;
    std::u16string out;
    WriteKey(*k, path, !parts.empty() || !k->values.empty(), true, out);
    return out;
}

} // namespace com
