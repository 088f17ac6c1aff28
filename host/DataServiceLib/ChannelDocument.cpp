/*
 * Parses JSON into one flat, read-only document and reads it back through small values that pair a
 * document with a node number. Nodes, child links, key spans and text bytes sit in four arrays
 * that refer to one another by 32-bit index. Parser reads the text and drives Builder, and
 * FromJson drives the same Builder from a Json::Value. Builder needs a fixed order: Open a
 * container, build a child completely, hand it over with Item or Member, and Close once the
 * children are in. ChannelValue then answers type tests the way JsonCpp does, but conversions
 * saturate or give empty results instead of throwing.
 */
#include "DataServiceLib/ChannelDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <type_traits>
#include <unordered_map>

namespace dataservice {

// Appends nodes, texts and the links of containers as they close.
class ChannelDocument::Builder
{
public:
    Builder() : m_doc(new ChannelDocument) {}

    // Returns an index rather than a reference, because the node array may move as it grows. The
    // node starts zeroed, so its span or number is 0 until set.
    uint32_t Add(Kind kind)
    {
        Node node{};
        node.kind = kind;
        m_doc->m_nodes.push_back(node);
        return uint32_t(m_doc->m_nodes.size() - 1);
    }
    uint32_t AddInt(int64_t i)
    {
        const uint32_t n = Add(Kind::Int);
        m_doc->m_nodes[n].v.i = i;
        return n;
    }
    uint32_t AddUInt(uint64_t u)
    {
        const uint32_t n = Add(Kind::UInt);
        m_doc->m_nodes[n].v.u = u;
        return n;
    }
    uint32_t AddReal(double d)
    {
        const uint32_t n = Add(Kind::Real);
        m_doc->m_nodes[n].v.d = d;
        return n;
    }
    // Stored as 1 or 0 in the integer slot, which lets NumberAs treat flags and integers in one
    // case.
    uint32_t AddBool(bool b)
    {
        const uint32_t n = Add(Kind::Bool);
        m_doc->m_nodes[n].v.i = b ? 1 : 0;
        return n;
    }
    // A string whose bytes were appended to Texts() from `at` on.
    uint32_t AddStringFrom(size_t at)
    {
        const uint32_t n = Add(Kind::String);
        // The length is taken before the terminator is added, so it does not count it: "ab" at
        // offset 10 gets the span {10, 2} and the next text starts at 13.
        m_doc->m_nodes[n].v.span = Span{uint32_t(at), uint32_t(Texts().size() - at)};
        Texts().push_back('\0');
        return n;
    }
    uint32_t AddString(std::string_view s)
    {
        const size_t at = Texts().size();
        Texts().append(s);
        return AddStringFrom(at);
    }
    std::string& Texts() { return m_doc->m_texts; }

    // Stores each distinct name once and returns its index, so equal names have equal indexes.
    // Close relies on that to find repeated members.
    uint32_t Key(std::string_view name)
    {
        auto it = m_keyIndex.find(std::string(name));
        if (it != m_keyIndex.end())
            return it->second;
        const uint32_t at = uint32_t(Texts().size());
        Texts().append(name);
        Texts().push_back('\0');
        m_doc->m_keys.push_back(Span{at, uint32_t(name.size())});
        const uint32_t key = uint32_t(m_doc->m_keys.size() - 1);
        m_keyIndex.emplace(std::string(name), key);
        return key;
    }

    // A container's children are collected until it closes, then laid out in one run.
    void Open(uint32_t node) { m_open.push_back(Frame{node, m_pending.size()}); }
    void Item(uint32_t child) { m_pending.push_back(child); }
    // A member takes two pending slots, key and then child, so an object's run is read in steps of
    // two.
    void Member(uint32_t key, uint32_t child)
    {
        m_pending.push_back(key);
        m_pending.push_back(child);
    }
    void Close()
    {
        // Containers close innermost first, so everything in m_pending from this frame's start to
        // the end belongs to this container.
        const Frame frame = m_open.back();
        m_open.pop_back();
        Node& node = m_doc->m_nodes[frame.node];
        auto first = m_pending.begin() + std::ptrdiff_t(frame.first);
        std::vector<uint32_t>& links = m_doc->m_links;
        const uint32_t at = uint32_t(links.size());
        if (node.kind == Kind::Object) {
            // By name (bytes, a prefix first), as JsonCpp keeps members; the last of a repeated name wins.
            std::vector<std::pair<uint32_t, uint32_t>> members;
            for (auto it = first; it != m_pending.end(); it += 2)
                members.emplace_back(*it, *(it + 1));
            // The sort must be stable: members with the same name then stay in input order, and
            // the last one given ends up last in its group.
            std::stable_sort(members.begin(), members.end(), [this](const auto& a, const auto& b) {
                return KeyText(a.first) < KeyText(b.first);
            });
            for (size_t i = 0; i < members.size(); ++i) {
                // Drops a member when the next one has the same key. Input a:1, b:2, a:3 sorts to
                // a:1, a:3, b:2 and leaves a:3, b:2.
                if (i + 1 < members.size() && members[i + 1].first == members[i].first)
                    continue;
                links.push_back(members[i].first);
                links.push_back(members[i].second);
            }
            // The count is of members, not links: two members take four links but give a count of
            // 2.
            node.v.span = Span{at, uint32_t((links.size() - at) / 2)};
        } else {
            links.insert(links.end(), first, m_pending.end());
            node.v.span = Span{at, uint32_t(links.size() - at)};
        }
        // Cuts the list back to where this container began, so the parent's own children are again
        // at the end.
        m_pending.erase(first, m_pending.end());
    }

