// The recording element reporter of the host side (see HostShellControl.h).
#pragma once

struct IElementReporter;

namespace hostshell {

// The process's one recording reporter, without an added reference.
IElementReporter* HostElementReporter();

} // namespace hostshell
