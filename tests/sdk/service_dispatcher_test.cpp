// Answers in a fixed frame: at the first frame start at or after their latency, in due order, on the main
// thread or on a worker the main thread waits for.
#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace sl::sdk
