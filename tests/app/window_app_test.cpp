// The window's pieces without a window: the frame-time clamp, platform events into the UI's pointers and
// Input, focus, the start scene, and the UI hooked into frame building.
#include "app/window_app.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "app/engine_modules.h"
#include "engine/core/world.h"
#include "engine/render_model/render_frame.h"
#include "engine/render_model/render_frame_builder.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_system.h"

namespace sl::app {
namespace {

namespace fs = std::filesystem;

// ---- time ---------------------------------------------------------------------------------------------

TEST(FrameStep, RealElapsedTimeUpToTheClamp) {
    // Elapsed seconds against the expected step. Values up to 0.1 pass unchanged, negative time
    // becomes 0 and longer times become kMaxFrameStep. NaN needs its own row because every ordered
    // comparison with it is false, so a simple clamp could let it through into the world's clock.
    struct Case {
        double elapsed, step;
    } cases[] = {
        {1.0 / 60.0, 1.0 / 60.0},  // a normal frame steps what it took
        {0.05, 0.05},
        {0.1, 0.1},
        {5.0, kMaxFrameStep},  // a 5 s stall (a suspended window) steps at most the clamp
        {3600.0, kMaxFrameStep},
        {0.0, 0.0},
        {-0.02, 0.0},  // a clock that went backwards
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), kMaxFrameStep},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(frameStep(c.elapsed), c.step) << c.elapsed;
    // The second argument replaces the default clamp: 5.0 limited to 0.25 gives 0.25.
    EXPECT_DOUBLE_EQ(frameStep(5.0, 0.25), 0.25);
}

TEST(FrameStep, AStalledWindowDoesNotFastForwardTheWorld) {
    World world;
    // The two normal frames count in full and the 5 s one only as kMaxFrameStep, so the realtime
    // clock is held back as well. The tolerance covers rounding in the sum.
    for (double elapsed : {1.0 / 60.0, 5.0, 1.0 / 60.0}) world.step(frameStep(elapsed));
    EXPECT_NEAR(world.clock().realtime(), 2.0 / 60.0 + kMaxFrameStep, 1e-12);
}

// ---- pointers -----------------------------------------------------------------------------------------

PlatformEvent finger(PlatformEventType type, int64_t id, glm::vec2 topLeftPixels, bool fromMouse = false) {
    // Builds the event as the window would report it, with y counted down from the top; fields not
    // set here keep their defaults.
    PlatformEvent e;
    e.type = type;
    e.pointerId = id;
    e.position = topLeftPixels;
    e.fromMouse = fromMouse;
    return e;
}

TEST(PointerTranslation, TopLeftPixelsBecomeBottomLeftWithTheIdKept) {
    // The expected y is height minus y: 720 - 50 = 670, and 1080 - 1000 = 80. The last pixel row,
    // 719, therefore becomes 1 and not 0. Ids that fit an int, including the negative one, must
    // come through unchanged.
    struct Case {
        int64_t id;
        glm::vec2 topLeft;
        float height;
        int expectedId;
        glm::vec2 bottomLeft;
    } cases[] = {
        {0, {0, 0}, 720, 0, {0, 720}},              // the top-left corner is the UI's top edge
        {0, {1279, 719}, 720, 0, {1279, 1}},
        {3, {100, 50}, 720, 3, {100, 670}},
        {7, {640, 360}, 720, 7, {640, 360}},        // the middle stays the middle
        {12, {10, 1000}, 1080, 12, {10, 80}},       // another screen height
        {-5, {0, 0}, 100, -5, {0, 100}},
    };
    for (const Case& c : cases) {
        const UiPointer p = toUiPointer(finger(PlatformEventType::FingerDown, c.id, c.topLeft), c.height);
        EXPECT_EQ(p.id, c.expectedId);
        // Exact comparison is fine because these whole numbers are represented exactly in a float.
        EXPECT_EQ(p.position, c.bottomLeft) << c.topLeft.x << "," << c.topLeft.y;
    }
}

TEST(PointerTranslation, IdsTooLargeForAnIntAreFoldedApartAndNonNegative) {
    // 2^40 + 5 and 2^41 + 5 have the same low 32 bits, with the value 5. Plain narrowing to int
    // would give both fingers the same id and mix up their presses.
    const int64_t big = (int64_t{1} << 40) + 5;
    const int64_t other = (int64_t{1} << 41) + 5;
    EXPECT_GE(uiPointerId(big), 0);
    EXPECT_NE(uiPointerId(big), uiPointerId(other));
    EXPECT_EQ(uiPointerId(big), uiPointerId(big));  // the same finger keeps its id from down to up
}

// A 1280x720 world with two buttons: one in the top-left corner, one in the bottom-left corner.
class FedWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the buttons are placed, since the Top button hangs from the screen's upper
        // edge and the pixel positions in the tests assume a height of 720.
        ui.setScreenSize({1280, 720});
        GameObject& canvasObject = world.createObject("Canvas");
        canvasObject.addComponent<Canvas>();
        top = &button("Top", canvasObject, {0, 1});
        bottom = &button("Bottom", canvasObject, {0, 0});
        top->clicked.subscribe([this](Button&) { ++topClicks; });
        bottom->clicked.subscribe([this](Button&) { ++bottomClicks; });
    }

    // The corner serves as both anchor and pivot, so the 200x100 button lies inside the screen,
    // flush with that corner. In window pixels Top covers y from 0 to 100 and Bottom y from 620 to
    // 720, both with x from 0 to 200. The world owns the object; the caller only gets a reference.
    Button& button(const std::string& name, GameObject& parent, glm::vec2 corner) {
        GameObject& go = world.createObject(name, &parent);
        go.addComponent<RectTransform>()->place(corner, {0, 0}, {200, 100}, corner);
        go.addComponent<Image>();
        return *go.addComponent<Button>();
    }

    void feed(PlatformEventType type, int64_t id, glm::vec2 topLeft, bool fromMouse = false) {
        feedWorld(world, finger(type, id, topLeft, fromMouse));
    }

    // Must be declared before ui and input: members are initialised in declaration order, and both
    // references are taken from this world.
    World world;
    UiSystem& ui = world.system<UiSystem>();
    Input& input = world.system<Input>();
    // Filled in by SetUp and owned by the world, like the objects they sit on.
    Button* top = nullptr;
    Button* bottom = nullptr;
    int topClicks = 0, bottomClicks = 0;
};

