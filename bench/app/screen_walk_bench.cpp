// Walks the game's screens in an offscreen window as a player would (splash, loading, main menu, level
// selection, store, settings, level 1's objective screen, the gameplay view unzoomed and scoped, firing,
// bullet time and the level-end screen) and prints, per screen, the heap allocations our code makes in a
// steady window frame: the frame's input, the world's step, the frame built from the world, drawn and
// swapped, and the window's work between frames (a lit program variant built ahead while the splash
// shows) (operator new and Bullet's allocator; the GL driver's own are not counted). Each screen is
// entered, given a short settling time, then measured over a run of frames. Goal: 0 everywhere.
// The player's own decisions (which button, where to drag, the aim loop) are not counted: a person makes
// them, not the game.
//
//   bench_screen_walk [--trace] [--headless] [--data-dir DIR]
//     --trace     prints a backtrace of every counted allocation in a measured frame (addresses relative to
//                 each library; `addr2line -f -C -e build/release/bench/app/bench_screen_walk OFFSET`)
//     --headless  the same walk without a window, as the headless runner and the autoplay player step the
//                 world (no frame is built or drawn; what played is recorded, as for a report)
// The GL driver's own allocations (llvmpipe's shader compiler uses operator new too) are told apart by
// the libraries on their call stack and shown in a column of their own; so are those made meanwhile on
// other threads (the preference store's disk writer, a service's worker), which no frame waits for.
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../physics/allocation_counter.h"
#include "app/runner/aim_controller.h"
#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "app/runner/player_hands.h"
#include "app/runner/target_finder.h"
#include "engine/audio/audio_system.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/render_frame.h"
#include "engine/render_model/render_frame_builder.h"
#include "engine/render_model/render_scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tree.h"
#include "engine/ui/canvas.h"
#include "game/constants.h"
#include "game/session_manager.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "render/window.h"
#include "sdk/ad_formats.h"
#include "sdk/ad_panel.h"
#include "sdk/consent.h"
#include "weapon/slider_controller.h"

namespace {

constexpr sl::ScreenSize kScreen{1280, 720};
constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kStuckPicture = "bench_screen_walk_stuck.png";

// While a measured frame runs: every counted allocation is looked at, and those made inside the GL driver
// (its shader compiler allocates with operator new too) are put aside.
std::atomic<bool> gMeasuring{false};
bool gTrace = false;
std::atomic<long long> gDriverAllocations{0};
std::atomic<long long> gOtherThreadAllocations{0};
std::thread::id gFrameThread;
thread_local bool tLooking = false;  // no re-entry from the backtrace itself

bool insideDriver(void* const* frames, int depth) {
    for (int i = 0; i < depth; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        const char* file = info.dli_fname;
        if (std::strstr(file, "_dri") || std::strstr(file, "LLVM") || std::strstr(file, "gallium") ||
            std::strstr(file, "libGL") || std::strstr(file, "libEGL"))
            return true;
    }
    return false;
}

void lookAtAllocation(size_t size) {
    if (tLooking || !gMeasuring.load(std::memory_order_relaxed)) return;
    tLooking = true;
    void* frames[32];
    const int depth = backtrace(frames, 32);
    const bool otherThread = std::this_thread::get_id() != gFrameThread;
    if (insideDriver(frames, depth)) {
        gDriverAllocations.fetch_add(1, std::memory_order_relaxed);
    } else {
        if (otherThread) gOtherThreadAllocations.fetch_add(1, std::memory_order_relaxed);
        if (gTrace) {
            char line[80];
            const int n = std::snprintf(line, sizeof(line), "--- allocation of %zu bytes%s\n", size,
                                        otherThread ? " on another thread" : "");
            if (n > 0) (void)!::write(2, line, static_cast<size_t>(n));
            backtrace_symbols_fd(frames, depth, 2);
        }
    }
    tLooking = false;
}

struct ScreenFigure {
    std::string screen;
    int frames = 0;
    long long allocations = 0;
    long long driverAllocations = 0;  // the GL driver's, not counted in `allocations`
    long long otherThreadAllocations = 0;  // other threads' (not the GL driver's), not counted either
};

class Walk {
public:
    // Without a renderer and a window (headless), a frame is the world's step alone.
    Walk(sl::World& world, sl::Renderer* renderer, sl::Window* window, bool trace)
        : world_(world), renderer_(renderer), window_(window), hands_(world), aim_(world, hands_), trace_(trace) {}

