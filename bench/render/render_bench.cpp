// Frame cost of the renderer on a level-sized scene, offscreen at 1280x720: a few hundred boxes, 30 people,
// a weapon camera, lasers, particles and a HUD. Each frame is built, drawn and finished (glFinish), and
// the median and 99th-percentile frame times are reported as counters (milliseconds).
// The goal on a software rasteriser: p99 under 8.3 ms (120 frames per second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/offscreen_target.h"
#include "engine/render_model/render_frame.h"
#include "render/renderer.h"
#include "render/samples/demo_scenes.h"

namespace {

constexpr sl::ScreenSize kScreen{1280, 720};

void frames(benchmark::State& state, bool scope) {
    sl::bench::OffscreenTarget& target = sl::bench::OffscreenTarget::get(kScreen);
    if (!target.renderer) {
        state.SkipWithError(("no offscreen GL context: " + target.error).c_str());
        return;
    }
    const int boxes = static_cast<int>(state.range(0));
    sl::RenderFrame frame;
    for (int warmUp = 0; warmUp < 10; ++warmUp) {  // shader compiles and buffer growth happen here
        sl::samples::buildLevelScene(frame, kScreen, warmUp, boxes);
        frame.scope.enabled = scope;
        target.renderer->draw(frame, kScreen);
        target.renderer->finish();
    }
    std::vector<double> milliseconds;
    int index = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sl::samples::buildLevelScene(frame, kScreen, index++, boxes);
        frame.scope.enabled = scope;
        target.renderer->draw(frame, kScreen);
        target.renderer->finish();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["median_ms"] = sl::bench::percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = sl::bench::percentile(milliseconds, 0.99);
    state.counters["draw_calls"] = target.renderer->stats().drawCalls;
    state.counters["instances"] = target.renderer->stats().meshInstances;
    state.counters["culled"] = target.renderer->stats().culledInstances;
}

void BM_LevelFrame(benchmark::State& state) { frames(state, false); }
void BM_LevelFrameScoped(benchmark::State& state) { frames(state, true); }

// Building the frame alone: the CPU side the engine pays each frame before drawing.
void BM_BuildLevelFrame(benchmark::State& state) {
    sl::RenderFrame frame;
    int index = 0;
    for (auto _ : state) {
        sl::samples::buildLevelScene(frame, kScreen, index++);
        benchmark::DoNotOptimize(frame.meshes.data());
    }
}

}  // namespace

BENCHMARK(BM_LevelFrame)->Arg(300)->Arg(600)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFrameScoped)->Arg(300)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLevelFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