TEST_F(FedWorld, AFingerNearTheWindowsTopPressesTheButtonAtTheTop) {
    // Down and up are both fed before a single step, and the pair must still count as one click.
    // The y of 30 becomes 690 for the UI, inside Top; without the flip it would hit Bottom.
    feed(PlatformEventType::FingerDown, 0, {50, 30}, true);  // SDL: 30 px below the top edge
    feed(PlatformEventType::FingerUp, 0, {50, 30}, true);
    world.step(1.0 / 60.0);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 0);

    // The same id is used again after its lift, this time as a touch and not as the mouse, so both
    // sources must be able to click.
    feed(PlatformEventType::FingerDown, 0, {50, 690});  // 30 px above the bottom edge
    feed(PlatformEventType::FingerUp, 0, {50, 690});
    world.step(1.0 / 60.0);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 1);
}

TEST_F(FedWorld, EachFingerIsFollowedByItsOwnId) {
    feed(PlatformEventType::FingerDown, 4, {50, 30});
    feed(PlatformEventType::FingerDown, 9, {50, 690});
    world.step(1.0 / 60.0);
    EXPECT_TRUE(ui.isPointerDown(4));
    EXPECT_TRUE(ui.isPointerDown(9));
    // Stops here on a wrong count, because the loop below would pass without checking anything if
    // there were no touches.
    ASSERT_EQ(input.touchCount(), 2);
    for (const Touch& t : input.touches()) {
        if (t.id == 4) EXPECT_EQ(t.position, glm::vec2(50, 690));
        else EXPECT_EQ(t.id, 9);
    }
    // Moves by 10 pixels and stays within the 200 pixel wide button, so the lift still counts as a
    // click.
    feed(PlatformEventType::FingerMove, 9, {60, 690});
    feed(PlatformEventType::FingerUp, 9, {60, 690});
    world.step(1.0 / 60.0);
    EXPECT_TRUE(ui.isPointerDown(4));
    EXPECT_FALSE(ui.isPointerDown(9));
    EXPECT_EQ(bottomClicks, 1);  // lifted over its button: a click
    EXPECT_EQ(topClicks, 0);     // still held
}

