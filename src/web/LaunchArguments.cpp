/*
 * Turns the process command line into one argument text and answers from it what kind of call
 * started the host and which source it names. The two getters without parameters fetch the kept
 * text and pass it to the rule functions in webpage, which touch no shared state and so give the
 * same answer for the same text.
 */
#include "web/LaunchArguments.h"

#include "win/Shell.h"

namespace {

std::u16string& Kept()
{
    static std::u16string arguments;
    return arguments;
}

} // namespace

std::u16string GetLaunchArguments()
{
    // An empty result is not kept, so a start without arguments parses the command line again on
    // each call.
    if (!Kept().empty())
        return Kept();
    int nArgs = 0;
    LPWSTR* ppArgs = CommandLineToArgvW(GetCommandLineW(), &nArgs);
    if (!ppArgs)
        return {};
    std::u16string joined;
    // Element 0 is the program path, so joining starts at 1.
    for (int i = 1; i < nArgs; ++i) {
        if (i > 1)
            joined += u' ';
        joined += ppArgs[i];
    }
    LocalFree(ppArgs);
    Kept() = joined;
    return joined;
}

std::u16string GetLaunchCallType()
{
    return webpage::LaunchCallTypeOf(GetLaunchArguments());
}

std::u16string GetLaunchCallFrom()
{
    return webpage::LaunchCallFromOf(GetLaunchArguments());
}

namespace webpage {

std::u16string LaunchCallTypeOf(const std::u16string& strArguments)
{
    if (strArguments.empty())
        return u"0";
    if (strArguments.find(u"nuvaro://openMiniHomePage") != std::u16string::npos ||
        strArguments.find(u"nuvaro://openminitips") != std::u16string::npos)
        return u"1";
    return u"2";
}

std::u16string LaunchCallFromOf(const std::u16string& strArguments)
{
    size_t pos = strArguments.find(u"atag=");
    if (pos == std::u16string::npos)
        return u"desktop";
    // Steps over the five characters of "atag=": in "x?atag=abc&b=1" the search for "&" begins at
    // "a" and the result is "abc".
    pos += 5;
    size_t end = strArguments.find(u'&', pos);
    return strArguments.substr(pos, end == std::u16string::npos ? std::u16string::npos : end - pos);
}

void ResetLaunchArguments()
{
    Kept().clear();
}

} // namespace webpage