    // One window frame; its allocations are counted when `measured`.
    void frame(bool measured) {
        const long long before = sl::bench::allocationCount();
        const long long driverBefore = gDriverAllocations.load();
        const long long otherBefore = gOtherThreadAllocations.load();
        if (measured) gMeasuring = true;
        hands_.beforeFrame();
        world_.step(kFrame);
        if (renderer_ && window_) {
            builder_.build(world_, frame_, kScreen);
            renderer_->draw(frame_, kScreen);
            window_->swapBuffers();
            renderer_->prepareAhead();  // as the window does after each frame
        }
        gMeasuring = false;
        if (measured) {
            const long long driver = gDriverAllocations.load() - driverBefore;
            const long long other = gOtherThreadAllocations.load() - otherBefore;
            counted_ += sl::bench::allocationCount() - before - driver - other;
            driver_ += driver;
            other_ += other;
        }
    }

    // Frames until `done` (checked before each), at most `limit`; false when it never came.
    bool until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame(false);
        }
        return done();
    }

    // Settles for `settle` frames, then measures `frames` frames while `each` (the player's part, not
    // counted) runs before every one.
    void measure(const std::string& screen, int settle, int frames, const std::function<void()>& each = {}) {
        for (int i = 0; i < settle; ++i) {
            if (each) each();
            frame(false);
        }
        counted_ = driver_ = other_ = 0;
        if (trace_) std::fprintf(stderr, "=== %s\n", screen.c_str());
        // A scene change ends the screen: its load is no steady frame.
        const std::string scene = world_.activeSceneName();
        int measured = 0;
        for (; measured < frames; ++measured) {
            if (each) each();
            const long long counted = counted_, driver = driver_, other = other_;
            frame(true);
            if (world_.activeSceneName() != scene) {  // this frame loaded the next scene: not counted
                counted_ = counted;
                driver_ = driver;
                other_ = other;
                break;
            }
        }
        figures_.push_back({screen, measured, counted_, driver_, other_});
    }

    // Waits for a visible, interactable button with that tag or name, taps it and lets the tap finish.
    bool press(const std::string& tagOrName, int limit = 1200) {
        sl::UiSystem& ui = world_.system<sl::UiSystem>();
        if (!until([&] { return hands_.idle() && ui.findButton(tagOrName) != nullptr; }, limit)) {
            std::string shown;
            for (sl::Canvas* canvas : ui.canvasesInDrawOrder())
                sl::ui::walk(*canvas, [&](sl::GameObject& object, const sl::UiLayout&) {
                    const sl::Button* b = object.getComponent<sl::Button>();
                    if (b && b->isActiveAndEnabled()) shown += " " + object.name();
                });
            std::fprintf(stderr, "bench_screen_walk: no button \"%s\" in scene %s; shown:%s (the screen: %s)\n",
                         tagOrName.c_str(), world_.activeSceneName().c_str(), shown.c_str(), kStuckPicture);
            if (renderer_) sl::saveScreenshot(kStuckPicture, kScreen);
            return false;
        }
        hands_.tap(ui.screenRectOf(ui.findButton(tagOrName)->gameObject()).center());
        return until([&] { return hands_.idle(); }, 10);
    }
    bool pressIfShown(const std::string& tagOrName) {
        if (!world_.system<sl::UiSystem>().findButton(tagOrName)) return false;
        return press(tagOrName);
    }

    // Closes the full-screen test ads on show (the launch's app-open ad, a level end's interstitial).
    void closeAds() {
        for (int i = 0; i < 10 && world_.findObjectOfType<sl::sdk::AdPanel>(); ++i) {
            if (!press("Close")) return;
            until([&] { return world_.findObjectOfType<sl::sdk::AdPanel>() == nullptr; }, 30);
        }
    }
    bool adShown() { return world_.findObjectOfType<sl::sdk::AdPanel>() != nullptr; }

    bool inScene(const char* name, int limit) {
        return until([&] { return world_.activeSceneName() == name; }, limit);
    }

    // Drags the zoom slider to its top (full zoom) or its bottom.
    bool zoom(bool in) {
        auto* slider = world_.findObjectOfType<::SliderController>();
        if (!slider) return false;
        const auto rect = world_.system<sl::UiSystem>().screenRectOf(slider->gameObject());
        const float x = rect.center().x;
        const float from = rect.min.y + 10.f + slider->sliderValue * rect.size.y;
        const float to = in ? rect.min.y + rect.size.y + 40.f : rect.min.y - 40.f;
        hands_.drag(sl::app::kSliderFinger, {x, from}, {x, to}, 60.f);
        return until([&] { return hands_.idle(); }, 120);
    }

    // One step of the aim loop towards a selector; true once the crosshair rests on it.
    bool aimStep(const sl::app::TargetSelector& target) {
        sl::Camera* camera = sl::Camera::main(world_);
        if (!camera) return false;
        const std::optional<sl::app::AimPoint> point = sl::app::findTarget(world_, target, camera->transform().position());
        if (!point) return false;
        return aim_.track(*point, world_.clock().realtime()) == sl::app::AimController::State::OnTarget;
    }
    bool aimAt(const sl::app::TargetSelector& target, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (aimStep(target)) return true;
            frame(false);
        }
        return false;
    }

    void fire() {
        if (sl::GameObject* button = world_.findWithTag("FireButton"))
            hands_.hold(sl::app::kFireFinger, world_.system<sl::UiSystem>().screenRectOf(*button).center(), 2);
    }
    bool handsIdle() const { return hands_.idle(); }
    void releaseAim() { aim_.release(); }

    const std::vector<ScreenFigure>& figures() const { return figures_; }

