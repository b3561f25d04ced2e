#include "engine/ui/input.h"

#include "engine/core/log.h"
#include "ui_test_support.h"

namespace sl::test {
namespace {

using Inputs = UiTest;

TEST_F(Inputs, AButtonPressedAndReleasedWithinOneFrameReadsDownOnceAndUpOnce) {
    input.keyDown(Key::R);
    input.keyUp(Key::R);
    frame();
    EXPECT_TRUE(input.buttonPressed("Reload"));
    EXPECT_TRUE(input.buttonReleased("Reload"));
    EXPECT_TRUE(input.buttonHeld("Reload"));  // the tap is not lost to code that reads only held
    frame();
    EXPECT_FALSE(input.buttonPressed("Reload"));
    EXPECT_FALSE(input.buttonReleased("Reload"));
    EXPECT_FALSE(input.buttonHeld("Reload"));
}

TEST_F(Inputs, HeldLastsUntilTheReleaseAndEdgesLastOneFrame) {
    struct Step {
        std::function<void()> report;
        bool held, pressed, released;
    } steps[] = {
        {[&] { input.padButtonDown(PadButton::RightShoulder); }, true, true, false},
        {[] {}, true, false, false},
        {[&] { input.keyDown(Key::LeftControl); }, true, true, false},  // a second source of Fire
        {[&] { input.padButtonUp(PadButton::RightShoulder); }, true, false, true},
        {[&] { input.keyUp(Key::LeftControl); }, false, false, true},
        {[] {}, false, false, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.report();
        frame();
        EXPECT_EQ(input.buttonHeld("Fire"), s.held) << "step " << i;
        EXPECT_EQ(input.buttonPressed("Fire"), s.pressed) << "step " << i;
        EXPECT_EQ(input.buttonReleased("Fire"), s.released) << "step " << i;
        ++i;
    }
}

TEST_F(Inputs, KeyAxesMoveAtTheirSensitivityAndSnapOnReversal) {
    input.keyDown(Key::D);
    frame(10);  // 10/60 s at 3 per second
    EXPECT_NEAR(input.axis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 1.f);
    frame(20);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 1.f);
    input.keyUp(Key::D);
    input.keyDown(Key::A);
    frame();  // reversal: through 0 at once, then one step the other way
    EXPECT_NEAR(input.axis("Horizontal"), -0.05f, 1e-4f);
    input.keyUp(Key::A);
    frame(2);  // gravity pulls it back to 0
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.f);
}

TEST_F(Inputs, AxesKeepMovingAtTimeScaleZero) {
    world.clock().setTimeScale(0);
    input.keyDown(Key::W);
    frame(10);
    EXPECT_NEAR(input.axis("Vertical"), 0.5f, 1e-4f);
}

TEST_F(Inputs, AnalogAxesFromTheMouseAndTheController) {
    input.mouseMoved({100, 100});
    frame();
    EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 0.f);  // the first report only places the mouse
    input.mouseMoved({130, 90});
    input.mouseMoved({150, 80});
    frame();
    EXPECT_NEAR(input.axisRaw("Mouse X"), 5.f, 1e-5f);  // 50 px at 0.1
    EXPECT_NEAR(input.axis("Mouse Y"), -2.f, 1e-5f);
    EXPECT_EQ(input.mousePosition(), glm::vec2(150, 80));
    frame();
    EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 0.f);  // motion is per frame

    input.padAxis(PadAxis::LeftX, 0.1f);  // inside the dead zone
    frame();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.f);
    input.padAxis(PadAxis::LeftX, -0.8f);
    frame();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), -0.8f);  // the stick is stronger than the idle keys
    input.keyDown(Key::D);
    frame(30);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 1.f);  // now the keys are
}

TEST_F(Inputs, QuietFramesKeepAHeldStickAndLetAKeyAxisFallAllTheWayBack) {
    // Frames with no report in between skip the work, never a value that is still moving.
    input.padAxis(PadAxis::LeftX, -0.8f);
    frame(5);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), -0.8f);
    input.padAxis(PadAxis::LeftX, 0.f);
    input.keyDown(Key::D);
    frame(30);
    input.keyUp(Key::D);
    frame();  // one step of the fall back (gravity 3 per second), then the quiet frames finish it
    EXPECT_GT(input.axis("Horizontal"), 0.f);
    frame(30);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.f);
    EXPECT_FALSE(input.buttonHeld("Fire"));
    input.mouseMoved({10, 10});
    frame(3);
    input.mouseMoved({20, 10});
    frame();
    EXPECT_NEAR(input.axisRaw("Mouse X"), 1.f, 1e-5f);
    frame();
    EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 0.f);
    input.keyDown(Key::LeftControl);
    frame(4);
    EXPECT_TRUE(input.buttonHeld("Fire"));
    EXPECT_FALSE(input.buttonPressed("Fire"));
}

TEST_F(Inputs, AnUnknownNameReadsZeroWithOneWarning) {
    LogCapture log;
    EXPECT_FALSE(input.buttonHeld("Fier"));
    EXPECT_FALSE(input.buttonPressed("Fier"));
    EXPECT_FLOAT_EQ(input.axis("Fier"), 0.f);
    EXPECT_EQ(log.count("no binding named 'Fier'"), 1);
}

