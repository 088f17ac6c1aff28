#include "com/TaskMem.h"

#include <cstdlib>

void* CoTaskMemAlloc(size_t cb)
{
    // A zero-byte request still gives a pointer that CoTaskMemFree takes.
    return std::malloc(cb ? cb : 1);
}

void CoTaskMemFree(void* pv)
{
    std::free(pv);
}
