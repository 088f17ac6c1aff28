/*
 * Drives the UI thread's work from one shared state: a queue of posted tasks and a map of timers.
 * PostTask may add from other threads and wakes the loop, while timers are set, fired and erased
 * without the lock. RunPending, AdvanceClock and RunLoop all combine the same steps, which take
 * the queued tasks, fire the earliest due timer, and run the idle hook at the end of a turn. Time
 * comes from NowMs, either a steady clock or a number that AdvanceClock moves. The NRTimer
 * functions at the end fill and search the same map.
 */
#include "core/NRTimer.h"
#include "core/Clock.h"

#include "com/ComPtr.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace core {
namespace {

// The counted callback keeps its object alive while the timer is set, so the raw pointer in the
// map key cannot come to mean another object.
struct TimerEntry
{
    CComPtr<INRTimerCallback> callback;
    UINT id = 0;
    uint64_t due = 0;
    uint64_t interval = 0;
    bool repeating = false;
    uint64_t serial = 0; // ties broken by setting order
};

struct LoopState
{
    std::mutex mutex; // guards tasks and the wake flag; timers are UI-thread only
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::map<std::pair<INRTimerCallback*, UINT>, TimerEntry> timers;
    std::atomic<bool> manual{false};
    uint64_t manualNow = 0;
    uint64_t serial = 0;
    bool quit = false;
    std::thread::id uiThread;
    bool uiThreadSet = false;
    std::atomic<void (*)()> beforeIdle{nullptr};
};

LoopState& State()
{
    static LoopState* state = new LoopState; // never destroyed: timers may be erased during unload
    return *state;
}

uint64_t RealNow()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so due times stay right.
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The earliest due timer, or nullptr.
const TimerEntry* NextTimer()
{
    const TimerEntry* best = nullptr;
    for (auto& [key, e] : State().timers)
        if (!best || e.due < best->due || (e.due == best->due && e.serial < best->serial))
            best = &e;
    return best;
}

// Fires one timer that is due at or before now; false when none is.
bool FireOneDue(uint64_t now)
{
    const TimerEntry* next = NextTimer();
    if (!next || next->due > now)
        return false;
    // Works on a copy, because the callback may erase or replace its own timer; the copy also
    // keeps the callback object alive during the call.
    TimerEntry entry = *next;
    auto key = std::make_pair(entry.callback.p, entry.id);
    if (entry.repeating) {
        auto& e = State().timers[key];
        // A late timer does not make up each missed period. With due 100, interval 10 and now 135,
        // it moves to 135, fires once more, then moves to 145. An interval of 0 counts as 1, so
        // RunPending's loop ends.
        e.due = std::max(e.due + std::max<uint64_t>(e.interval, 1), now);
        // A fresh serial puts the timer behind others due at the same moment, so they get their
        // turn.
        e.serial = ++State().serial;
    } else {
        // Erased before the callback runs, so a callback that sets the same timer again keeps its
        // new entry.
        State().timers.erase(key);
    }
    entry.callback->OnTimer(entry.id);
    return true;
}

size_t RunTasks()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(State().mutex);
        // Takes the whole queue in one swap and runs it unlocked. Tasks may thus post others,
        // which wait for the next batch.
        batch.swap(State().tasks);
    }
    for (auto& t : batch)
        t();
    return batch.size();
}

// A turn of the loop ends: what is owed before idling is done now.
size_t RunTasksThenIdleWork()
{
    size_t n = RunTasks();
    RunBeforeIdle();
    return n;
}

} // namespace

uint64_t NowMs()
{
    return State().manual ? State().manualNow : RealNow();
}

void UseManualClock(bool manual)
{
    State().manual = manual;
    if (manual)
        State().manualNow = 1000000; // a non-zero start keeps "0 means never" checks honest
}

bool IsManualClock()
{
    return State().manual;
}

void AdvanceClock(uint64_t ms)
{
    auto& s = State();
    uint64_t target = s.manualNow + ms;
    RunTasksThenIdleWork();
    for (;;) {
        const TimerEntry* next = NextTimer();
        if (!next || next->due > target)
            break;
        // Time stops at each due moment, so callbacks see it in NowMs. From 1000000, advancing 120
        // with a 50 ms interval fires at 1000050 and 1000100 and ends at 1000120. The max keeps an
        // overdue timer from turning time back.
        s.manualNow = std::max(s.manualNow, next->due);
        FireOneDue(s.manualNow);
        RunTasksThenIdleWork();
    }
    s.manualNow = target;
    RunTasksThenIdleWork();
}

void PostTask(std::function<void()> task)
{
    {
        std::lock_guard lock(State().mutex);
        State().tasks.push_back(std::move(task));
    }
    State().wake.notify_all();
}