    // Gives the document away, so this must be the builder's last call. The spare capacity is
    // given back first, since the finished document does not grow.
    std::shared_ptr<const ChannelDocument> Finish()
    {
        m_doc->m_nodes.shrink_to_fit();
        m_doc->m_links.shrink_to_fit();
        m_doc->m_keys.shrink_to_fit();
        m_doc->m_texts.shrink_to_fit();
        return std::shared_ptr<const ChannelDocument>(m_doc.release());
    }

private:
    // A container still being filled: its node, and where its children start in m_pending.
    struct Frame
    {
        uint32_t node;
        size_t first;
    };
    // The view points into the text store and holds until the next append; the sort in Close
    // appends nothing.
    std::string_view KeyText(uint32_t key) const
    {
        const Span s = m_doc->m_keys[key];
        return std::string_view(m_doc->m_texts).substr(s.at, s.count);
    }

    std::unique_ptr<ChannelDocument> m_doc;
    // Holds its own copies of the names, because views into the text store would dangle when it
    // grows.
    std::unordered_map<std::string, uint32_t> m_keyIndex;
    std::vector<Frame> m_open;
    // Children of the open containers, outer ones first; raw node indexes for arrays, key and
    // child pairs for objects.
    std::vector<uint32_t> m_pending;
};

namespace {

// JsonCpp's text of a double: 17 significant digits, ".0" when it reads as an integer.
std::string RealText(double d)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", d);
    std::string text = buffer;
    // 2.0 prints as "2" and becomes "2.0", while 1e20 prints as "1e+20" and is left alone. 0.1
    // shows all its digits: "0.10000000000000001".
    if (text.find('.') == std::string::npos && text.find('e') == std::string::npos)
        text += ".0";
    return text;
}

// An infinity also has a zero fraction, so callers need a range test beside this one.
bool IsWhole(double d)
{
    double whole = 0;
    return std::modf(d, &whole) == 0.0;
}

// Puts the code point's bits into one to four bytes, six bits in each byte after the first. U+20AC
// takes three: E2 82 AC.
void AppendUtf8(std::string& out, unsigned cp)
{
    if (cp <= 0x7F) {
        out += char(cp);
    } else if (cp <= 0x7FF) {
        out += char(0xC0 | (0x1F & (cp >> 6)));
        out += char(0x80 | (0x3F & cp));
    } else if (cp <= 0xFFFF) {
        out += char(0xE0 | (0xF & (cp >> 12)));
        out += char(0x80 | (0x3F & (cp >> 6)));
        out += char(0x80 | (0x3F & cp));
    } else {
        out += char(0xF0 | (0x7 & (cp >> 18)));
        out += char(0x80 | (0x3F & (cp >> 12)));
        out += char(0x80 | (0x3F & (cp >> 6)));
        out += char(0x80 | (0x3F & cp));
    }
}

} // namespace

// JsonCpp's reader with core::ParseJsonText's settings, step for step, building
// the document instead of a tree.
class ChannelDocument::Parser
{
public:
    Parser(std::string_view text, unsigned maxDepth)
        : m_p(text.data()), m_end(text.data() + text.size()), m_maxDepth(maxDepth)
    {
        // Steps over a UTF-8 byte order mark, whose bytes ReadToken would otherwise refuse as the
        // start of a value.
        if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
            m_p += 3;
    }

    // The document, or null with the reason.
    std::shared_ptr<const ChannelDocument> Run(std::string* reason)
    {
        // A container's node is added before its children, so the root is node 0.
        uint32_t root = 0;
        // What follows the root value is not read.
        if (!ReadValue(1, root)) {
            if (reason)
                *reason = m_error;
            return nullptr;
        }
        return m_builder.Finish();
    }

private:
    enum class Token
    {
        ObjectBegin,
        ObjectEnd,
        ArrayBegin,
        ArrayEnd,
        String,
        Number,
        True,
        False,
        Null,
        ArraySeparator,
        MemberSeparator,
        // Comments are tokens of their own, so each place in the grammar decides whether it skips
        // them.
        Comment,
        EndOfStream,
        Error
    };
    // A token's raw text as a range into the input, with end one past its last byte; a string's
    // range includes both quotes.
    struct Tok
    {
        Token type = Token::Error;
        const char* start = nullptr;
        const char* end = nullptr;
    };

