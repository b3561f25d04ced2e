#include "sdk/service_dispatcher.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/world.h"

namespace sl::sdk {

namespace {
std::atomic<bool> g_threadsAvailable{true};

std::mutex& queueMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& queue() {
    static std::vector<std::function<void()>> q;
    return q;
}
}  // namespace

struct ServiceDispatcher::Pending {
    double due = 0;
    uint64_t seq = 0;
    std::function<void()> bookkeeping;
    std::function<void()> answer;
    // Worker answers: the thread waits on `release` and runs the answer unless `cancelled`. Made only for
    // them: a main-thread answer needs neither.
    std::thread worker;
    std::optional<std::promise<void>> release;
    std::shared_ptr<std::atomic<bool>> cancelled;

    ~Pending() {
        if (worker.joinable()) {
            cancelled->store(true);
            release->set_value();
            worker.join();
        }
    }
    // Back to the state of a new request; what the call-backs held is let go now.
    void reset() {
        bookkeeping = nullptr;
        answer = nullptr;
        release.reset();
        cancelled.reset();
    }
};

namespace {
// Requests kept for reuse: enough for the bursts a screen makes; beyond it they are let go.
constexpr size_t kKeptRequests = 32;
}  // namespace

ServiceDispatcher::ServiceDispatcher(World& world) : world_(world) {
    pending_.reserve(kKeptRequests);
    due_.reserve(kKeptRequests);
    spare_.reserve(kKeptRequests);
    MainThreadQueue::clear();
}

ServiceDispatcher::~ServiceDispatcher() {
    pending_.clear();  // worker threads are told to drop their answers and joined
    due_.clear();
    MainThreadQueue::clear();
}

ServiceDispatcher& ServiceDispatcher::of(World& world) { return world.system<ServiceDispatcher>(); }

void ServiceDispatcher::setThreadsAvailable(bool available) { g_threadsAvailable = available; }
bool ServiceDispatcher::threadsAvailable() { return g_threadsAvailable; }

void ServiceDispatcher::schedule(const CallSettings& call, std::function<void()> bookkeeping,
                                 std::function<void()> answer) {
    schedule(call.answers ? call.latency : -1.0, call.thread, std::move(bookkeeping), std::move(answer));
}

void ServiceDispatcher::schedule(double latency, CallbackThread thread, std::function<void()> bookkeeping,
                                 std::function<void()> answer) {
    if (latency < 0) return;  // never answers
    std::unique_ptr<Pending> p = takeSpare();
    p->due = world_.clock().realtime() + latency;
    p->seq = nextSeq_++;
    p->bookkeeping = std::move(bookkeeping);
    p->answer = std::move(answer);
    if (thread == CallbackThread::Worker && threadsAvailable() && p->answer) {
        p->cancelled = std::make_shared<std::atomic<bool>>(false);
        p->release.emplace();
        std::shared_future<void> go = p->release->get_future().share();
        p->worker = std::thread([go, cancelled = p->cancelled, fn = std::move(p->answer)] {
            go.wait();
            if (!cancelled->load()) fn();
        });
        p->answer = nullptr;
    }
    pending_.push_back(std::move(p));
}

std::unique_ptr<ServiceDispatcher::Pending> ServiceDispatcher::takeSpare() {
    if (spare_.empty()) return std::make_unique<Pending>();
    std::unique_ptr<Pending> p = std::move(spare_.back());
    spare_.pop_back();
    return p;
}

void ServiceDispatcher::beginFrame(World&) {
    // Only answers already due when the frame began: an answer scheduled by another one comes later.
    const double now = world_.clock().realtime() + 1e-9;
    // An answer that steps a world of its own re-enters here: it then gathers into a list of its own.
    std::vector<std::unique_ptr<Pending>> nested;
    std::vector<std::unique_ptr<Pending>>& due = delivering_ ? nested : due_;
    const bool outermost = !delivering_;
    for (auto& p : pending_)
        if (p->due <= now) due.push_back(std::move(p));
    std::erase_if(pending_, [](const std::unique_ptr<Pending>& p) { return !p; });
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
    delivering_ = true;
    for (auto& p : due) {
        if (p->bookkeeping) p->bookkeeping();
        if (p->worker.joinable()) {
            p->release->set_value();
            p->worker.join();  // the call-back runs on its thread while we wait
            ++workerAnswers_;
        } else if (p->answer) {
            p->answer();
        }
    }
    if (outermost) delivering_ = false;
    // Answered: kept for the next requests, with nothing of the old call-backs left in them.
    for (auto& p : due) {
        p->reset();
        if (spare_.size() < kKeptRequests) spare_.push_back(std::move(p));
    }
    due.clear();
    MainThreadQueue::drain();
}

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(queueMutex());
    queue().push_back(std::move(work));
}

void MainThreadQueue::drain() {
    // Work posted while draining (a handed-over answer that calls a service again) runs in this pass too.
    // The outermost drain takes the work into a kept list and hands its storage back to the queue, so
    // posting and draining allocate nothing once both have grown; a drain from inside work uses its own.
    static std::vector<std::function<void()>> kept;
    static bool draining = false;
    std::vector<std::function<void()>> nested;
    std::vector<std::function<void()>>& work = draining ? nested : kept;
    const bool outermost = !draining;
    draining = true;
    for (;;) {
        {
            std::lock_guard lock(queueMutex());
            work.swap(queue());
        }
        if (work.empty()) break;
        for (auto& w : work) w();
        work.clear();
    }
    if (outermost) draining = false;
}

void MainThreadQueue::clear() {
    std::lock_guard lock(queueMutex());
    queue().clear();
}

size_t MainThreadQueue::size() {
    std::lock_guard lock(queueMutex());
    return queue().size();
}

}  // namespace sl::sdk
