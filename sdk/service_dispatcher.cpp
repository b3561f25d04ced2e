#include "sdk/service_dispatcher.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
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
    // Worker answers: the thread waits on `release` and runs the answer unless `cancelled`.
    std::thread worker;
    std::promise<void> release;
    std::shared_ptr<std::atomic<bool>> cancelled;

    ~Pending() {
        if (worker.joinable()) {
            cancelled->store(true);
            release.set_value();
            worker.join();
        }
    }
};

ServiceDispatcher::ServiceDispatcher(World& world) : world_(world) { MainThreadQueue::clear(); }

ServiceDispatcher::~ServiceDispatcher() {
    pending_.clear();  // worker threads are told to drop their answers and joined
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
    auto p = std::make_unique<Pending>();
    p->due = world_.clock().realtime() + latency;
    p->seq = nextSeq_++;
    p->bookkeeping = std::move(bookkeeping);
    p->answer = std::move(answer);
    if (thread == CallbackThread::Worker && threadsAvailable() && p->answer) {
        p->cancelled = std::make_shared<std::atomic<bool>>(false);
        std::shared_future<void> go = p->release.get_future().share();
        p->worker = std::thread([go, cancelled = p->cancelled, fn = std::move(p->answer)] {
            go.wait();
            if (!cancelled->load()) fn();
        });
        p->answer = nullptr;
    }
    pending_.push_back(std::move(p));
}

void ServiceDispatcher::beginFrame(World&) {
    // Only answers already due when the frame began: an answer scheduled by another one comes later.
    const double now = world_.clock().realtime() + 1e-9;
    std::vector<std::unique_ptr<Pending>> due;
    for (auto& p : pending_)
        if (p->due <= now) due.push_back(std::move(p));
    std::erase_if(pending_, [](const std::unique_ptr<Pending>& p) { return !p; });
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
    for (auto& p : due) {
        if (p->bookkeeping) p->bookkeeping();
        if (p->worker.joinable()) {
            p->release.set_value();
            p->worker.join();  // the call-back runs on its thread while we wait
            ++workerAnswers_;
        } else if (p->answer) {
            p->answer();
        }
    }
    MainThreadQueue::drain();
}

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(queueMutex());
    queue().push_back(std::move(work));
}

void MainThreadQueue::drain() {
    // Work posted while draining (a handed-over answer that calls a service again) runs in this pass too.
    for (;;) {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(queueMutex());
            work.swap(queue());
        }
        if (work.empty()) return;
        for (auto& w : work) w();
    }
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