TEST_F(FedWorld, TheMouseAlsoReachesInputsMouse) {
    // With fromMouse set, the one event feeds both the UI pointer and Input's left button.
    feed(PlatformEventType::FingerDown, 0, {50, 30}, true);
    world.step(1.0 / 60.0);
    EXPECT_TRUE(input.mouseHeld(MouseButton::Left));
    // Input's mouse position is flipped as well: 720 - 30 = 690.
    EXPECT_EQ(input.mousePosition(), glm::vec2(50, 690));
    feed(PlatformEventType::FingerUp, 0, {50, 30}, true);
    world.step(1.0 / 60.0);
    EXPECT_FALSE(input.mouseHeld(MouseButton::Left));
}

TEST_F(FedWorld, LosingFocusCancelsPointersAndReleasesKeysAndTellsTheWorld) {
    // Records each notification in order, so the final comparison catches a missing, repeated or
    // swapped one.
    std::vector<bool> focus;
    world.focusChanged.subscribe([&](bool f) { focus.push_back(f); });
    PlatformEvent gained;
    gained.type = PlatformEventType::FocusGained;
    feedWorld(world, gained);
    feed(PlatformEventType::FingerDown, 2, {50, 30});
    PlatformEvent key;
    key.type = PlatformEventType::KeyDown;
    key.name = "W";
    feedWorld(world, key);
    world.step(1.0 / 60.0);
    // Both must be held at this point, otherwise the checks after the focus loss would pass
    // without proving a release.
    ASSERT_TRUE(ui.isPointerDown(2));
    ASSERT_TRUE(input.keyHeld(Key::W));

    PlatformEvent lost;
    lost.type = PlatformEventType::FocusLost;
    // No lift or key-up is fed before the checks below, so the focus event alone has to release
    // the finger and the key.
    feedWorld(world, lost);
    world.step(1.0 / 60.0);
    EXPECT_FALSE(ui.isPointerDown(2));
    EXPECT_FALSE(input.keyHeld(Key::W));
    feed(PlatformEventType::FingerUp, 2, {50, 30});  // the lift that comes later is no click
    world.step(1.0 / 60.0);
    EXPECT_EQ(topClicks, 0);
    EXPECT_EQ(focus, (std::vector<bool>{true, false}));
}

TEST_F(FedWorld, AResizeGivesTheUiTheNewScreen) {
    PlatformEvent resize;
    resize.type = PlatformEventType::Resize;
    resize.width = 1920;
    resize.height = 1080;
    feedWorld(world, resize);
    // Checked before any step: the new size applies as soon as the event is fed, so a finger later
    // in the same frame is already converted with it.
    EXPECT_EQ(ui.screenSize(), glm::vec2(1920, 1080));
    feed(PlatformEventType::FingerDown, 1, {20, 20});  // flipped against the new height
    world.step(1.0 / 60.0);
    ASSERT_EQ(input.touchCount(), 1);
    // 1080 - 20 = 1060; the old height of 720 would have given 700.
    EXPECT_EQ(input.touch(0).position, glm::vec2(20, 1060));
}

