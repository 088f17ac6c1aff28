// Paths at the Windows-facing calls. The stand-in shows a Linux path "/a/b"
// as "\a\b" and turns backslashes back into slashes on every file call, so
// path logic written for Windows (the last backslash, a backslash in a name)
// works unchanged. The one place where the two forms meet.
#pragma once

#include <string>
#include <string_view>

namespace win {

constexpr size_t kMaxPath = 260; // MAX_PATH, with the terminating 0

// "/a/b" -> u"\\a\\b" (UTF-8 to UTF-16, slashes to backslashes).
std::u16string ToWindowsPath(std::string_view linuxPath);
// u"\\a\\b" or u"/a/b" -> "/a/b" (UTF-16 to UTF-8, backslashes to slashes).
std::string ToLinuxPath(std::u16string_view windowsPath);

// The file name after the last separator of either kind.
std::u16string_view FileNamePart(std::u16string_view path);
std::string_view FileNamePart(std::string_view path);

// A host library named "X" or "X.dll" is the file "libX.so" in the same folder:
// the Linux path of that file (the name as it stands when it already ends in ".so").
std::string LibraryFileFor(std::u16string_view windowsPath);

} // namespace win
