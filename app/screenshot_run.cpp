// The screenshot run: check the file first (a bad path is bad input, found before any work), then the GL
// context, then the steps, then one frame drawn and read back.
#include "app/screenshot_run.h"
#include "app/quality_setting.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "app/engine_modules.h"
#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "sdk/ad_formats.h"
#include "app/runner/scenario_runner.h"
#include "app/runner/script.h"
#include "app/window_app.h"
#include "engine/core/preferences.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/render_model/render_frame.h"
#include "engine/render_model/render_frame_builder.h"
#include "engine/render_model/render_scene.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_system.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "render/window.h"

namespace sl::app {
namespace {

// The fixed length of a simulated frame: half a second of play is 30 steps, however long they take
// to compute.
constexpr double kFrameSeconds = 1.0 / 60.0;

// Opens the file for writing without truncating it, to learn early whether the PNG can be written there.
bool checkWritable(const std::string& file, std::string& reason) {
    namespace fs = std::filesystem;
    // Passing an error_code selects the overloads that do not throw; a path that cannot be
    // examined then falls through to fopen, which supplies the reason.
    std::error_code ignored;
    if (fs::is_directory(file, ignored)) {
        reason = "it is a folder";
        return false;
    }
    // Has to be asked before fopen, since append mode creates a missing file and the answer would
    // then be true every time.
    const bool existed = fs::exists(file, ignored);
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) {
        // Read straight after the failed fopen, before another library call can change errno.
        reason = std::strerror(errno);
        return false;
    }
    std::fclose(f);
    if (!existed) fs::remove(file, ignored);  // a failed run leaves no empty file behind
    return true;
}

}  // namespace

// Steps a world whose scene is already open by `atSeconds` from its present time, then draws once.
// Returns 0 when the PNG is written, 2 when the file cannot be written and 1 when the GL context
// or the renderer does not start. The hook may be empty.
int renderScreenshot(World& world, const std::string& file, double atSeconds,
                     const std::function<void(World&)>& beforeEachFrame, ScreenSize size) {
    std::string reason;
    // For an empty name checkWritable is not called, `reason` stays empty and the message leaves
    // out the colon.
    if (file.empty() || !checkWritable(file, reason)) {
        std::cerr << "sightline: cannot write the screenshot \"" << file << "\"" << (reason.empty() ? "" : ": ")
                  << reason << "\n";
        return 2;
    }
    WindowOptions windowOptions;
    windowOptions.offscreen = true;
    windowOptions.width = size.width;
    windowOptions.height = size.height;
    std::string error;
    // Declared before the renderer, so it is destroyed after it and the context outlives the
    // objects that use it.
    std::unique_ptr<Window> window = Window::open(windowOptions, &error);
    if (!window) {
        std::cerr << "sightline: cannot render a screenshot: no offscreen GL context (" << error << ")\n";
        return 1;
    }
    Renderer renderer;
    RendererOptions rendererOptions;
    rendererOptions.imageDirectory = Resources::assetsDir() + "/images";
    if (!renderer.initialize(window->graphics(), rendererOptions, &error)) {
        std::cerr << "sightline: cannot render a screenshot: the renderer did not start (" << error << ")\n";
        return 1;
    }

    // The drawable may differ from the size asked for, so the UI layout, the scene, the drawing
    // and the read-back all use this one measured size.
    const ScreenSize screen = window->drawableSize();
    world.system<UiSystem>().setScreenSize({static_cast<float>(screen.width), static_cast<float>(screen.height)});
    world.system<RenderScene>().setScreenSize(screen);
    // Needs a name: a temporary would be destroyed at the end of this line, before the frame is
    // built.
    UiDrawing uiDrawing(world);

    // The same frames as World::run, with the caller's hook before each.
    const double end = world.clock().realtime() + atSeconds - 1e-9;
    while (world.clock().realtime() < end) {
        if (beforeEachFrame) beforeEachFrame(world);
        world.step(kFrameSeconds);
    }

    RenderFrameBuilder builder;
    RenderFrame frame;
    builder.build(world, frame, screen);
    applyQualitySetting(renderer, window->graphics(), false);
    renderer.draw(frame, screen);
    // Must come after draw and before release, while the drawn pixels and the context still exist.
    const auto image = readFramebuffer(screen);
    renderer.release();
    // Can still fail after the early check, for example when the disk has filled up in the
    // meantime.
    if (!writePng(file, image)) {
        std::cerr << "sightline: could not write the screenshot \"" << file << "\"\n";
        return 2;
    }
    std::cout << "sightline: wrote " << file << " (" << screen.width << "x" << screen.height << ", "
              << world.activeSceneName() << " at " << world.clock().realtime() << " s, "
              << window->graphics().renderer << ", " << qualityName(renderer.quality()) << " quality)\n";
    return 0;
}

