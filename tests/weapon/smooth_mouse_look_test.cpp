/*
 * Checks how the look turns its target angles, rotationX for yaw and rotationY for pitch, into the
 * camera's direction. Tests set the targets directly, run the rig and measure the camera's forward
 * vector, with no touch input involved. The targets are wrapped and clamped within a frame, but
 * the camera follows them smoothly, so tests of the final direction first let about two seconds
 * pass. The rest covers limits per level, the spawn orientation and the pace under a changed time
 * scale.
 */
#include "weapon/smooth_mouse_look.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "rig_fixture.h"

namespace rigtest {
namespace {

// Zero faces +z and 90 faces +x; atan2 gives results from -180 to 180, so a yaw past half a turn
// reads as negative.
float yawOf(const sl::Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}
float pitchOf(const sl::Transform& t) { return glm::degrees(std::asin(-t.forward().y)); }  // positive: down

// Wrapping comes before clamping: 400 becomes 40 and -725 becomes -5, both inside their limits.
// The sign is kept, so 359 stays 359 and does not turn into -1.
TEST(LookClampAngle, WrapsByFullTurnsKeepingTheSignThenClamps) {
    struct Case {
        float angle, min, max, expected;
    } cases[] = {
        {370.f, -360.f, 360.f, 10.f},   {-370.f, -360.f, 360.f, -10.f}, {720.f, -360.f, 360.f, 0.f},
        {359.f, -360.f, 360.f, 359.f},  {100.f, -40.f, 40.f, 40.f},     {-100.f, -40.f, 40.f, -40.f},
        {45.f, -85.f, 85.f, 45.f},      {400.f, -40.f, 40.f, 40.f},     {-725.f, -85.f, 85.f, -5.f},
    };
    for (const Case& k : cases)
        EXPECT_FLOAT_EQ(SmoothMouseLook::ClampAngle(k.angle, k.min, k.max), k.expected) << k.angle;
}

TEST(Look, TurnsRightForPositiveYawAndDownForPositivePitch) {
    RigWorld rig;
    SmoothMouseLook& look = rig.look();
    look.rotationX = 30.f;
    look.rotationY = 20.f;
    rig.seconds(2.0);
    const sl::Transform& camera = rig.object("PlayerRigMain/LookRig/Breath/MainCamera").transform();
    EXPECT_NEAR(yawOf(camera), 30.f, 0.05f);
    EXPECT_NEAR(pitchOf(camera), 20.f, 0.05f);
    EXPECT_FLOAT_EQ(look.inputY, 20.f);
}

TEST(Look, AYawOf370ReadsTenAndTheDefaultLimitsHoldThePitch) {
    RigWorld rig;
    SmoothMouseLook& look = rig.look();
    look.rotationX = 370.f;
    look.rotationY = 120.f;
    // One frame is enough here because the target fields are checked, not the smoothed camera.
    rig.frames(1);
    EXPECT_FLOAT_EQ(look.rotationX, 10.f);
    EXPECT_FLOAT_EQ(look.rotationY, 85.f);
}

TEST(Look, TheLevelsViewLimitsHoldWrittenInlineOrByPath) {
    RigOptions o;
    // Level 1 takes the entry at index 1, counted from zero, which is the path; the inline entry
    // before it has other numbers, so a wrong pick would show.
    o.level = 1;
    o.rigOverrides = R"({"LookRig": {"components": [{"type": "SmoothMouseLook", "constraint": [
        {"minX": -10, "maxX": 10, "minY": -5, "maxY": 5}, "/Level1Limits"]}]}})";
    o.extraObjects = R"({"name": "Level1Limits", "components": [{"type": "ViewLimits", "minX": -40, "maxX": 25, "minY": -15, "maxY": 30}]})";
    RigWorld rig(o);
    SmoothMouseLook& look = rig.look();
    EXPECT_EQ(look.minimumX, -40.f);
    EXPECT_EQ(look.maximumX, 25.f);
    EXPECT_EQ(look.minimumY, -15.f);
    EXPECT_EQ(look.maximumY, 30.f);
    look.rotationX = 90.f;   // dragged past the right limit
    // Negative pitch looks up, so the upper limit is minimumY and -60 is held at -15.
    look.rotationY = -60.f;  // and above the upper one
    rig.seconds(2.0);
    EXPECT_FLOAT_EQ(look.rotationX, 25.f);
    EXPECT_FLOAT_EQ(look.rotationY, -15.f);
    const sl::Transform& camera = rig.object("PlayerRigMain/LookRig/Breath/MainCamera").transform();
    EXPECT_NEAR(yawOf(camera), 25.f, 0.05f);
    EXPECT_NEAR(pitchOf(camera), -15.f, 0.05f);
}

TEST(Look, ALevelWithoutLimitsKeepsTheDefaults) {
    RigOptions o;
    o.level = 3;
    // The list has a single entry, so index 3 lies past its end and the defaults stay.
    o.rigOverrides = R"({"LookRig": {"components": [{"type": "SmoothMouseLook", "constraint": [{"minX": -10, "maxX": 10}]}]}})";
    RigWorld rig(o);
    EXPECT_EQ(rig.look().minimumX, -360.f);
    EXPECT_EQ(rig.look().maximumY, 85.f);
}

TEST(Look, StartsFromTheSpawnOrientation) {
    // The gameplay manager turns the rig's root to the level's spawn point before the look starts.
    RigOptions o;
    o.rootPlacement = R"("position": [5, 0, -2], "rotation": [0, 90, 0])";
    RigWorld rig(o);
    const sl::Transform& camera = rig.object("PlayerRigMain/LookRig/Breath/MainCamera").transform();
    rig.seconds(0.5);
    EXPECT_NEAR(yawOf(camera), 90.f, 0.05f);
    // The target is relative to the spawn orientation: 90 - 30 = 60.
    rig.look().rotationX = -30.f;
    rig.seconds(2.0);
    EXPECT_NEAR(yawOf(camera), 60.f, 0.05f);
}

TEST(Look, KeepsItsRealTimePaceInSlowMotionAndHoldsAtTimeScaleZero) {
    // Each call builds a new rig, so no smoothing state carries over, and returns the yaw reached
    // after the given number of frames.
    auto turnAfter = [](double timeScale, int frames) {
        RigWorld rig;
        rig.world().clock().setTimeScale(timeScale);
        rig.seconds(1.0);  // the smoothed frame time settles at the new scale
        rig.look().rotationX = 40.f;
        rig.frames(frames);
        return yawOf(rig.object("PlayerRigMain/LookRig/Breath/MainCamera").transform());
    };
    const float normal = turnAfter(1.0, 3);
    const float slow = turnAfter(0.08, 3);
    // The turn must still be under way after three frames; had it already reached 40, equal yaws
    // would say nothing about the pace.
    EXPECT_GT(normal, 5.f);
    EXPECT_LT(normal, 39.f);
    EXPECT_NEAR(slow, normal, 0.5f);
    EXPECT_NEAR(turnAfter(0.0, 30), 0.f, 1e-4f);
}

}  // namespace
}  // namespace rigtest
