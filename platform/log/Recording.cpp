/*
 * Holds one process-wide atomic flag, so setter and readers need no lock.
 */
#include "log/Recording.h"

#include <atomic>

namespace records {
namespace {
std::atomic<bool> g_recording{false};
} // namespace

void SetRecording(bool bOn)
{
    g_recording = bOn;
}

bool IsRecording()
{
    return g_recording;
}

} // namespace records
