#include "core/UrlOrigin.h"

namespace core {
namespace {

char16_t Lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string LowerText(std::u16string_view text)
{
    std::u16string out(text);
    for (auto& c : out)
        c = Lower(c);
    return out;
}

} // namespace

std::u16string UrlOrigin(std::u16string_view url)
{
    const size_t colon = url.find(u':');
    if (colon == std::u16string_view::npos)
        return {};
    const std::u16string scheme = LowerText(url.substr(0, colon));
    const char16_t* defaultPort = scheme == u"http" ? u"80" : scheme == u"https" ? u"443" : nullptr;
    if (!defaultPort)
        return {};
    // Browsers read any run of slashes and backslashes after a web scheme as the "//".
    size_t start = colon + 1;
    while (start < url.size() && (url[start] == u'/' || url[start] == u'\\'))
        ++start;
    // A backslash ends the authority just as a slash does, matching the loop above.
    const size_t end = url.find_first_of(u"/?#\\", start);
    std::u16string_view authority =
        url.substr(start, end == std::u16string_view::npos ? url.npos : end - start);
    // The last @ is the divider, so "a@b@c" has host "c".
    const size_t at = authority.rfind(u'@');
    if (at != std::u16string_view::npos)
        authority.remove_prefix(at + 1);
    std::u16string_view host = authority, port;
    if (!authority.empty() && authority.front() == u'[') { // IPv6 literal
        const size_t close = authority.find(u']');
        if (close == std::u16string_view::npos)
            return {};
        // The brackets stay in the host, which keeps the address's own colons from being taken for
        // the port separator.
        host = authority.substr(0, close + 1);
        std::u16string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != u':')
                return {};
            port = rest.substr(1);
        }
    } else if (const size_t sep = authority.find(u':'); sep != std::u16string_view::npos) {
        host = authority.substr(0, sep);
        port = authority.substr(sep + 1);
    }
    if (host.empty())
        return {};
    for (char16_t c : host)
        if (c <= u' ' || c == u'%' || c == u'<' || c == u'>' || c == u'^' || c == u'|')
            return {};
    // "0080" and "80" must give the same origin; one digit is kept so "000" becomes "0".
    while (port.size() > 1 && port.front() == u'0')
        port.remove_prefix(1);
    // Five digits reach at most 99999, so the sum below cannot overflow.
    if (port.size() > 5)
        return {};
    unsigned nPort = 0;
    for (char16_t c : port) {
        if (c < u'0' || c > u'9')
            return {};
        nPort = nPort * 10 + unsigned(c - u'0');
    }
    if (nPort > 65535)
        return {};
    std::u16string out = scheme + u"://" + LowerText(host) + u":";
    if (port.empty())
        out += defaultPort;
    else
        out.append(port.begin(), port.end());
    return out;
}

} // namespace core
