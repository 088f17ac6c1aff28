// The host's log writer: one call per trace line with (category, module, level,
// source, line, function, text). Lines go to the log file when one is set and
// are kept in memory for tests. Thread-safe.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace logwriter {

struct LogLine
{
    std::u16string category;
    std::u16string module;
    int level = 0;
    std::u16string source;
    int line = 0;
    std::u16string function;
    std::u16string text;
};

void WriteLine(const char16_t* category, const char16_t* module, int level, const char16_t* source, int line,
               const char16_t* function, const std::u16string& text);

// Lines of a level below the given one are dropped; by default every line is
// kept. A caller whose text costs something to make asks IsKept first.
void SetLevel(int minimum);
bool IsKept(int level);

// Windows wide printf: %s and %ls take a wide string, %S and %hs a narrow
// (UTF-8) one; %d %i %u %x %X %o %c %p %f %g %e %%, with flags, width,
// precision and the h, l, ll, I64, I32, z length modifiers.
std::u16string FormatPrintf(const char16_t* pattern, ...);
std::u16string FormatPrintfV(const char16_t* pattern, va_list args);

// The log file (UTF-8 text, one line per call); empty path: memory only.
void SetLogFile(const std::string& path);
std::vector<LogLine> Lines();
void ClearLines();
void SetObserver(std::function<void(const LogLine&)> observer);
// Lines kept in memory at most (older ones are dropped); default 100000.
void SetMemoryLimit(size_t lines);

// fmt with a wide "{}" pattern. fmt 9 checks char16_t patterns at run time; a
// malformed pattern gives the pattern itself rather than an exception.
template <class... Args> std::u16string Format(std::u16string_view pattern, Args&&... args)
{
    try {
        return fmt::format(fmt::basic_string_view<char16_t>(pattern.data(), pattern.size()),
                           std::forward<Args>(args)...);
    } catch (const fmt::format_error&) {
        return std::u16string(pattern);
    }
}

} // namespace logwriter
