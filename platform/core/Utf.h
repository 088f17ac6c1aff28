// UTF-8 <-> UTF-16 conversions: the one place where text changes encoding.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Invalid input (lone surrogates, bad UTF-8 bytes) becomes U+FFFD; never throws.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

} // namespace core
