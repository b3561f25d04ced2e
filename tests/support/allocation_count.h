// Counts the test program's allocations while counting is on. A test binary that uses this links
// tests/support/allocation_count.cpp, which replaces the global operator new; the count is atomic, so
// allocations made on other threads (the audio thread) are counted too.
#pragma once

#include <functional>

namespace sl::test {

// Sets the count to zero and starts counting.
void startCountingAllocations();
// Stops counting and returns how many allocations were made since the start.
int stopCountingAllocations();
// The allocations made while `work` runs.
int allocationsDuring(const std::function<void()>& work);

}  // namespace sl::test
