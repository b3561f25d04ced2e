// The gameplay view at 1280x720, offscreen, at each quality: the hostage courtyard (level 5, the busiest
// of levels 0 to 5 to draw: textured walls with rows of windows fill the whole view) and the market street
// (level 1: eight people, stalls, five buildings; also through the scope), against the market street in
// the flat boxes it had before (bench/app/box_levels), in the same run. Each frame steps the world, builds the frame and draws it
// to the end (glFinish); median and 99th-percentile frame times are reported as counters (milliseconds),
// with the CPU time the whole process spent per frame (every rasteriser thread included) and the
// 99th percentile of the draw alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "app/runner/scenario_runner.h"
#include "app/runner/script.h"
#include "bench/support/offscreen_target.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/render_model/render_frame.h"
#include "engine/render_model/render_frame_builder.h"
#include "engine/render_model/render_scene.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_system.h"
#include "render/renderer.h"

namespace {

constexpr sl::ScreenSize kScreen{1280, 720};

// The scenes measured, by the benchmark's first argument.
struct Scene {
    const char* name;
    int level;
    bool dressed;
    bool scoped;  // looking through the scope, zoomed in part way
};
constexpr Scene kScenes[] = {
    {"market boxes", 1, false, false}, {"market", 1, true, false}, {"courtyard", 5, true, false}, {"market scoped", 1, true, true}};

// CPU time of the whole process (every rasteriser thread of a software renderer included): on a busy
// machine it moves far less than the wall clock, so it shows what a change saved.
double processCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

void BM_LevelView(benchmark::State& state) {
    sl::RendererOptions rendererOptions;
    rendererOptions.imageDirectory = sl::Resources::assetsDir() + "/images";
    sl::bench::OffscreenTarget& target = sl::bench::OffscreenTarget::get(kScreen, rendererOptions);
    if (!target.renderer) {
        state.SkipWithError(("no offscreen GL context: " + target.error).c_str());
        return;
    }
    const Scene& scene = kScenes[state.range(0)];
    const bool dressed = scene.dressed;
    const float quality = static_cast<float>(state.range(1)) / 2.0f;
    sl::app::registerGameModules();
    const std::string boxLevels = std::string(SIGHTLINE_SOURCE_DIR) + "/bench/app/box_levels";
    sl::World world(sl::WorldConfig{"", dressed ? "" : boxLevels, 1});
    world.system<sl::UiSystem>().setScreenSize({static_cast<float>(kScreen.width), static_cast<float>(kScreen.height)});
    world.system<sl::RenderScene>().setScreenSize(kScreen);
    sl::UiDrawing uiDrawing(world);
    sl::app::startUp(world, "/tmp");
    if (!sl::app::openLevel(world, scene.level)) {
        state.SkipWithError("the level did not open");
        return;
    }
    sl::app::ScriptParse script = sl::app::parseScript(
        scene.scoped ? R"({"steps": [{"at": 0.5, "do": "start"}, {"at": 1.0, "do": "zoom", "value": 0.6}], "until": 600})"
                     : R"({"steps": [{"at": 0.5, "do": "start"}], "until": 600})",
        "bench");
    sl::app::ScenarioRunner runner(world, *script.script, scene.level);
    target.renderer->setQuality(quality);
    sl::RenderFrame frame;
    sl::RenderFrameBuilder builder;
    std::vector<double> drawMilliseconds;  // the renderer's share of each measured frame
    bool measuring = false;
    int shadowRedraws = 0, movingCasters = 0;  // over the measured frames
    auto step = [&](bool draw) {
        runner.beforeFrame();
        world.step(1.0 / 60);
        runner.afterFrame();
        if (!draw) return;
        builder.build(world, frame, kScreen);
        const auto drawStart = std::chrono::steady_clock::now();
        target.renderer->draw(frame, kScreen);
        target.renderer->finish();
        if (measuring) {
            shadowRedraws += target.renderer->stats().shadowCacheRedraws;
            movingCasters += target.renderer->stats().shadowMovingCasters;
        }
        if (measuring)
            drawMilliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawStart).count());
    };
    for (int i = 0; i < 90; ++i) step(false);  // past the objective screen, into the play
    for (int warmUp = 0; warmUp < 10; ++warmUp) step(true);  // uploads happen here
    std::vector<double> milliseconds;
    const double cpuStart = processCpuMilliseconds();
    measuring = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(true);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double cpuPerFrame = (processCpuMilliseconds() - cpuStart) / static_cast<double>(std::max<size_t>(milliseconds.size(), 1));
    state.SetLabel(std::string(scene.name) + ", " + sl::qualityName(target.renderer->quality()));
    state.counters["median_ms"] = sl::bench::percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = sl::bench::percentile(milliseconds, 0.99);
    state.counters["cpu_ms"] = cpuPerFrame;
    // Whether a slow frame was the renderer's or the world's (its step and the frame's building).
    state.counters["draw_p99_ms"] = sl::bench::percentile(drawMilliseconds, 0.99);
    state.counters["draw_calls"] = target.renderer->stats().drawCalls;
    // How often the still scenery's shadow map was drawn again, and the casters drawn over it per frame.
    state.counters["shadow_redraws"] = shadowRedraws;
    state.counters["moving_casters"] = static_cast<double>(movingCasters) / static_cast<double>(std::max<size_t>(milliseconds.size(), 1));
}

}  // namespace

BENCHMARK(BM_LevelView)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Iterations(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
