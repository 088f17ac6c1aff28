/*
 * Turns four stop signals into a flag that the run polls, so that shutdown happens in normal code
 * and not inside a signal handler.
 */
#include "nuvaro-host/StopSignal.h"

#include <csignal>
#include <initializer_list>

namespace host {
namespace {

// A volatile sig_atomic_t is a type a handler may portably write.
volatile std::sig_atomic_t g_signal = 0;

void OnStopSignal(int signal)
{
    // The first signal is kept; later ones do not change the reported cause.
    if (!g_signal)
        g_signal = signal;
}

} // namespace

void CatchStopSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // the run notices the flag; calls under way go on
    for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

int StopSignal()
{
    return g_signal;
}

const char* StopSignalName(int signal)
{
    switch (signal) {
    case SIGPIPE:
        return "SIGPIPE";
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

} // namespace host
