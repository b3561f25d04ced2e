// Window: SDL video, a GL 3.3 core context with a GLES 3.0 fallback, and SDL events turned into
// PlatformEvents (fingers, keys, controllers, focus, quit, resize).
#include "render/window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render/gl.h"

namespace sl {
namespace {

// One context version to try; open() walks a list of these in order and keeps the first that
// works.
struct ContextAttempt {
    bool gles;
    int major, minor;
};

// Unset, empty and exactly "0" count as off. Any other text counts as on, even "false".
bool envFlag(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// Must run before SDL_CreateWindow, since SDL picks the window's pixel format from these
// attributes. The reset clears what the previous attempt left behind.
void setContextAttributes(const ContextAttempt& attempt) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, attempt.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, attempt.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, attempt.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// glGetString returns null on failure, for example with no current context, and a std::string must
// not be built from null.
std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

}  // namespace

// Starts SDL video, then tries each context version with a window of its own until one succeeds.
// The Window object takes over the SDL window and context only once both exist, so a failed
// attempt leaves nothing in it. The new context is current on the calling thread on return.
std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
    // SDL chooses its video driver while the video subsystem starts, so this hint has to come
    // before SDL_InitSubSystem.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The mouse arrives as finger events; touches make no mouse events (mouse events are ignored anyway).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("SDL video did not start: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->offscreen_ = options.offscreen;
    if (!options.controllersLater) window->startControllers();
    std::vector<ContextAttempt> attempts;
#if !defined(__EMSCRIPTEN__)  // the browser has WebGL 2 (GLES 3.0) only
    // Desktop GL goes first, and the ES attempt below is the fallback, or the only attempt when ES
    // is asked for.
    if (!options.preferGles && !envFlag("SIGHTLINE_GLES")) attempts.push_back({false, 3, 3});
#endif
    attempts.push_back({true, 3, 0});

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!options.offscreen) {
        flags |= SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    }
    // Gathers SDL's message from each failed attempt, so the final error explains all of them, as
    // in " GL: ... GLES: ...".
    std::string reasons;
    for (const ContextAttempt& attempt : attempts) {
        setContextAttributes(attempt);
        // The window is made anew for each attempt because its pixel format depends on the
        // attributes just set. A width or height of 0 or less becomes 1.
        SDL_Window* sdlWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                 std::max(options.width, 1), std::max(options.height, 1), flags);
        if (!sdlWindow) {
            reasons += std::string(attempt.gles ? " GLES: " : " GL: ") + SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
        if (!context) {
            // The message is read before the window is destroyed, as later SDL calls may replace
            // it.
            reasons += std::string(attempt.gles ? " GLES: " : " GL: ") + SDL_GetError();
            SDL_DestroyWindow(sdlWindow);
            continue;
        }
        window->window_ = sdlWindow;
        window->context_ = context;
        // This is the version asked for. A driver may hand out a newer compatible one; the version
        // string read below tells what it really is.
        window->graphics_.gles = attempt.gles;
        window->graphics_.major = attempt.major;
        window->graphics_.minor = attempt.minor;
        break;
    }
    if (!window->window_) {
        if (error) *error = "no GL 3.3 or GLES 3.0 context:" + reasons;
        if (window->controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        window->controllers_ = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // A swap interval can be accepted and still not apply, so it is read back: vsync_ is true only
    // when the call succeeded and the interval is not 0.
    if (!options.offscreen && options.vsync)
        window->vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
    // glGetString needs a current context, so this comes after SDL_GL_MakeCurrent.
    window->graphics_.version = glString(GL_VERSION);
    window->graphics_.renderer = glString(GL_RENDERER);
    return window;
}

// Takes things down in reverse order of creation: the context before its window, and both before
// the video subsystem they depend on.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A failed start leaves controllers_ false, so a later call tries again and the destructor does
// not stop a subsystem that never ran.
void Window::startControllers() {
    if (offscreen_ || controllers_) return;
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;  // no controllers is fine
}

// The size in pixels, which on a high-DPI display can be larger than the window size SDL uses for
// layout.
ScreenSize Window::drawableSize() const {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return {width, height};
}

void Window::swapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::toggleFullscreen() {
    if (offscreen_ || !window_) return;
    // SDL's desktop full screen flag includes the bit of ordinary full screen, so a nonzero result
    // covers both kinds.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Asks about the display the window is on now, so the answer can change when the window moves. No
// window, a failed query and an unspecified rate all give 0.
double Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_) : -1;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0.0;
    return mode.refresh_rate > 0 ? static_cast<double>(mode.refresh_rate) : 0.0;
}

// Drains SDL's queue into `out`, which is appended to and not cleared. One SDL event may add one
// event or none.
void Window::pollEvents(std::vector<PlatformEvent>& out) {
    if (!startReported_) {
        startReported_ = true;
        // Set along with the made-up event, so SDL's own first focus report is seen as no change
        // by translate() and is not passed on twice.
        focused_ = true;
        PlatformEvent gained;
        gained.type = PlatformEventType::FocusGained;
        out.push_back(gained);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event, out);
}

// Turns one SDL event into at most one PlatformEvent. Opening and closing controllers happens here
// too, without an event for the caller.
void Window::translate(const SDL_Event& event, std::vector<PlatformEvent>& out) {
    PlatformEvent e;
    const auto focus = [&](bool gained) {
        if (focused_ == gained) return;  // SDL may report the same change twice (window and app events)
        focused_ = gained;
        e.type = gained ? PlatformEventType::FocusGained : PlatformEventType::FocusLost;
        out.push_back(e);
    };
    switch (event.type) {
        case SDL_QUIT:
            e.type = PlatformEventType::Quit;
            out.push_back(e);
            break;
        // Going to the background counts as losing focus, so a caller has just one pair of events
        // to handle.
        case SDL_APP_WILLENTERBACKGROUND: focus(false); break;
        case SDL_APP_DIDENTERFOREGROUND: focus(true); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focus(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focus(false);
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Asks for the drawable size instead of using the event's numbers, which are in
                // window units and differ from pixels on high-DPI displays.
                const ScreenSize size = drawableSize();
                e.type = PlatformEventType::Resize;
                e.width = size.width;
                e.height = size.height;
                out.push_back(e);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.type = event.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
            e.name = SDL_GetKeyName(event.key.keysym.sym);  // copied at once: SDL reuses its buffer
            e.repeat = event.key.repeat != 0;
            out.push_back(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The left button arrives as a finger; the others as buttons of their own.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button == SDL_BUTTON_LEFT) break;
            e.type = event.type == SDL_MOUSEBUTTONDOWN ? PlatformEventType::MouseButtonDown : PlatformEventType::MouseButtonUp;
            // Extra buttons get an empty name and are dropped on the next line.
            e.name = event.button.button == SDL_BUTTON_RIGHT ? "Right" : event.button.button == SDL_BUTTON_MIDDLE ? "Middle" : "";
            if (!e.name.empty()) out.push_back(e);
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            e.type = PlatformEventType::MouseWheel;
            // A flipped wheel ("natural" scrolling) reports the opposite sign; negating it gives a
            // turn the same sign under either setting.
            e.value = static_cast<float>(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
            out.push_back(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const ScreenSize size = drawableSize();
            e.type = event.type == SDL_FINGERDOWN   ? PlatformEventType::FingerDown
                     : event.type == SDL_FINGERUP ? PlatformEventType::FingerUp
                                                  : PlatformEventType::FingerMove;
            e.pointerId = static_cast<int64_t>(event.tfinger.fingerId);
            e.fromMouse = event.tfinger.touchId == SDL_MOUSE_TOUCHID;
            // SDL gives finger positions as fractions of the window, so they are scaled to pixels:
            // x 0.5 on a drawable 1280 wide becomes 640. The delta is scaled the same way.
            e.position = {event.tfinger.x * static_cast<float>(size.width), event.tfinger.y * static_cast<float>(size.height)};
            e.delta = {event.tfinger.dx * static_cast<float>(size.width), event.tfinger.dy * static_cast<float>(size.height)};
            out.push_back(e);
            break;
        }
        // SDL sends button and axis events only for opened controllers. Here `which` is a device
        // index, while in the removal and input events it is an instance id.
        case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Null when the pad was never opened successfully, and then there is nothing to close.
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which)) SDL_GameControllerClose(pad);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            e.type = event.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEventType::ControllerButtonDown
                                                            : PlatformEventType::ControllerButtonUp;
            const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            // SDL returns null for a button it has no name for; the event is still sent, with an
            // empty name.
            e.name = name ? name : "";
            e.controller = event.cbutton.which;
            out.push_back(e);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            e.type = PlatformEventType::ControllerAxis;
            const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis));
            e.name = name ? name : "";
            e.controller = event.caxis.which;
            // The raw range is lopsided, -32768 to 32767: the lowest value divides to about
            // -1.00003, which the clamp brings back to -1.
            e.value = std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f);
            out.push_back(e);
            break;
        }
        default: break;  // mouse events included: the mouse already arrived as fingers
    }
}

}  // namespace sl
