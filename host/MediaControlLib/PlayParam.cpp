/*
 * Walks the parameters from left to right and returns the first whose name matches in full.
 */
#include "MediaControlLib/PlayParam.h"

namespace mediactrl {

std::u16string PlayParamValue(std::u16string_view command, std::u16string_view key)
{
    // The parameters start after "scheme://verb/".
    size_t start = 0;
    if (size_t scheme = command.find(u"://"); scheme != std::u16string_view::npos) {
        // Searching from scheme + 3 skips the slashes of "://". Without a slash after the verb
        // there are no parameters and the loop never runs.
        size_t slash = command.find(u'/', scheme + 3);
        start = slash == std::u16string_view::npos ? command.size() : slash + 1;
    }
    while (start < command.size()) {
        size_t end = command.find(u'&', start);
        if (end == std::u16string_view::npos)
            end = command.size();
        std::u16string_view part = command.substr(start, end - start);
        // The "=" must follow directly, so "videoid2=5" does not match "videoid".
        if (part.size() > key.size() && part.substr(0, key.size()) == key && part[key.size()] == u'=')
            return std::u16string(part.substr(key.size() + 1));
        start = end + 1;
    }
    return {};
}

} // namespace mediactrl
