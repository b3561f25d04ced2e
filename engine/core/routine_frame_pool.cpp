#include "engine/core/routine_frame_pool.h"

#include <array>
#include <mutex>
#include <new>

namespace sl::routine_frames {
namespace {

constexpr std::size_t kClassBytes = 64;   // sizes round up to a multiple of this
constexpr std::size_t kClassCount = 32;  // up to 2 KB; a bigger frame is the heap's
constexpr std::size_t kKeptPerClass = 256;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, kClassCount> free{};
    std::array<std::size_t, kClassCount> kept{};
};

// The small classes (most routines' frames: a wait and a few locals) start with blocks in stock, made
// with the pool before any game frame, so the first shot's routines (the alert, the music's resume, every
// character's run) find their frames kept instead of asking the heap mid-level.
constexpr std::size_t kStockedClasses = 4;  // up to 256 bytes
constexpr std::size_t kStockPerClass = 32;

Pool* makePool() {
    auto* p = new Pool;
    for (std::size_t c = 0; c < kStockedClasses; ++c)
        for (std::size_t i = 0; i < kStockPerClass; ++i) {
            p->free[c] = new (::operator new((c + 1) * kClassBytes)) FreeBlock{p->free[c]};
            ++p->kept[c];
        }
    return p;
}

// Made once and never destroyed: a routine may end during static destruction, after any pool with a
// destructor would be gone. Its blocks stay reachable through it.
Pool& pool() {
    static Pool* const instance = makePool();
    return *instance;
}

// The class of a size, or kClassCount when it has none.
std::size_t classOf(std::size_t size) {
    const std::size_t index = (size + kClassBytes - 1) / kClassBytes;
    return index == 0 || index > kClassCount ? kClassCount : index - 1;
}

}  // namespace

void* allocate(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c == kClassCount) return ::operator new(size);
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        if (FreeBlock* block = p.free[c]) {
            p.free[c] = block->next;
            --p.kept[c];
            return block;
        }
    }
    return ::operator new((c + 1) * kClassBytes);
}

void prepare() { pool(); }

void release(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t c = classOf(size);
    if (c == kClassCount) {
        ::operator delete(frame);
        return;
    }
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        if (p.kept[c] < kKeptPerClass) {
            p.free[c] = new (frame) FreeBlock{p.free[c]};
            ++p.kept[c];
            return;
        }
    }
    ::operator delete(frame);
}

}  // namespace sl::routine_frames
