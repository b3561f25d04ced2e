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
#include "app/quality_setting.h"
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

// One line of text on a rounded strip, drawn over the game: the developer line and the save warning.
void appendBannerLine(RenderFrame& frame, PixelRect rect, glm::vec4 background, glm::vec4 textColor,
                      const std::string& line) {
    UiRect strip;
    strip.rect = rect;
    strip.color = background;
    strip.shape = UiShape::RoundedRect;
    strip.shapeParam = 6.0f;
    frame.addUiRect(strip);
    UiText text;
    text.rect = {rect.x + 10.0f, rect.y, rect.width - 20.0f, rect.height};
    text.pixelSize = 18.0f;
    text.color = textColor;
    text.alignV = TextAlignV::Middle;
    frame.addUiText(line, text);
}

// What the renderer's overlay cannot know: the world's side of the frame.
void appendDeveloperLine(RenderFrame& frame, ScreenSize screen, const World& world, double stepMs, double frameMs) {
    char line[200];
    std::snprintf(line, sizeof(line), "%.1f fps  step %.2f ms  objects %zu  scene %s  t %.1f s",
                  frameMs > 0.0 ? 1000.0 / frameMs : 0.0, stepMs, world.objectCount(), world.activeSceneName().c_str(),
                  world.clock().realtime());
    // Right under the renderer's line (which sits at 12 % of the height, 30 px tall).
    const float top = std::round(static_cast<float>(screen.height) * 0.12f) + 34.0f;
    appendBannerLine(frame, {8.0f, top, std::min(760.0f, static_cast<float>(screen.width) - 16.0f), 30.0f},
                     {0.0f, 0.0f, 0.0f, 0.6f}, {1.0f, 0.9f, 0.5f, 1.0f}, line);
}

// A warning the player must see for the whole run (progress that cannot be saved), along the bottom.
void appendWarningLine(RenderFrame& frame, ScreenSize screen, const std::string& warning) {
    const float top = static_cast<float>(screen.height) - 40.0f;
    appendBannerLine(frame, {8.0f, top, static_cast<float>(screen.width) - 16.0f, 32.0f}, {0.5f, 0.0f, 0.0f, 0.8f},
                     {1.0f, 1.0f, 1.0f, 1.0f}, warning);
}

