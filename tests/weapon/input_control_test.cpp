/*
 * Feeds HUD buttons, keys and pad input to the player's input mapping in a bare world and checks
 * the flags and axes that come out. HUD calls change their own flags at once, while the hold and
 * press fields that gameplay reads are refreshed when the world steps. Most tests therefore set an
 * input, step one or more frames and then read the mapping. Step counts matter: a press lasts one
 * frame, a hold lasts as long as the input does.
 */
#include "weapon/input_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/input.h"
#include "kit/fps_player.h"

namespace {

// A player object with the input mapping and the player, nothing else.
class InputMapping : public ::testing::Test {
protected:
    // The closing frame lets both components run once before a test touches them.
    InputMapping() {
        sl::GameObject& player = world.createObject("Player");
        player.setTag("Player");
        input = player.addComponent<InputControl>();
        fps = player.addComponent<FPSPlayer>();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    // ButtonDown and ButtonUp tell buttons apart by tag, so an object with the right tag is all a
    // test needs.
    sl::GameObject& button(const char* tag) {
        sl::GameObject& b = world.createObject(tag);
        b.setTag(tag);
        return b;
    }
    sl::Input& keys() { return world.system<sl::Input>(); }

    sl::World world;
    InputControl* input = nullptr;
    FPSPlayer* fps = nullptr;
};

TEST_F(InputMapping, TheHudFireButtonHoldsFireUntilReleased) {
    sl::GameObject& fire = button("FireButton");
    input->ButtonDown(&fire);
    // No further ButtonDown comes during these 30 frames, half a second, so the hold has to last
    // by itself.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        ASSERT_TRUE(input->fireHold) << "frame " << i;
    }
    input->ButtonUp(&fire);
    frames(1);
    EXPECT_FALSE(input->fireHold);
}

TEST_F(InputMapping, HudButtonsSetTheirFlagByTag) {
    struct Case {
        const char* tag;
        // A pointer to member lets one loop check a different flag for each tag.
        bool InputControl::*flag;
    } cases[] = {{"FireButton", &InputControl::fireHoldUI},
                 {"ReloadButton", &InputControl::reloadHoldUI},
                 {"ZoomButton", &InputControl::zooming_now}};
    for (const Case& k : cases) {
        sl::GameObject& b = button(k.tag);
        input->ButtonDown(&b);
        // No frame is stepped in between: the flag has to change within the call itself.
        EXPECT_TRUE(input->*k.flag) << k.tag;
        input->ButtonUp(&b);
        EXPECT_FALSE(input->*k.flag) << k.tag;
    }
    sl::GameObject& other = button("PauseButton");
    input->ButtonDown(&other);
    EXPECT_FALSE(input->fireHoldUI || input->reloadHoldUI || input->zooming_now);
    input->ButtonDown(nullptr);  // a button that is gone
}

TEST_F(InputMapping, TheReloadAndZoomFlagsFollowTheHud) {
    sl::GameObject& reload = button("ReloadButton");
    input->ButtonDown(&reload);
    frames(3);
    EXPECT_TRUE(input->reloadPress);
    input->ButtonUp(&reload);
    frames(1);
    EXPECT_FALSE(input->reloadPress);
    // Written directly, without ButtonDown; zoomHold picks it up on the next frame.
    input->zooming_now = true;  // the zoom slider
    frames(1);
    EXPECT_TRUE(input->zoomHold);
    EXPECT_TRUE(input->zoomHeld());
}

TEST_F(InputMapping, TheStickDeadZoneRescalesTheRest) {
    struct Case {
        glm::vec2 stick, expected;
    } cases[] = {
        {{0.15f, 0.f}, {0.f, 0.f}},     {{0.1f, 0.1f}, {0.f, 0.f}},        {{1.f, 0.f}, {1.f, 0.f}},
        {{0.575f, 0.f}, {0.5f, 0.f}},   {{0.f, -1.f}, {0.f, -1.f}},        {{0.6f, 0.8f}, {0.6f, 0.8f}},
        {{0.f, 0.f}, {0.f, 0.f}},
    };
    for (const Case& k : cases) {
        const glm::vec2 out = input->applyDeadzone(k.stick);
        EXPECT_NEAR(out.x, k.expected.x, 1e-5f) << k.stick.x << "," << k.stick.y;
        EXPECT_NEAR(out.y, k.expected.y, 1e-5f) << k.stick.x << "," << k.stick.y;
    }
    input->deadzone = 1.f;  // a dead zone over the whole travel leaves nothing, and no division by zero
    EXPECT_EQ(input->applyDeadzone({1.f, 0.f}), glm::vec2(0.f));
}

TEST_F(InputMapping, APushedStickMovesAndTheKeysCombine) {
    // Sideways comes from the stick and forward from the keyboard, so one frame has to merge both
    // devices.
    keys().padAxis(sl::PadAxis::LeftX, 1.f);
    keys().keyDown(sl::Key::W);
    frames(1);
    EXPECT_NEAR(input->moveX, 1.f, 1e-5f);
    EXPECT_NEAR(input->moveY, 1.f, 1e-5f);
    keys().keyDown(sl::Key::S);  // forward and back together cancel out
    keys().padAxis(sl::PadAxis::LeftX, 0.1f);
    frames(1);
    EXPECT_EQ(input->moveYButton, 0.f);
    EXPECT_EQ(input->moveX, 0.f);
}

TEST_F(InputMapping, KeyboardPressesLastOneFrame) {
    keys().keyDown(sl::Key::R);
    frames(1);
    EXPECT_TRUE(input->reloadPress);
    // R is still down here; the press flag drops because it marks the moment of pressing, not the
    // state of the key.
    frames(1);
    EXPECT_FALSE(input->reloadPress);
    keys().keyDown(sl::Key::C);
    frames(1);
    EXPECT_TRUE(input->crouchHold);
    EXPECT_TRUE(input->crouchHeld());
}

TEST_F(InputMapping, WhileThePlayerRestartsOnlyFireDrops) {
    sl::GameObject& fire = button("FireButton");
    input->ButtonDown(&fire);
    keys().keyDown(sl::Key::C);
    frames(1);
    ASSERT_TRUE(input->fireHold);
    ASSERT_TRUE(input->crouchHold);
    fps->restarting = true;
    // The key is released during the restart, so an updated mapping would clear crouchHold. Fire
    // is still held on the HUD and yet has to drop.
    keys().keyUp(sl::Key::C);
    frames(1);
    EXPECT_FALSE(input->fireHold);
    EXPECT_TRUE(input->crouchHold);  // kept at its last value
}

TEST_F(InputMapping, TheDpadPressesOnceAndHolds) {
    keys().padButtonDown(sl::PadButton::DpadRight);
    frames(1);
    EXPECT_TRUE(input->xboxDpadRightHold);
    EXPECT_TRUE(input->xboxDpadRightPress);
    frames(1);
    EXPECT_TRUE(input->xboxDpadRightHold);
    EXPECT_FALSE(input->xboxDpadRightPress);
    keys().padButtonUp(sl::PadButton::DpadRight);
    frames(1);
    EXPECT_FALSE(input->xboxDpadRightHold);
}

TEST(InputMappingNames, EveryNameItReadsIsBound) {
    // The capture starts before the world exists, so warnings logged while the components are
    // created are counted too. That is why this test does without the fixture.
    sl::LogCapture log;
    sl::World world;
    sl::GameObject& player = world.createObject("Player");
    player.addComponent<InputControl>();
    player.addComponent<FPSPlayer>();
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60.0);
    EXPECT_EQ(log.count("no binding named"), 0);
}

TEST_F(InputMapping, AcceleratedLookIsTheValueTimesItsSize) {
    frames(30);  // a steady 60 frames per second
    // 0.5 * 0.5 = 0.25, so small movements shrink, while -1 * 1 = -1 keeps both its sign and its
    // full size.
    EXPECT_NEAR(input->AccelerateInput(0.5f), 0.25f, 1e-3f);
    EXPECT_NEAR(input->AccelerateInput(-1.f), -1.f, 1e-3f);
}

}  // namespace
