// The game in a window: one World advanced by the real elapsed time of each rendered frame (SDL's
// performance counter: only app/ reads real clocks), drawn through the renderer with the UI, fed by the
// window's fingers (the mouse arrives as a finger), keys, controllers and focus, heard through the sound
// card. F3 shows the developer overlay (frame time, draw calls, objects); F12 writes the frame on screen
// as a PNG into the data folder.
//
// Also here, as plain functions the tests call: the frame-time clamp, the translation of platform events
// into the UI's pointers and Input's keys and pads (SDL's top-left pixels become the UI's bottom-left ones),
// and the choice of the start scene.
// Depends on: options.h, render/platform_event.h (plain data), engine/ui/input_codes.h. No SDL or GL here.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "app/options.h"
#include "engine/ui/input_codes.h"
#include "render/platform_event.h"

namespace sl {
class AudioSystem;
class SdlAudioDevice;
class World;
}

namespace sl::app {

// Plays in a window until it is closed; the exit code. Without a display it says so, shows the commands
// that work without one and returns 0.
int runWindow(const Options& options);

// ---- start-up -----------------------------------------------------------------------------------------

// True when a window can be shown: X11 or Wayland is reachable (DISPLAY / WAYLAND_DISPLAY), or SDL is told
// which video driver to use (SDL_VIDEODRIVER).
bool displayAvailable();
void printNoDisplayHelp(std::ostream& out);

// The scene a launch starts in: the one asked for, else the splash scene when its document exists, else the
// showroom.
std::string startSceneName(const std::string& requested, const World& world);

// ---- time ---------------------------------------------------------------------------------------------

// The longest step one rendered frame may advance the world by. After a stall (a suspended window, a
// breakpoint, a slow load) the game goes on from where it was instead of fast-forwarding.
inline constexpr double kMaxFrameStep = 0.1;

// The step for a frame that took `elapsedSeconds` of real time: clamped to [0, maxStep] (a clock that
// went backwards, or a nonsense value, steps 0).
double frameStep(double elapsedSeconds, double maxStep = kMaxFrameStep);

// ---- input --------------------------------------------------------------------------------------------

struct UiPointer {
    int id = 0;
    glm::vec2 position{0.0f};  // pixels, origin bottom-left, Y up
};

// A platform finger id as the UI's pointer id: kept as it is when it fits an int (the mouse is finger 0 of
// its own device, touches count from their device's first finger), folded into a non-negative int when not.
int uiPointerId(int64_t platformId);
// A finger event (top-left pixels of a drawable `screenHeight` pixels high) as a UI pointer.
UiPointer toUiPointer(const PlatformEvent& finger, float screenHeight);

// The platform's key names ("A", "Space", "Left Shift", "F3", "Keypad Enter") as the engine's keys;
// Key::None for a key the engine does not know.
Key keyFromPlatformName(std::string_view name);
std::optional<PadButton> padButtonFromPlatformName(std::string_view name);
std::optional<PadAxis> padAxisFromPlatformName(std::string_view name);

// Hands one platform event to the world: fingers to the UiSystem (and the mouse's to Input's mouse too),
// keys and controllers to Input, focus to World::setApplicationFocus (a loss also cancels every pointer and
// releases everything held), a resize to the UiSystem's screen size. Quit is the caller's business.
void feedWorld(World& world, const PlatformEvent& event);

// ---- sound --------------------------------------------------------------------------------------------

// The world's mixer on the sound card while it lives: SDL's audio thread calls AudioSystem::mix, and the
// world's audio clock follows the device. Without a sound card the world plays silently (one log line) on
// its virtual audio clock. Stop it (or destroy it) before the world.
class WorldSound {
public:
    explicit WorldSound(World& world);
    ~WorldSound();
    WorldSound(const WorldSound&) = delete;
    WorldSound& operator=(const WorldSound&) = delete;

    bool playing() const { return device_ != nullptr; }
    // No mix call after this returns; the world's audio clock goes back to virtual time.
    void stop();

private:
    AudioSystem& audio_;
    std::unique_ptr<SdlAudioDevice> device_;
};

}  // namespace sl::app
