/*
 * Turns a registration script into registry calls in steps: replacements go into the text, the
 * text is cut into tokens, a recursive parser builds a tree of nodes for each root key, and an
 * executor walks the trees to register or unregister them. Each step needs the whole result of the
 * one before, so a syntax error leaves the registry as it was. Errors before the walk come back as
 * DISP_E_EXCEPTION and registry errors as the matching HRESULT, both with a text in m_error.
 */
#include "com/Registrar.h"

#include "com/HexDigit.h"
#include "com/Registry.h"

#include <cstring>
#include <vector>

namespace com {
namespace {

// Only a to z change, so names match without regard to case in ASCII alone. AddReplacement and Run
// must both use it, or a stored key would not be found.
std::u16string Upper(std::u16string_view s)
{
    std::u16string out(s);
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return out;
}

bool Is(std::u16string_view token, std::u16string_view word)
{
    return Upper(token) == Upper(word);
}

// For error texts: a character outside ASCII becomes a question mark, so the message keeps one
// byte a character.
std::string Narrow(std::u16string_view s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 128 ? char(c) : '?';
    return out;
}

// The quoted flag keeps syntax and text apart: a quoted '{' or 'val' inside a block is a name or a
// text, not a brace or keyword.
struct Token
{
    std::u16string text;
    bool quoted = false;
};

// Either a key, with an optional default value and children, or a named value of the key around
// it. For a key, type and data count only when hasData is true.
struct Node
{
    enum Flag
    {
        None,
        ForceRemove,
        NoRemove,
        Delete
    } flag = None;
    bool isValue = false; // a "val" line
    std::u16string name;
    bool hasData = false;
    char16_t type = u's';
    std::u16string data;
    std::vector<Node> children;
};

struct Root
{
    HKEY key;
    std::vector<Node> children;
};

// Recursive descent over the tokens with m_pos as the one cursor, which only moves forward. The
// Parse methods fill the error text before they return false, and callers pass the failure
// straight up, dropping half-built nodes.
class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    bool ParseScript(std::vector<Root>& roots, std::string& error)
    {
        while (m_pos < m_tokens.size()) {
            Token t = m_tokens[m_pos++];
            // NoRemove before a root key is accepted and skipped, since the executor works on the
            // children and does not delete the root. As the last token it is not skipped and fails
            // as an unknown root key.
            if (!t.quoted && Is(t.text, u"NoRemove") && m_pos < m_tokens.size())
                t = m_tokens[m_pos++];
            Root root{RootKey(t.text), {}};
            if (!root.key)
                return Fail(error, "unknown root key '" + Narrow(t.text) + "'");
            if (!Expect(u"{"))
                return Fail(error, "'{' expected after the root key");
            if (!ParseKeys(root.children, error, false))
                return false;
            roots.push_back(std::move(root));
        }
        return true;
    }

private:
    static HKEY RootKey(std::u16string_view t)
    {
        if (Is(t, u"HKCR") || Is(t, u"HKEY_CLASSES_ROOT"))
            return HKEY_CLASSES_ROOT;
        if (Is(t, u"HKCU") || Is(t, u"HKEY_CURRENT_USER"))
            return HKEY_CURRENT_USER;
        if (Is(t, u"HKLM") || Is(t, u"HKEY_LOCAL_MACHINE"))
            return HKEY_LOCAL_MACHINE;
        if (Is(t, u"HKU") || Is(t, u"HKEY_USERS"))
            return HKEY_USERS;
        return nullptr;
    }

    bool Fail(std::string& error, std::string what)
    {
        error = what;
        return false;
    }
    bool Peek(std::u16string_view word) const
    {
        return m_pos < m_tokens.size() && !m_tokens[m_pos].quoted && m_tokens[m_pos].text == word;
    }
    bool Expect(std::u16string_view word)
    {
        if (!Peek(word))
            return false;
        ++m_pos;
        return true;
    }

