/*
 * Keeps one process-wide flag in an atomic, so threads can set and read it without a lock.
 */
#include "NuvaroBase/FeedbackManager.h"

#include <atomic>

namespace base::nuvaro_base_feedback {

namespace {
std::atomic<bool> g_bUploadLog{false};
}

bool FeedbackManager::IsUploadLogEnable()
{
    return g_bUploadLog.load();
}

void FeedbackManager::SetUploadLogEnable(bool bEnable)
{
    g_bUploadLog.store(bEnable);
}

} // namespace base::nuvaro_base_feedback
