// Where the sun's shadow box goes for a camera: it covers what the camera looks at, its texels stay where
// they are in the world, and it stays put while the camera turns a little (so the still casters' cached
// map can be kept).
#include "render/shadow_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include <glm/trigonometric.hpp>
#include <glm/vec4.hpp>

namespace sl {
namespace {

constexpr float kRadius = 45.0f;
constexpr int kMapSize = 768;
const glm::vec3 kEye{0.0f, 12.0f, -20.0f};
const glm::vec3 kToSun = glm::normalize(glm::vec3(-0.4f, 0.8f, 0.45f));

glm::vec3 heading(float degrees) { return {std::sin(glm::radians(degrees)), -0.15f, std::cos(glm::radians(degrees))}; }

glm::vec3 mapCoordinates(const ShadowView& view, glm::vec3 world) { return glm::vec3(view.textureMatrix * glm::vec4(world, 1.0f)); }

TEST(ShadowView, TheBoxStaysPutThroughSmallTurns) {
    std::set<std::pair<float, float>> boxes;
    for (float degrees = 0.0f; degrees < 5.0f; degrees += 0.1f) {
        const ShadowView view = fitShadowView(kEye, heading(degrees), 60.0f, kToSun, kRadius, kMapSize);
        boxes.insert({view.focus.x, view.focus.z});
    }
    // 50 headings, about 3.4 m of the focus's travel at 39 m ahead: one box, or two across a cell's edge.
    EXPECT_LE(boxes.size(), 2u);
}

TEST(ShadowView, TheBoxCoversTheGroundAtTheCamerasFeetAndAheadWhereverItLooks) {
    for (float degrees = 0.0f; degrees < 360.0f; degrees += 7.0f) {
        SCOPED_TRACE(degrees);
        const glm::vec3 forward = heading(degrees);
        const ShadowView view = fitShadowView(kEye, forward, 60.0f, kToSun, kRadius, kMapSize);
        const glm::vec3 flat = glm::normalize(glm::vec3(forward.x, 0.0f, forward.z));
        for (const float ahead : {0.0f, 20.0f, 50.0f}) {
            const glm::vec3 c = mapCoordinates(view, glm::vec3(kEye.x, 0.0f, kEye.z) + flat * ahead);
            EXPECT_GT(c.x, 0.0f);
            EXPECT_LT(c.x, 1.0f);
            EXPECT_GT(c.y, 0.0f);
            EXPECT_LT(c.y, 1.0f);
            EXPECT_GT(c.z, 0.0f);
            EXPECT_LT(c.z, 1.0f);
        }
    }
}

TEST(ShadowView, AWorldPointKeepsItsPlaceInsideItsTexelWhenTheBoxMoves) {
    const glm::vec3 point{3.3f, 1.7f, 18.9f};
    const ShadowView a = fitShadowView(kEye, heading(0.0f), 60.0f, kToSun, kRadius, kMapSize);
    const ShadowView b = fitShadowView(kEye, heading(40.0f), 60.0f, kToSun, kRadius, kMapSize);
    ASSERT_NE(a.focus, b.focus);
    const glm::vec3 ca = mapCoordinates(a, point) * static_cast<float>(kMapSize);
    const glm::vec3 cb = mapCoordinates(b, point) * static_cast<float>(kMapSize);
    // The same offset inside a texel (to float precision), a whole number of texels apart.
    for (int axis = 0; axis < 2; ++axis) {
        const float shift = ca[axis] - cb[axis];
        EXPECT_NEAR(shift, std::round(shift), 0.01f) << "axis " << axis;
    }
}

}  // namespace
}  // namespace sl
