// Loading the gameplay scene for level 1 as level selection does (the shared state, then the scene built
// whole and its created and enabled hooks run): milliseconds per load and allocations per load. And level
// 5's first frame, with its navigation mesh baked or read from its shipped file.
#include <benchmark/benchmark.h>

#include <memory>

#include "../physics/allocation_counter.h"
#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_system.h"

namespace {

void BM_LoadGameplaySceneLevel1(benchmark::State& state) {
    sl::app::registerGameModules();
    sl::World world;
    sl::app::startUp(world, "/tmp");
    sl::bench::AllocationCounter allocations(state);
    for (auto _ : state)
        if (!sl::app::openLevel(world, 1)) state.SkipWithError("the gameplay scene did not load");
}

// The first frame of level 5, when the level is activated and its guards ask for the navigation mesh.
// Argument 0: the mesh baked from the level's colliders; 1: the shipped mesh checked against them and read.
void BM_FirstFrameLevel5(benchmark::State& state) {
    sl::app::registerGameModules();
    const bool shipped = state.range(0) == 1;
    int used = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<sl::World>();
        sl::app::startUp(*world, "/tmp");
        if (!sl::app::openLevel(*world, 5)) {
            state.SkipWithError("the gameplay scene did not load");
            return;
        }
        sl::NavigationSystem& nav = world->system<sl::NavigationSystem>();
        if (!shipped) nav.bakedMeshFile.clear();
        state.ResumeTiming();
        world->step(1.0 / 60);
        state.PauseTiming();
        used += nav.loadCount();
        world.reset();
        state.ResumeTiming();
    }
    if (shipped && used == 0) state.SkipWithError("the shipped mesh was not used");
    state.SetLabel(shipped ? "shipped mesh" : "baked");
}

}  // namespace

BENCHMARK(BM_LoadGameplaySceneLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameLevel5)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
