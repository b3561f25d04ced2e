/*
 * Routes operator new and Bullet's allocator through one malloc wrapper that raises an atomic
 * count and passes the requested size to the hook, if one is set. Frees go straight to std::free
 * and leave the count alone.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace {

// Constant-initialised, so allocations made by other static initialisers already find a valid
// counter.
std::atomic<long long> gAllocations{0};
std::atomic<sl::bench::AllocationHook> gHook{nullptr};

void* countedMalloc(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (const sl::bench::AllocationHook hook = gHook.load(std::memory_order_relaxed)) hook(size);
    // malloc(0) may return null, which operator new would turn into bad_alloc, so a zero size asks
    // for one byte.
    return std::malloc(size ? size : 1);
}
void countedFree(void* memory) { std::free(memory); }

// Bullet allocates through its own hook; point it at the counter before any Bullet object exists.
const bool gBulletHooked = [] {
    btAlignedAllocSetCustom(countedMalloc, countedFree);
    return true;
}();

}  // namespace

long long sl::bench::allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
void sl::bench::setAllocationHook(AllocationHook hook) { gHook.store(hook, std::memory_order_relaxed); }

void* operator new(size_t size) {
    void* memory = countedMalloc(size);
    if (!memory) throw std::bad_alloc();
    return memory;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { countedFree(memory); }
void operator delete[](void* memory) noexcept { countedFree(memory); }
void operator delete(void* memory, size_t) noexcept { countedFree(memory); }
void operator delete[](void* memory, size_t) noexcept { countedFree(memory); }
