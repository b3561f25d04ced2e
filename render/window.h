// The game's window and GL context on SDL2: resizable, 16:9 landscape by default (1280x720), high-DPI aware,
// vsync. Asks for GL 3.3 core and falls back to OpenGL ES 3.0. With `offscreen` it uses SDL's offscreen video
// driver (a real GL context with no display), for screenshots and tests.
// Depends on: SDL2 and GL inside the .cpp; this header names neither.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render_model/camera_math.h"
#include "render/graphics_info.h"
#include "render/platform_event.h"

struct SDL_Window;
union SDL_Event;

namespace sl {

struct WindowOptions {
    std::string title = "Sightline";
    int width = 1280;
    int height = 720;
    bool offscreen = false;   // no display: SDL's offscreen driver
    bool vsync = true;        // ignored offscreen
    bool resizable = true;
    bool preferGles = false;  // skip the desktop GL attempt (also when SIGHTLINE_GLES=1 is set)
    // Game controllers only from startControllers() on (their subsystem takes a few milliseconds to start,
    // which a first frame need not wait for); otherwise from the start. Never offscreen.
    bool controllersLater = false;
};

class Window {
public:
    // Opens the window and makes its context current; null with a reason when no GL context can be made.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends the events that arrived since the last call. The first call reports one FocusGained.
    void pollEvents(std::vector<PlatformEvent>& out);
    void swapBuffers();
    // Whether the swap waits for the display (vsync asked for and granted by the driver).
    bool vsync() const { return vsync_; }
    // The display's refresh rate in Hz; 0 when the driver does not say.
    double refreshRate() const;
    ScreenSize drawableSize() const;
    // Between a window and the desktop's full screen (F11); nothing offscreen.
    void toggleFullscreen();
    const GraphicsInfo& graphics() const { return graphics_; }
    bool offscreen() const { return offscreen_; }
    // Starts the game controllers left for later (WindowOptions::controllersLater); pads already plugged in
    // then arrive as if just plugged in. Nothing when they run already, or offscreen.
    void startControllers();

private:
    Window() = default;
    void translate(const ::SDL_Event& event, std::vector<PlatformEvent>& out);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GraphicsInfo graphics_;
    bool offscreen_ = false;
    bool controllers_ = false;  // the controller subsystem was started (and is to be stopped)
    bool vsync_ = false;
    bool focused_ = false;
    bool startReported_ = false;
};

}  // namespace sl
