// The COM task allocator: memory that one module hands to another, freed by
// whoever receives it (arrays of interface pointers, out buffers). Thread-safe.
#pragma once

#include <cstddef>

void* CoTaskMemAlloc(size_t cb);
// Null is allowed.
void CoTaskMemFree(void* pv);
