/*
 * Tests the force an explosion gives a body: its strength comes from the distance and radius, its
 * direction from the centre, the position and the upwards modifier.
 */
#include <gtest/gtest.h>

#include <array>

#include <glm/geometric.hpp>

#include "engine/physics/explosion_force.h"

namespace sl {
namespace {

TEST(ExplosionForceTest, FallsOffLinearlyToNothingAtTheRadius) {
    struct Case {
        float distance;
        float expected;
    };
    // Inside the radius the strength is 10 * (1 - distance / 7), so 3.5 gives 5 and 6 gives 10 /
    // 7. Beyond it the force stays at zero, and a negative distance gives no more than full force.
    const std::array<Case, 6> cases{{{0.0f, 10.0f}, {3.5f, 5.0f}, {6.0f, 10.0f / 7.0f}, {7.0f, 0.0f}, {9.0f, 0.0f},
                                     {-1.0f, 10.0f}}};
    for (const Case& c : cases) {
        glm::vec3 f = explosionForce(10.0f, {0, 0, 0}, 7.0f, 0.0f, {0, 0, 4}, c.distance);
        EXPECT_NEAR(glm::length(f), c.expected, 1e-4f) << "distance " << c.distance;
        if (c.expected > 0.0f) {
            EXPECT_NEAR(f.z, c.expected, 1e-4f) << "straight away from the centre";
        }
    }
}

TEST(ExplosionForceTest, NoRadiusMeansFullForceAtAnyDistance) {
    glm::vec3 f = explosionForce(4.0f, {0, 0, 0}, 0.0f, 0.0f, {100, 0, 0}, 99.0f);
    EXPECT_NEAR(f.x, 4.0f, 1e-5f);
}

TEST(ExplosionForceTest, UpwardsModifierTiltsTheDirectionNotTheStrength) {
    glm::vec3 flat = explosionForce(10.0f, {0, 0, 0}, 10.0f, 0.0f, {2, 0, 0}, 2.0f);
    // Both strengths are 10 * (1 - 2 / 10) = 8; the modifier of 2 turns the direction from (2, 0,
    // 0) to (2, 2, 0).
    glm::vec3 tilted = explosionForce(10.0f, {0, 0, 0}, 10.0f, 2.0f, {2, 0, 0}, 2.0f);
    EXPECT_NEAR(glm::length(flat), glm::length(tilted), 1e-5f);
    EXPECT_NEAR(tilted.x, tilted.y, 1e-5f);
    EXPECT_NEAR(flat.y, 0.0f, 1e-6f);
}

TEST(ExplosionForceTest, BodyOnTheCentreIsThrownUp) {
    // With no offset there is no direction to normalise, so up is used.
    glm::vec3 f = explosionForce(10.0f, {1, 2, 3}, 5.0f, 0.0f, {1, 2, 3}, 0.0f);
    EXPECT_NEAR(f.y, 10.0f, 1e-5f);
}

}  // namespace
}  // namespace sl