private:
    sl::World& world_;
    sl::Renderer* renderer_;
    sl::Window* window_;
    sl::RenderFrameBuilder builder_;
    sl::RenderFrame frame_;
    sl::app::PlayerHands hands_;
    sl::app::AimController aim_;
    bool trace_;
    long long counted_ = 0;
    long long driver_ = 0;
    long long other_ = 0;
    std::vector<ScreenFigure> figures_;
};

// The walk itself; false (with a line saying where) when the game did not go where a player would.
bool walkScreens(Walk& walk) {
    using ::Constants;
    const auto fail = [](const char* where) {
        std::fprintf(stderr, "bench_screen_walk: stopped at %s\n", where);
        return false;
    };
    walk.measure("splash", 20, 120);
    if (!walk.inScene("LoadingScene", 60 * 20)) return fail("the splash");
    walk.measure("loading", 30, 240);
    if (!walk.inScene("MenuScene", 60 * 20)) return fail("the loading scene");
    if (walk.until([&] { return walk.adShown(); }, 120)) walk.measure("app-open test ad", 30, 120);
    walk.closeAds();
    walk.pressIfShown("NotNow");
    walk.measure("main menu", 120, 240);

    if (!walk.press(Constants::TAG_BTN_MMPLAY)) return fail("the main menu's play button");
    walk.measure("level selection", 60, 180);
    if (!walk.press("LevelStore")) return fail("level selection's store button");
    walk.measure("store", 60, 180);
    if (!walk.press(Constants::TAG_BTN_STORE_NEXT_WEPN)) return fail("the store's next weapon");
    walk.measure("store, next weapon", 60, 120);
    if (!walk.press(Constants::TAG_BTN_STBACK)) return fail("the store's back button");
    walk.pressIfShown(Constants::TAG_BTN_LSBACK);

    if (!walk.press("SettingsButton")) return fail("the settings button");
    walk.measure("settings", 60, 180);
    if (!walk.press("Close")) return fail("the settings' close button");

    if (!walk.press(Constants::TAG_BTN_MMPLAY)) return fail("the main menu's play button");
    if (!walk.press(Constants::TAG_BTN_LSPlAY)) return fail("level selection's play button");
    walk.pressIfShown("PlayAnyway");
    if (!walk.inScene("GamePlayScene", 60 * 20)) return fail("the loading scene before the level");
    walk.measure("objective screen", 60, 240);
    if (!walk.press(Constants::TAG_BTN_OBJECTIVE_START)) return fail("the objective screen's start button");
    walk.measure("gameplay, unzoomed", 60, 180);
    if (!walk.zoom(true)) return fail("the zoom slider");
    walk.measure("gameplay, scoped", 60, 180);

    // Shots into the scenery: a shot every 1.5 s while measuring (the first one outside it).
    sl::app::TargetSelector scenery;
    scenery.role = "SCENERY";
    if (!walk.aimAt(scenery, 600)) return fail("aiming at the scenery");
    walk.fire();
    int frameNo = 0;
    walk.measure("firing", 90, 360, [&] {
        if (++frameNo % 90 == 0 && walk.handsIdle()) walk.fire();
    });
    walk.releaseAim();

    // The last required kills: every enemy's head until the bullet time starts.
    sl::app::TargetSelector enemy;
    enemy.role = "ENEMY";
    enemy.part = "Head";
    for (int shot = 0; shot < 6 && !::SessionManager::isSlowMotion; ++shot) {
        if (!walk.aimAt(enemy, 900)) break;
        walk.fire();
        walk.until([] { return ::SessionManager::isSlowMotion; }, 90);
    }
    if (!::SessionManager::isSlowMotion) return fail("the bullet time (no last kill)");
    walk.releaseAim();
    walk.measure("bullet time", 20, 120);
    if (!walk.until([] { return ::SessionManager::LEVEL_END; }, 60 * 20)) return fail("the level-end screen");
    if (walk.until([&] { return walk.adShown(); }, 180)) walk.measure("interstitial test ad", 30, 120);
    walk.closeAds();
    walk.measure("level-end screen", 60, 180);
    if (!walk.press(Constants::TAG_BTN_LVLEND_HOME)) return fail("the level-end screen's home button");
    if (!walk.inScene("MenuScene", 60 * 20)) return fail("the way home");
    walk.closeAds();
    walk.pressIfShown("NotNow");
    walk.measure("main menu, after a level", 120, 180);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool trace = false;
    bool headless = false;
    std::string dataDir = (std::filesystem::temp_directory_path() / ("sightline-screen-walk-" + std::to_string(::getpid()))).string();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trace") == 0) trace = true;
        else if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        else if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) dataDir = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_screen_walk [--trace] [--headless] [--data-dir DIR]\n");
            return 2;
        }
    }
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    gTrace = trace;
    gFrameThread = std::this_thread::get_id();
    void* warm[2];
    backtrace(warm, 2);  // loads the unwinder now, not inside a measured frame
    sl::bench::setAllocationHook(lookAtAllocation);

    std::string error;
    sl::WindowOptions options;
    options.offscreen = true;
    std::unique_ptr<sl::Window> window = headless ? nullptr : sl::Window::open(options, &error);
    sl::Renderer renderer;
    if (!headless && (!window || !renderer.initialize(window->graphics(), sl::RendererOptions{}, &error))) {
        std::fprintf(stderr, "bench_screen_walk: no offscreen GL context: %s\n", error.c_str());
        return 1;
    }
    if (!sl::Preferences::store().open(dataDir)) {
        std::fprintf(stderr, "bench_screen_walk: %s\n", sl::Preferences::store().openError().c_str());
        return 1;
    }
    sl::app::useServicesSettings(dataDir, "");
    sl::sdk::ServiceDialogs::setInteractive(!headless);  // headless, forms are answered as the runner's are
    sl::sdk::AdSurfaces::setDrawn(!headless);
    sl::app::registerGameModules();
    bool walked = false;
    std::vector<ScreenFigure> figures;
    {
        sl::World world;
        world.system<sl::UiSystem>().setScreenSize({1280.f, 720.f});
        world.system<sl::RenderScene>().setScreenSize(kScreen);
        std::optional<sl::UiDrawing> uiDrawing;
        if (!headless) uiDrawing.emplace(world);
        world.system<sl::AudioSystem>().setRecordingPlayed(headless);  // as the runner does, or the window
        sl::app::startUp(world, dataDir);
        if (!world.loadSceneNow("SplashScene")) {
            std::fprintf(stderr, "bench_screen_walk: the splash scene did not load\n");
            return 1;
        }
        Walk walk(world, headless ? nullptr : &renderer, window.get(), trace);
        walked = walkScreens(walk);
        figures = walk.figures();
    }
    if (!headless) renderer.release();
    sl::Preferences::store().close();
    std::filesystem::remove_all(dataDir);

    std::printf("%s\n", headless ? "headless (the world's step alone)" : "window (offscreen)");
    std::printf("%-28s %8s %12s %16s %20s %22s\n", "screen", "frames", "allocations", "allocs per frame",
                "(GL driver's, apart)", "(other threads', apart)");
    for (const ScreenFigure& f : figures)
        std::printf("%-28s %8d %12lld %16.3f %20lld %22lld\n", f.screen.c_str(), f.frames, f.allocations,
                    f.frames > 0 ? static_cast<double>(f.allocations) / f.frames : 0.0, f.driverAllocations,
                    f.otherThreadAllocations);
    return walked ? 0 : 1;
}
