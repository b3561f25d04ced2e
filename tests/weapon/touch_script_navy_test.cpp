/*
 * Checks how a finger drag on the look area becomes a turn of the look. The distance in pixels is
 * divided by a drag divisor, one for the hip and one for the zoomed view, then scaled by the
 * player's sensitivity and, for the vertical, flipped by the invert setting. Most tests send a
 * whole drag through the rig and read the look's target angles, which need no time to settle.
 */
#include "weapon/touch_script_navy.h"

#include <cmath>

#include "engine/core/preferences.h"
#include "game/player_settings.h"
#include "rig_fixture.h"

namespace rigtest {
namespace {

RigOptions hud() {
    RigOptions o;
    o.withHud = true;
    return o;
}

// Drags one finger on the look area by (dx, dy) pixels in one move.
void drag(RigWorld& rig, glm::vec2 from, glm::vec2 by, int id = 0) {
    rig.pointerDown(id, from);
    // A frame after each event keeps press, move and release apart, so the move is measured from a
    // press already handled.
    rig.frames(1);
    rig.pointerMove(id, from + by);
    rig.frames(1);
    rig.pointerUp(id, from + by);
    rig.frames(1);
}

TEST(TouchLook, DraggingRightTurnsRightAndDraggingUpLooksUp) {
    RigWorld rig(hud());
    const TouchScriptNavy& navy = rig.navy();
    ASSERT_FLOAT_EQ(navy.UnZoomedTouchDrag, 12.f);
    drag(rig, {400, 300}, {120, 60});
    // 120 / 12 = 10 to the right and 60 / 12 = 5 upwards.
    EXPECT_NEAR(rig.look().rotationX, 10.f, 1e-4f);
    EXPECT_NEAR(rig.look().rotationY, -5.f, 1e-4f);  // negative pitch looks up
}

// The player's settings: the sensitivity scales both turns, the invert flips only the vertical one.
TEST(TouchLook, TheSensitivityScalesTheTurnAndInvertFlipsTheVertical) {
    struct Case {
        float sensitivity;
        bool invert;
        float yaw, pitch;
    } cases[] = {{1.f, false, 10.f, -5.f}, {2.f, false, 20.f, -10.f}, {0.5f, true, 5.f, 2.5f}, {1.f, true, 10.f, 5.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensitivity);
        // Both settings are written before the rig is built, so anything read at start-up already
        // has this case's values.
        PlayerSettings::setLookSensitivity(c.sensitivity);
        PlayerSettings::setInvertLook(c.invert);
        RigWorld rig(hud());
        drag(rig, {400, 300}, {120, 60});
        EXPECT_NEAR(rig.look().rotationX, c.yaw, 1e-4f);
        EXPECT_NEAR(rig.look().rotationY, c.pitch, 1e-4f);
    }
    // The preferences store outlives the rigs, so the keys are removed to keep the last case's
    // values out of later tests.
    sl::Preferences::store().deleteKey(PlayerSettings::kLookSensitivity);
    sl::Preferences::store().deleteKey(PlayerSettings::kInvertLook);
}

TEST(TouchLook, ZoomedTheDragUsesTheZoomedDivisor) {
    RigWorld rig(hud());
    // The slider at its top is what zooms the player, which selects the divisor of 60: 120 / 60 =
    // 2.
    rig.dragSliderTo(1.f);
    rig.frames(1);
    ASSERT_TRUE(rig.player().zoomed);
    ASSERT_FLOAT_EQ(rig.navy().ZoomedTouchDrag, 60.f);
    drag(rig, {400, 300}, {120, 0});
    EXPECT_NEAR(rig.look().rotationX, 2.f, 1e-4f);
}

TEST(TouchLook, ADivisorOfZeroTurnsNothing) {
    RigWorld rig(hud());
    rig.navy().UnZoomedTouchDrag = 0.f;
    drag(rig, {400, 300}, {120, 60});
    EXPECT_EQ(rig.look().rotationX, 0.f);
    EXPECT_EQ(rig.look().rotationY, 0.f);
    // A division by zero could pass through the smoothing into the rotation, so some frames run
    // before the quaternion is checked for NaN.
    rig.frames(5);
    EXPECT_FALSE(std::isnan(rig.object("PlayerRigMain/LookRig").transform().rotation().w));
}

TEST(TouchLook, MovesAreForwardedAndMarkTheLookAsMoving) {
    RigWorld rig(hud());
    rig.pointerDown(0, {400, 300});
    rig.frames(1);
    rig.pointerMove(0, {420, 300});
    rig.frames(1);
    EXPECT_TRUE(rig.look().isTouchMoved);
    rig.pointerUp(0, {420, 300});
    rig.frames(1);
    EXPECT_FALSE(rig.look().isTouchMoved);
}

}  // namespace
}  // namespace rigtest
