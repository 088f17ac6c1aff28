// Reading a host play command ("nuvaro://sso/videoid=...&start=...") the way the
// media controls need it: one parameter's value by key.
#pragma once

#include <string>
#include <string_view>

namespace mediactrl {

// The value of key (without "=") in the "&"-separated parameters after the
// verb, empty when absent. Values are returned as written (still encoded).
std::u16string PlayParamValue(std::u16string_view command, std::u16string_view key);

} // namespace mediactrl
