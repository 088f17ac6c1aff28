/*
 * Converts GUIDs between their text form and the 16-byte struct. Both ParseGuid overloads share
 * one template, so narrow and UTF-16 text follow the same rules, and MakeGuid turns a failed parse
 * into GUID_NULL. The two formatters share one layout, which parses back to the same GUID.
 */
#include "com/Guid.h"

#include "com/HexDigit.h"

#include <cstdio>

namespace com {
namespace {

template <class View> std::optional<GUID> Parse(View text)
{
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}')
            return std::nullopt;
        text = text.substr(1, 36);
    }
    if (text.size() != 36)
        return std::nullopt;
    uint8_t bytes[16];
    size_t b = 0;
    for (size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        // The hyphens cut the digits into groups of even length, so a pair never straddles one and
        // i + 1 stays below 36.
        int hi = HexDigitValue(text[i]), lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[b++] = uint8_t(hi * 16 + lo);
        i += 2;
    }
    GUID g;
    // The text has the most significant digit first: "00000146" gives the bytes 00 00 01 46 and
    // Data1 0x146, whatever the host's byte order.
    g.Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    g.Data2 = uint16_t(bytes[4] << 8 | bytes[5]);
    g.Data3 = uint16_t(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = bytes[8 + i];
    return g;
}

} // namespace

std::optional<GUID> ParseGuid(std::string_view text)
{
    return Parse(text);
}
std::optional<GUID> ParseGuid(std::u16string_view text)
{
    return Parse(text);
}

GUID MakeGuid(std::string_view text)
{
    return ParseGuid(text).value_or(GUID_NULL);
}

std::string GuidToString(REFGUID g)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2,
                  g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return buf;
}

std::u16string GuidToWString(REFGUID g)
{
    std::string s = GuidToString(g);
    return std::u16string(s.begin(), s.end());
}

} // namespace com
