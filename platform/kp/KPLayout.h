// How the KP stand-in schedules layout, for tests, benchmarks and the painter. A
// change marks its element tree; the tree is laid out once before the UI loop next
// waits (core::RunBeforeIdle), at the end of an update batch or UpdateLayout, or
// when geometry is read, so every read sees the laid-out state. UI thread only.
#pragma once

#include <cstddef>

namespace kp::layout {

// Lays out every tree with changes waiting, as the UI loop does before it waits.
void FlushPending();

// Framework-wide state that sizes depend on changed (DPI scale, image sizes): the
// next layout of every tree places every element again.
void InvalidateAll();

// Eager: every change lays its whole tree out at once, every element visited (the
// old rule, kept to compare against).
void SetEager(bool eager);
bool IsEager();

struct Counters
{
    size_t passes = 0; // layouts of a whole tree
    size_t visits = 0; // elements placed by those passes
};
Counters GetCounters();
void ResetCounters();

} // namespace kp::layout
