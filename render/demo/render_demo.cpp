// render_demo: opens a window and draws the demo scene, so a person can see the renderer work.
//   render_demo                       a window; drag to look, F3 toggles the developer overlay, Esc quits
//   render_demo --screenshot FILE     renders one frame offscreen (no display needed) and writes a PNG
// Options: --width N --height N, --gles (ask for OpenGL ES 3.0), --overlay, --scope, --level (the
// benchmark's level-sized scene), --frames N (quit after N frames).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render_model/render_frame.h"
#include "render/renderer.h"
#include "render/samples/demo_scenes.h"
#include "render/screenshot.h"
#include "render/window.h"

namespace {

// Settings from the command line. A non-empty screenshot path selects the one-frame offscreen
// mode; a negative frame count means no limit.
struct DemoOptions {
    std::string screenshot;
    int width = 1280, height = 720;
    bool gles = false, overlay = false, scope = false, level = false;
    int frames = -1;
};

// Reads the arguments from left to right and returns false for an unknown option or a size that is
// not positive. A value option that comes last, with nothing after it, fails its hasValue test and
// is reported as unknown. atoi gives 0 for text that is not a number, so "--width abc" is refused
// by the size check at the end.
bool parse(int argc, char** argv, DemoOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // ++i consumes the value, so the loop does not read it as the next option.
        if (arg == "--screenshot" && hasValue) options.screenshot = argv[++i];
        else if (arg == "--width" && hasValue) options.width = std::atoi(argv[++i]);
        else if (arg == "--height" && hasValue) options.height = std::atoi(argv[++i]);
        else if (arg == "--frames" && hasValue) options.frames = std::atoi(argv[++i]);
        else if (arg == "--gles") options.gles = true;
        else if (arg == "--overlay") options.overlay = true;
        else if (arg == "--scope") options.scope = true;
        else if (arg == "--level") options.level = true;
        else {
            std::fprintf(stderr, "render_demo: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    return options.width > 0 && options.height > 0;
}

}  // namespace

// Returns 2 for bad arguments, 1 when the window, the renderer or the screenshot fails, and 0
// otherwise. The window opens first because the renderer is initialized from its graphics
// description.
int main(int argc, char** argv) {
    DemoOptions options;
    if (!parse(argc, argv, options)) return 2;

    sl::WindowOptions windowOptions;
    windowOptions.title = "Sightline render demo";
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.offscreen = !options.screenshot.empty();
    windowOptions.preferGles = options.gles;
    std::string error;
    auto window = sl::Window::open(windowOptions, &error);
    if (!window) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }
    std::printf("render_demo: %s, %s\n", window->graphics().version.c_str(), window->graphics().renderer.c_str());

    sl::Renderer renderer;
    sl::RendererOptions rendererOptions;
    rendererOptions.developerOverlay = options.overlay;
    if (!renderer.initialize(window->graphics(), rendererOptions, &error)) {
        std::fprintf(stderr, "render_demo: %s\n", error.c_str());
        return 1;
    }

    sl::RenderFrame frame;
    std::vector<sl::PlatformEvent> events;
    float lookYaw = 0.0f, lookPitch = 0.0f, seconds = 1.0f;
    // Shared by both modes. It captures by reference, so each call sees the current look angles
    // and time. The scope flag is set after the scene is built, so the command line has the last
    // word on it.
    const auto build = [&](sl::ScreenSize size, int index) {
        if (options.level) sl::samples::buildLevelScene(frame, size, index);
        else sl::samples::buildDemoScene(frame, size, seconds, lookYaw, lookPitch);
        frame.scope.enabled = options.scope;
    };

    if (!options.screenshot.empty()) {
        const sl::ScreenSize size = window->drawableSize();
        // Fixed inputs give a repeatable picture: the level scene gets index 60, while the demo
        // scene ignores the index and uses seconds, still 1.0 here.
        build(size, 60);
        renderer.draw(frame, size);
        if (!sl::saveScreenshot(options.screenshot, size)) {
            std::fprintf(stderr, "render_demo: could not write %s\n", options.screenshot.c_str());
            return 1;
        }
        std::printf("render_demo: wrote %s (%dx%d)\n", options.screenshot.c_str(), size.width, size.height);
        return 0;
    }

    bool running = true;
    // With --frames 3 the index runs through 0, 1 and 2. A quit event only clears the flag, so the
    // frame in progress is still drawn before the loop ends.
    for (int index = 0; running && (options.frames < 0 || index < options.frames); ++index) {
        events.clear();
        window->pollEvents(events);
        for (const sl::PlatformEvent& event : events) {
            if (event.type == sl::PlatformEventType::Quit) running = false;
            if (event.type == sl::PlatformEventType::KeyDown && event.name == "Escape") running = false;
            // Repeats from a held key are ignored; otherwise the overlay would flip on and off
            // until F3 is released.
            if (event.type == sl::PlatformEventType::KeyDown && event.name == "F3" && !event.repeat) {
                renderer.setDeveloperOverlay(!renderer.developerOverlay());
            }
            // Movements add up over the run: a delta of 100 across turns the yaw by 15.
            if (event.type == sl::PlatformEventType::FingerMove) {
                lookYaw += event.delta.x * 0.15f;
                lookPitch += event.delta.y * 0.15f;
            }
        }
        seconds += 1.0f / 60.0f;  // the demo animates per frame; the game's clock is the engine's business
        // Asked again every frame, so a change of window size takes effect in the next picture.
        const sl::ScreenSize size = window->drawableSize();
        build(size, index);
        renderer.draw(frame, size);
        window->swapBuffers();
    }
    return 0;
}
