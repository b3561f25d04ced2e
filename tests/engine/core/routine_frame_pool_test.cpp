/*
 * Checks that the frame allocator reuses released blocks, gives live frames separate memory and
 * copes with odd sizes and several threads. Two of the tests fill frames with known bytes and read
 * them back, so overlapping blocks show up as wrong bytes. Release takes a size as well as the
 * pointer, and the tests pass the one the frame was allocated with.
 */
#include "engine/core/routine_frame_pool.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace sl {
namespace {

TEST(RoutineFramePool, AReleasedFrameIsHandedOutAgainForAnySizeOfItsClass) {
    void* first = routine_frames::allocate(100);
    std::memset(first, 0xab, 100);
    routine_frames::release(first, 100);
    // 100 and 120 bytes share the 128-byte class: the same block comes back, whole.
    void* again = routine_frames::allocate(120);
    EXPECT_EQ(again, first);
    std::memset(again, 0xcd, 120);
    routine_frames::release(again, 120);
}

// More frames of one class at once than it keeps in stock: every block is its own, whole, and all of
// them come back for reuse.
TEST(RoutineFramePool, ManyFramesOfOneClassAtOnceAreDistinctAndAllComeBack) {
    for (std::size_t size : {std::size_t{64}, std::size_t{128}, std::size_t{200}, std::size_t{300}}) {
        std::vector<unsigned char*> frames;
        for (int i = 0; i < 100; ++i) {
            auto* f = static_cast<unsigned char*>(routine_frames::allocate(size));
            // The index fits in one byte, 0 to 99, so each frame holds its own value.
            std::memset(f, i, size);
            frames.push_back(f);
        }
        // Read back only after all 100 are filled, so damage done by a later fill is seen too.
        for (int i = 0; i < 100; ++i) {
            const unsigned char* f = frames[static_cast<std::size_t>(i)];
            EXPECT_EQ(f[0], static_cast<unsigned char>(i)) << size;
            EXPECT_EQ(f[size - 1], static_cast<unsigned char>(i)) << size;
        }
        for (unsigned char* f : frames) routine_frames::release(f, size);
        void* again = routine_frames::allocate(size);
        EXPECT_EQ(again, frames.back()) << size;  // the last given back is the first handed out
        routine_frames::release(again, size);
    }
}

TEST(RoutineFramePool, ABigFrameAndAZeroSizedOneAreServedAndReleased) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2048}, std::size_t{2049}, std::size_t{1} << 20}) {
        void* frame = routine_frames::allocate(size);
        ASSERT_NE(frame, nullptr) << size;
        // A zero-sized frame has a valid address but no byte that may be written.
        if (size) std::memset(frame, 0x5a, size);
        routine_frames::release(frame, size);
    }
    routine_frames::release(nullptr, 64);  // harmless
}

TEST(RoutineFramePool, ThreadsTakingAndGivingBackNeverShareABlock) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build has no threads";
#endif
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    // One counter per thread, so the threads need no lock; they are read after the joins.
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &faults] {
            for (int i = 0; i < kRounds; ++i) {
                auto* a = static_cast<unsigned char*>(routine_frames::allocate(200));
                auto* b = static_cast<unsigned char*>(routine_frames::allocate(200));
                // The fills are 0 to 3 for one frame and 100 to 103 for the other, so no two live
                // frames in this test hold the same value.
                std::memset(a, t, 200);
                std::memset(b, t + 100, 200);
                if (a == b || a[199] != t || b[0] != t + 100) ++faults[t];
                routine_frames::release(a, 200);
                routine_frames::release(b, 200);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << t;
}

}  // namespace
}  // namespace sl
