// The stand-ins' records of what reached the host (call logs, message logs,
// log lines, host records): whether they keep everything. Off by default, so a
// long-running host stays flat: each record keeps only its last kRing entries.
// Programs that read records switch it on before they start: the test support
// does for every test program, the demo host for its transcript. Thread-safe.
#pragma once

#include <cstddef>

namespace records {

inline constexpr size_t kRing = 64;

void SetRecording(bool bOn);
bool IsRecording();

// Call after adding to a record (a vector or deque, oldest first).
template <class C> void Keep(C& c)
{
    if (!IsRecording() && c.size() > kRing)
        c.erase(c.begin(), c.begin() + long(c.size() - kRing));
}

} // namespace records