// The mouse's other buttons and its wheel reach Input (the left button is a finger).
TEST_F(FedWorld, TheRightButtonAndTheWheelReachInput) {
    // One event object is reused throughout, so fields keep their values until they are
    // overwritten.
    PlatformEvent e;
    e.type = PlatformEventType::MouseButtonDown;
    e.name = "Right";
    feedWorld(world, e);
    e.type = PlatformEventType::MouseWheel;
    e.value = 2.f;
    feedWorld(world, e);
    world.step(1.0 / 60.0);
    EXPECT_TRUE(input.mouseHeld(MouseButton::Right));
    EXPECT_FALSE(input.mouseHeld(MouseButton::Left));
    EXPECT_FLOAT_EQ(input.mouseWheelDelta(), 2.f);
    EXPECT_EQ(input.touchCount(), 0);  // no finger came of it
    // The name is still "Right", which tells the release which button it is for. The value is
    // still 2, but on a button event it must not count as wheel movement.
    e.type = PlatformEventType::MouseButtonUp;
    feedWorld(world, e);
    world.step(1.0 / 60.0);
    EXPECT_FALSE(input.mouseHeld(MouseButton::Right));
    // The wheel delta lasts for one step: no wheel event came before the second step, so it is
    // back to 0.
    EXPECT_FLOAT_EQ(input.mouseWheelDelta(), 0.f);
}

// ---- keys and controllers -----------------------------------------------------------------------------

TEST(PlatformNames, KeysByTheNamesTheWindowGives) {
    // Names that are close to each other check that matching is exact: "F" is the letter, "F1" to
    // "F12" are function keys, and "F13" is unknown. Keypad Enter and Keypad 5 share the keys of
    // Return and 5. Unknown and empty names give Key::None.
    struct Case {
        const char* name;
        Key key;
    } cases[] = {
        {"A", Key::A},           {"Z", Key::Z},           {"0", Key::Digit0},       {"9", Key::Digit9},
        {"F1", Key::F1},         {"F3", Key::F3},         {"F12", Key::F12},        {"Space", Key::Space},
        {"Return", Key::Return}, {"Keypad Enter", Key::Return}, {"Escape", Key::Escape},
        {"Left Shift", Key::LeftShift}, {"Right Ctrl", Key::RightControl}, {"Up", Key::Up},
        {"[", Key::LeftBracket}, {"\\", Key::Backslash}, {"Keypad 5", Key::Digit5},
        {"F13", Key::None},      {"F", Key::F},           {"Menu", Key::None},      {"", Key::None},
    };
    for (const Case& c : cases) EXPECT_EQ(keyFromPlatformName(c.name), c.key) << c.name;
}

TEST(PlatformNames, ControllerButtonsAndAxes) {
    EXPECT_EQ(padButtonFromPlatformName("a"), PadButton::A);
    EXPECT_EQ(padButtonFromPlatformName("rightshoulder"), PadButton::RightShoulder);
    EXPECT_EQ(padButtonFromPlatformName("dpleft"), PadButton::DpadLeft);
    // Unknown controller names give an empty optional, unlike keys, which have a None value of
    // their own.
    EXPECT_EQ(padButtonFromPlatformName("paddle1"), std::nullopt);
    EXPECT_EQ(padAxisFromPlatformName("lefty"), PadAxis::LeftY);
    EXPECT_EQ(padAxisFromPlatformName("righttrigger"), PadAxis::RightTrigger);
    EXPECT_EQ(padAxisFromPlatformName("wheel"), std::nullopt);
}

