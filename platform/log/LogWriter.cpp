/*
 * Turns trace calls into lines kept in memory, and in a file when one is set. The printf-style
 * functions build the text; WriteLine drops lines below the minimum level, then stores the rest
 * under one mutex shared with the setters and readers. The level is an atomic outside that mutex,
 * so a dropped line costs no lock. Text is UTF-16 in memory and UTF-8 in the file. The observer
 * gets each kept line last, on the calling thread, after the mutex is released.
 */
#include "log/LogWriter.h"
#include "log/Recording.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>

namespace logwriter {
namespace {

// Surrogate pairs are joined before encoding, and a surrogate without its partner becomes U+FFFD,
// so the output stays valid UTF-8. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600, written as F0 9F 98 80.
std::string Utf8(std::u16string_view s)
{
    // Kept local: the log writer sits below the core library.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Null gives "(null)". Each malformed byte gives one U+FFFD and decoding resumes at the next byte,
// so a bad sequence can't swallow valid text behind it.
std::u16string Widen(const char* s)
{
    // Narrow arguments are UTF-8.
    std::u16string out;
    if (!s)
        return u"(null)";
    std::string_view v(s);
    for (size_t i = 0; i < v.size();) {
        auto b = static_cast<unsigned char>(v[i]);
        char32_t c = 0xFFFD;
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        // True for a byte that can't start a sequence and for a sequence cut off by the end of the
        // string. The added (extra == 0) keeps a plain ASCII byte in the last position from
        // counting as cut off. Example: a lone C3 has i = 0, extra = 1 and size 1, so 1 >= 1
        // holds.
        if (extra < 0 || i + extra >= v.size() + (extra == 0)) {
            ++i;
        } else {
            // The mask keeps the lead byte's payload: 0x1F for two-byte, 0x0F for three-byte and
            // 0x07 for four-byte sequences.
            c = extra == 0 ? b : b & (0x3F >> extra);
            bool ok = true;
            for (int k = 1; k <= extra; ++k) {
                auto t = static_cast<unsigned char>(v[i + k]);
                ok = ok && (t & 0xC0) == 0x80;
                c = (c << 6) | (t & 0x3F);
            }
            i += ok ? extra + 1 : 1;
            if (!ok)
                c = 0xFFFD;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// Every field is read and written with the mutex held.
struct LogState
{
    std::mutex mutex;
    std::deque<LogLine> lines;
    size_t limit = 100000;
    std::ofstream file;
    std::function<void(const LogLine&)> observer;
};

LogState& State()
{
    static LogState* s = new LogState; // lives through unload: static destructors may still log
    return *s;
}

// Read on every line, from any thread, without the lock.
std::atomic<int> g_minimumLevel{0};

} // namespace

void SetLevel(int minimum)
{
    // Relaxed order is enough because no other data is published through the level.
    g_minimumLevel.store(minimum, std::memory_order_relaxed);
}

bool IsKept(int level)
{
    return level >= g_minimumLevel.load(std::memory_order_relaxed);
}

void WriteLine(const char16_t* category, const char16_t* module, int level, const char16_t* source, int line,
               const char16_t* function, const std::u16string& text)
{
    if (!IsKept(level))
        return;
    // Null names become empty strings here, since a string can't be built from a null pointer.
    LogLine l{category ? category : u"",
              module ? module : u"",
              level,
              source ? source : u"",
              line,
              function ? function : u"",
              text};
    std::function<void(const LogLine&)> observer;
    {
        std::lock_guard lock(State().mutex);
        auto& s = State();
        if (s.file.is_open()) {
            s.file << "[" << Utf8(l.module) << "][" << l.level << "][" << Utf8(l.function) << "] "
                   << Utf8(l.text) << "\n";
            // Flushed per line, so the lines written so far survive if the process dies.
            s.file.flush();
        }
        // Copied under the lock and called after it. The mutex isn't recursive, so an observer
        // that logs or calls SetObserver would deadlock if it ran inside.
        observer = s.observer;
        if (observer)
            s.lines.push_back(l);
        else
            s.lines.push_back(std::move(l));
        // Runs with the mutex held and before trimming, so it sees the new line at the end of the
        // deque; nothing it calls may log.
        records::Keep(s.lines);
        while (s.lines.size() > s.limit)
            s.lines.pop_front();
    }
    if (observer)
        observer(l);
}

std::u16string FormatPrintf(const char16_t* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    std::u16string out = FormatPrintfV(pattern, args);
    va_end(args);
    return out;
}

// Follows the Windows wide printf rules: %s takes UTF-16, and long is 32 bits. Each conversion
// must take exactly one argument of the right type from args, or all later ones are misread. A
// null pattern gives an empty string.
std::u16string FormatPrintfV(const char16_t* pattern, va_list args)
{
    std::u16string out;
    if (!pattern)
        return out;
    out.reserve(96);
    auto appendAscii = [&out](const char* b, const char* e) {
        for (; b != e; ++b)
            out += char16_t(static_cast<unsigned char>(*b));
    };
    for (const char16_t* p = pattern; *p; ++p) {
        if (*p != u'%') {
            // The literal run up to the next conversion in one piece.
            const char16_t* end = p;
            while (*end && *end != u'%')
                ++end;
            out.append(p, end);
            // The loop's own ++p then lands on the '%' or the terminator.
            p = end - 1;
            continue;
        }
        ++p;
        if (*p == u'%') {
            out += u'%';
            continue;
        }
        // The plain conversions most trace lines use, without building a C format.
        if (*p == u's') {
            const char16_t* w = va_arg(args, const char16_t*);
            out += w ? w : u"(null)";
            continue;
        }
        if (*p == u'd' || *p == u'i' || *p == u'u') {
            // Ample for 32 bits: -2147483648 takes 11 characters.
            char digits[24];
            auto r = *p == u'u' ? std::to_chars(digits, digits + sizeof digits, va_arg(args, unsigned))
                                : std::to_chars(digits, digits + sizeof digits, va_arg(args, int));
            appendAscii(digits, r.ptr);
            continue;
        }
        std::string format = "%";
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0')
            format += char(*p++);
        // Copies a width or precision into the C format. A '*' takes its value from the arguments,
        // so it must run before the converted value is fetched.
        auto number = [&]() {
            if (*p == u'*') {
                format += std::to_string(va_arg(args, int));
                ++p;
            }
            while (*p >= u'0' && *p <= u'9')
                format += char(*p++);
        };
        number();
        int precision = -1;
        if (*p == u'.') {
            format += '.';
            ++p;
            std::string before = format;
            number();
            // A '.' without digits means precision 0. For "%.3s", before is "%." and format is
            // "%.3", which leaves "3".
            precision = format.size() > before.size() ? std::stoi(format.substr(before.size())) : 0;
        }
        enum
        {
            None,
            Short,
            Long,
            LongLong,
            Size
        } len = None;
        if (*p == u'h') {
            len = Short, ++p;
        } else if (*p == u'l') {
            ++p;
            len = Long;
            if (*p == u'l')
                len = LongLong, ++p;
        } else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
            len = LongLong, p += 3;
        } else if (*p == u'I' && p[1] == u'3' && p[2] == u'2') {
            len = None, p += 3;
        } else if (*p == u'z' || *p == u'I') {
            len = Size, ++p;
        }
        char conv = char(*p);
        char buf[512];
        switch (conv) {
        case 'd':
        case 'i':
            if (len == LongLong)
                std::snprintf(buf, sizeof buf, (format + "lld").c_str(), va_arg(args, long long));
            else if (len == Size)
                std::snprintf(buf, sizeof buf, (format + "lld").c_str(), (long long)va_arg(args, intptr_t));
            else // long is 32-bit on Windows
                std::snprintf(buf, sizeof buf, (format + "d").c_str(), va_arg(args, int));
            out += Widen(buf);
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (len == LongLong)
                std::snprintf(buf, sizeof buf, (format + "ll" + conv).c_str(),
                              va_arg(args, unsigned long long));
            else if (len == Size)
                std::snprintf(buf, sizeof buf, (format + "ll" + conv).c_str(),
                              (unsigned long long)va_arg(args, uintptr_t));
            else
                std::snprintf(buf, sizeof buf, (format + conv).c_str(), va_arg(args, unsigned));
            out += Widen(buf);
            break;
        case 'c':
            out += char16_t(va_arg(args, int));
            break;
        case 'p':
            // Fixed at 16 uppercase hex digits without a prefix: 0x1234 prints as
            // 0000000000001234.
            std::snprintf(buf, sizeof buf, "%016llX", (unsigned long long)(uintptr_t)va_arg(args, void*));
            out += Widen(buf);
            break;
        case 'f':
        case 'g':
        case 'e':
        case 'F':
        case 'G':
        case 'E':
            std::snprintf(buf, sizeof buf, (format + conv).c_str(), va_arg(args, double));
            out += Widen(buf);
            break;
        case 's':
        case 'S': {
            // %s and %ls read UTF-16, while %hs and %S read UTF-8.
            bool wide = (conv == 's') != (len == Short);
            std::u16string text;
            if (wide) {
                const char16_t* w = va_arg(args, const char16_t*);
                text = w ? std::u16string(w) : std::u16string(u"(null)");
            } else {
                text = Widen(va_arg(args, const char*));
            }
            // Precision and width count UTF-16 units after conversion. "%-10.3s" with "abcdef"
            // gives "abc" and seven spaces.
            if (precision >= 0 && text.size() > size_t(precision))
                text.resize(size_t(precision));
            // Width with '-' flag: pad right; otherwise left.
            size_t width = 0;
            bool left = format.find('-') != std::string::npos;
            for (char c : format.substr(1))
                if (c >= '0' && c <= '9')
                    width = width * 10 + size_t(c - '0');
                else if (c == '.')
                    break;
            if (text.size() < width) {
                if (left)
                    text.append(width - text.size(), u' ');
                else
                    text.insert(0, width - text.size(), u' ');
            }
            out += text;
            break;
        }
        // The pattern ended inside a conversion. Returning here keeps the loop's ++p from stepping
        // past the terminator.
        case 0:
            return out;
        default:
            // An unknown conversion is echoed without taking an argument.
            out += u'%';
            out += *p;
        }
    }
    return out;
}

// An empty path only closes the current file. If opening fails, WriteLine finds no open file and
// keeps lines in memory only.
void SetLogFile(const std::string& path)
{
    std::lock_guard lock(State().mutex);
    auto& s = State();
    if (s.file.is_open())
        s.file.close();
    if (!path.empty())
        s.file.open(path, std::ios::app);
}

// Returns a copy, so the caller can read it while other threads log.
std::vector<LogLine> Lines()
{
    std::lock_guard lock(State().mutex);
    return {State().lines.begin(), State().lines.end()};
}

void ClearLines()
{
    std::lock_guard lock(State().mutex);
    State().lines.clear();
}

// An empty function removes the observer. A WriteLine that already copied the old one may still
// call it after this returns, so what it captures must outlive that call.
void SetObserver(std::function<void(const LogLine&)> observer)
{
    std::lock_guard lock(State().mutex);
    State().observer = std::move(observer);
}

// A lower limit takes effect at the next kept line, when WriteLine drops the oldest ones.
void SetMemoryLimit(size_t lines)
{
    std::lock_guard lock(State().mutex);
    State().limit = lines;
}

} // namespace logwriter
