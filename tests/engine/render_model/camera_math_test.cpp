// Camera maths: the left-handed conventions (+Z forward, +X right, Y up) and the pixel conversions.
#include "engine/render_model/camera_math.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace sl {
namespace {

// The expected pixels below follow from this size: the full-screen centre is (640, 360), and half
// of either side gives the 640 by 360 rectangle of the viewport test.
constexpr ScreenSize kScreen{1280, 720};

// The flags say on which side of the screen centre the point must appear. Four false flags mean it
// must lie within a pixel of the centre.
struct ProjectionCase {
    const char* what;
    glm::vec3 world;
    bool right, left, above, below;
};

TEST(CameraMath, IdentityCameraLooksDownPlusZWithPlusXRightAndYUp) {
    const CameraView camera;  // at the origin, identity rotation
    const ProjectionCase cases[] = {
        {"ahead", {0, 0, 10}, false, false, false, false},
        {"right", {3, 0, 10}, true, false, false, false},
        {"left", {-3, 0, 10}, false, true, false, false},
        {"up", {0, 3, 10}, false, false, true, false},
        {"down", {0, -3, 10}, false, false, false, true},
    };
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto point = worldToScreen(camera, kScreen, c.world);
        ASSERT_TRUE(point.has_value());
        // Distance is depth along the view direction, not straight-line length: {3, 0, 10} is
        // about 10.44 from the camera, yet 10 is expected.
        EXPECT_FLOAT_EQ(point->distance, 10.0f);
        EXPECT_EQ(point->pixel.x > 641.0f, c.right);
        EXPECT_EQ(point->pixel.x < 639.0f, c.left);
        EXPECT_EQ(point->pixel.y < 359.0f, c.above);  // pixels grow downwards
        EXPECT_EQ(point->pixel.y > 361.0f, c.below);
    }
}

TEST(CameraMath, PointsBehindTheCameraHaveNoScreenPosition) {
    const CameraView camera;
    EXPECT_FALSE(worldToScreen(camera, kScreen, {0, 0, -5}).has_value());
    // This point has depth 0, level with the camera itself, where a perspective divide has no
    // result, so it counts as behind.
    EXPECT_FALSE(worldToScreen(camera, kScreen, {1, 1, 0}).has_value());
}

TEST(CameraMath, TheEdgeOfTheVerticalFieldOfViewIsTheScreenEdge) {
    CameraView camera;
    camera.verticalFovDegrees = 90.0f;  // tan(45) = 1: a point at height d and distance d is on the top edge
    const auto point = worldToScreen(camera, kScreen, {0, 5, 5});
    ASSERT_TRUE(point.has_value());
    EXPECT_NEAR(point->pixel.y, 0.0f, 1e-3f);
}

TEST(CameraMath, ScreenToWorldInvertsWorldToScreenForATurnedCamera) {
    CameraView camera;
    camera.position = {3, 2, -4};
    // The right-hand factor acts first: pitch by 10 degrees about X, then yaw by 30 about Y.
    camera.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
    // The view covers x from 320 to 960, so the inverse must also undo an offset and a narrower
    // width.
    camera.viewport = {0.25f, 0.0f, 0.5f, 1.0f};
    const glm::vec3 world{5, 1, 8};
    const auto point = worldToScreen(camera, kScreen, world);
    ASSERT_TRUE(point.has_value());
    // A pixel alone fixes only a ray, so the depth from the first conversion is needed to get back
    // to one point.
    const glm::vec3 back = screenToWorld(camera, kScreen, point->pixel, point->distance);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
    const ViewRay ray = screenPointToRay(camera, kScreen, point->pixel);
    // For two unit vectors the dot product is 1 only when they point the same way; an opposite ray
    // would give -1.
    const glm::vec3 toWorld = glm::normalize(world - camera.position);
    EXPECT_NEAR(glm::dot(ray.direction, toWorld), 1.0f, 1e-5f);
}

TEST(CameraMath, PositiveYawTurnsTheViewRightAndPositivePitchTurnsItDown) {
    CameraView camera;
    camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    EXPECT_TRUE(worldToScreen(camera, kScreen, {10, 0, 0}).has_value());  // now looking down +X
    camera.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    const auto ahead = worldToScreen(camera, kScreen, {0, 0, 10});
    ASSERT_TRUE(ahead.has_value());
    EXPECT_LT(ahead->pixel.y, 360.0f);  // a point straight ahead rises on screen as the view tips down
}

TEST(CameraMath, ViewportRectsAreNormalisedFromTheBottomLeft) {
    CameraView camera;
    // The viewport's y counts up from the bottom, while pixel rows count down from the top, so the
    // top row is (1 - 0 - 0.5) * 720 = 360.
    camera.viewport = {0.5f, 0.0f, 0.5f, 0.5f};  // the bottom-right quarter
    const PixelRect rect = cameraPixelRect(camera, kScreen);
    EXPECT_FLOAT_EQ(rect.x, 640.0f);
    EXPECT_FLOAT_EQ(rect.y, 360.0f);
    EXPECT_FLOAT_EQ(rect.width, 640.0f);
    EXPECT_FLOAT_EQ(rect.height, 360.0f);
    const auto centre = worldToScreen(camera, kScreen, {0, 0, 10});
    ASSERT_TRUE(centre.has_value());
    // Pixels are those of the whole screen, not of the viewport: 640 + 640 / 2 = 960 across and
    // 360 + 360 / 2 = 540 down.
    EXPECT_FLOAT_EQ(centre->pixel.x, 960.0f);
    EXPECT_FLOAT_EQ(centre->pixel.y, 540.0f);
}

}  // namespace
}  // namespace sl
