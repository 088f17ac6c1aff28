/*
 * Stores assertion failures in one process-wide list and passes each to an optional observer, with
 * a mutex guarding both.
 */
#include "core/NRAssert.h"
#include "log/Recording.h"

#include <mutex>

namespace core {
namespace {

struct AssertState
{
    std::mutex mutex;
    std::vector<AssertRecord> records;
    std::function<void(const AssertRecord&)> observer;
};

AssertState& State()
{
    static AssertState state;
    return state;
}

} // namespace

void NRAssert(const char16_t* expression, const char16_t* source, int line)
{
    // Null texts become empty strings, since a std::u16string cannot be built from null.
    AssertRecord record{expression ? expression : u"", source ? source : u"", line};
    std::function<void(const AssertRecord&)> observer;
    {
        std::lock_guard lock(State().mutex);
        State().records.push_back(record);
        records::Keep(State().records);
        // The observer is copied out and called after the lock is released, so it may itself read
        // the records or assert without deadlocking on this non-recursive mutex.
        observer = State().observer;
    }
    if (observer)
        observer(record);
}

std::vector<AssertRecord> AssertRecords()
{
    std::lock_guard lock(State().mutex);
    return State().records;
}

void ClearAssertRecords()
{
    std::lock_guard lock(State().mutex);
    State().records.clear();
}

// An empty function turns reporting off. A call that has already copied the old observer may still
// run it.
void SetAssertObserver(std::function<void(const AssertRecord&)> observer)
{
    std::lock_guard lock(State().mutex);
    State().observer = std::move(observer);
}

} // namespace core
