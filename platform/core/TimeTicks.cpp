#include "core/TimeTicks.h"

#include "core/Clock.h"

namespace AsyncTask {

TimeTicks TimeTicks::Now()
{
    TimeTicks now;
    // One extra millisecond keeps a time taken at clock zero apart from "none" (0).
    now.m_llMicroseconds = static_cast<int64_t>(core::NowMs() + 1) * 1000;
    return now;
}

} // namespace AsyncTask

uint32_t GetTickCount()
{
    return static_cast<uint32_t>(core::NowMs());
}

uint64_t GetTickCount64()
{
    return core::NowMs();
}
