// Small pieces the web handlers share: their answers as new BSTRs and their
// trace lines. UI thread.
#pragma once

#include "com/Bstr.h"
#include "core/Utf.h"
#include "log/LogWriter.h"
#include "module/WebResultBag.h"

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

} // namespace webanswer
