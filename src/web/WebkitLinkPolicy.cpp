/*
 * Sorts a URL by its scheme prefix, trying the groups in order and ending at Other, which also
 * takes an empty or relative URL.
 */
#include "web/WebkitLinkPolicy.h"

namespace {

// Only text is folded, and only A to Z, so prefix must be lower case: "APP:x" matches "app:".
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

WebkitLinkKind ClassifyWebkitLink(std::u16string_view url)
{
    if (StartsWithNoCase(url, u"nuvaro:") || StartsWithNoCase(url, u"nuvaroex:"))
        return WebkitLinkKind::HostCommand;
    if (StartsWithNoCase(url, u"talkora:") || StartsWithNoCase(url, u"xtalkora:") ||
        StartsWithNoCase(url, u"norvane:"))
        return WebkitLinkKind::ShellScheme;
    if (StartsWithNoCase(url, u"app:"))
        return WebkitLinkKind::AppLink;
    return WebkitLinkKind::Other;
}
