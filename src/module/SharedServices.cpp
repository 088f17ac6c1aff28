#include "module/SharedServices.h"

#include "HostShell/HostShell.h"
#include "module/LaunchParams.h"

void NormalizePathSeparators(std::u16string& strPath)
{
    for (auto& c : strPath)
        if (c == u'/')
            c = u'\\';
    size_t pos;
    while ((pos = strPath.find(u"\\\\")) != std::u16string::npos)
        strPath.erase(pos, 1);
}

void NormalizeFolderPath(std::u16string& strPath)
{
    NormalizePathSeparators(strPath);
    if (strPath.empty() || strPath.back() != u'\\')
        strPath += u'\\';
}

LONG ParseIntStrict(std::u16string_view text)
{
    if (text.empty())
        return 0;
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    size_t digitsStart = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    size_t digitsBegin = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    // No digit means no conversion: the end pointer stays at the start of the text.
    if (i == digitsBegin || i != text.size())
        return 0;
    return ParseSigned32(text.substr(digitsStart));
}

LONG IsSingleWindowModeEnabled()
{
    return GetConfigInt(u"Player", u"enableSingle", 0, 0);
}
