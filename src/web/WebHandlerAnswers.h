// Small pieces the web handlers share: their answers as new BSTRs and their
// trace lines. UI thread.
#pragma once

#include "com/Bstr.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "module/WebResultBag.h"
#include "web/WebHandlerArgs.h"

#include <string>

namespace webanswer {

inline constexpr char16_t kModule[] = u"NuvaroMainModule.dll";

inline BSTR Json(const WebResultBag& bag)
{
    return WebResultBagToBstr(bag);
}

inline BSTR Plain(std::u16string_view text)
{
    return SysAllocStringView(text);
}

inline void Trace(int level, const char16_t* source, int line, const char16_t* function,
                  const std::u16string& text)
{
    logwriter::WriteLine(u"", kModule, level, source, line, function, text);
}

// A parameter text that a handler could not use: say why, once per call.
inline void TraceUnusableParams(const char16_t* source, int line, const char16_t* function,
                                const webargs::ParsedParams& params)
{
    const char16_t* why = params.status == webargs::ParamStatus::NullText   ? u"no parameter text"
                          : params.status == webargs::ParamStatus::NoReader ? u"no JSON reader"
                                                                            : u"parameters are not JSON";
    std::u16string strErrors = core::FromUtf8(params.strErrors);
    Trace(2, source, line, function, logwriter::FormatPrintf(u"[%s]%s %s", function, why, strErrors.c_str()));
}

} // namespace webanswer
