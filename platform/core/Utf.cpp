/*
 * Converts text in both directions one code point at a time. Decode holds the rules for
 * well-formed UTF-8 and is shared by FromUtf8, which substitutes U+FFFD for what it rejects, and
 * IsValidUtf8, which stops there. Decode moves the index forward on success and failure alike, and
 * both loops depend on that to end.
 */
#include "core/Utf.h"

namespace core {

std::string ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// Decodes one code point at i; returns false (and advances by one byte) on malformed input.
bool Decode(std::string_view s, size_t& i, char32_t& c)
{
    auto b = static_cast<unsigned char>(s[i]);
    int extra;
    // The smallest value that needs this length; C0 80 decodes to 0, below 0x80, and is rejected
    // as overlong.
    char32_t min;
    if (b < 0x80) {
        c = b;
        ++i;
        return true;
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, c = b & 0x07, min = 0x10000;
    } else {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        // A sequence cut off by the end skips only its lead byte, so a final E2 82 becomes two
        // U+FFFD.
        if (i + k >= s.size()) {
            ++i;
            return false;
        }
        auto t = static_cast<unsigned char>(s[i + k]);
        // The byte that broke the sequence is read again as a new start: E2 41 yields U+FFFD, then
        // "A".
        if ((t & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        c = (c << 6) | (t & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

} // namespace

std::u16string FromUtf8(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t c;
        if (!Decode(s, i, c))
            c = 0xFFFD;
        if (c >= 0x10000) {
            // The reverse split: 0x1F600 leaves 0xF600, whose upper bits 0x3D and lower bits 0x200
            // give D83D DE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    char32_t c;
    // Empty text never enters the loop and counts as valid.
    while (i < s.size())
        if (!Decode(s, i, c))
            return false;
    return true;
}

} // namespace core
