// The component's one trace call. Each file fixes the source (and, rarely, the
// module) its lines carry in one constant, then calls it like a function:
//   constexpr TraceFile Trace{u"src\\web\\WebInterface.cpp"};
//   Trace(1, u"Navigate", logwriter::Format(u"[{}]url={}", fn, url));
// The line is the caller's. Texts are formatted by the caller (logwriter's
// Format or FormatPrintf), so each recorded text reads as it is written.
// Any thread: the log writer is thread-safe. A value type, owns nothing.
#pragma once

#include "log/LogWriter.h"

#include <source_location>
#include <string>

struct TraceFile
{
    const char16_t* pszSource;
    const char16_t* pszModule = u"Kinohall.dll";

    void operator()(int level, const char16_t* function, const std::u16string& text,
                    std::source_location at = std::source_location::current()) const
    {
        logwriter::WriteLine(u"", pszModule, level, pszSource, int(at.line()), function, text);
    }
    // Whether a line of the level is kept: worth making its text.
    static bool Keeps(int level) { return logwriter::IsKept(level); }
};
