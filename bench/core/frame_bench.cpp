// One engine frame of a scene with 1,000 objects and 200 live routines: time per frame, and heap
// allocations per steady-state frame (the goal is none).
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/world.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Counting replacements of the global allocator; GCC cannot see that new and delete pair up here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace sl;

struct Ticks {
    static inline Event<int> onTick;
};

// Moves a little each frame, like a walker; every tenth one also listens to an event.
class Drifter : public Component {
public:
    float phase = 0;
    int heard = 0;
    void hear(int v) { heard += v; }

protected:
    void onEnabled() override {
        if (slot().index % 10 == 0) Ticks::onTick.subscribe(this, &Drifter::hear);
    }
    void onDisabled() override { Ticks::onTick.unsubscribe(this, &Drifter::hear); }
    void onUpdate() override {
        phase += static_cast<float>(world().clock().deltaTime());
        transform().setLocalPosition({phase, 0, 0});
    }
};

class Pulse : public Component {
public:
    int beats = 0;
    Routine beat(double period) {
        for (;;) {
            co_await waitSeconds(period);
            ++beats;
        }
    }
    Routine everyFrame() {
        for (;;) {
            co_await nextFrame();
            ++beats;
        }
    }

protected:
    void onUpdate() override {
        if (Ticks::onTick.hasSubscribers()) Ticks::onTick.raise(1);
    }
};

void buildScene(World& world) {
    GameObject& level = world.createObject("Level");
    for (int i = 0; i < 1000; ++i) {
        GameObject& go = world.createObject("Thing", i % 4 == 0 ? nullptr : &level);
        go.addComponent(std::make_unique<Drifter>());
    }
    auto* pulse = static_cast<Pulse*>(level.addComponent(std::make_unique<Pulse>()));
    for (int i = 0; i < 150; ++i) pulse->startRoutine("beat", pulse->beat(0.05 + 0.01 * (i % 20)));
    for (int i = 0; i < 50; ++i) pulse->startRoutine(pulse->everyFrame());
    for (int i = 0; i < 10; ++i) world.step(1.0 / 60);  // warm up: starts run, buffers grow
}

void BM_Frame1000Objects200Routines(benchmark::State& state) {
    World world;
    buildScene(world);
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        long before = g_allocations.load();
        world.step(1.0 / 60);
        allocations += g_allocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["routines"] = static_cast<double>(world.routines().liveCount());
}
BENCHMARK(BM_Frame1000Objects200Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
