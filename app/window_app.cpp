// The window's loop and its pieces. Index:
//   start-up       displayAvailable, printNoDisplayHelp, startSceneName
//   time           frameStep
//   input          uiPointerId, toUiPointer, key and pad names, feedWorld
//   sound          WorldSound: the world's mixer on the sound card
//   overlay        the developer line under the renderer's own (F3)
//   the loop       runWindow
#include "app/window_app.h"

#include "app/frame_pacer.h"
#include "app/platform_loop.h"
#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "sdk/address_opener.h"
#include "sdk/ad_formats.h"
#include "sdk/consent.h"
#include "sdk/service_dispatcher.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "app/engine_modules.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/render_model/render_frame.h"
#include "engine/render_model/render_frame_builder.h"
#include "engine/render_model/render_scene.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_system.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "render/sdl_audio_device.h"
#include "render/window.h"

namespace sl::app {

// ---- start-up -----------------------------------------------------------------------------------------

namespace {
bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

bool displayAvailable() {
#if defined(__linux__)
    return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || envSet("SDL_VIDEODRIVER");
#else
    return true;
#endif
}

void printNoDisplayHelp(std::ostream& out) {
    out << "sightline: there is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window.\n"
           "What works without one:\n"
           "  sightline --screenshot shot.png --scene Showroom --at 2\n"
           "                                      render the scene after 2 s offscreen into a PNG\n"
           "  sightline --headless --scene NAME --seconds 30\n"
           "                                      run a scene headless for 30 virtual seconds\n"
           "  sightline --help                    every option (levels, scripts, reports, autoplay)\n";
}

std::string startSceneName(const std::string& requested, const World& world) {
    if (!requested.empty()) return requested;
    std::error_code ignored;
    if (std::filesystem::exists(world.assetPath("scenes/SplashScene.json"), ignored)) return "SplashScene";
    return "Showroom";
}

// ---- time ---------------------------------------------------------------------------------------------

double frameStep(double elapsedSeconds, double maxStep) {
    if (!(elapsedSeconds > 0.0)) return 0.0;  // also NaN
    return elapsedSeconds < maxStep ? elapsedSeconds : maxStep;
}

// ---- input --------------------------------------------------------------------------------------------

int uiPointerId(int64_t platformId) {
    if (platformId >= INT32_MIN && platformId <= INT32_MAX) return static_cast<int>(platformId);
    const uint64_t bits = static_cast<uint64_t>(platformId);
    return static_cast<int>((bits ^ (bits >> 32)) & 0x7fffffffu);
}

UiPointer toUiPointer(const PlatformEvent& finger, float screenHeight) {
    return {uiPointerId(finger.pointerId), {finger.position.x, screenHeight - finger.position.y}};
}

namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

// The names SDL gives keys that are not a single letter or digit.
constexpr std::array<NamedKey, 37> kNamedKeys{{
    {"Space", Key::Space}, {"Return", Key::Return}, {"Keypad Enter", Key::Return}, {"Escape", Key::Escape},
    {"Tab", Key::Tab}, {"Backspace", Key::Backspace}, {"Delete", Key::Delete}, {"Insert", Key::Insert},
    {"Home", Key::Home}, {"End", Key::End}, {"PageUp", Key::PageUp}, {"PageDown", Key::PageDown},
    {"Up", Key::Up}, {"Down", Key::Down}, {"Left", Key::Left}, {"Right", Key::Right},
    {"Left Shift", Key::LeftShift}, {"Right Shift", Key::RightShift}, {"Left Ctrl", Key::LeftControl},
    {"Right Ctrl", Key::RightControl}, {"Left Alt", Key::LeftAlt}, {"Right Alt", Key::RightAlt},
    {"AltGr", Key::RightAlt}, {"-", Key::Minus}, {"=", Key::Equals}, {"[", Key::LeftBracket},
    {"]", Key::RightBracket}, {";", Key::Semicolon}, {"'", Key::Apostrophe}, {",", Key::Comma},
    {".", Key::Period}, {"/", Key::Slash}, {"\\", Key::Backslash}, {"`", Key::Backquote},
    {"Keypad -", Key::Minus}, {"Keypad +", Key::Equals}, {"Keypad /", Key::Slash},
}};

struct NamedPadButton {
    std::string_view name;
    PadButton button;
};

constexpr std::array<NamedPadButton, 15> kPadButtons{{
    {"a", PadButton::A}, {"b", PadButton::B}, {"x", PadButton::X}, {"y", PadButton::Y},
    {"back", PadButton::Back}, {"guide", PadButton::Guide}, {"start", PadButton::Start},
    {"leftstick", PadButton::LeftStick}, {"rightstick", PadButton::RightStick},
    {"leftshoulder", PadButton::LeftShoulder}, {"rightshoulder", PadButton::RightShoulder},
    {"dpup", PadButton::DpadUp}, {"dpdown", PadButton::DpadDown}, {"dpleft", PadButton::DpadLeft},
    {"dpright", PadButton::DpadRight},
}};

struct NamedPadAxis {
    std::string_view name;
    PadAxis axis;
};

constexpr std::array<NamedPadAxis, 6> kPadAxes{{
    {"leftx", PadAxis::LeftX}, {"lefty", PadAxis::LeftY}, {"rightx", PadAxis::RightX},
    {"righty", PadAxis::RightY}, {"lefttrigger", PadAxis::LeftTrigger}, {"righttrigger", PadAxis::RightTrigger},
}};

}  // namespace

Key keyFromPlatformName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'A' && c <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'A'));
        if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0'));
    }
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int number = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return Key::None;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + number - 1);
        return Key::None;
    }
    if (name.size() == 8 && name.substr(0, 7) == "Keypad ") {  // the keypad's digits count as digits
        const char c = name[7];
        if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0'));
    }
    for (const NamedKey& k : kNamedKeys)
        if (k.name == name) return k.key;
    return Key::None;
}

