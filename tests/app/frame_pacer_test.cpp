// The window's frame cap without vsync, on a clock that only counts: frames are spaced one refresh period
// apart, and a slow frame is followed by frames a period apart again, not a burst that catches up.
#include <gtest/gtest.h>

#include <vector>

#include "app/frame_pacer.h"

namespace sl::app {
namespace {

struct FakeClock {
    double t = 0;
    std::vector<double> sleeps;
    PacerClock clock() {
        return {[this] { return t; }, [this](double s) {
                    sleeps.push_back(s);
                    t += s;
                }};
    }
};

// Runs frames of the given work times; returns when each frame began.
std::vector<double> run(FakeClock& fake, FramePacer& pacer, const std::vector<double>& work) {
    std::vector<double> starts;
    for (double w : work) {
        starts.push_back(fake.t);
        fake.t += w;
        pacer.waitForNextFrame();
    }
    return starts;
}

TEST(FramePacer, SleepsEachFrameToTheRefreshPeriod) {
    FakeClock fake;
    FramePacer pacer(fake.clock(), 60.0);
    const std::vector<double> starts = run(fake, pacer, std::vector<double>(10, 0.002));
    for (size_t i = 2; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60.0, 1e-9) << i;
    ASSERT_FALSE(fake.sleeps.empty());
    EXPECT_NEAR(fake.sleeps.back(), 1.0 / 60.0 - 0.002, 1e-9);
}

TEST(FramePacer, ASlowFrameIsNotFollowedByABurst) {
    FakeClock fake;
    FramePacer pacer(fake.clock(), 60.0);
    // Quick frames, one of 50 ms (three periods), quick ones again.
    std::vector<double> work{0.002, 0.002, 0.002, 0.05};
    work.resize(10, 0.001);
    const std::vector<double> starts = run(fake, pacer, work);
    EXPECT_NEAR(starts[4] - starts[3], 0.05, 1e-9);  // no sleep after the slow frame
    for (size_t i = 5; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60.0, 1e-9) << i;
}

TEST(FramePacer, ASleepThatOverranIsNotMadeUpByAShortFrame) {
    FakeClock fake;
    bool overrun = false;
    PacerClock clock{[&] { return fake.t; }, [&](double s) { fake.t += s + (overrun ? 0.010 : 0.0); }};
    FramePacer pacer(clock, 60.0);
    std::vector<double> starts;
    for (int i = 0; i < 8; ++i) {
        overrun = i == 3;
        starts.push_back(fake.t);
        fake.t += 0.002;
        pacer.waitForNextFrame();
    }
    for (size_t i = 2; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 1.0 / 60.0 - 1e-9) << i;
}

TEST(FramePacer, AnUnknownRefreshRateMeansSixtyHertz) {
    for (double hz : {0.0, -1.0}) EXPECT_NEAR(FramePacer(FakeClock{}.clock(), hz).period(), 1.0 / 60.0, 1e-12);
    EXPECT_NEAR(FramePacer(FakeClock{}.clock(), 144.0).period(), 1.0 / 144.0, 1e-12);
}

TEST(FramePacer, TheFirstFrameAndLateFramesDoNotSleep) {
    FakeClock fake;
    FramePacer pacer(fake.clock(), 60.0);
    EXPECT_EQ(pacer.waitForNextFrame(), 0.0);
    fake.t += 0.02;  // later than due
    EXPECT_EQ(pacer.waitForNextFrame(), 0.0);
    EXPECT_TRUE(fake.sleeps.empty());
}

TEST(SwapWatch, ASwapThatDoesNotWaitIsToldAfterASecondOfFramesAndOneThatWaitsNever) {
    SwapWatch spinning(1.0 / 60.0);
    int told = -1;
    for (int i = 0; i < 120 && told < 0; ++i)
        if (spinning.swapDoesNotWait(0.001)) told = i;
    EXPECT_EQ(told, 59);
    EXPECT_TRUE(spinning.swapDoesNotWait(1.0 / 60.0));  // decided once
    SwapWatch waiting(1.0 / 60.0);
    bool ever = false;
    for (int i = 0; i < 600; ++i) ever = waiting.swapDoesNotWait(i % 10 == 0 ? 0.004 : 1.0 / 60.0) || ever;
    EXPECT_FALSE(ever);
}

}  // namespace
}  // namespace sl::app