    // Keeps the first message, which is the one nearest the cause, when outer levels fail as well.
    // Returns false so that callers can return it directly.
    bool Fail(std::string message)
    {
        if (m_error.empty())
            m_error = std::move(message);
        return false;
    }
    // At the end it gives '\0' without moving. ReadToken takes that character as the end of the
    // input.
    char Next() { return m_p == m_end ? '\0' : *m_p++; }
    void SkipSpaces()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\r' || *m_p == '\n'))
            ++m_p;
    }
    // Called after the first letter has been consumed, and moves on only if all the rest matches.
    bool Match(std::string_view rest)
    {
        if (size_t(m_end - m_p) < rest.size() || std::string_view(m_p, rest.size()) != rest)
            return false;
        m_p += rest.size();
        return true;
    }
    bool ReadComment()
    {
        const char c = Next();
        if (c == '*') {
            // Stops at a star with the slash after it still unread; the Next() below consumes that
            // slash, and anything else there means the comment was not closed.
            while (m_p + 1 < m_end) {
                const char d = Next();
                if (d == '*' && *m_p == '/')
                    break;
            }
            return Next() == '/';
        }
        if (c == '/') {
            while (m_p != m_end) {
                const char d = Next();
                if (d == '\n')
                    break;
                // A "\r\n" pair is consumed as one line end.
                if (d == '\r') {
                    if (m_p != m_end && *m_p == '\n')
                        ++m_p;
                    break;
                }
            }
            return true;
        }
        return false;
    }
    // Finds the closing quote and leaves the decoding to DecodeString. The character after a
    // backslash is skipped, so \" does not end the string; c keeps the backslash then, so a text
    // that stops there counts as unterminated.
    bool ReadString()
    {
        char c = 0;
        while (m_p != m_end) {
            c = Next();
            if (c == '\\')
                Next();
            else if (c == '"')
                break;
        }
        return c == '"';
    }
    // Marks how far the number reaches; whether it is an integer, a double or neither is settled
    // later in DecodeNumber and DecodeDouble. The first digit or sign has already been consumed.
    void ReadNumber()
    {
        auto digits = [this] {
            while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
        };
        digits();
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            digits();
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            digits();
        }
    }
    bool ReadToken(Tok& token)
    {
        SkipSpaces();
        token.start = m_p;
        bool ok = true;
        const char c = Next();
        switch (c) {
        case '{':
            token.type = Token::ObjectBegin;
            break;
        case '}':
            token.type = Token::ObjectEnd;
            break;
        case '[':
            token.type = Token::ArrayBegin;
            break;
        case ']':
            token.type = Token::ArrayEnd;
            break;
        case '"':
            token.type = Token::String;
            ok = ReadString();
            break;
        case '/':
            token.type = Token::Comment;
            ok = ReadComment();
            break;
        case '-':
        case '+':
            // A sign before "I" would start an infinity, which these settings refuse.
            if (m_p != m_end && *m_p == 'I') {
                ++m_p;
                ok = false;
                break;
            }
            [[fallthrough]];
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            token.type = Token::Number;
            ReadNumber();
            break;
        case 't':
            token.type = Token::True;
            ok = Match("rue");
            break;
        case 'f':
            token.type = Token::False;
            ok = Match("alse");
            break;
        case 'n':
            token.type = Token::Null;
            ok = Match("ull");
            break;
        case ',':
            token.type = Token::ArraySeparator;
            break;
        case ':':
            token.type = Token::MemberSeparator;
            break;
        case '\0':
            token.type = Token::EndOfStream;
            break;
        default:
            ok = false;
            break;
        }
        // A failed token loses the type set above. ReadValue depends on this, as it looks at the
        // type and not at the result.
        if (!ok)
            token.type = Token::Error;
        token.end = m_p;
        return ok;
    }
    bool ReadTokenSkippingComments(Tok& token)
    {
        bool ok = ReadToken(token);
        while (ok && token.type == Token::Comment)
            ok = ReadToken(token);
        return ok;
    }

    bool ReadValue(unsigned depth, uint32_t& node)
    {
        // The root has depth 1 and scalars count as a level: a limit of 2 takes [1] but refuses
        // [[1]]. The test runs before a token is read and so bounds the recursion.
        if (depth > m_maxDepth)
            return Fail("Exceeded stackLimit in readValue().");
        Tok token;
        // The result can be ignored because a failed read leaves the type Error, which ends the
        // loop and reaches the default case.
        do
            ReadToken(token);
        while (token.type == Token::Comment);
        switch (token.type) {
        case Token::ObjectBegin:
            return ReadObject(depth, node);
        case Token::ArrayBegin:
            return ReadArray(depth, node);
        case Token::Number:
            return DecodeNumber(token, node);
        case Token::String: {
            // Decoded straight into the document's text store to save a copy. On failure the store
            // is cut back to this point, so no half string remains.
            const size_t at = m_builder.Texts().size();
            if (!DecodeString(token, m_builder.Texts())) {
                m_builder.Texts().resize(at);
                return false;
            }
            node = m_builder.AddStringFrom(at);
            return true;
        }
        case Token::True:
        case Token::False:
            node = m_builder.AddBool(token.type == Token::True);
            return true;
        case Token::Null:
            node = m_builder.Add(Kind::Null);
            return true;
        default:
            return Fail("Syntax error: value, object or array expected.");
        }
    }

    bool ReadObject(unsigned depth, uint32_t& node)
    {
        node = m_builder.Add(Kind::Object);
        m_builder.Open(node);
        Tok name;
        std::string key;
        while (ReadTokenSkippingComments(name)) {
            // Checked at the top of the loop, so {} and {"a":1,} both end here.
            if (name.type == Token::ObjectEnd) // an empty object, or a comma before the end
                return Closed();
            if (name.type != Token::String)
                break;
            // The name goes into a local buffer, not the text store, because Key first has to see
            // whether it is stored already.
            key.clear();
            if (!DecodeString(name, key))
                return false;
            Tok colon;
            // Reads one token without skipping comments, so a comment between a name and its colon
            // is refused.
            if (!ReadToken(colon) || colon.type != Token::MemberSeparator)
                return Fail("Missing ':' after object member name");
            uint32_t child = 0;
            if (!ReadValue(depth + 1, child))
                return false;
            // Linked after the child is complete, because building a nested container uses the
            // same pending list.
            m_builder.Member(m_builder.Key(key), child);
            Tok comma;
            if (!ReadToken(comma) || (comma.type != Token::ObjectEnd && comma.type != Token::ArraySeparator &&
                                      comma.type != Token::Comment))
                return Fail("Missing ',' or '}' in object declaration");
            // JsonCpp's way: a comment stands for the comma, and the token after it is not looked at.
            for (bool more = true; comma.type == Token::Comment && more;)
                more = ReadToken(comma);
            if (comma.type == Token::ObjectEnd)
                return Closed();
        }
        return Fail("Missing '}' or object member name");
    }

    bool ReadArray(unsigned depth, uint32_t& node)
    {
        node = m_builder.Add(Kind::Array);
        m_builder.Open(node);
        for (;;) {
            // An empty array, or a comma before the end.
            SkipSpaces();
            // Looked at before ReadValue, which would refuse a bracket as a value. So [] gives no
            // items and [1,] gives one.
            if (m_p != m_end && *m_p == ']') {
                ++m_p;
                return Closed();
            }
            uint32_t child = 0;
            if (!ReadValue(depth + 1, child))
                return false;
            m_builder.Item(child);
            Tok token;
            if (!ReadTokenSkippingComments(token) ||
                (token.type != Token::ArraySeparator && token.type != Token::ArrayEnd))
                return Fail("Missing ',' or ']' in array declaration");
            if (token.type == Token::ArrayEnd)
                return Closed();
        }
    }

    bool Closed()
    {
        m_builder.Close();
        return true;
    }

    // Reads an integer digit by digit and turns to DecodeDouble at the first sign that it is not
    // one or does not fit. The result is Int where int64 can hold it and UInt above that.
    bool DecodeNumber(const Tok& token, uint32_t& node)
    {
        const char* p = token.start;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        constexpr uint64_t kMaxU = std::numeric_limits<uint64_t>::max();
        // The magnitude may reach 2^63 for a negative number, whose last digit is then 8, and 2^64
        // - 1 otherwise, with last digit 5.
        const uint64_t magnitudeMax = negative ? uint64_t(1) << 63 : kMaxU;
        const uint64_t threshold = magnitudeMax / 10;
        const unsigned lastDigit = unsigned(magnitudeMax % 10);
        uint64_t value = 0;
        while (p < token.end) {
            const char c = *p++;
            // A dot or an exponent lands here, and so does a leading plus: "+5" is stored as the
            // real 5.0.
            if (c < '0' || c > '9')
                return DecodeDouble(token, node);
            const unsigned digit = unsigned(c - '0');
            // Tested before multiplying, so value cannot wrap. At the threshold one more digit is
            // allowed, if it is the last and small enough: 18446744073709551615 stays an integer,
            // 18446744073709551616 becomes a double.
            if (value >= threshold && (value > threshold || p != token.end || digit > lastDigit))
                return DecodeDouble(token, node);
            value = value * 10 + digit;
        }
        if (negative)
            node = m_builder.AddInt(-int64_t(value / 10) * 10 - int64_t(value % 10));
        else if (value <= uint64_t(std::numeric_limits<int64_t>::max()))
            node = m_builder.AddInt(int64_t(value));
        else
            node = m_builder.AddUInt(value);
        return true;
    }

    bool DecodeDouble(const Tok& token, uint32_t& node)
    {
        const std::string text(token.start, token.end);
        std::istringstream in(text);
        double value = 0;
        // A number out of a double's range, such as 1e999, makes the extraction fail, and the
        // whole parse with it.
        if (!(in >> value))
            return Fail("'" + text + "' is not a number.");
        node = m_builder.AddReal(value);
        return true;
    }

    // Reads four hex digits and moves p past them: "00e9" gives 233. The length is tested first so
    // that the loop stays inside the string, and out is set on success alone.
    bool DecodeHex4(const char*& p, const char* end, unsigned& out)
    {
        if (end - p < 4)
            return Fail("Bad unicode escape sequence in string: four digits expected.");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p++;
            v *= 16;
            if (c >= '0' && c <= '9')
                v += unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v += unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v += unsigned(c - 'A' + 10);
            else
                return Fail("Bad unicode escape sequence in string: hexadecimal digit expected.");
        }
        out = v;
        return true;
    }

    // The string token's bytes between its quotes, escapes decoded, appended to out.
    bool DecodeString(const Tok& token, std::string& out)
    {
        // Steps inside the quotes. ReadString has already made sure that both are there.
        const char* p = token.start + 1;
        const char* end = token.end - 1;
        while (p != end) {
            const char c = *p++;
            if (c == '"')
                break;
            if (c != '\\') {
                // Bytes outside escapes are copied unchanged, so UTF-8 text passes straight
                // through.
                out += c;
                continue;
            }
            if (p == end)
                return Fail("Empty escape sequence in string");
            const char e = *p++;
            switch (e) {
            case '"':
                out += '"';
                break;
            case '/':
                out += '/';
                break;
            case '\\':
                out += '\\';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned cp = 0;
                if (!DecodeHex4(p, end, cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (end - p < 6)
                        return Fail("additional six characters expected to parse unicode surrogate pair.");
                    if (*p++ != '\\' || *p++ != 'u')
                        return Fail("expecting another \\u token to begin the second half of a unicode "
                                    "surrogate pair");
                    unsigned low = 0;
                    if (!DecodeHex4(p, end, low))
                        return false;
                    // Each half gives ten bits: D83D gives 0x3D << 10 = 0xF400, DE00 gives 0x200,
                    // and with 0x10000 the result is U+1F600.
                    cp = 0x10000 + ((cp & 0x3FF) << 10) + (low & 0x3FF);
                }
                AppendUtf8(out, cp);
                break;
            }
            default:
                return Fail("Bad escape sequence in string");
            }
        }
        return true;
    }

    // The cursor and the end point into the caller's text, which must outlive the parser.
    const char* m_p;
    const char* m_end;
    unsigned m_maxDepth;
    std::string m_error;
    Builder m_builder;
};

