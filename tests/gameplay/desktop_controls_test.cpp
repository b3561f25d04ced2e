// The desktop's and a game controller's controls in the real gameplay scene, fed the way the window feeds
// them (Input's mouse buttons, wheel, keys and pad), beside the untouched touch HUD.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/runner/game_modules.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/input.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/session_manager.h"
#include "gameplay/desktop_controls.h"
#include "gameplay/game_play_manager.h"
#include "kit/fps_player.h"
#include "sdk/analytics_log.h"
#include "services/cs_utility.h"
#include "weapon/slider_controller.h"
#include "weapon/smooth_mouse_look.h"
#include "tests/gameplay/scene_test.h"

namespace sl::test {
namespace {

// Loads the real scene and starts the level through its own start button. The tests then feed raw
// input and read the results from the HUD's slider and texts.
class Desktop : public SceneTest {
protected:
    Desktop() : SceneTest("sl_desktop") {}
    void SetUp() override {
        app::registerGameModules();
        SceneTest::SetUp();
        world = std::make_unique<World>();
        world->createObject("Services").addComponent<CSUtility>();
        // Chosen before the scene loads, so that it opens on this level.
        SessionManager::currentLevelNumber = 2;
        ASSERT_TRUE(world->loadSceneNow("GamePlayScene"));
        frames(2);
        UiSystem& ui = world->system<UiSystem>();
        Button* start = ui.findButton("TAG_BTN_OBJECTIVE_START");
        ASSERT_TRUE(start);
        const glm::vec2 c = ui.screenRectOf(start->gameObject()).center();
        // Press and release fall in separate frames, as a real click would, so the interface sees
        // both.
        ui.pointerDown(1, c);
        frames(1);
        ui.pointerUp(1, c);
        frames(30);
    }
    Input& input() { return world->system<Input>(); }
    // The key stays down for one frame and is released in another; the three frames after that let
    // its effect show.
    void key(Key k) {
        input().keyDown(k);
        frames(1);
        input().keyUp(k);
        frames(3);
    }
    float zoom() { return world->find("/HUD/ZoomSlider")->getComponent<SliderController>()->sliderValue; }
    std::string ammo() { return world->find("/HUD/Ammo")->getComponent<Text>()->text; }
};

TEST_F(Desktop, TheRightButtonTogglesFullZoomAndTheWheelStepsIt) {
    ASSERT_EQ(zoom(), 0.f);
    input().mouseButtonDown(MouseButton::Right);
    frames(1);
    input().mouseButtonUp(MouseButton::Right);
    // A few frames for the slider to reach its end.
    frames(8);
    EXPECT_FLOAT_EQ(zoom(), 1.f);
    EXPECT_EQ(world->find("/HUD/ZoomFactor")->getComponent<Text>()->text, "6X");  // the Scout's top factor
    // The same press again must go back to no zoom: the button toggles and does not have to be
    // held.
    input().mouseButtonDown(MouseButton::Right);
    frames(1);
    input().mouseButtonUp(MouseButton::Right);
    frames(8);
    EXPECT_FLOAT_EQ(zoom(), 0.f);
    input().mouseWheel(3);
    frames(8);
    // A notch is a tenth of the range: three up give 0.3, and one back down gives 0.2.
    EXPECT_NEAR(zoom(), 0.3f, 0.02f);
    input().mouseWheel(-1);
    frames(8);
    EXPECT_NEAR(zoom(), 0.2f, 0.02f);
}

TEST_F(Desktop, SpaceFiresAndRReloads) {
    ASSERT_EQ(ammo(), "5/5");
    frames(60);  // the rifle is up
    key(Key::Space);
    frames(90);
    EXPECT_EQ(ammo(), "4/5");
    key(Key::R);
    // Five seconds leave time for the reload to finish before the magazine is read.
    frames(5 * 60);
    EXPECT_EQ(ammo(), "5/5");
}

TEST_F(Desktop, EscapePausesAndResumesButDoesNothingUnderTheFailScreen) {
    key(Key::Escape);
    EXPECT_EQ(world->clock().timeScale(), 0);
    EXPECT_TRUE(world->find("/Pause"));
    // Time stands still here, so this also shows that the key is still read while the game is
    // paused.
    key(Key::Escape);
    EXPECT_EQ(world->clock().timeScale(), 1);
    EXPECT_FALSE(world->find("/Pause"));

    // Fails the level directly; the fail screen needs the seconds below to appear.
    GamePlayManager::GPM->OnPlayerDeath_AK();
    frames(5 * 60);
    ASSERT_TRUE(world->find("/LevelFail"));
    key(Key::Escape);
    EXPECT_FALSE(world->find("/Pause"));
    // Nor does the zoom move under it, by the wheel or by the trigger.
    input().mouseWheel(3);
    frames(8);
    EXPECT_EQ(zoom(), 0.f);
    input().padAxis(PadAxis::LeftTrigger, 1.f);
    frames(8);
    EXPECT_EQ(zoom(), 0.f);
}

TEST_F(Desktop, AControllersTriggersAndRightStick) {
    // Unlike the right mouse button, the trigger zooms while it is held, and letting go returns to
    // no zoom.
    input().padAxis(PadAxis::LeftTrigger, 1.f);
    frames(8);
    EXPECT_FLOAT_EQ(zoom(), 1.f);
    input().padAxis(PadAxis::LeftTrigger, 0.f);
    frames(8);
    EXPECT_FLOAT_EQ(zoom(), 0.f);

    SmoothMouseLook* look = world->find("/PlayerRigMain/LookRig")->getComponent<SmoothMouseLook>();
    ASSERT_TRUE(look);
    const float yaw = look->rotationX;
    input().padAxis(PadAxis::RightX, 1.f);
    frames(30);  // half a second at 90 degrees a second, past the dead zone: about 45 degrees
    // Centred again so that the view stops turning before the shot is tested.
    input().padAxis(PadAxis::RightX, 0.f);
    frames(1);
    // Far below the 45 degrees or so expected: this checks that the stick turns the view to the
    // right, not its exact speed.
    EXPECT_GT(look->rotationX - yaw, 5.f);

    ASSERT_EQ(ammo(), "5/5");
    input().padAxis(PadAxis::RightTrigger, 1.f);
    frames(3);
    input().padAxis(PadAxis::RightTrigger, 0.f);
    frames(60);
    // Holding the trigger for three frames must spend a single round.
    EXPECT_EQ(ammo(), "4/5");
}

}  // namespace
}  // namespace sl::test