size_t RunPending()
{
    size_t n = RunTasks();
    // Read once, so timers that come due while callbacks run are left for the next call.
    uint64_t now = NowMs();
    while (FireOneDue(now))
        ++n;
    return n + RunTasksThenIdleWork();
}

void RunLoop(uint64_t ms)
{
    SetUiThread();
    auto& s = State();
    // UINT64_MAX stands for no time limit and is tested below to choose an unlimited wait.
    uint64_t end = ms ? NowMs() + ms : UINT64_MAX;
    {
        std::lock_guard lock(s.mutex);
        // A quit requested before the loop starts is forgotten.
        s.quit = false;
    }
    for (;;) {
        {
            std::lock_guard lock(s.mutex);
            if (s.quit)
                break;
        }
        if (s.manual) {
            // Manual time: run what is ready, then jump to the next timer.
            RunPending();
            const TimerEntry* next = NextTimer();
            uint64_t to = next ? std::min(next->due, end) : end;
            if (to == UINT64_MAX || to <= s.manualNow) {
                // Without timers and without a limit, manual time has nowhere to go, so the loop
                // returns instead of hanging.
                if (!next || s.manualNow >= end)
                    break;
            }
            AdvanceClock(to > s.manualNow ? to - s.manualNow : 0);
            if (s.manualNow >= end)
                break;
            continue;
        }
        RunPending();
        uint64_t now = NowMs();
        if (now >= end)
            break;
        const TimerEntry* next = NextTimer();
        uint64_t wakeAt = next ? std::min(next->due, end) : end;
        std::unique_lock lock(s.mutex);
        // Checked again under the lock that PostTask and QuitLoop take, so a task or quit arriving
        // since RunPending is not slept through. An early wake-up merely starts another turn.
        if (s.tasks.empty() && !s.quit) {
            if (wakeAt == UINT64_MAX)
                s.wake.wait(lock);
            else if (wakeAt > now)
                s.wake.wait_for(lock, std::chrono::milliseconds(wakeAt - now));
        }
    }
}

void QuitLoop()
{
    {
        std::lock_guard lock(State().mutex);
        State().quit = true;
    }
    State().wake.notify_all();
}

bool WaitForTask(uint64_t realMs)
{
    // The calling thread is about to block, so owed work is done first. The wait only reports that
    // a task is queued; it does not run it.
    RunBeforeIdle();
    auto& s = State();
    std::unique_lock lock(s.mutex);
    return s.wake.wait_for(lock, std::chrono::milliseconds(realMs), [&] { return !s.tasks.empty(); });
}

void SetBeforeIdleHook(void (*hook)())
{
    State().beforeIdle = hook;
}

void RunBeforeIdle()
{
    // On other threads the hook is skipped silently.
    if (auto hook = State().beforeIdle.load(); hook && IsUiThread())
        hook();
}

void SetUiThread()
{
    auto& s = State();
    // The first caller wins; later calls, also from other threads, change nothing.
    if (!s.uiThreadSet) {
        s.uiThread = std::this_thread::get_id();
        s.uiThreadSet = true;
    }
}

bool IsUiThread()
{
    // Until a UI thread has been named, each thread passes as it.
    return !State().uiThreadSet || State().uiThread == std::this_thread::get_id();
}

} // namespace core

namespace NRTimer {
namespace {

HRESULT Set(UINT ms, INRTimerCallback* callback, UINT id, bool repeating)
{
    if (!callback)
        return E_POINTER;
    auto& s = core::State();
    core::TimerEntry e;
    e.callback = callback;
    e.id = id;
    e.interval = ms;
    e.due = core::NowMs() + ms;
    e.repeating = repeating;
    e.serial = ++s.serial;
    // A timer is identified by callback and id together, so setting the same pair again replaces
    // the old timer and restarts its delay.
    s.timers[{callback, id}] = std::move(e);
    return S_OK;
}

} // namespace

HRESULT SetTimeout(UINT ms, INRTimerCallback* callback, UINT id)
{
    return Set(ms, callback, id, false);
}
HRESULT SetInterval(UINT ms, INRTimerCallback* callback, UINT id)
{
    return Set(ms, callback, id, true);
}

HRESULT EraseTimerCallback(INRTimerCallback* callback, UINT id)
{
    if (!callback)
        return E_POINTER;
    auto& timers = core::State().timers;
    // Entries are moved out before their references drop: a release may re-enter the service.
    std::vector<core::TimerEntry> dropped;
    for (auto it = timers.begin(); it != timers.end();) {
        // An id of 0 matches all timers of this callback.
        if (it->first.first == callback && (id == 0 || it->first.second == id)) {
            dropped.push_back(std::move(it->second));
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    return S_OK;
}

bool IsTimerSet(INRTimerCallback* callback, UINT id)
{
    return core::State().timers.count({callback, id}) != 0;
}
size_t TimerCount()
{
    return core::State().timers.size();
}

} // namespace NRTimer
