// A raw interface pointer that shared state owns one reference to, read and
// replaced under that state's lock. Callers rely on the old reference being
// released only after the lock is dropped: its Release may call back into the
// state. Header-only; any thread that holds no lock of the state.
#pragma once

#include <mutex>
#include <utility>

namespace com {

// Stores p with a reference of its own; the previous value is released.
template <class T, class Mutex> void StoreHeld(Mutex& mutex, T*& slot, T* p)
{
    if (p)
        p->AddRef();
    T* old = nullptr;
    {
        std::lock_guard lock(mutex);
        old = std::exchange(slot, p);
    }
    if (old)
        old->Release();
}

// The stored value with a reference for the caller, or null.
template <class T, class Mutex> T* LoadHeld(Mutex& mutex, T* const& slot)
{
    std::lock_guard lock(mutex);
    if (slot)
        slot->AddRef();
    return slot;
}

} // namespace com
