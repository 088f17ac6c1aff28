// The host-to-page calls a web element was told, in order, each written as
// "function(arg<sep>arg...)" so that a case compares whole calls.
#pragma once

#include "kp/KPWebElement.h"

#include <string>
#include <string_view>
#include <vector>

namespace webtest {

inline std::vector<std::u16string> PageCallTexts(const kp::web::WebState& state, std::u16string_view sep)
{
    std::vector<std::u16string> out;
    for (const auto& call : state.functionCalls) {
        std::u16string text = call.name + u"(";
        for (size_t i = 0; i < call.args.size(); ++i)
            text += (i ? std::u16string(sep) : std::u16string()) + call.args[i];
        out.push_back(text + u")");
    }
    return out;
}

} // namespace webtest