std::shared_ptr<const ChannelDocument>
ChannelDocument::Parse(std::string_view text, const char16_t* pszModule, const char16_t* pszFunction,
                       const core::JsonLimits& limits, std::string* reason)
{
    std::string why;
    std::shared_ptr<const ChannelDocument> doc;
    // The size is tested before any parsing; a text of exactly nMaxBytes is still accepted.
    if (text.size() > limits.nMaxBytes)
        why = "larger than " + std::to_string(limits.nMaxBytes) + " bytes";
    else
        doc = Parser(text, limits.nMaxDepth).Run(&why);
    // Both kinds of refusal, by size and by syntax, meet here, so each is traced once and the
    // caller's reason is left alone on success.
    if (!doc) {
        core::TraceJsonRefused(text.size(), pszModule, pszFunction, why);
        if (reason)
            *reason = why;
    }
    return doc;
}

// Walks the tree depth first and makes the same builder calls as the parser, so both routes give
// the same layout.
std::shared_ptr<const ChannelDocument> ChannelDocument::FromJson(const Json::Value& root)
{
    Builder b;
    // The lambda gets itself as a parameter because it has no name to call itself by.
    auto add = [&b](const Json::Value& v, auto& self) -> uint32_t {
        switch (v.type()) {
        case Json::nullValue:
            return b.Add(Kind::Null);
        case Json::intValue:
            return b.AddInt(v.asInt64());
        case Json::uintValue:
            return b.AddUInt(v.asUInt64());
        case Json::realValue:
            return b.AddReal(v.asDouble());
        case Json::stringValue: {
            const char* begin = nullptr;
            const char* end = nullptr;
            // Fetches both ends rather than a C string, so text with a NUL inside keeps its full
            // length.
            v.getString(&begin, &end);
            return b.AddString(std::string_view(begin, size_t(end - begin)));
        }
        case Json::booleanValue:
            return b.AddBool(v.asBool());
        case Json::arrayValue: {
            const uint32_t node = b.Add(Kind::Array);
            b.Open(node);
            for (const Json::Value& item : v)
                b.Item(self(item, self));
            b.Close();
            return node;
        }
        case Json::objectValue: {
            const uint32_t node = b.Add(Kind::Object);
            b.Open(node);
            for (auto it = v.begin(); it != v.end(); ++it) {
                // The child is built completely before Member is called, so its own pending
                // entries are gone by then.
                const uint32_t child = self(*it, self);
                b.Member(b.Key(it.name()), child);
            }
            b.Close();
            return node;
        }
        }
        return b.Add(Kind::Null);
    };
    add(root, add);
    return b.Finish();
}