TEST_F(Inputs, GamesAddTheirOwnNamesFromASettingsDocument) {
    InputMap map = InputMap::defaults();
    std::string error;
    ASSERT_TRUE(map.loadJson(R"({"bindings": [
        {"name": "Select Weapon 1", "positive": ["1"]},
        {"name": "Trigger", "analog": "pad.rightTrigger"},
        {"name": "Lean", "negative": ["q"], "positive": ["e", "pad.dpadRight"], "sensitivity": 6}
    ]})", error)) << error;
    input.setMap(map);
    input.keyDown(Key::Digit1);
    input.padAxis(PadAxis::RightTrigger, 0.6f);
    input.padButtonDown(PadButton::DpadRight);
    frame(5);
    EXPECT_TRUE(input.buttonHeld("Select Weapon 1"));
    EXPECT_FLOAT_EQ(input.axisRaw("Trigger"), 0.6f);
    EXPECT_NEAR(input.axis("Lean"), 0.5f, 1e-4f);

    struct Bad {
        const char* text;
        const char* mentions;
    } bad[] = {
        {R"({"bindings": [{"positive": ["a"]}]})", "needs a \"name\""},
        {R"({"bindings": [{"name": "X", "positive": ["nokey"]}]})", "unknown button \"nokey\""},
        {R"({"bindings": [{"name": "X", "analog": "pad.middle"}]})", "unknown analog source"},
        {R"({"bindings": [{"name": "X"}]})", "needs buttons or an analog source"},
        {R"({"bindings": [{"name": "X", "positive": ["a"], "snap": 1}]})", "bools"},
        {"not json", "expected"},
    };
    for (const Bad& b : bad) {
        InputMap m;
        error.clear();
        EXPECT_FALSE(m.loadJson(b.text, error)) << b.text;
        EXPECT_NE(error.find(b.mentions), std::string::npos) << error;
        EXPECT_TRUE(m.bindings().empty()) << b.text;
    }
}

// Swapping the whole map: names read before (by text or through a resolved InputName) follow the new
// bindings, a name the new map lacks reads released with a warning of its own, and a map that carries
// the old one's version (a copy, or one emptied by a move) is resolved afresh all the same.
TEST_F(Inputs, ASwappedMapIsReadThroughTheNamesResolvedBefore) {
    const auto bind = [](const char* name, Key key) {
        InputBinding b;
        b.name = name;
        b.positive = {InputButton::of(key)};
        return b;
    };
    InputMap space;
    space.add(bind("Shoot", Key::Space));
    space.add(bind("Crouch", Key::C));
    InputMap spaceCopy = space;  // the same bindings, the same version
    InputMap onX;
    onX.add(bind("Lean", Key::Q));
    onX.add(bind("Shoot", Key::X));

    input.setMap(space);
    const InputName shoot = input.resolve("Shoot");
    input.keyDown(Key::Space);
    frame();
    EXPECT_TRUE(input.buttonHeld(shoot));
    EXPECT_FALSE(input.buttonHeld("Crouch"));

    LogCapture log;
    input.setMap(onX);  // "Shoot" is the second binding now, on X; "Crouch" is gone
    frame();
    EXPECT_FALSE(input.buttonHeld(shoot));  // Space is still down, but no longer shoots
    input.keyDown(Key::X);
    frame();
    EXPECT_TRUE(input.buttonHeld(shoot));
    EXPECT_TRUE(input.buttonHeld("Shoot"));
    EXPECT_FALSE(input.buttonHeld("Crouch"));
    EXPECT_EQ(log.count("no binding named 'Crouch'"), 1);

    // Back to a copy of the first map, whose version the names were last resolved under but one.
    input.setMap(spaceCopy);
    frame();
    EXPECT_TRUE(input.buttonHeld(shoot));  // Space again
    InputMap emptied = std::move(spaceCopy);  // spaceCopy: no bindings, the version it had
    input.setMap(spaceCopy);
    frame();
    EXPECT_FALSE(input.buttonHeld(shoot));
    EXPECT_FLOAT_EQ(input.axis(shoot), 0.f);
    EXPECT_EQ(log.count("no binding named 'Shoot'"), 1);
    input.setMap(emptied);
    frame();
    EXPECT_TRUE(input.buttonHeld(shoot));
}

TEST_F(Inputs, ReleaseAllLetsGoOfEverythingHeld) {
    input.keyDown(Key::W);
    input.padButtonDown(PadButton::Start);
    frame();
    input.releaseAll();
    frame();
    EXPECT_FALSE(input.anyKeyHeld());
    EXPECT_TRUE(input.buttonReleased("Pause"));
}

TEST_F(Inputs, TouchesFollowThePointersWithTheirPhases) {
    ui.pointerDown(4, {10, 10});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).id, 4);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
    ui.pointerMove(4, {15, 10});
    ui.pointerMove(4, {20, 13});
    frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.touch(0).delta, glm::vec2(10, 3));
    ui.pointerUp(4, {20, 13});
    frame();
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(input.touchCount(), 0);

    // Down and up within one frame: Began in that frame, Ended in the next, then gone.
    ui.pointerDown(7, {50, 50});
    ui.pointerUp(7, {50, 50});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace sl::test
