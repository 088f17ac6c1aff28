/*
 * Turns UTF-8 Linux paths into UTF-16 Windows ones and back by swapping the separators alone, so a
 * drive prefix such as "C:" stays in the text, and derives shared-library file names.
 */
#include "win/Path.h"

#include "core/Utf.h"

#include <cctype>

namespace win {

std::u16string ToWindowsPath(std::string_view linuxPath)
{
    std::u16string out = core::FromUtf8(linuxPath);
    for (char16_t& c : out)
        if (c == u'/')
            c = u'\\';
    return out;
}

std::string ToLinuxPath(std::u16string_view windowsPath)
{
    std::string out = core::ToUtf8(windowsPath);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::u16string_view FileNamePart(std::u16string_view path)
{
    // The result is a view into path and must not outlive its text. A trailing separator gives an
    // empty name.
    size_t pos = path.find_last_of(u"\\/");
    return pos == std::u16string_view::npos ? path : path.substr(pos + 1);
}

std::string_view FileNamePart(std::string_view path)
{
    size_t pos = path.find_last_of("\\/");
    return pos == std::string_view::npos ? path : path.substr(pos + 1);
}

std::string LibraryFileFor(std::u16string_view windowsPath)
{
    std::string path = ToLinuxPath(windowsPath);
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Returned without adding "lib": "plugin.so" stays "plugin.so".
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, ".so") == 0)
        return path;
    // More than 4 characters, so that a bare ".dll" is not cut down to nothing. "C:\x\Foo.DLL"
    // ends up as "C:/x/libFoo.so".
    if (name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".dll")
            name.erase(name.size() - 4);
    }
    if (name.compare(0, 3, "lib") != 0)
        name = "lib" + name;
    return folder + name + ".so";
}

} // namespace win