std::optional<PadButton> padButtonFromPlatformName(std::string_view name) {
    for (const NamedPadButton& b : kPadButtons)
        if (b.name == name) return b.button;
    return std::nullopt;
}

std::optional<PadAxis> padAxisFromPlatformName(std::string_view name) {
    for (const NamedPadAxis& a : kPadAxes)
        if (a.name == name) return a.axis;
    return std::nullopt;
}

void feedWorld(World& world, const PlatformEvent& event) {
    UiSystem& ui = world.system<UiSystem>();
    Input& input = world.system<Input>();
    switch (event.type) {
        case PlatformEventType::FingerDown:
        case PlatformEventType::FingerMove:
        case PlatformEventType::FingerUp: {
            const UiPointer pointer = toUiPointer(event, ui.screenSize().y);
            if (event.fromMouse) input.mouseMoved(pointer.position);
            if (event.type == PlatformEventType::FingerDown) {
                ui.pointerDown(pointer.id, pointer.position);
                if (event.fromMouse) input.mouseButtonDown(MouseButton::Left);
            } else if (event.type == PlatformEventType::FingerMove) {
                ui.pointerMove(pointer.id, pointer.position);
            } else {
                ui.pointerUp(pointer.id, pointer.position);
                if (event.fromMouse) input.mouseButtonUp(MouseButton::Left);
            }
            break;
        }
        case PlatformEventType::KeyDown:
        case PlatformEventType::KeyUp: {
            if (event.repeat) break;  // a held key is held, not pressed again
            const Key key = keyFromPlatformName(event.name);
            if (key == Key::None) break;
            if (event.type == PlatformEventType::KeyDown) input.keyDown(key);
            else input.keyUp(key);
            break;
        }
        case PlatformEventType::ControllerButtonDown:
        case PlatformEventType::ControllerButtonUp:
            if (const auto button = padButtonFromPlatformName(event.name)) {
                if (event.type == PlatformEventType::ControllerButtonDown) input.padButtonDown(*button);
                else input.padButtonUp(*button);
            }
            break;
        case PlatformEventType::ControllerAxis:
            if (const auto axis = padAxisFromPlatformName(event.name)) {
                // The platform's sticks point down for positive Y; the engine's point up.
                const bool flip = *axis == PadAxis::LeftY || *axis == PadAxis::RightY;
                input.padAxis(*axis, flip ? -event.value : event.value);
            }
            break;
        case PlatformEventType::FocusGained: world.setApplicationFocus(true); break;
        case PlatformEventType::FocusLost:
            // Whatever is held now is released somewhere we never hear of.
            ui.cancelAllPointers();
            input.releaseAll();
            world.setApplicationFocus(false);
            break;
        case PlatformEventType::Resize:
            if (event.width > 0 && event.height > 0)
                ui.setScreenSize({static_cast<float>(event.width), static_cast<float>(event.height)});
            break;
        case PlatformEventType::MouseButtonDown:
        case PlatformEventType::MouseButtonUp: {
            const MouseButton button = event.name == "Right" ? MouseButton::Right : MouseButton::Middle;
            if (event.type == PlatformEventType::MouseButtonDown) input.mouseButtonDown(button);
            else input.mouseButtonUp(button);
            break;
        }
        case PlatformEventType::MouseWheel: input.mouseWheel(event.value); break;
        case PlatformEventType::Quit: break;
    }
}