// Returns a changed copy and leaves this document as it is for its other readers. Node numbers
// stay the same, so a position in one is valid in the other.
std::shared_ptr<const ChannelDocument>
ChannelDocument::WithStrings(const std::vector<std::pair<uint32_t, std::string>>& strings) const
{
    std::unique_ptr<ChannelDocument> copy(new ChannelDocument);
    copy->m_nodes = m_nodes;
    copy->m_links = m_links;
    copy->m_keys = m_keys;
    size_t extra = 0;
    // Counts a terminator for each text: "ab" and "c" need 5 more bytes.
    for (const auto& [node, text] : strings)
        extra += text.size() + 1;
    copy->m_texts.reserve(m_texts.size() + extra);
    copy->m_texts = m_texts;
    for (const auto& [node, text] : strings) {
        // An entry that does not name an existing string node is ignored. Member names are not
        // nodes and cannot be replaced this way.
        if (node >= copy->m_nodes.size() || copy->m_nodes[node].kind != Kind::String)
            continue;
        // The new text goes at the end and the node's span is turned to it; the old bytes stay in
        // the store unused. If a node is listed twice, the later text wins.
        copy->m_nodes[node].v.span = Span{uint32_t(copy->m_texts.size()), uint32_t(text.size())};
        copy->m_texts += text;
        copy->m_texts.push_back('\0');
    }
    return std::shared_ptr<const ChannelDocument>(copy.release());
}

