// Stand-in of the host's command object access and its host URL commands
// (HostShell library): the process's one command object, and the two entry
// points that hand a "nuvaro://" or "nuvaroex://" command to the host. Every
// call is recorded (hostshell::RecordedCommands, RecordedCommandCalls). Any
// thread; a test's command handler runs unlocked on the caller's thread.
#pragma once

#include "com/Unknown.h"

struct INuvaroCommand;

// A referenced command object, or null while the host has none.
HRESULT GetCommuInst(INuvaroCommand** ppCommand);

// Host URL commands. OpenNuvaro answers non-zero when the host accepted it;
// AsynOpenSSO hands the command over and returns at once.
BOOL OpenNuvaro(LPCWSTR pszCommand);
void AsynOpenSSO(LPCWSTR pszCommand);
