// Counts heap allocations (operator new and Bullet's allocator) so benchmarks can report allocations per
// iteration. allocation_counter.cpp replaces the global operator new, so it is linked into each
// benchmark program that uses this.
// Depends on: Google Benchmark.
#pragma once

#include <benchmark/benchmark.h>

namespace sl::bench {

long long allocationCount();

// Called with each counted allocation's size while set (nullptr: none), to find where a frame allocates.
// The hook must not allocate itself.
using AllocationHook = void (*)(size_t size);
void setAllocationHook(AllocationHook hook);

// Adds an "allocs_per_iter" counter for the allocations made while it lives.
class AllocationCounter {
public:
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(allocationCount()) {}
    ~AllocationCounter() {
        double iterations = state_.iterations() > 0 ? double(state_.iterations()) : 1.0;
        state_.counters["allocs_per_iter"] = double(allocationCount() - start_) / iterations;
    }

private:
    benchmark::State& state_;
    long long start_;
};

}  // namespace sl::bench
