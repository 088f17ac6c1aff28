// The component's one trace call. Each file fixes the source (and, rarely, the
// module) its lines carry in one constant, then calls it like a function:
//   constexpr TraceFile Trace{u"src\\web\\WebInterface.cpp"};
//   Trace(1, u"Navigate", logwriter::Format(u"[{}]url={}", fn, url));
// The line is the caller's. Texts are formatted by the caller (logwriter's
// Format or FormatPrintf), so each recorded text reads as it is written.
// Any thread: the log writer is thread-safe. A value type, owns nothing.
#pragma once

#include "log/LogWriter.h"

#include <string>

struct TraceFile
{
    const char16_t* pszSource;
    const char16_t* pszModule = u"Kinohall.dll";

    // The line comes from __builtin_LINE() in a default argument, which GCC and
    // Clang both take at the call site; std::source_location is not there with
    // every compiler this project builds with (Clang 14 on libstdc++ 12).
    void operator()(int level, const char16_t* function, const std::u16string& text,
                    int nLine = __builtin_LINE()) const
    {
        logwriter::WriteLine(u"", pszModule, level, pszSource, nLine, function, text);
    }
};
