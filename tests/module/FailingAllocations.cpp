/*
 * Replaces the global operator new and delete with malloc and free plus a countdown kept per
 * thread. The array and nothrow forms pass through the plain new, so one budget covers them all.
 */
#include "FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long t_allocationsLeft = -1; // -1: no limit
}

namespace failingalloc {

void FailAfter(long allocations)
{
    t_allocationsLeft = allocations;
}

void NeverFail()
{
    t_allocationsLeft = -1;
}

} // namespace failingalloc

void* operator new(std::size_t size)
{
    // After FailAfter(2) the count goes 2, 1, 0 and the third allocation throws; it stays at zero,
    // so later ones throw too until the limit is changed.
    if (t_allocationsLeft == 0)
        throw std::bad_alloc();
    if (t_allocationsLeft > 0)
        --t_allocationsLeft;
    // malloc(0) may return null, which would look like exhausted memory.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

// The other forms go the same way, so that a sanitizer sees every new paired
// with its own delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
