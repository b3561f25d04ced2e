// Delivers the simulated services' answers in a fixed frame, so the same seed, script and settings give
// the same run. A call schedules its answer at a latency of the world's clock (real seconds); at the start
// of the first frame at or after that moment, before any update, the answer is delivered, in the order the
// answers fell due (ties in call order):
//   - main-thread answers run right there;
//   - worker-thread answers were handed to a thread of their own when the call was made; that thread waits
//     until the answer's frame, the main thread lets it run its call-back and waits for it to end.
// So a worker's call-back always runs while the main thread waits for it, at a known frame. Call-backs
// must still hand their work to the main thread (MainThreadQueue, or flags the owner reads in its update),
// as with any service whose answers come on its own threads. After the answers, the main-thread queue is
// drained, in the same frame.
// Without threads (setThreadsAvailable(false): builds without threads), every answer is a main-thread one.
// Depends on: engine/core/world_system.h, services_settings.h (the thread kind).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world_system.h"
#include "sdk/services_settings.h"

namespace sl {
class World;
}

namespace sl::sdk {

class ServiceDispatcher : public WorldSystem {
public:
    explicit ServiceDispatcher(World& world);
    ~ServiceDispatcher() override;

    static ServiceDispatcher& of(World& world);

    // `bookkeeping` (the service's own state, main thread) runs first, then `answer` on `thread`.
    // A negative latency never answers.
    void schedule(const CallSettings& call, std::function<void()> bookkeeping, std::function<void()> answer);
    void schedule(double latency, CallbackThread thread, std::function<void()> bookkeeping,
                  std::function<void()> answer);

    size_t pending() const { return pending_.size(); }
    // Answered requests kept for reuse (tests).
    size_t spare() const { return spare_.size(); }
    // Answers delivered on worker threads so far (tests).
    uint64_t workerAnswers() const { return workerAnswers_; }

    void beginFrame(World& world) override;

    static void setThreadsAvailable(bool available);
    static bool threadsAvailable();

private:
    struct Pending;
    std::unique_ptr<Pending> takeSpare();
    World& world_;
    std::vector<std::unique_ptr<Pending>> pending_;
    // Kept between frames so that a frame delivering answers allocates nothing for its own bookkeeping:
    // the answers falling due this frame, and answered requests waiting to be used again.
    std::vector<std::unique_ptr<Pending>> due_;
    std::vector<std::unique_ptr<Pending>> spare_;
    bool delivering_ = false;
    uint64_t nextSeq_ = 0;
    uint64_t workerAnswers_ = 0;
};

// Work handed from any thread to the main thread; drained by the dispatcher at the start of each frame.
class MainThreadQueue {
public:
    static void post(std::function<void()> work);
    static void drain();
    static void clear();
    static size_t size();
};

}  // namespace sl::sdk
