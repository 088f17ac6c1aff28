// The origin of a web address: what two URLs must share for a trusted view to
// keep trusting its page.
#include "core/UrlOrigin.h"

#include "core/Utf.h"

#include <gtest/gtest.h>

namespace {

// An origin is written as lower-case scheme, host and an explicit port, so two URLs can be
// compared as plain strings. A missing or empty port becomes 80 for http and 443 for https, and
// 0080 is read as 80. User info, path, query and fragment are dropped.
TEST(UrlOriginTest, SchemeHostAndPortAsBrowsersCompareThem)
{
    // A backslash counts as a slash, so a host ends there: in the row with \\@ the host is what
    // stands before it, and the later @ is only part of the path. Without the backslash, the text
    // before @ is user info and the host follows it.
    struct Case
    {
        const char16_t* url;
        const char16_t* origin;
    } cases[] = {
        {u"http://127.0.0.1:8080/brief?vid=1#x", u"http://127.0.0.1:8080"},
        {u"HTTPS://Live.Example/brief", u"https://live.example:443"},
        {u"https://live.example:443/", u"https://live.example:443"},
        {u"http://live.example:80", u"http://live.example:80"},
        {u"http://live.example:/", u"http://live.example:80"},
        {u"http://live.example:0080/", u"http://live.example:80"},
        {u"https://live.example:8443/", u"https://live.example:8443"},
        {u"https://user:pw@live.example/", u"https://live.example:443"},
        {u"https://live.example@evil.example/", u"https://evil.example:443"},
        {u"https://evil.example\\@live.example/", u"https://evil.example:443"},
        {u"https:\\\\live.example\\x", u"https://live.example:443"},
        {u"https:///live.example/", u"https://live.example:443"},
        {u"https://live.example?q=https://evil.example/", u"https://live.example:443"},
        {u"http://[::1]:9000/p", u"http://[::1]:9000"},
        {u"http://[::1]/p", u"http://[::1]:80"},
        // Not web origins, or not well formed: empty, so nothing matches them.
        {u"about:blank", u""},
        {u"file:///C:/brief.html", u""},
        {u"nuvaro://sso/videoid=1", u""},
        {u"data:text/html,<p>", u""},
        {u"javascript:alert(1)", u""},
        {u"https://", u""},
        {u"https://live.example:99999/", u""},
        {u"https://live.example:80a/", u""},
        {u"https://live example/", u""},
        {u"http://[::1/", u""},
        {u"http://[::1]x/", u""},
        {u"live.example/brief", u""},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.origin, core::UrlOrigin(c.url)) << core::ToUtf8(c.url);
}

} // namespace