double secondsSince(uint64_t start, uint64_t now) {
    return static_cast<double>(now - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

// ---- the loop -----------------------------------------------------------------------------------------

namespace {

// The window, the renderer, the world and the loop's own state, from the first frame to the last.
class WindowSession {
public:
    WindowSession(const Options& options, std::string saveWarning, std::chrono::steady_clock::time_point launched)
        : o_(options), saveWarning_(std::move(saveWarning)), launched_(launched) {}

    // Opens the window and the renderer, makes the world and loads the start scene; 0, or the exit code.
    int start();
    // One frame; false once the game is to quit.
    bool frame();
    // After the last frame: the sound, the world and the renderer go, the preferences close.
    void finish();

private:
    const Options o_;
    const std::string saveWarning_;
    const std::chrono::steady_clock::time_point launched_;
    Renderer renderer_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<World> world_;
    std::unique_ptr<UiDrawing> uiDrawing_;
    // The sound card opens (and the game controllers start) after the first frame is on screen: opening
    // it can take a tenth of a second.
    std::unique_ptr<WorldSound> sound_;
    ScreenSize screen_{};
    RenderFrameBuilder builder_;
    RenderFrame frame_;
    std::vector<PlatformEvent> events_;
    bool running_ = true;
    bool overlay_ = false;
    bool shotRequested_ = false;
    int shotsTaken_ = 0;
    double stepMs_ = 0.0, frameMs_ = 0.0;
    uint64_t last_ = 0;
    std::unique_ptr<FramePacer> pacer_;
    std::unique_ptr<SwapWatch> swapWatch_;
    bool pace_ = false;
    int framesShown_ = 0;
    bool worldPassesBuilt_ = false;
    bool variantsAhead_ = true;  // lit program variants may be left to build ahead
    std::string shownScene_;
};

int WindowSession::start() {
    std::string error;
    WindowOptions windowOptions;  // landscape, resizable, high-DPI, vsync
    windowOptions.controllersLater = true;  // started with the sound, after the first frame
    windowOptions.width = o_.width;
    windowOptions.height = o_.height;
    if (!saveWarning_.empty()) windowOptions.title += " (progress is not being saved)";
    // The font bakes on its own thread while the window and its GL context are made.
    RendererOptions rendererOptions;
    rendererOptions.imageDirectory = Resources::assetsDir() + "/images";
    rendererOptions.worldPassesLater = true;  // built before the second frame (see frame())
    if (platform::threadsAvailable()) renderer_.bakeFontAhead(rendererOptions);
    window_ = Window::open(windowOptions, &error);
    if (!window_) {
        std::cerr << "sightline: no window: " << error << "\n\n";
        printNoDisplayHelp(std::cerr);
        return 1;
    }
    if (!renderer_.initialize(window_->graphics(), rendererOptions, &error)) {
        std::cerr << "sightline: the renderer did not start: " << error << "\n";
        return 1;
    }

    world_ = std::make_unique<World>(WorldConfig{o_.assetsDir, o_.levelsDir, o_.seed});
    World& world = *world_;
    // The date-time the game reads (ad timers) starts at the real now and advances with real time.
    world.clock().setUtcStart(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
    world.system<Input>();
    screen_ = window_->drawableSize();
    world.system<UiSystem>().setScreenSize({static_cast<float>(screen_.width), static_cast<float>(screen_.height)});
    world.system<RenderScene>().setScreenSize(screen_);
    uiDrawing_ = std::make_unique<UiDrawing>(world);
    // Nothing in the window reads the list of sounds that began; kept, it would grow all session long.
    world.system<AudioSystem>().setRecordingPlayed(false);
    startUp(world, o_.dataDir);
    platform::attachWorld(&world);

    const std::string scene = startSceneName(o_.scene, world);
    if (!world.loadSceneNow(scene)) {
        std::cerr << "sightline: the scene \"" << scene << "\" could not be loaded\n";
        return 2;
    }
    std::cout << "sightline: " << window_->graphics().renderer << ", scene \"" << scene
              << "\" (F3: developer overlay, F12: screenshot into " << o_.dataDir << ")" << std::endl;
    last_ = SDL_GetPerformanceCounter();
    // Without vsync (refused, or a virtual display whose swap does not wait) the loop would spin as fast
    // as it can: it sleeps to the display's refresh instead.
    const uint64_t origin = SDL_GetPerformanceCounter();
    pacer_ = std::make_unique<FramePacer>(
        PacerClock{[origin] { return secondsSince(origin, SDL_GetPerformanceCounter()); },
                   [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }},
        window_->refreshRate());
    // The browser paces the loop itself (one callback per display frame).
    pace_ = platform::loopIsPaced() ? false : !window_->vsync();
    swapWatch_ = std::make_unique<SwapWatch>(pacer_->period());
    return 0;
}

bool WindowSession::frame() {
    World& world = *world_;
    if (framesShown_ == 1 && !worldPassesBuilt_) {
        // The 3-D passes' programs, left out of the first frame (a splash of text), before the second.
        worldPassesBuilt_ = true;
        std::string error;
        if (!renderer_.prepareWorldPasses(&error)) {
            std::cerr << "sightline: the renderer did not start: " << error << "\n";
            return false;
        }
    }
    UiSystem& ui = world.system<UiSystem>();
    events_.clear();
    window_->pollEvents(events_);
    for (const PlatformEvent& event : events_) {
        if (event.type == PlatformEventType::Quit) running_ = false;
        if (event.type == PlatformEventType::KeyDown && event.name == "F3" && !event.repeat) {
            overlay_ = !overlay_;
            renderer_.setDeveloperOverlay(overlay_);
        }
        if (event.type == PlatformEventType::KeyDown && event.name == "F12" && !event.repeat) shotRequested_ = true;
        if (event.type == PlatformEventType::KeyDown && event.name == "F11" && !event.repeat)
            window_->toggleFullscreen();
        feedWorld(world, event);
    }
    if (!running_) return false;

    const ScreenSize size = window_->drawableSize();
    if (size.width != screen_.width || size.height != screen_.height) {
        screen_ = size;
        if (size.width > 0 && size.height > 0) {
            ui.setScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});
            world.system<RenderScene>().setScreenSize(size);
        }
    }

    const uint64_t now = SDL_GetPerformanceCounter();
    const double elapsed = secondsSince(last_, now);
    last_ = now;
    frameMs_ = frameMs_ == 0.0 ? elapsed * 1000.0 : frameMs_ * 0.9 + elapsed * 100.0;
    world.step(frameStep(platform::frameSeconds(elapsed)));
    if (world.activeSceneName() != shownScene_) {  // one console line per scene (the browser test reads it)
        shownScene_ = world.activeSceneName();
        std::cout << "sightline: scene " << shownScene_ << std::endl;
    }
    stepMs_ = secondsSince(now, SDL_GetPerformanceCounter()) * 1000.0;

    if (!platform::frameIsShown()) {  // a browser test's frame that another one covers
        platform::afterFrame();
        return running_;
    }
    if (screen_.width <= 0 || screen_.height <= 0) {  // minimised: nothing to draw into
        if (!platform::loopIsPaced()) SDL_Delay(16);
        return true;
    }
    builder_.build(world, frame_, screen_);
    if (overlay_) appendDeveloperLine(frame_, screen_, world, stepMs_, frameMs_);
    if (!saveWarning_.empty()) appendWarningLine(frame_, screen_, saveWarning_);
    applyQualitySetting(renderer_, window_->graphics(), true);
    renderer_.draw(frame_, screen_);
    if (shotRequested_) {  // the back buffer holds the frame just drawn
        shotRequested_ = false;
        const std::string path = o_.dataDir + "/screenshot-" + std::to_string(++shotsTaken_) + ".png";
        if (saveScreenshot(path, screen_)) std::cout << "sightline: wrote " << path << std::endl;
        else std::cerr << "sightline: could not write " << path << "\n";
    }
    window_->swapBuffers();
    if (++framesShown_ == 1) {
        std::cout << "sightline: first frame "
                  << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched_).count()
                  << " ms after start" << std::endl;
        sound_ = std::make_unique<WorldSound>(world);
        window_->startControllers();
    }
    // The lit programs' variants, one after each frame while the splash shows (a wait for the display
    // anyway), so that no frame of play stops to build one.
    if (worldPassesBuilt_ && variantsAhead_) variantsAhead_ = renderer_.prepareAhead();
    if (o_.frames > 0 && framesShown_ >= o_.frames) running_ = false;
    if (!pace_ && swapWatch_->swapDoesNotWait(elapsed)) pace_ = true;
    if (pace_) pacer_->waitForNextFrame();
    platform::afterFrame();
    return running_;
}

void WindowSession::finish() {
    if (sound_) sound_->stop();  // before the world (and its mixer) goes away
    sound_.reset();
    uiDrawing_.reset();
    platform::attachWorld(nullptr);
    world_.reset();
    if (window_) renderer_.release();  // while the context is still there
    window_.reset();
    Preferences::store().close();
}

}  // namespace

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

    // Everything the frames use lives in the session, on the heap: in the browser the page's main loop
    // runs the frames after this call's stack is gone, and the session stays for the page's life.
    auto* session = new WindowSession(o, saveWarning, launched);
    const int exitCode = session->start();
    if (exitCode == 0) platform::runFrames([session] { return session->frame(); });
    session->finish();
    delete session;
    return exitCode;
}

}  // namespace sl::app
