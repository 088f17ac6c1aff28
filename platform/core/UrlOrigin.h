// The origin of a web address, as browsers compare them for trust: scheme,
// host and port of an http or https URL. Pure text work; any thread.
#pragma once

#include <string>
#include <string_view>

namespace core {

// "scheme://host:port" in lower case with the default port written out
// (http 80, https 443), user info dropped; empty for any other scheme and for
// text that is not a well-formed http(s) address. Two URLs share an origin
// exactly when both answers are equal and not empty.
std::u16string UrlOrigin(std::u16string_view url);

} // namespace core
