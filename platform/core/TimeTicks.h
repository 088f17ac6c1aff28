// The task clock's monotonic time (AsyncTask::TimeTicks) and the tick count,
// both read from the core clock: real in the demo host, manual in tests (so
// AdvanceClock moves them). Microsecond values are the clock's milliseconds
// times 1000 on the manual clock. Any thread.
#pragma once

#include <cstdint>

namespace AsyncTask {

class TimeTicks
{
public:
    static TimeTicks Now();
    // Microseconds since an arbitrary start; never 0 for a time taken with Now.
    int64_t ToInternalValue() const { return m_llMicroseconds; }

private:
    int64_t m_llMicroseconds = 0;
};

} // namespace AsyncTask

uint32_t GetTickCount();
uint64_t GetTickCount64();
