// The window's frame pacing with vsync off: the offscreen driver's swap never waits, as on a virtual
// display. Two seconds of frames (a level-sized scene built, drawn, swapped) with the window loop's pacer
// and without it. Counters: frames per second, the frame interval's median and 99th percentile (ms), the
// frames that came less than half a period after the one before (a burst), and the process's CPU time per
// frame (ms). Goal: 60 frames per second, no bursts, far less CPU than the loop left alone.
// Also the steady window frame of the real game (the main menu, then level 1 playing: the world's step,
// the frame built from the world, drawn and swapped): allocations per frame by our code (operator new and
// Bullet's allocator; the GL driver's own are not counted). Goal: 0.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../physics/allocation_counter.h"
#include "app/frame_pacer.h"
#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "bench/support/offscreen_target.h"
#include "engine/core/world.h"
#include "engine/render_model/render_frame_builder.h"
#include "engine/render_model/render_scene.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_system.h"
#include "engine/render_model/render_frame.h"
#include "render/renderer.h"
#include "render/samples/demo_scenes.h"
#include "render/window.h"

namespace {

constexpr sl::ScreenSize kScreen{1280, 720};

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void loop(benchmark::State& state, bool paced) {
    std::string error;
    sl::WindowOptions options;
    options.offscreen = true;
    std::unique_ptr<sl::Window> window = sl::Window::open(options, &error);
    sl::Renderer renderer;
    if (!window || !renderer.initialize(window->graphics(), sl::RendererOptions{}, &error)) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    sl::app::FramePacer pacer({seconds, [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }},
                              window->refreshRate());
    sl::RenderFrame frame;
    std::vector<double> intervals;
    int bursts = 0;
    double cpu = 0;
    for (auto _ : state) {
        intervals.clear();
        const double cpuStart = cpuSeconds();
        const double start = seconds();
        double last = start;
        int index = 0;
        while (seconds() - start < 2.0) {
            sl::samples::buildLevelScene(frame, kScreen, index++);
            renderer.draw(frame, kScreen);
            window->swapBuffers();
            if (paced) pacer.waitForNextFrame();
            const double now = seconds();
            intervals.push_back(now - last);
            if (now - last < pacer.period() * 0.5) ++bursts;
            last = now;
        }
        cpu = cpuSeconds() - cpuStart;
    }
    renderer.release();
    state.counters["fps"] = static_cast<double>(intervals.size()) / 2.0;
    state.counters["p50_ms"] = sl::bench::percentile(intervals, 0.5) * 1e3;
    state.counters["p99_ms"] = sl::bench::percentile(intervals, 0.99) * 1e3;
    state.counters["bursts"] = bursts;
    state.counters["cpu_ms_per_frame"] = intervals.empty() ? 0.0 : cpu / static_cast<double>(intervals.size()) * 1e3;
}

void steadyFrames(benchmark::State& state, bool level) {
    std::string error;
    sl::WindowOptions options;
    options.offscreen = true;
    std::unique_ptr<sl::Window> window = sl::Window::open(options, &error);
    sl::Renderer renderer;
    if (!window || !renderer.initialize(window->graphics(), sl::RendererOptions{}, &error)) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    sl::app::registerGameModules();
    {
        sl::World world;
        world.system<sl::UiSystem>().setScreenSize({1280.f, 720.f});
        world.system<sl::RenderScene>().setScreenSize(kScreen);
        sl::UiDrawing uiDrawing(world);
        sl::app::startUp(world, "/tmp");
        const bool opened = level ? sl::app::openLevel(world, 1) : world.loadSceneNow("MenuScene");
        if (!opened) {
            state.SkipWithError("the scene did not load");
            return;
        }
        sl::RenderFrameBuilder builder;
        sl::RenderFrame frame;
        const auto one = [&] {
            world.step(1.0 / 60.0);
            builder.build(world, frame, kScreen);
            renderer.draw(frame, kScreen);
            window->swapBuffers();
        };
        for (int i = 0; i < 900; ++i) one();  // buffers grown, everything started, the menu's opening shown
        sl::bench::AllocationCounter allocations(state);
        for (auto _ : state) one();
    }
    renderer.release();
}

void BM_SteadyWindowFrameMenu(benchmark::State& state) { steadyFrames(state, false); }
void BM_SteadyWindowFrameLevel1(benchmark::State& state) { steadyFrames(state, true); }

void BM_WindowLoopPaced(benchmark::State& state) { loop(state, true); }
void BM_WindowLoopUnpaced(benchmark::State& state) { loop(state, false); }

}  // namespace

BENCHMARK(BM_WindowLoopPaced)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLoopUnpaced)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SteadyWindowFrameMenu)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteadyWindowFrameLevel1)->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
