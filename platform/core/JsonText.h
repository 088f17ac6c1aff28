// ParseJsonText: the one way text from outside (the host's settings and common
// information, remote configuration, channel data, pages) becomes a JSON tree.
// JsonCpp throws on its nesting limit and on some malformed input instead of
// failing; this catches that, bounds the size and depth, writes a level-3
// trace line under the caller's module and function, and leaves *pRoot as it
// was, so the caller keeps its previous values. Any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <json/json.h>

namespace core {

struct JsonLimits
{
    size_t nMaxBytes = size_t(16) << 20;
    unsigned nMaxDepth = 128; // arrays and objects inside each other
};

bool ParseJsonText(std::string_view text, Json::Value* pRoot, const char16_t* pszModule,
                   const char16_t* pszFunction, const JsonLimits& limits = JsonLimits(),
                   std::string* pstrReason = nullptr);

// The level-3 trace line of a refused text of nBytes bytes.
void TraceJsonRefused(size_t nBytes, const char16_t* pszModule, const char16_t* pszFunction,
                      const std::string& reason);

} // namespace core