// The script is parsed before the preferences are opened, so a faulty script ends the run without
// touching the data folder. Bad input of any kind found here returns 2; otherwise the result is
// that of renderScreenshot.
int runScreenshot(const Options& o) {
    std::optional<Script> script;
    if (!o.script.empty()) {
        ScriptParse parsed = loadScript(o.script);
        if (!parsed.script) {
            std::cerr << "sightline: " << parsed.error << "\n";
            return 2;
        }
        script = std::move(parsed.script);
    }
    if (!Preferences::store().open(o.dataDir)) {
        std::cerr << "sightline: " << Preferences::store().openError() << "\n";
        return 2;
    }
    if (!Preferences::store().writeProblem().empty()) {
        // A run whose progress silently goes nowhere would report success it did not have.
        std::cerr << "sightline: " << Preferences::store().writeProblem() << "\n";
        // The store did open, so it is closed again before leaving.
        Preferences::store().close();
        return 2;
    }
    // Also decides where renderScreenshot finds the renderer's images, as it asks Resources for
    // the folder.
    if (!o.assetsDir.empty()) Resources::setAssetsDir(o.assetsDir);
    if (!useServicesSettings(o.dataDir, o.services)) {
        std::cerr << "sightline: cannot read the services settings " << o.services << "\n";
        return 2;
    }
    sdk::AdSurfaces::setDrawn(true);  // shown ads and banners are pictured
    registerGameModules();
    int exitCode = 0;
    {
        // The inner block destroys the world before the store is closed below, so its teardown
        // still finds the preferences open.
        World world(WorldConfig{o.assetsDir, o.levelsDir, o.seed});
        // Set before startUp so that the first layout already has the requested size;
        // renderScreenshot replaces it with the measured one.
        world.system<UiSystem>().setScreenSize({static_cast<float>(o.width), static_cast<float>(o.height)});
        startUp(world, o.dataDir);
        // A level takes precedence over a named scene. For a level this name serves only the error
        // message, as openLevel does the loading.
        const std::string scene = o.level ? std::string("GamePlayScene") : startSceneName(o.scene, world);
        const bool opened = o.level ? openLevel(world, *o.level) : world.loadSceneNow(scene);
        if (!opened) {
            std::cerr << "sightline: the scene \"" << scene << "\" could not be loaded\n";
            exitCode = 2;
        } else {
            // A script plays through the same inputs as in a headless run, up to the moment pictured.
            std::unique_ptr<ScenarioRunner> runner;
            if (script) runner = std::make_unique<ScenarioRunner>(world, *script, o.level ? *o.level : -1);
            exitCode = renderScreenshot(world, o.screenshot, o.at, [&runner](World&) {
                if (!runner) return;
                // The hook runs only before a frame, so the previous frame is read here, just
                // ahead of the next one's input. The first call reads the scene as opened, and the
                // last frame stepped gets no afterFrame.
                runner->afterFrame();
                runner->beforeFrame();
            }, ScreenSize{o.width, o.height});
        }
    }
    Preferences::store().close();
    return exitCode;
}

}  // namespace sl::app