// ---- sound --------------------------------------------------------------------------------------------

WorldSound::WorldSound(World& world) : audio_(world.system<AudioSystem>()) {
    std::string reason;
    AudioSystem* audio = &audio_;
    device_ = SdlAudioDevice::open([audio](float* out, int frames) { audio->mix(out, frames); }, {}, &reason);
    if (!device_) {
        Log::info("audio: no sound (" + reason + "); playing silently");
        return;
    }
    audio_.attachDevice(device_->rate());
}

WorldSound::~WorldSound() { stop(); }

void WorldSound::stop() {
    if (!device_) return;
    device_->stop();
    device_.reset();
    audio_.detachDevice();
}

namespace {

// ---- overlay ------------------------------------------------------------------------------------------

// What the renderer's overlay cannot know: the world's side of the frame.
void appendDeveloperLine(RenderFrame& frame, ScreenSize screen, const World& world, double stepMs, double frameMs) {
    char line[200];
    std::snprintf(line, sizeof(line), "%.1f fps  step %.2f ms  objects %zu  scene %s  t %.1f s",
                  frameMs > 0.0 ? 1000.0 / frameMs : 0.0, stepMs, world.objectCount(), world.activeSceneName().c_str(),
                  world.clock().realtime());
    // Right under the renderer's line (which sits at 12 % of the height, 30 px tall).
    const float top = std::round(static_cast<float>(screen.height) * 0.12f) + 34.0f;
    UiRect background;
    background.rect = {8.0f, top, std::min(760.0f, static_cast<float>(screen.width) - 16.0f), 30.0f};
    background.color = {0.0f, 0.0f, 0.0f, 0.6f};
    background.shape = UiShape::RoundedRect;
    background.shapeParam = 6.0f;
    frame.addUiRect(background);
    UiText text;
    text.rect = {18.0f, top, background.rect.width - 20.0f, 30.0f};
    text.pixelSize = 18.0f;
    text.color = {1.0f, 0.9f, 0.5f, 1.0f};
    text.alignV = TextAlignV::Middle;
    frame.addUiText(line, text);
}

// A warning the player must see for the whole run (progress that cannot be saved), along the bottom.
void appendWarningLine(RenderFrame& frame, ScreenSize screen, const std::string& warning) {
    const float top = static_cast<float>(screen.height) - 40.0f;
    UiRect background;
    background.rect = {8.0f, top, static_cast<float>(screen.width) - 16.0f, 32.0f};
    background.color = {0.5f, 0.0f, 0.0f, 0.8f};
    background.shape = UiShape::RoundedRect;
    background.shapeParam = 6.0f;
    frame.addUiRect(background);
    UiText text;
    text.rect = {18.0f, top, background.rect.width - 20.0f, 32.0f};
    text.pixelSize = 18.0f;
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    text.alignV = TextAlignV::Middle;
    frame.addUiText(warning, text);
}

double secondsSince(uint64_t start, uint64_t now) {
    return static_cast<double>(now - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

// ---- the loop -----------------------------------------------------------------------------------------

int runWindow(const Options& o) {
    const auto launched = std::chrono::steady_clock::now();
    if (!displayAvailable()) {
        printNoDisplayHelp(std::cout);
        return 0;
    }
    if (o.level) {
        std::cerr << "sightline: --level is not playable in a window yet; use --scene NAME\n";
        return 2;
    }
    if (!Preferences::store().open(o.dataDir)) {
        std::cerr << "sightline: " << Preferences::store().openError() << "\n";
        return 2;
    }
    // The window still opens, but says all along that nothing will be kept.
    const std::string saveWarning = Preferences::store().writeProblem().empty()
                                        ? std::string()
                                        : "Progress is not being saved: " + Preferences::store().writeProblem();
    if (!saveWarning.empty()) std::cerr << "sightline: " << saveWarning << "\n";
    if (!o.assetsDir.empty()) Resources::setAssetsDir(o.assetsDir);
    if (!useServicesSettings(o.dataDir, o.services)) {
        std::cerr << "sightline: cannot read the services settings " << o.services << "\n";
        return 2;
    }
    // In the window the services' forms and prompts are dialogs the player answers.
    sdk::ServiceDialogs::setInteractive(true);
    sdk::AdSurfaces::setDrawn(true);
    registerGameModules();
    // In the window a pressed link opens in the system's browser or store.
    AddressOpener::setMode(AddressOpener::Mode::System);
    if (!platform::threadsAvailable()) {
        // No threads (the browser): the services answer on the main thread; links open in a new tab.
        sdk::ServiceDispatcher::setThreadsAvailable(false);
    }
    platform::useSystemOpener();

    std::string error;
    WindowOptions windowOptions;  // landscape, resizable, high-DPI, vsync
    windowOptions.width = o.width;
    windowOptions.height = o.height;
    if (!saveWarning.empty()) windowOptions.title += " (progress is not being saved)";
    // The font bakes on its own thread while the window and its GL context are made.
    Renderer renderer;
    RendererOptions rendererOptions;
    rendererOptions.imageDirectory = Resources::assetsDir() + "/images";
    if (platform::threadsAvailable()) renderer.bakeFontAhead(rendererOptions);
    std::unique_ptr<Window> window = Window::open(windowOptions, &error);
    if (!window) {
        std::cerr << "sightline: no window: " << error << "\n\n";
        printNoDisplayHelp(std::cerr);
        Preferences::store().close();
        return 1;
    }
    if (!renderer.initialize(window->graphics(), rendererOptions, &error)) {
        std::cerr << "sightline: the renderer did not start: " << error << "\n";
        Preferences::store().close();
        return 1;
    }

    int exitCode = 0;
    {
        World world(WorldConfig{o.assetsDir, o.levelsDir, o.seed});
        // The date-time the game reads (ad timers) starts at the real now and advances with real time.
        world.clock().setUtcStart(
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
        UiSystem& ui = world.system<UiSystem>();
        world.system<Input>();
        ScreenSize screen = window->drawableSize();
        ui.setScreenSize({static_cast<float>(screen.width), static_cast<float>(screen.height)});
        world.system<RenderScene>().setScreenSize(screen);
        UiDrawing uiDrawing(world);
        // The sound card opens after the first frame is on screen: opening it can take a tenth of a second.
        std::unique_ptr<WorldSound> sound;
        startUp(world, o.dataDir);

        const std::string scene = startSceneName(o.scene, world);
        if (!world.loadSceneNow(scene)) {
            std::cerr << "sightline: the scene \"" << scene << "\" could not be loaded\n";
            exitCode = 2;
        } else {
            std::cout << "sightline: " << window->graphics().renderer << ", scene \"" << scene
                      << "\" (F3: developer overlay, F12: screenshot into " << o.dataDir << ")" << std::endl;
            RenderFrameBuilder builder;
            RenderFrame frame;
            std::vector<PlatformEvent> events;
            bool running = true;
            bool overlay = false;
            bool shotRequested = false;
            int shotsTaken = 0;
            double stepMs = 0.0, frameMs = 0.0;
            uint64_t last = SDL_GetPerformanceCounter();
            // Without vsync (refused, or a virtual display whose swap does not wait) the loop would spin
            // as fast as it can: it sleeps to the display's refresh instead.
            const uint64_t origin = SDL_GetPerformanceCounter();
            FramePacer pacer({[origin] { return secondsSince(origin, SDL_GetPerformanceCounter()); },
                              [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }},
                             window->refreshRate());
            // The browser paces the loop itself (one callback per display frame).
            bool pace = platform::loopIsPaced() ? false : !window->vsync();
            int framesShown = 0;
            std::string shownScene;
            SwapWatch swapWatch(pacer.period());
            platform::runFrames([&]() -> bool {
                events.clear();
                window->pollEvents(events);
                for (const PlatformEvent& event : events) {
                    if (event.type == PlatformEventType::Quit) running = false;
                    if (event.type == PlatformEventType::KeyDown && event.name == "F3" && !event.repeat) {
                        overlay = !overlay;
                        renderer.setDeveloperOverlay(overlay);
                    }
                    if (event.type == PlatformEventType::KeyDown && event.name == "F12" && !event.repeat)
                        shotRequested = true;
                    if (event.type == PlatformEventType::KeyDown && event.name == "F11" && !event.repeat)
                        window->toggleFullscreen();
                    feedWorld(world, event);
                }
                if (!running) return false;

                const ScreenSize size = window->drawableSize();
                if (size.width != screen.width || size.height != screen.height) {
                    screen = size;
                    if (size.width > 0 && size.height > 0) {
                        ui.setScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});
                        world.system<RenderScene>().setScreenSize(size);
                    }
                }

                const uint64_t now = SDL_GetPerformanceCounter();
                const double elapsed = secondsSince(last, now);
                last = now;
                frameMs = frameMs == 0.0 ? elapsed * 1000.0 : frameMs * 0.9 + elapsed * 100.0;
                world.step(frameStep(elapsed));
                if (world.activeSceneName() != shownScene) {  // one console line per scene (the browser test reads it)
                    shownScene = world.activeSceneName();
                    std::cout << "sightline: scene " << shownScene << std::endl;
                }
                stepMs = secondsSince(now, SDL_GetPerformanceCounter()) * 1000.0;

                if (screen.width <= 0 || screen.height <= 0) {  // minimised: nothing to draw into
                    if (!platform::loopIsPaced()) SDL_Delay(16);
                    return true;
                }
                builder.build(world, frame, screen);
                if (overlay) appendDeveloperLine(frame, screen, world, stepMs, frameMs);
                if (!saveWarning.empty()) appendWarningLine(frame, screen, saveWarning);
                renderer.draw(frame, screen);
                if (shotRequested) {  // the back buffer holds the frame just drawn
                    shotRequested = false;
                    const std::string path = o.dataDir + "/screenshot-" + std::to_string(++shotsTaken) + ".png";
                    if (saveScreenshot(path, screen)) std::cout << "sightline: wrote " << path << std::endl;
                    else std::cerr << "sightline: could not write " << path << "\n";
                }
                window->swapBuffers();
                if (++framesShown == 1) {
                    std::cout << "sightline: first frame "
                              << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count()
                              << " ms after start" << std::endl;
                    sound = std::make_unique<WorldSound>(world);
                }
                if (o.frames > 0 && framesShown >= o.frames) running = false;
                if (!pace && swapWatch.swapDoesNotWait(elapsed)) pace = true;
                if (pace) pacer.waitForNextFrame();
                platform::afterFrame();
                return running;
            });
        }
        if (sound) sound->stop();  // before the world (and its mixer) goes away
    }
    renderer.release();  // while the context is still there
    Preferences::store().close();
    return exitCode;
}

}  // namespace sl::app