    bool ParseData(Node& n, std::string& error)
    {
        // Two tokens must remain, the type letter and the text. With 10 tokens and m_pos at 9, 9 +
        // 1 >= 10 fails here instead of reading past the end.
        if (m_pos + 1 >= m_tokens.size())
            return Fail(error, "value expected after '='");
        const Token& type = m_tokens[m_pos++];
        if (type.quoted || type.text.size() != 1 ||
            std::u16string_view(u"sdbmSDBM").find(type.text[0]) == std::u16string_view::npos)
            return Fail(error, "unknown value type '" + Narrow(type.text) + "'");
        // Setting bit 0x20 makes an ASCII capital small, S (0x53) becoming s (0x73), so SetData
        // compares small letters only.
        n.type = char16_t(type.text[0] | 0x20);
        n.data = m_tokens[m_pos++].text;
        n.hasData = true;
        return true;
    }

    // Reads entries up to and including the closing brace; the caller has already consumed the
    // opening one. It calls itself for nested blocks, so each level returns at its own brace.
    // allowValues is false just for the block of a root key.
    bool ParseKeys(std::vector<Node>& out, std::string& error, bool allowValues)
    {
        while (true) {
            if (m_pos >= m_tokens.size())
                return Fail(error, "unexpected end of script: '}' missing");
            if (Expect(u"}"))
                return true;
            Node n;
            Token t = m_tokens[m_pos++];
            if (!t.quoted) {
                if (Is(t.text, u"ForceRemove"))
                    n.flag = Node::ForceRemove;
                else if (Is(t.text, u"NoRemove"))
                    n.flag = Node::NoRemove;
                else if (Is(t.text, u"Delete"))
                    n.flag = Node::Delete;
                if (n.flag != Node::None) {
                    if (m_pos >= m_tokens.size())
                        return Fail(error, "key name expected");
                    t = m_tokens[m_pos++];
                }
            }
            // After a flag word the next token is taken as a key name, so 'NoRemove val' means a
            // key called val.
            if (!t.quoted && Is(t.text, u"val") && n.flag == Node::None) {
                if (!allowValues)
                    return Fail(error, "named value directly under a root key");
                if (m_pos >= m_tokens.size())
                    return Fail(error, "value name expected");
                n.isValue = true;
                n.name = m_tokens[m_pos++].text;
                if (!Expect(u"="))
                    return Fail(error, "'=' expected after value name '" + Narrow(n.name) + "'");
                if (!ParseData(n, error))
                    return false;
                out.push_back(std::move(n));
                continue;
            }
            if (!t.quoted && (t.text == u"{" || t.text == u"=" || t.text.empty()))
                return Fail(error, "key name expected, found '" + Narrow(t.text) + "'");
            n.name = t.text;
            // Both parts are optional but ordered, the default value before the block of children.
            // A missing '=' is no error, since Expect then leaves the cursor in place.
            if (Expect(u"=") && !ParseData(n, error))
                return false;
            if (Expect(u"{") && !ParseKeys(n.children, error, true))
                return false;
            out.push_back(std::move(n));
        }
    }

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

// Unquoted tokens end only at white space, so braces and '=' must stand apart: 'Name {' gives two
// tokens, 'Name{' gives one. A quote opens quoted text only at the start of a token; inside an
// unquoted word it is an ordinary character.
bool Tokenize(std::u16string_view text, std::vector<Token>& tokens, std::string& error)
{
    size_t i = 0;
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (i < text.size()) {
        if (space(text[i])) {
            ++i;
            continue;
        }
        Token t;
        if (text[i] == u'\'') {
            t.quoted = true;
            ++i;
            while (true) {
                if (i >= text.size()) {
                    error = "unterminated quoted text";
                    return false;
                }
                if (text[i] == u'\'') {
                    if (i + 1 < text.size() && text[i + 1] == u'\'') {
                        t.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += text[i++];
            }
        } else {
            while (i < text.size() && !space(text[i]))
                t.text += text[i++];
        }
        tokens.push_back(std::move(t));
    }
    return true;
}

// Run calls Register or Unregister for each node, and these call Run again for the children. The
// path leads from the root key to the parent of the current nodes, and keys are opened from the
// root with it each time. The walk stops at the first error and does not undo earlier changes.
class Executor
{
public:
    explicit Executor(bool reg) : m_register(reg) {}

    LONG Run(HKEY root, const std::vector<Node>& nodes, const std::u16string& path)
    {
        for (const Node& n : nodes) {
            LONG err = m_register ? Register(root, n, path) : Unregister(root, n, path);
            if (err != ERROR_SUCCESS)
                return err;
        }
        return ERROR_SUCCESS;
    }

private:
    static std::u16string Join(const std::u16string& path, const std::u16string& name)
    {
        return path.empty() ? name : path + u"\\" + name;
    }

    // Converts the script text to the bytes of its type and stores them under name; an empty name
    // means the default value. Text that does not fit the type gives ERROR_INVALID_DATA before
    // anything is stored.
    static LONG SetData(HKEY key, const std::u16string& name, const Node& n)
    {
        std::vector<BYTE> bytes;
        DWORD type = REG_SZ;
        switch (n.type) {
        case u'd': {
            type = REG_DWORD;
            std::u16string_view d = n.data;
            uint64_t v = 0;
            int base = 10;
            // The size must be above 2, so a bare 0x is read as decimal and refused at the x.
            // '0x1F' goes on as 1F in base 16: 1, then 1 * 16 + 15 = 31.
            if (d.size() > 2 && d[0] == u'0' && (d[1] == u'x' || d[1] == u'X')) {
                base = 16;
                d.remove_prefix(2);
            }
            if (d.empty())
                return LONG(ERROR_INVALID_DATA);
            for (char16_t c : d) {
                int digit = com::HexDigitValue(c);
                if (digit < 0 || digit >= base)
                    return LONG(ERROR_INVALID_DATA);
                v = v * unsigned(base) + unsigned(digit);
                // Tested after each digit, so v fits 32 bits before the next step and the 64-bit
                // product cannot overflow.
                if (v > 0xFFFFFFFFull)
                    return LONG(ERROR_INVALID_DATA);
            }
            uint32_t dw = uint32_t(v);
            bytes.resize(4);
            std::memcpy(bytes.data(), &dw, 4);
            break;
        }
        case u'b': {
            type = REG_BINARY;
            if (n.data.size() % 2)
                return LONG(ERROR_INVALID_DATA);
            for (size_t i = 0; i < n.data.size(); i += 2) {
                int hi = com::HexDigitValue(n.data[i]), lo = com::HexDigitValue(n.data[i + 1]);
                if (hi < 0 || lo < 0)
                    return LONG(ERROR_INVALID_DATA);
                bytes.push_back(BYTE(hi * 16 + lo));
            }
            break;
        }
        default: {
            type = n.type == u'm' ? REG_MULTI_SZ : REG_SZ;
            std::u16string text = n.data;
            // A multi-string holds the whole text as one string, followed by a second terminator
            // that ends the list. 'ab' takes 6 bytes as s and 8 as m.
            text.push_back(0);
            if (type == REG_MULTI_SZ)
                text.push_back(0);
            bytes.resize(text.size() * 2);
            std::memcpy(bytes.data(), text.data(), bytes.size());
            break;
        }
        }
        return RegSetValueExW(key, name.c_str(), 0, type, bytes.data(), DWORD(bytes.size()));
    }

    LONG Register(HKEY root, const Node& n, const std::u16string& path)
    {
        if (n.isValue) {
            HKEY key = nullptr;
            // The parent key has been created by now, because Register makes a key before it runs
            // the children.
            LONG err = RegOpenKeyExW(root, path.c_str(), 0, KEY_WRITE, &key);
            if (err != ERROR_SUCCESS)
                return err;
            err = SetData(key, n.name, n);
            RegCloseKey(key);
            return err;
        }
        std::u16string full = Join(path, n.name);
        if (n.flag == Node::ForceRemove || n.flag == Node::Delete) {
            LONG err = RegDeleteTreeW(root, full.c_str());
            if (err != ERROR_SUCCESS && err != LONG(ERROR_FILE_NOT_FOUND))
                return err;
            if (n.flag == Node::Delete)
                return ERROR_SUCCESS;
        }
        HKEY key = nullptr;
        LONG err = RegCreateKeyExW(root, full.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        if (err != ERROR_SUCCESS) {
            // A key can come back together with an error, when it was made but the save failed, so
            // it has to be closed here too.
            if (key)
                RegCloseKey(key);
            return err;
        }
        if (n.hasData)
            err = SetData(key, std::u16string(), n);
        RegCloseKey(key);
        if (err != ERROR_SUCCESS)
            return err;
        return Run(root, n.children, full);
    }

    // A missing key or value counts as removed, so unregistering twice succeeds. Children go
    // first, because a key is deleted only when no subkey is left in it.
    LONG Unregister(HKEY root, const Node& n, const std::u16string& path)
    {
        if (n.isValue) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(root, path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS)
                return ERROR_SUCCESS;
            LONG err = RegDeleteValueW(key, n.name.c_str());
            RegCloseKey(key);
            return err == LONG(ERROR_FILE_NOT_FOUND) ? LONG(ERROR_SUCCESS) : err;
        }
        std::u16string full = Join(path, n.name);
        if (n.flag == Node::Delete)
            return ERROR_SUCCESS;
        if (n.flag == Node::ForceRemove) {
            LONG err = RegDeleteTreeW(root, full.c_str());
            return err == LONG(ERROR_FILE_NOT_FOUND) ? LONG(ERROR_SUCCESS) : err;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, full.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return ERROR_SUCCESS; // nothing to remove
        LONG err = Run(root, n.children, full);
        if (err == ERROR_SUCCESS && n.flag != Node::NoRemove) {
            // Names have at most 255 characters, so 256 leaves room for the terminator. The
            // enumeration only tests for a first subkey: one that the script does not name keeps
            // the key, while leftover values do not.
            WCHAR name[256];
            DWORD cch = 256;
            if (RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr) ==
                LONG(ERROR_NO_MORE_ITEMS))
                err = RegDeleteKeyW(root, full.c_str());
        }
        RegCloseKey(key);
        return err;
    }

    bool m_register;
};

} // namespace

HRESULT CRegObject::AddReplacement(std::u16string_view key, std::u16string_view item)
{
    // An empty key could not be reached from a script, where %% means a percent sign.
    if (key.empty())
        return E_INVALIDARG;
    m_replacements[Upper(key)] = std::u16string(item);
    return S_OK;
}

HRESULT CRegObject::ClearReplacements()
{
    m_replacements.clear();
    return S_OK;
}

HRESULT CRegObject::Run(std::u16string_view script, bool bRegister)
{
    m_error.clear();
    std::u16string text;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] != u'%') {
            text += script[i];
            continue;
        }
        size_t end = script.find(u'%', i + 1);
        if (end == std::u16string_view::npos) {
            m_error = "unterminated replacement";
            return DISP_E_EXCEPTION;
        }
        if (end == i + 1) {
            text += u'%';
        } else {
            auto it = m_replacements.find(Upper(script.substr(i + 1, end - i - 1)));
            if (it == m_replacements.end()) {
                m_error = "no replacement for %" + Narrow(script.substr(i + 1, end - i - 1)) + "%";
                return DISP_E_EXCEPTION;
            }
            text += it->second;
        }
        // Goes on after the closing percent sign, so replaced text is not searched again. In
        // '%A%x' i moves from 0 to 2, and the loop then takes x at 3.
        i = end;
    }
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, m_error))
        return DISP_E_EXCEPTION;
    std::vector<Root> roots;
    if (!Parser(std::move(tokens)).ParseScript(roots, m_error))
        return DISP_E_EXCEPTION;
    // The whole script parsed: only now is the registry touched, and its file written once.
    Executor exec(bRegister);
    BeginRegistryBatch();
    LONG err = ERROR_SUCCESS;
    for (const Root& r : roots) {
        err = exec.Run(r.key, r.children, std::u16string());
        if (err != ERROR_SUCCESS)
            break;
    }
    // Reached after an error too, because the loop breaks instead of returning: a batch left open
    // would keep later changes from being saved. Changes made before the error are written as
    // well.
    LONG saved = EndRegistryBatch();
    // The error of the walk comes first; a failed save is reported only when the walk itself
    // succeeded.
    if (err == ERROR_SUCCESS)
        err = saved;
    if (err != ERROR_SUCCESS) {
        m_error = "registry error " + std::to_string(err);
        return HRESULT_FROM_WIN32(DWORD(err));
    }
    return S_OK;
}

} // namespace com
