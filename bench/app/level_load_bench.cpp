// Loading the gameplay scene for level 1 as level selection does (the shared state, then the scene built
// whole and its created and enabled hooks run): milliseconds per load and allocations per load.
#include <benchmark/benchmark.h>

#include "../physics/allocation_counter.h"
#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "engine/core/world.h"

namespace {

void BM_LoadGameplaySceneLevel1(benchmark::State& state) {
    sl::app::registerGameModules();
    sl::World world;
    sl::app::startUp(world, "/tmp");
    sl::bench::AllocationCounter allocations(state);
    for (auto _ : state)
        if (!sl::app::openLevel(world, 1)) state.SkipWithError("the gameplay scene did not load");
}

}  // namespace

BENCHMARK(BM_LoadGameplaySceneLevel1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