// Counts capacity rather than size, as that is the memory the arrays hold.
size_t ChannelDocument::Bytes() const
{
    return sizeof(*this) + m_nodes.capacity() * sizeof(Node) + m_links.capacity() * sizeof(uint32_t) +
           m_keys.capacity() * sizeof(Span) + m_texts.capacity();
}

// ---- ChannelValue ----

namespace {
// Upper bounds that are themselves excluded. The largest int64 and uint64 are not exact as
// doubles, but these powers of two are.
constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;
} // namespace

// A value without a document counts as null, so a failed lookup and a JSON null look alike here;
// isMember tells them apart.
bool ChannelValue::isNull() const
{
    return !m_doc || m_doc->NodeAt(m_node).kind == ChannelDocument::Kind::Null;
}
bool ChannelValue::isBool() const
{
    return m_doc && m_doc->NodeAt(m_node).kind == ChannelDocument::Kind::Bool;
}
bool ChannelValue::isString() const
{
    return m_doc && m_doc->NodeAt(m_node).kind == ChannelDocument::Kind::String;
}
bool ChannelValue::isArray() const
{
    return m_doc && m_doc->NodeAt(m_node).kind == ChannelDocument::Kind::Array;
}
bool ChannelValue::isObject() const
{
    return m_doc && m_doc->NodeAt(m_node).kind == ChannelDocument::Kind::Object;
}
// True for each kind of number, integers included, as in JsonCpp. Code that cares about integers
// has to test isInt64 or isUInt64 first.
bool ChannelValue::isDouble() const
{
    if (!m_doc)
        return false;
    const auto kind = m_doc->NodeAt(m_node).kind;
    return kind == ChannelDocument::Kind::Int || kind == ChannelDocument::Kind::UInt ||
           kind == ChannelDocument::Kind::Real;
}

