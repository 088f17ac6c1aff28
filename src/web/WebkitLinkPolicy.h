// How the legacy browser frame treats a URL it is about to navigate to:
// host command links go to the host, links of other programs to the shell,
// "app:" links to the owner, anything else through the white-list rules.
// Prefixes compare without regard to case. No state; any thread.
#pragma once

#include <string_view>

enum class WebkitLinkKind
{
    HostCommand, // "nuvaro:", "nuvaroex:"
    ShellScheme, // "talkora:", "xtalkora:", "norvane:"
    AppLink,     // "app:"
    Other,
};

WebkitLinkKind ClassifyWebkitLink(std::u16string_view url);
