// The navigation backends side by side on the ground a level's NPCs get: an 80 x 80 m yard at the default
// 0.35 m cells (about 52,000 cells) with a hundred crates and walls in fixed places. The bake, and a path
// query across the yard (corner to corner, around the obstacles), and one to a roof out of reach.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/navigation/nav_mesh_backend.h"

namespace {

sl::NavGeometry yard() {
    sl::NavGeometry g;
    g.addBox({0, -0.5f, 0}, {80, 1, 80});
    // Crates and walls on a fixed scatter (a small LCG, so both backends see the same yard).
    uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.f; };
    for (int i = 0; i < 100; ++i) {
        const glm::vec3 at(next() * 70.f - 35.f, 0.f, next() * 70.f - 35.f);
        const bool wall = i % 4 == 0;
        const glm::vec3 size = wall ? glm::vec3(0.5f, 2.5f, 6.f + next() * 6.f) : glm::vec3(1.f + next() * 2.f, 1.2f, 1.f + next() * 2.f);
        g.addBox(at + glm::vec3(0, size.y * 0.5f, 0), size);
    }
    return g;
}

using Factory = std::unique_ptr<sl::NavMeshBackend> (*)();
void pathOverYard(benchmark::State& state, Factory make, glm::vec3 goal);

void bakeYard(benchmark::State& state, Factory make) {
    const sl::NavGeometry g = yard();
    auto mesh = make();
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(mesh->bake(g, sl::NavBakeSettings{}, error));
    state.counters["polygons"] = mesh->polygonCount();
}

void pathAcrossYard(benchmark::State& state, Factory make) { pathOverYard(state, make, {38, 0, 38}); }
// A goal on a roof beside the yard that no stair reaches: the search gives up as near to it as it got.
void pathToARoof(benchmark::State& state, Factory make) { pathOverYard(state, make, {0, 3, 47}); }

void pathOverYard(benchmark::State& state, Factory make, glm::vec3 goal) {
    auto mesh = make();
    std::string error;
    sl::NavGeometry g = yard();
    g.addBox({0, 1.5f, 47}, {12, 3, 12});
    if (!mesh->bake(g, sl::NavBakeSettings{}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<glm::vec3> corners;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh->findPath({-38, 0, -38}, goal, corners));
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["corners"] = static_cast<double>(corners.size());
    float length = 0.f;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    state.counters["metres"] = length;
}

BENCHMARK_CAPTURE(bakeYard, Grid, &sl::makeGridNavMesh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pathAcrossYard, Grid, &sl::makeGridNavMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pathToARoof, Grid, &sl::makeGridNavMesh)->Unit(benchmark::kMicrosecond);
#ifdef SIGHTLINE_HAS_DETOUR
BENCHMARK_CAPTURE(bakeYard, Detour, &sl::makeDetourNavMesh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pathAcrossYard, Detour, &sl::makeDetourNavMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pathToARoof, Detour, &sl::makeDetourNavMesh)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