namespace {

// The ranges JsonCpp tells a number's type by: a whole double counts as an integer where it fits.
struct Ranges
{
    bool int64 = false;
    bool uint64 = false;
};

// Being a template on the node type, it does not have to name the document's nested Node.
template <class Node> Ranges RangesOf(const Node& n)
{
    using Kind = decltype(n.kind);
    switch (n.kind) {
    case Kind::Int:
        // 5 fits both ranges, -5 only the signed one.
        return {true, n.v.i >= 0};
    case Kind::UInt:
        return {n.v.u <= uint64_t(std::numeric_limits<int64_t>::max()), true};
    case Kind::Real:
        // 3.0 fits both ranges, 3.5 neither, and 1e19 just the unsigned one, as it lies between
        // 2^63 and 2^64.
        return {n.v.d >= -kTwo63 && n.v.d < kTwo63 && IsWhole(n.v.d),
                n.v.d >= 0 && n.v.d < kTwo64 && IsWhole(n.v.d)};
    default:
        return {};
    }
}

// A number (or flag) as T, saturating where JsonCpp would throw; 0 for anything else.
template <class T, class Node> T NumberAs(const Node& n)
{
    using Kind = decltype(n.kind);
    // The type of v picks the branch: double, int64_t or uint64_t. The range is tested before the
    // cast, because casting an out-of-range double to an integer is undefined.
    auto clamp = [](auto v) -> T {
        if constexpr (std::is_floating_point_v<T>)
            return T(v);
        else if constexpr (std::is_floating_point_v<decltype(v)>) {
            // Written as a negated test so that a NaN, which fails every comparison, gives the
            // minimum too. For an unsigned T that is 0, so -1.5 becomes 0.
            if (!(v >= double(std::numeric_limits<T>::min())))
                return std::numeric_limits<T>::min();
            // 2^63 and 2^64 are exact as doubles: anything from there on does not fit.
            if (!(v < (std::is_signed_v<T> ? kTwo63 : kTwo64)))
                return std::numeric_limits<T>::max();
            return T(v);
        } else if constexpr (std::is_signed_v<decltype(v)>) {
            // A negative number read as unsigned gives 0 and does not wrap round to a huge value.
            return v < 0 && !std::is_signed_v<T> ? T(0) : T(v);
        } else {
            // 2^63 read as int64_t gives the largest int64_t.
            return v > uint64_t(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max() : T(v);
        }
    };
    switch (n.kind) {
    case Kind::Bool:
    case Kind::Int:
        return clamp(n.v.i);
    case Kind::UInt:
        return clamp(n.v.u);
    case Kind::Real:
        return clamp(n.v.d);
    default:
        return T(0);
    }
}

} // namespace

bool ChannelValue::isInt64() const
{
    return m_doc && RangesOf(m_doc->NodeAt(m_node)).int64;
}

bool ChannelValue::isUInt64() const
{
    return m_doc && RangesOf(m_doc->NodeAt(m_node)).uint64;
}

bool ChannelValue::isIntegral() const
{
    if (!m_doc)
        return false;
    const Ranges r = RangesOf(m_doc->NodeAt(m_node));
    return r.int64 || r.uint64;
}

// Any number other than zero is true, 0.5 included. Strings and containers read as 0 and so are
// false, even the string "true".
bool ChannelValue::asBool() const
{
    return m_doc && NumberAs<double>(m_doc->NodeAt(m_node)) != 0.0;
}

int64_t ChannelValue::asInt64() const
{
    return m_doc ? NumberAs<int64_t>(m_doc->NodeAt(m_node)) : 0;
}

// Narrows in two saturating steps, first to int64 and then to int: 3000000000 gives 2147483647.
int ChannelValue::asInt() const
{
    return int(
        std::clamp<int64_t>(asInt64(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

uint64_t ChannelValue::asUInt64() const
{
    return m_doc ? NumberAs<uint64_t>(m_doc->NodeAt(m_node)) : 0;
}

double ChannelValue::asDouble() const
{
    return m_doc ? NumberAs<double>(m_doc->NodeAt(m_node)) : 0.0;
}

// A view into the document's own bytes, valid as long as the document lives. Numbers and flags
// give an empty view; asString converts those.
std::string_view ChannelValue::text() const
{
    if (!isString())
        return {};
    const auto span = m_doc->NodeAt(m_node).v.span;
    return std::string_view(m_doc->m_texts).substr(span.at, span.count);
}

// Relies on the terminator stored after each string. Text with a NUL inside looks shorter here
// than through text(), and a value that is not a string gives "" rather than null.
const char* ChannelValue::asCString() const
{
    return isString() ? m_doc->m_texts.data() + m_doc->NodeAt(m_node).v.span.at : "";
}

// Flags give "true" or "false" here, unlike ScalarText in the channel data loader, which writes
// "1" or "0". Null and containers give an empty string.
std::string ChannelValue::asString() const
{
    if (!m_doc)
        return {};
    const auto& n = m_doc->NodeAt(m_node);
    switch (n.kind) {
    case ChannelDocument::Kind::String:
        return std::string(text());
    case ChannelDocument::Kind::Bool:
        return n.v.i ? "true" : "false";
    case ChannelDocument::Kind::Int:
        return std::to_string(n.v.i);
    case ChannelDocument::Kind::UInt:
        return std::to_string(n.v.u);
    case ChannelDocument::Kind::Real:
        return RealText(n.v.d);
    default:
        return {};
    }
}

uint32_t ChannelValue::size() const
{
    if (!isArray() && !isObject())
        return 0;
    return m_doc->NodeAt(m_node).v.span.count;
}

// A wrong type or an index past the end gives an empty value, on which further lookups are
// allowed, so calls can be chained without tests between them.
ChannelValue ChannelValue::operator[](uint32_t index) const
{
    if (!isArray() || index >= m_doc->NodeAt(m_node).v.span.count)
        return {};
    return ChannelValue(m_doc, m_doc->m_links[m_doc->NodeAt(m_node).v.span.at + index]);
}

std::string_view ChannelValue::MemberName(uint32_t i) const
{
    if (!isObject() || i >= m_doc->NodeAt(m_node).v.span.count)
        return {};
    // An object's links come in pairs, key first: with a run starting at 10, member 1 has its key
    // at 12 and its node at 13.
    const auto key = m_doc->m_keys[m_doc->m_links[m_doc->NodeAt(m_node).v.span.at + 2 * i]];
    return std::string_view(m_doc->m_texts).substr(key.at, key.count);
}

ChannelValue ChannelValue::MemberValue(uint32_t i) const
{
    if (!isObject() || i >= m_doc->NodeAt(m_node).v.span.count)
        return {};
    return ChannelValue(m_doc, m_doc->m_links[m_doc->NodeAt(m_node).v.span.at + 2 * i + 1]);
}

// A binary search that depends on the order set up by Close; both compare names by their bytes.
// Among a, c, d a search for d looks at c, moves lo to 2 and finds it there.
ChannelValue ChannelValue::operator[](std::string_view name) const
{
    if (!isObject())
        return {};
    // Members are in name order.
    uint32_t lo = 0, hi = m_doc->NodeAt(m_node).v.span.count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const std::string_view at = MemberName(mid);
        if (at == name)
            return MemberValue(mid);
        if (at < name)
            lo = mid + 1;
        else
            hi = mid;
    }
    return {};
}

bool ChannelValue::isMember(std::string_view name) const
{
    // A lookup that finds something carries the document pointer, so a member whose value is JSON
    // null still counts as present.
    return (*this)[name].m_doc != nullptr;
}

std::vector<std::string> ChannelValue::getMemberNames() const
{
    std::vector<std::string> names;
    for (uint32_t i = 0, n = isObject() ? size() : 0; i < n; ++i)
        names.emplace_back(MemberName(i));
    return names;
}

ChannelValue ChannelValue::Iterator::operator*() const
{
    // Rebuilds the container from the iterator's own fields, so the iterator does not need the
    // value it came from. Over an object it gives the member values without their names.
    const ChannelValue owner(m_doc, m_node);
    return owner.isArray() ? owner[m_i] : owner.MemberValue(m_i);
}

// Copies the value and everything below it into a separate tree that does not depend on the
// document.
Json::Value ChannelValue::ToJson() const
{
    if (!m_doc)
        return Json::Value();
    const auto& n = m_doc->NodeAt(m_node);
    switch (n.kind) {
    case ChannelDocument::Kind::Null:
        return Json::Value();
    case ChannelDocument::Kind::Bool:
        // The comparison makes the argument a bool, so that JsonCpp stores a flag and not an
        // integer.
        return Json::Value(n.v.i != 0);
    case ChannelDocument::Kind::Int:
        return Json::Value(Json::Int64(n.v.i));
    case ChannelDocument::Kind::UInt:
        return Json::Value(Json::UInt64(n.v.u));
    case ChannelDocument::Kind::Real:
        return Json::Value(n.v.d);
    case ChannelDocument::Kind::String: {
        const std::string_view t = text();
        // Passing both ends keeps text with a NUL inside whole.
        return Json::Value(t.data(), t.data() + t.size());
    }
    case ChannelDocument::Kind::Array: {
        Json::Value out(Json::arrayValue);
        for (ChannelValue item : *this)
            out.append(item.ToJson());
        return out;
    }
    case ChannelDocument::Kind::Object: {
        Json::Value out(Json::objectValue);
        for (uint32_t i = 0; i < size(); ++i) {
            const std::string_view name = MemberName(i);
            out[std::string(name)] = MemberValue(i).ToJson();
        }
        return out;
    }
    }
    return Json::Value();
}

} // namespace dataservice
