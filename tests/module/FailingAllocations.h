// The module tests' operator new, which a test can make throw std::bad_alloc
// once a number of allocations has been made on its own thread.
#pragma once

namespace failingalloc {

// After this many more allocations on the calling thread, the next ones throw.
void FailAfter(long allocations);
void NeverFail();

} // namespace failingalloc
