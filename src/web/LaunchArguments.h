// What pages learn of how the host was started, from its command line:
// the arguments after the program path, the kind of call and its "atag=".
// The arguments are kept for the process once they are not empty. UI thread.
#pragma once

#include <string>

std::u16string GetLaunchArguments();
// "0" no arguments, "1" a mini home page or mini tips command, "2" anything else.
std::u16string GetLaunchCallType();
// The value of the first "atag=" up to "&" or the end; "desktop" without one.
std::u16string GetLaunchCallFrom();

namespace webpage {
// The same rules over a given argument text (tests).
std::u16string LaunchCallTypeOf(const std::u16string& strArguments);
std::u16string LaunchCallFromOf(const std::u16string& strArguments);
// Forgets the kept arguments (tests).
void ResetLaunchArguments();
} // namespace webpage
