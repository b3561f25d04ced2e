/*
 * Checks that Shake moves a transform at random around the position it had on enabling, and puts
 * it back when the shake time runs out. The fixture adds the component to an inactive camera, so a
 * test can set the fields first and then activate the object, which is when the rest position is
 * taken. Frames then count the shake time down.
 */
#include "characters/shake.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace damagetest {
namespace {

class CameraShake : public ::testing::Test {
protected:
    CameraShake() {
        sl::GameObject& rig = world.createObject("DeathCamPivot");
        sl::GameObject& cam = world.createObject("DeathCam", &rig);
        cam.transform().setLocalPosition(rest);
        // Inactive before the component is added, so its enabling waits until the test has set its
        // fields.
        cam.setActive(false);  // the gameplay manager enables it when the player dies
        shake = cam.addComponent<Shake>();
        camera = &cam;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    float offset() const { return glm::length(camera->transform().localPosition() - rest); }

    sl::World world;
    const glm::vec3 rest{0, 0, 6};
    sl::GameObject* camera = nullptr;
    Shake* shake = nullptr;
};

TEST_F(CameraShake, WithNoShakeTimeTheCameraStaysAtRestAndEnablingNeverMovesIt) {
    camera->setActive(true);
    EXPECT_EQ(shake->camTransform.get(), camera);  // its own transform when none is set
    EXPECT_EQ(shake->originalPos, rest);
    EXPECT_EQ(offset(), 0.f);
    frames(10);
    EXPECT_EQ(offset(), 0.f);
}

TEST_F(CameraShake, ItJumpsWithinItsRadiusForTheShakeTimeAndReturnsToRest) {
    shake->shakeDuration = 0.5f;
    shake->shakeAmount = 0.3f;
    camera->setActive(true);
    float largest = 0.f;
    bool moved = false;
    // 20 frames are a third of a second, still inside the 0.5 s shake.
    for (int i = 0; i < 20; ++i) {
        frames(1);
        largest = std::max(largest, offset());
        moved = moved || offset() > 0.f;
    }
    EXPECT_TRUE(moved);
    // The small margin allows for float rounding in the length.
    EXPECT_LE(largest, 0.3f + 1e-5f);
    frames(20);  // 40 frames: past the half second
    EXPECT_EQ(shake->shakeDuration, 0.f);
    EXPECT_EQ(offset(), 0.f);
}

TEST_F(CameraShake, TheShakeTimeFollowsScaledTimeSoAStoppedGameShakesForEver) {
    shake->shakeDuration = 0.2f;
    camera->setActive(true);
    world.clock().setTimeScale(0);
    // One frame first, so that `last` starts from a shaken position.
    frames(1);
    int jumps = 0;
    glm::vec3 last = camera->transform().localPosition();
    for (int i = 0; i < 120; ++i) {  // two seconds of real time
        frames(1);
        const glm::vec3 now = camera->transform().localPosition();
        jumps += now != last ? 1 : 0;
        last = now;
    }
    // Two random positions in a row could coincide, so the bound stays below the 120 frames.
    EXPECT_GT(jumps, 100);
    EXPECT_FLOAT_EQ(shake->shakeDuration, 0.2f);
    world.clock().setTimeScale(1);
    // 20 frames at normal speed last 0.33 s, enough to use up the untouched 0.2 s.
    frames(20);
    EXPECT_EQ(offset(), 0.f);
}

TEST_F(CameraShake, ItShakesTheTransformItIsGivenFromThatTransformsRest) {
    sl::GameObject& other = world.createObject("Other");
    other.transform().setLocalPosition({1, 2, 3});
    shake->camTransform = &other;
    shake->shakeDuration = 0.1f;
    camera->setActive(true);
    EXPECT_EQ(shake->originalPos, glm::vec3(1, 2, 3));
    frames(30);
    // Exact equality: the saved position is put back, not approached.
    EXPECT_EQ(other.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(offset(), 0.f);
}

}  // namespace
}  // namespace damagetest
