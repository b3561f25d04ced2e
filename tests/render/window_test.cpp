// Window: SDL events become PlatformEvents (pushed into SDL's queue here, as a platform would deliver them).
#include "render/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace sl {
namespace {

// Opens a fresh 400 by 200 offscreen window for every test and empties its event queue, so that
// poll() afterwards returns just what the test pushed. Tests can therefore compare event counts
// and indexes exactly.
class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.offscreen = true;
        options.width = 400;
        options.height = 200;
        std::string error;
        // Without a GL context open() gives null and puts the reason in error. GTEST_SKIP returns
        // from SetUp at once, so the null window is not used below, and the test body is not run.
        window_ = Window::open(options, &error);
        if (!window_) GTEST_SKIP() << "no offscreen GL context: " << error;
        window_->pollEvents(events_);  // the start-up focus event and anything SDL queued on its own
        events_.clear();
    }
    // Clearing first keeps events of an earlier poll out of the count. The result is a copy, so a
    // test may hold it across a later poll().
    std::vector<PlatformEvent> poll() {
        events_.clear();
        window_->pollEvents(events_);
        return events_;
    }
    // SDL copies the event into its queue, so the caller can change and push the same struct
    // again. SDL_PushEvent returns 1 when queued, 0 when an event filter dropped it and a negative
    // number on error.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
    // SDL gives finger positions as fractions of the window, from 0 to 1. The touch device is 1,
    // which keeps these apart from SDL_MOUSE_TOUCHID, and dx is the same 0.1 in every event so
    // that the scaling of a movement can be checked.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.dx = 0.1f;
        return e;
    }
    std::unique_ptr<Window> window_;
    std::vector<PlatformEvent> events_;
};

TEST_F(WindowEvents, TheFirstPollReportsFocusGainedOnce) {
    WindowOptions options;
    options.offscreen = true;
    // SetUp has already polled away the first window's focus event, so a new window is needed to
    // see one. The old window is destroyed before the new one opens; assignment alone would leave
    // both alive for a moment.
    window_.reset();
    std::string error;
    window_ = Window::open(options, &error);
    ASSERT_TRUE(window_) << error;
    std::vector<PlatformEvent> first = poll();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().type, PlatformEventType::FocusGained);
    for (const PlatformEvent& e : poll()) EXPECT_NE(e.type, PlatformEventType::FocusGained);
}

TEST_F(WindowEvents, FingersArriveInDrawablePixelsWithTheirIds) {
    push(finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f));
    push(finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f));
    push(finger(SDL_FINGERUP, 3, 0.5f, 1.0f));
    const std::vector<PlatformEvent> events = poll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, PlatformEventType::FingerDown);
    EXPECT_EQ(events[1].type, PlatformEventType::FingerMove);
    EXPECT_EQ(events[2].type, PlatformEventType::FingerUp);
    // The expected numbers come from the drawable size, which can differ from the window size
    // asked for. With a 400 by 200 drawable, the touch at (0.25, 0.5) lands on pixel (100, 100)
    // and the movement of 0.1 becomes 40 pixels.
    const ScreenSize size = window_->drawableSize();
    EXPECT_FLOAT_EQ(events[0].position.x, 0.25f * size.width);
    EXPECT_FLOAT_EQ(events[0].position.y, 0.5f * size.height);
    EXPECT_FLOAT_EQ(events[1].delta.x, 0.1f * size.width);
    EXPECT_EQ(events[2].pointerId, 3);
    EXPECT_FALSE(events[2].fromMouse);
}

// Three events go in and one comes out. Were the raw button event passed on beside the finger
// event, one click would count as two presses.
TEST_F(WindowEvents, MouseEventsAreDroppedSinceTheMouseAlreadyArrivesAsAFinger) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    push(down);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    push(motion);
    SDL_Event mouseFinger = finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f);
    mouseFinger.tfinger.touchId = SDL_MOUSE_TOUCHID;
    push(mouseFinger);
    const std::vector<PlatformEvent> events = poll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, PlatformEventType::FingerDown);
    EXPECT_TRUE(events[0].fromMouse);
}

// Seven events are pushed and six come out in the order of pushing, because the second focus loss
// is swallowed.
TEST_F(WindowEvents, KeysFocusQuitAndResizeAreTranslated) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.repeat = 1;
    push(key);
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_SPACE;
    key.key.repeat = 0;
    push(key);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(focus);
    push(focus);  // a repeated report of the same change is not passed on twice
    // This one is a real change, since the last state reported was a loss, so it must come
    // through.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(focus);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // The event's own size fields stay zero. The width checked below is the window's drawable
    // width, so the translation has to ask the window rather than copy the event.
    push(resize);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);

    const std::vector<PlatformEvent> events = poll();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].type, PlatformEventType::KeyDown);
    EXPECT_EQ(events[0].name, "Escape");
    EXPECT_TRUE(events[0].repeat);
    EXPECT_EQ(events[1].type, PlatformEventType::KeyUp);
    EXPECT_EQ(events[1].name, "Space");
    EXPECT_EQ(events[2].type, PlatformEventType::FocusLost);
    EXPECT_EQ(events[3].type, PlatformEventType::FocusGained);
    EXPECT_EQ(events[4].type, PlatformEventType::Resize);
    EXPECT_EQ(events[4].width, window_->drawableSize().width);
    EXPECT_EQ(events[5].type, PlatformEventType::Quit);
}

TEST_F(WindowEvents, ControllerButtonsAndAxesCarryTheirNames) {
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    button.cbutton.which = 2;
    push(button);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The lowest 16-bit axis value has no positive twin, as the range ends at 32767. Dividing it
    // by 32767 without a clamp would give about -1.00003, which the float comparison below
    // rejects; the result has to be -1.
    axis.caxis.value = -32768;
    push(axis);
    const std::vector<PlatformEvent> events = poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, PlatformEventType::ControllerButtonDown);
    EXPECT_EQ(events[0].name, "a");
    EXPECT_EQ(events[0].controller, 2);
    EXPECT_EQ(events[1].type, PlatformEventType::ControllerAxis);
    EXPECT_EQ(events[1].name, "leftx");
    EXPECT_FLOAT_EQ(events[1].value, -1.0f);
}

// A window (SDL's offscreen driver standing in for a display) that leaves its controllers for later starts
// their subsystem only when asked, once, and lets it go with the window; one that does not starts it at once.
TEST(WindowControllers, ControllersLeftForLaterStartWhenAskedAndStopWithTheWindow) {
    // SDL picks its video driver when the video subsystem starts, so the hint has to be set before
    // the window opens.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    for (const bool later : {true, false}) {
        SCOPED_TRACE(later ? "later" : "at once");
        // On the second pass this also shows that the first window left nothing running.
        ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        WindowOptions options;
        options.width = 200;
        options.height = 100;
        options.controllersLater = later;
        std::string error;
        std::unique_ptr<Window> window = Window::open(options, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0, !later);
        window->startControllers();
        window->startControllers();  // a second call changes nothing
        EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
        window.reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
}

}  // namespace
}  // namespace sl
