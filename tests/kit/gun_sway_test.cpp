/*
 * Steps a full player and camera rig in fixed frames and reads the sway that builds up while the
 * camera turns. The tests set the camera angle by hand before each frame, so the amount of sway
 * depends on the turn per frame and on the frames run since. Rest is checked as exactly zero.
 */
#include "kit/gun_sway.h"

#include <cmath>

#include "kit_fixture.h"

namespace kittest {
namespace {

TEST_F(KitTest, TheGunLagsBehindATurnAndSettlesWhenTheViewIsStill) {
    frames(2);
    sl::Transform& cam = camera->transform();
    for (int i = 0; i < 20; ++i) {  // turning right at 60 degrees a second
        cam.setEulerAngles({0.f, static_cast<float>(i + 1), 0.f});
        frames(1);
    }
    const glm::vec2 turning = sway->sway();
    EXPECT_LT(turning.y, -0.1f);  // the gun trails to the left
    EXPECT_GE(turning.y, -sway->maxSway);
    seconds(1.5);
    EXPECT_EQ(sway->sway(), glm::vec2(0.f));
    const glm::vec3 forward = sway->transform().forward();
    const glm::vec3 camForward = cam.forward();
    EXPECT_NEAR(forward.x, camForward.x, 1e-6f);
    EXPECT_NEAR(forward.z, camForward.z, 1e-6f);
}

TEST_F(KitTest, ZoomedTheSwayIsSmallerAndAtTimeScaleZeroNothingMoves) {
    frames(2);
    sl::Transform& cam = camera->transform();
    auto swayOfATurn = [&](bool zoomed) {
        input->zoom = zoomed;
        // These 120 frames let earlier sway die down: the previous call ends by snapping the view
        // from 10 degrees back to 0, which is itself a turn.
        seconds(2.0);
        for (int i = 0; i < 20; ++i) {
            cam.setEulerAngles({0.f, static_cast<float>(i + 1) * 0.5f, 0.f});
            frames(1);
        }
        const float s = std::fabs(sway->sway().y);
        cam.setEulerAngles({0.f, 0.f, 0.f});
        return s;
    };
    const float hip = swayOfATurn(false);
    const float zoomed = swayOfATurn(true);
    EXPECT_NEAR(zoomed, hip * sway->zoomedScale, hip * 0.05f);

    // The sway left by the last snap has to be gone before time stops, or it would still be there
    // at the zero check.
    seconds(2.0);
    world.clock().setTimeScale(0);
    frames(1);
    cam.setEulerAngles({0.f, 40.f, 0.f});
    frames(5);
    EXPECT_EQ(sway->sway(), glm::vec2(0.f));
}

}  // namespace
}  // namespace kittest
