// The host clock and the UI thread's message loop.
// Real mode (the demo host): the loop sleeps until the next task or timer.
// Manual mode (tests): time stands still until AdvanceClock moves it; due timers
// fire inside AdvanceClock, in due order, on the calling (UI) thread.
#pragma once

#include <cstdint>
#include <functional>

namespace core {

uint64_t NowMs();

void UseManualClock(bool manual);
bool IsManualClock();
// Moves manual time forward by ms, firing due timers and posted tasks as it goes.
void AdvanceClock(uint64_t ms);

// Posts a task to the UI thread; safe from any thread.
void PostTask(std::function<void()> task);
// Runs the tasks and due timers that are ready now; returns how many ran.
size_t RunPending();
// Runs the loop until QuitLoop or until ms of host time have passed (0 = no limit).
void RunLoop(uint64_t ms = 0);
void QuitLoop();

// Blocks the calling (UI) thread until a task has been posted or realMs of
// real time have passed, whichever comes first; true when a task is waiting.
// For tests whose answers come from real I/O or worker threads.
bool WaitForTask(uint64_t realMs);

// Work the UI thread owes before its loop next waits (the UI framework's deferred
// layout): run after each turn of tasks and timers, before the loop waits, and by
// reads that must see it done (window geometry). UI thread only; one hook.
void SetBeforeIdleHook(void (*hook)());
void RunBeforeIdle();

// The UI thread is the thread that first ran the loop or called SetUiThread.
void SetUiThread();
bool IsUiThread();

} // namespace core
