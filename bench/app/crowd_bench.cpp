// What a frame costs as a level fills up: 10, 100 and 1,000 walking characters, each the game's own
// civilian (its colliders, its animation, its character behaviour) on a path of its own, in one world
// with the headless runner's frames of 1/60 s. Reported: microseconds per frame (the benchmark's time) and
// allocations per frame. Goal: 1,000 walking characters at 330 us a frame or less (50 times real time).
// Also: how many bone colliders were left waiting (unposed) in the physics world at the end, of how many.
//
// Instructions per frame: SIGHTLINE_CROWD_FRAMES=N runs each size for exactly N measured frames, and every
// measured frame goes through measuredFrame(), so
//   SIGHTLINE_CROWD_FRAMES=100 valgrind --tool=callgrind --toggle-collect='*measuredFrame*' bench_crowd
// counts only those frames (divide the total by N, per size with --benchmark_filter).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "../physics/allocation_counter.h"
#include "app/runner/game_modules.h"
#include "engine/core/world.h"
#include "engine/motion/path_mover.h"
#include "engine/physics/physics_system.h"

namespace {

// A stand-in for the gameplay manager (the civilians name it), a ground, and per character a square route of 8 m around its own spot and the civilian on it.
std::string crowdDocument(int count) {
    std::string doc = R"({"objects": [{"name": "GamePlayManager"}, {"name": "Ground", "components": [{"type": "BoxCollider", "size": [2000, 1, 2000]}],
                          "position": [0, -0.5, 0]}, {"name": "Crowd", "children": [)";
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % side) * 12.f, z = static_cast<float>(i / side) * 12.f;
        const std::string n = std::to_string(i);
        auto point = [&](float dx, float dz) {
            return "[" + std::to_string(x + dx) + ", 0, " + std::to_string(z + dz) + "]";
        };
        if (i) doc += ",";
        doc += R"({"name": "Route)" + n + R"(", "components": [{"type": "WaypointPath", "points": [)" + point(0, 0) + "," +
               point(8, 0) + "," + point(8, 8) + "," + point(0, 8) + "]}]},";
        doc += R"({"prefab": "prefabs/characters/civilian_man.json", "name": "Walker)" + n + R"(", "position": )" +
               point(0, 0) + R"(, "components": [{"type": "PathMover", "path": "/Crowd/Route)" + n +
               R"(", "loopMode": "loop", "autoStart": true, "speed": 1.4}]})";
    }
    return doc + "]}]}";
}

// One measured frame, never inlined (nor a tail call), so a profiler can count just these.
__attribute__((noinline)) void measuredFrame(sl::World& world) {
    world.step(1.0 / 60.0);
    benchmark::ClobberMemory();
}

void BM_WalkingCrowd(benchmark::State& state) {
    sl::app::registerGameModules();
    const int count = static_cast<int>(state.range(0));
    sl::World world;
    if (!world.buildFromDocumentText(crowdDocument(count), "crowd")) {
        state.SkipWithError("the crowd document did not build");
        return;
    }
    for (int i = 0; i < 120; ++i) world.step(1.0 / 60.0);  // everyone started and walking
    std::vector<sl::PathMover*> movers;
    world.findObjectsOfType(movers);
    int walking = 0;
    for (sl::PathMover* m : movers) walking += m->currentSpeed() > 0 ? 1 : 0;
    {
        sl::bench::AllocationCounter allocations(state);
        for (auto _ : state) measuredFrame(world);
    }
    state.counters["walking"] = walking;
    const sl::PhysicsSystem& physics = world.system<sl::PhysicsSystem>();
    state.counters["waiting"] = static_cast<double>(physics.physics().pendingColliderCount());
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["objects"] = static_cast<double>(world.objectCount());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::internal::Benchmark* crowd = benchmark::RegisterBenchmark("BM_WalkingCrowd", BM_WalkingCrowd);
    crowd->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
    if (const char* frames = std::getenv("SIGHTLINE_CROWD_FRAMES"); frames && std::atoi(frames) > 0)
        crowd->Iterations(std::atoi(frames));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
