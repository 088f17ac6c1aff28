/*
 * Encodes, decodes and searches UTF-16 texts, checks files and folders, and holds one atomic
 * online flag. Both URL encoders run through PercentEncode and differ only in the marks they keep
 * and in how they write a blank, while GetKeyValue copies what FindKeyValue finds. The code-page
 * arguments are ignored, since the conversions work in UTF-8. Paths are turned into Linux form
 * before the file system sees them, and file-system errors come back as error codes, so a failed
 * check reads as FALSE.
 */
#include "NuvaroBase/NuvaroBase.h"

#include "com/HexDigit.h"
#include "core/Utf.h"
#include "gfx/ImageCodec.h"
#include "win/Path.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace base {

namespace {

bool IsKeyChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

std::string ToLinuxPath(std::u16string_view path)
{
    return win::ToLinuxPath(path);
}

// The text's UTF-8 bytes with letters, digits and the kept marks as they are, a
// blank as "+" when asked, and every other byte as "%XX".
std::u16string PercentEncode(std::u16string_view text, std::u16string_view kept, bool blankAsPlus)
{
    static const char* hex = "0123456789ABCDEF";
    std::string bytes = core::ToUtf8(text);
    std::u16string out;
    // Worst case: each byte turns into three characters.
    out.reserve(bytes.size() * 3);
    for (unsigned char b : bytes) {
        // Bytes from 0x80 up match nothing here, as both callers keep only ASCII marks, so é
        // (bytes C3 A9) becomes "%C3%A9".
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            kept.find(char16_t(b)) != std::u16string_view::npos) {
            out += char16_t(b);
        } else if (b == ' ' && blankAsPlus) {
            out += u'+';
        } else {
            out += u'%';
            out += char16_t(hex[b >> 4]);
            out += char16_t(hex[b & 15]);
        }
    }
    return out;
}

std::atomic<BOOL> g_online{TRUE};

} // namespace

bool GetKeyValue(std::u16string_view text, std::u16string_view key, std::u16string& value,
                 std::u16string_view separator)
{
    // The search fills a local view, which leaves the caller's value unchanged when the key is not
    // found.
    std::u16string_view found;
    if (!FindKeyValue(text, key, found, separator))
        return false;
    value.assign(found);
    return true;
}

bool FindKeyValue(std::u16string_view text, std::u16string_view key, std::u16string_view& value,
                  std::u16string_view separator)
{
    // An empty key would match at once, and front() below requires at least one character.
    if (key.empty())
        return false;
    // Matches inside a longer key are skipped. For "vid=" in "tvid=1&vid=2", the match at 1
    // follows "t" and is passed over; the one at 7 follows "&" and gives "2".
    const bool needsBoundary = IsKeyChar(key.front());
    size_t pos = text.find(key);
    while (pos != std::u16string_view::npos && needsBoundary && pos > 0 && IsKeyChar(text[pos - 1]))
        pos = text.find(key, pos + 1);
    if (pos == std::u16string_view::npos)
        return false;
    size_t start = pos + key.size();
    // An empty separator makes the value run to the end of the text. The resulting view points
    // into text and is valid only as long as the text's buffer.
    size_t end = separator.empty() ? std::u16string_view::npos : text.find(separator, start);
    value = text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    return true;
}

void FormUrlEncode(std::u16string& text, UINT)
{
    // For example, "a b~" becomes "a+b%7E", where UrlEncode gives "a%20b~".
    text = PercentEncode(text, u"-_.*", true);
}

std::u16string UrlEncode(std::u16string_view text, UINT)
{
    return PercentEncode(text, u"-_.~", false);
}

std::u16string UrlDecode(std::u16string_view text, UINT)
{
    // Decode to bytes first so that a multi-byte UTF-8 character split over
    // several escapes comes out whole; literal characters keep their UTF-8 form.
    // Most values are short and ASCII: a buffer on the stack, and no UTF-8 pass;
    // a text with nothing to decode and no lone surrogate is its own decoding.
    if (std::none_of(text.begin(), text.end(),
                     [](char16_t c) { return c == u'%' || c == u'+' || (c >= 0xD800 && c <= 0xDFFF); }))
        return std::u16string(text);
    boost::container::small_vector<char, 256> bytes;
    bytes.reserve(text.size());
    bool ascii = true;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // An escape counts only with two hex digits after it. Otherwise the "%" falls through to
        // the plain ASCII branch and is kept, so "%4" at the end of the text stays "%4".
        if (c == u'%' && i + 2 < text.size() && com::HexDigitValue(text[i + 1]) >= 0 &&
            com::HexDigitValue(text[i + 2]) >= 0) {
            const int byte = com::HexDigitValue(text[i + 1]) * 16 + com::HexDigitValue(text[i + 2]);
            // A decoded byte of 0x80 or more is part of a UTF-8 sequence, so the result then needs
            // the conversion at the end: "%C3%A9" yields two bytes but one character.
            ascii = ascii && byte < 0x80;
            bytes.push_back(char(byte));
            i += 2;
        } else if (c == u'+') {
            bytes.push_back(' ');
        } else if (c < 0x80) {
            bytes.push_back(char(c));
        } else {
            // A run of non-ASCII characters, surrogate pairs kept together.
            size_t j = i;
            while (j < text.size() && text[j] >= 0x80)
                ++j;
            const std::string utf8 = core::ToUtf8(text.substr(i, j - i));
            bytes.insert(bytes.end(), utf8.begin(), utf8.end());
            ascii = false;
            // Stops on the last character of the run, because the loop's own increment moves past
            // it.
            i = j - 1;
        }
    }
    // Widening byte by byte is exact only below 0x80; a higher byte could be sign-extended where
    // char is signed.
    if (ascii)
        return std::u16string(bytes.begin(), bytes.end());
    return core::FromUtf8(std::string_view(bytes.data(), bytes.size()));
}

// Signs, blanks and decimal points are refused. The length is not limited, so a true result does
// not mean that the number fits an integer type.
bool IsNumber(std::u16string_view text)
{
    if (text.empty())
        return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

BOOL GetOnLine()
{
    return g_online.load();
}
void SetOnLine(BOOL online)
{
    // Any non-zero value is stored as TRUE, so GetOnLine returns either TRUE or FALSE.
    g_online = online ? TRUE : FALSE;
}

BOOL CheckFileExist(std::u16string_view path)
{
    if (path.empty())
        return FALSE;
    std::error_code ec;
    // Symbolic links are followed, and a folder at this path gives FALSE.
    return fs::is_regular_file(ToLinuxPath(path), ec) ? TRUE : FALSE;
}

BOOL IsDirectoryExist(std::u16string_view path)
{
    if (path.empty())
        return FALSE;
    std::error_code ec;
    return fs::is_directory(ToLinuxPath(path), ec) ? TRUE : FALSE;
}

std::u16string GetExeFolder()
{
    std::error_code ec;
    // This link names the running binary, so the result does not depend on the working directory.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::u16string dir = win::ToWindowsPath(ec ? std::string() : exe.parent_path().string());
    // Added only when absent, so callers can append a file name directly without doubling the
    // backslash.
    if (dir.empty() || dir.back() != u'\\')
        dir += u'\\';
    return dir;
}

std::u16string Utf8ToWide(std::string_view text)
{
    return core::FromUtf8(text);
}
std::string WideToUtf8(std::u16string_view text)
{
    return core::ToUtf8(text);
}

int GetImageTypeByData(const void* pData, size_t nSize)
{
    // The decoders recognise the same signatures they read.
    return gfx::ImageTypeOf(pData, nSize);
}

} // namespace base