TEST(PlatformNames, KeysAndPadsReachInputWithSticksPointingUp) {
    World world;
    Input& input = world.system<Input>();
    // Reused for all the events below; each feedWorld call acts on the fields as they stand at
    // that moment.
    PlatformEvent e;
    e.type = PlatformEventType::KeyDown;
    e.name = "Left Shift";
    feedWorld(world, e);
    e.type = PlatformEventType::ControllerButtonDown;
    e.name = "start";
    feedWorld(world, e);
    e.type = PlatformEventType::ControllerAxis;
    e.name = "lefty";
    e.value = 0.75f;  // pushed down, as the platform counts it
    feedWorld(world, e);
    e.name = "lefttrigger";
    e.value = 0.5f;
    feedWorld(world, e);
    world.step(1.0 / 60.0);
    EXPECT_TRUE(input.keyHeld(Key::LeftShift));
    EXPECT_TRUE(input.padHeld(PadButton::Start));
    // The stick's sign is turned round, 0.75 down becoming -0.75, while the trigger on the next
    // line keeps its sign because it has no up or down.
    EXPECT_FLOAT_EQ(input.padAxisValue(PadAxis::LeftY), -0.75f);
    EXPECT_FLOAT_EQ(input.padAxisValue(PadAxis::LeftTrigger), 0.5f);

    e.type = PlatformEventType::KeyDown;  // auto-repeat is no new press
    // Has to be set again, since the name was last "lefttrigger".
    e.name = "Left Shift";
    e.repeat = true;
    feedWorld(world, e);
    world.step(1.0 / 60.0);
    // keyPressed reports only a new press, so a repeat must leave it false while keyHeld stays
    // true.
    EXPECT_FALSE(input.keyPressed(Key::LeftShift));
    EXPECT_TRUE(input.keyHeld(Key::LeftShift));
}

// ---- start-up -----------------------------------------------------------------------------------------

TEST(StartScene, TheAskedSceneElseTheSplashWhenItExistsElseTheShowroom) {
    const fs::path assets = fs::temp_directory_path() / ("sl_start_" + std::to_string(::getpid()));
    fs::create_directories(assets / "scenes");
    // The world reads its assets from the temporary folder, so the test decides which scenes
    // exist.
    World world(WorldConfig{assets.string(), "", 1});
    EXPECT_EQ(startSceneName("", world), "Showroom");
    // No "Other" scene file exists in the folder, yet the name comes back as asked: a requested
    // scene is not checked here.
    EXPECT_EQ(startSceneName("Other", world), "Other");
    // The unnamed stream closes at the end of the statement, so the file is complete for the next
    // line. The world already exists by then, so the lookup has to happen at the call and not when
    // the world is made.
    std::ofstream(assets / "scenes" / "SplashScene.json") << R"({"objects": []})";
    EXPECT_EQ(startSceneName("", world), "SplashScene");
    EXPECT_EQ(startSceneName("Showroom", world), "Showroom");
    fs::remove_all(assets);
}

TEST(StartScene, TheShowroomLoadsWithACameraAButtonAndATitle) {
    registerEngineModules();
    World world;
    ASSERT_TRUE(world.loadSceneNow("Showroom"));
    EXPECT_NE(world.findWithTag("MainCamera"), nullptr);
    UiSystem& ui = world.system<UiSystem>();
    EXPECT_NE(ui.findButton("LaunchButton"), nullptr);
    GameObject* title = world.find("Hud/TitleBanner/Title");
    // Ends the test before a null title would be dereferenced.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<Text>()->text, "SIGHTLINE");
}

// ---- drawing ------------------------------------------------------------------------------------------

TEST(UiDrawingHook, FramesCarryTheUiWhileItIsAttached) {
    World world;
    world.system<UiSystem>().setScreenSize({1280, 720});
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& label = world.createObject("Label", &canvas);
    label.addComponent<Text>()->text = "hello";
    // Builder and frame are kept for both builds, so the second one also shows that texts from the
    // earlier build do not linger in a reused frame.
    RenderFrameBuilder builder;
    RenderFrame frame;
    {
        // Attached for the length of this block: the constructor hooks the UI into frame building
        // and the destructor takes it out again, which the build after the block relies on.
        UiDrawing drawing(world);
        builder.build(world, frame, {1280, 720});
        // Must hold before the next line indexes the first text.
        ASSERT_EQ(frame.uiTexts.size(), 1u);
        EXPECT_EQ(frame.textOf(frame.uiTexts[0]), "hello");
    }
    builder.build(world, frame, {1280, 720});
    EXPECT_TRUE(frame.uiTexts.empty());
}

}  // namespace
}  // namespace sl::app
