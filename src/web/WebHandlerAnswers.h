// Small pieces the web handlers share: their answers as new BSTRs. UI thread.
#pragma once

#include "com/Bstr.h"
#include "core/Utf.h"
#include "module/WebResultBag.h"

#include <string>

namespace webanswer {

inline BSTR Json(const WebResultBag& bag)
{
    return WebResultBagToBstr(bag);
}

inline BSTR Plain(std::u16string_view text)
{
    return SysAllocStringView(text);
}

} // namespace webanswer
