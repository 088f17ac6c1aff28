// The demo host's stop on a signal: a closed output pipe (SIGPIPE), a kill
// (SIGTERM), an interrupt or a hang-up end the run at the next step or slice of
// host time instead of killing the process, so that it still shuts the
// component down and removes the folders it made. Any thread may ask.
#pragma once

namespace host {

// Installs the handlers (once, at the start of main).
void CatchStopSignals();
// The signal that asked the run to stop; 0 while none has.
int StopSignal();
// "SIGPIPE", "SIGTERM" ... for the transcript.
const char* StopSignalName(int signal);

} // namespace host
