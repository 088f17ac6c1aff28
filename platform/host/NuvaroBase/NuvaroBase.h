// Stand-in of the host's base library (NuvaroBase): key and value lookup in
// command texts, URL encoding and decoding, number and file checks, the
// network switch, UTF-8 conversion and image-type recognition (over the image
// decoders' own). Stateless except the network switch; thread-safe.
#pragma once

#include "com/Types.h"

#include <string>
#include <string_view>

namespace base {

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Finds key (with its "=") in text and gives the value up to the next separator
// or the end. A key that starts with a letter, digit or "_" is found only at the
// start of the text or after a character that cannot be part of a key, so "vid="
// is not found inside "tvid="; a key written with a leading "&" or "/" is found
// wherever it stands. Returns whether the key was found; value is untouched
// when it was not.
bool GetKeyValue(std::u16string_view text, std::u16string_view key, std::u16string& value,
                 std::u16string_view separator = u"&");
// The same, the value as a view of the text.
bool FindKeyValue(std::u16string_view text, std::u16string_view key, std::u16string_view& value,
                  std::u16string_view separator = u"&");

// Form encoding of the text's bytes in the code page (65001 and CP_ACP both
// mean UTF-8 here): letters, digits and "-_.*" stay, a blank becomes "+", every
// other byte "%XX". In place.
void FormUrlEncode(std::u16string& text, UINT codePage = CP_UTF8);
// Percent encoding (a blank becomes "%20"); letters, digits and "-_.~" stay.
std::u16string UrlEncode(std::u16string_view text, UINT codePage = CP_UTF8);
// Decodes "%XX" and "+"; a malformed escape stays as written and bytes that are
// not UTF-8 become U+FFFD. The default code page is the process's, UTF-8 here.
std::u16string UrlDecode(std::u16string_view text, UINT codePage = CP_ACP);

// True for a non-empty text of ASCII digits only.
bool IsNumber(std::u16string_view text);

// The host's network state; tests switch it.
BOOL GetOnLine();
void SetOnLine(BOOL online);

// The operating system's version number as text ("10.0.19045" on the host;
// the kernel release here) unless a test set another.
std::u16string GetOsVersionNumber();
void SetOsVersionNumber(std::u16string_view version);

// Windows-style paths (backslashes) are accepted as well as Linux ones.
BOOL CheckFileExist(std::u16string_view path);
BOOL IsDirectoryExist(std::u16string_view path);
// The host executable's folder with a trailing backslash.
std::u16string GetExeFolder();

std::u16string Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::u16string_view text);

// The image type a file's first bytes show: 0 unknown, 1 JPEG, 2 PNG, 3 BMP,
// 4 WebP, 5 GIF, 6 icon, 7 TIFF, 8 HEIF, 9 AVIF.
int GetImageTypeByData(const void* pData, size_t nSize);

} // namespace base

// The MAC addresses of this machine's network adapters, "-"-separated bytes,
// adapters joined by ","; a text set by a test wins.
std::u16string GetAllMac();
void SetAllMac(std::u16string_view macList);
