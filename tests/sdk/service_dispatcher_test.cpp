// Answers in a fixed frame: at the first frame start at or after their latency, in due order, on the main
// thread or on a worker the main thread waits for.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "engine/core/world.h"
#include "sdk/main_thread.h"
#include "sdk/service_dispatcher.h"

namespace sl::sdk {
namespace {

constexpr double kFrame = 1.0 / 60;

TEST(ServiceDispatcher, AnswersComeAtTheFrameTheirLatencyEndsInDueOrderTiesInCallOrder) {
    World world;
    ServiceDispatcher& d = ServiceDispatcher::of(world);
    std::vector<std::string> order;
    std::vector<uint64_t> frames;
    auto note = [&](const char* what) {
        return [&, what] {
            order.push_back(what);
            frames.push_back(world.clock().frameCount());
        };
    };
    d.schedule(0.1, CallbackThread::Main, nullptr, note("b"));
    d.schedule(0.05, CallbackThread::Main, nullptr, note("a"));
    d.schedule(0.1, CallbackThread::Main, nullptr, note("c"));
    d.schedule(-1, CallbackThread::Main, nullptr, note("never"));
    for (int i = 0; i < 60; ++i) world.step(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(frames[0], 3u);  // 0.05 s is reached at the start of frame 3
    EXPECT_EQ(frames[1], 6u);
    EXPECT_EQ(frames[1], frames[2]);
    EXPECT_EQ(d.pending(), 0u);
}

TEST(ServiceDispatcher, AnAnswerCallingAgainWithNoLatencyIsAnsweredInTheNextFrame) {
    World world;
    ServiceDispatcher& d = ServiceDispatcher::of(world);
    uint64_t first = 0, second = 0;
    d.schedule(0, CallbackThread::Main, nullptr, [&] {
        first = world.clock().frameCount();
        d.schedule(0, CallbackThread::Main, nullptr, [&] { second = world.clock().frameCount(); });
    });
    for (int i = 0; i < 3; ++i) world.step(kFrame);
    EXPECT_EQ(second, first + 1);
}

TEST(ServiceDispatcher, WorkerAnswersRunOnTheirOwnThreadWhileTheMainThreadWaitsAndHandOver) {
    World world;
    ServiceDispatcher& d = ServiceDispatcher::of(world);
    std::atomic<bool> onWorker{false};
    int handedOver = -1;
    uint64_t answeredIn = 0;
    d.schedule(0.2, CallbackThread::Worker, nullptr, [&] {
        onWorker = !isMainThread();
        onMainThread([&] {
            handedOver = isMainThread() ? 1 : 0;
            answeredIn = world.clock().frameCount();
        });
    });
    uint64_t mainFrame = 0;
    d.schedule(0.2, CallbackThread::Main, nullptr, [&] { mainFrame = world.clock().frameCount(); });
    for (int i = 0; i < 30; ++i) world.step(kFrame);
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(answeredIn, mainFrame);  // the handed-over work runs in the frame the answer fell due
    EXPECT_EQ(d.workerAnswers(), 1u);
}

TEST(ServiceDispatcher, WithoutThreadsEveryAnswerIsAMainThreadOne) {
    ServiceDispatcher::setThreadsAvailable(false);
    World world;
    bool main = false;
    ServiceDispatcher::of(world).schedule(0, CallbackThread::Worker, nullptr, [&] { main = isMainThread(); });
    world.step(kFrame);
    ServiceDispatcher::setThreadsAvailable(true);
    EXPECT_TRUE(main);
    EXPECT_EQ(ServiceDispatcher::of(world).workerAnswers(), 0u);
}

TEST(ServiceDispatcher, AWorldGoneWithAnswersPendingDropsThemAndLeavesNoThread) {
    std::atomic<int> ran{0};
    {
        World world;
        ServiceDispatcher& d = ServiceDispatcher::of(world);
        for (int i = 0; i < 4; ++i) d.schedule(10, CallbackThread::Worker, nullptr, [&] { ++ran; });
        world.step(kFrame);
    }
    EXPECT_EQ(ran.load(), 0);
}

TEST(ServiceDispatcher, BookkeepingRunsOnTheMainThreadBeforeTheAnswer) {
    World world;
    std::vector<std::string> order;
    bool bookkeepingOnMain = false;
    ServiceDispatcher::of(world).schedule(0, CallbackThread::Worker, [&] {
        bookkeepingOnMain = isMainThread();
        order.push_back("bookkeeping");
    }, [&] { order.push_back("answer"); });
    world.step(kFrame);
    EXPECT_TRUE(bookkeepingOnMain);
    EXPECT_EQ(order, (std::vector<std::string>{"bookkeeping", "answer"}));
}

// Answered requests are kept and used again: a reused one starts fresh (nothing of the old call-backs
// runs again or is held on to), a burst larger than what is kept is still answered in full, and worker
// and main-thread answers mix over the same kept requests.
TEST(ServiceDispatcher, ReusedRequestsStartFreshAndABurstBeyondTheKeptOnesIsAnsweredInFull) {
    World world;
    ServiceDispatcher& d = ServiceDispatcher::of(world);
    int bookkept = 0, answered = 0;
    auto held = std::make_shared<int>(7);
    d.schedule(0, CallbackThread::Main, [&bookkept, held] { ++bookkept; }, [&answered, held] { ++answered; });
    world.step(kFrame);
    EXPECT_EQ(bookkept, 1);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(held.use_count(), 1);  // the answered request let go of what its call-backs captured
    EXPECT_EQ(d.spare(), 1u);

    // The kept request answers a later call with no bookkeeping: the old one must not run again.
    d.schedule(0, CallbackThread::Main, nullptr, [&answered] { answered += 10; });
    world.step(kFrame);
    EXPECT_EQ(bookkept, 1);
    EXPECT_EQ(answered, 11);

    constexpr int kBurst = 100;
    std::vector<int> order, mainOrder;
    for (int i = 0; i < kBurst; ++i) {
        const bool worker = i % 3 == 0;
        d.schedule(0.05 + 0.001 * (kBurst - i), worker ? CallbackThread::Worker : CallbackThread::Main, nullptr,
                   [&order, &mainOrder, i, worker] {
                       if (!worker) mainOrder.push_back(i);
                       sl::sdk::onMainThread([&order, i] { order.push_back(i); });
                   });
    }
    EXPECT_EQ(d.pending(), static_cast<size_t>(kBurst));
    for (int f = 0; f < 30; ++f) world.step(kFrame);
    std::sort(order.begin(), order.end());
    std::vector<int> all(kBurst);
    for (int i = 0; i < kBurst; ++i) all[static_cast<size_t>(i)] = i;
    EXPECT_EQ(order, all);  // every one answered, once
    EXPECT_TRUE(std::is_sorted(mainOrder.rbegin(), mainOrder.rend()));  // due order: the last called first
    EXPECT_EQ(d.pending(), 0u);
    EXPECT_LE(d.spare(), static_cast<size_t>(kBurst));

    // After the burst, the kept requests still carry worker answers.
    std::atomic<bool> onWorker{false};
    d.schedule(0, CallbackThread::Worker, nullptr, [&onWorker] { onWorker = !isMainThread(); });
    world.step(kFrame);
    EXPECT_EQ(onWorker.load(), ServiceDispatcher::threadsAvailable());
}

// Work handed to the main thread while it drains, including from inside a drain, all runs in that pass.
TEST(MainThreadQueue, WorkPostedWhileDrainingRunsInTheSamePassInOrder) {
    MainThreadQueue::clear();
    std::vector<int> ran;
    MainThreadQueue::post([&ran] {
        ran.push_back(1);
        MainThreadQueue::post([&ran] { ran.push_back(3); });
        MainThreadQueue::post([&ran] {
            ran.push_back(4);
            MainThreadQueue::post([&ran] { ran.push_back(6); });
            MainThreadQueue::drain();  // a drain from inside work
            ran.push_back(7);
        });
    });
    MainThreadQueue::post([&ran] { ran.push_back(2); });
    MainThreadQueue::drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(MainThreadQueue::size(), 0u);
    for (int round = 0; round < 3; ++round) {
        MainThreadQueue::post([&ran] { ran.push_back(8); });
        MainThreadQueue::drain();
    }
    EXPECT_EQ(ran.size(), 9u);
}

}  // namespace
}  // namespace sl::sdk
