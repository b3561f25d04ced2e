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

TEST(RoutineFramePool, ABigFrameAndAZeroSizedOneAreServedAndReleased) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2048}, std::size_t{2049}, std::size_t{1} << 20}) {
        void* frame = routine_frames::allocate(size);
        ASSERT_NE(frame, nullptr) << size;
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
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &faults] {
            for (int i = 0; i < kRounds; ++i) {
                auto* a = static_cast<unsigned char*>(routine_frames::allocate(200));
                auto* b = static_cast<unsigned char*>(routine_frames::allocate(200));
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
