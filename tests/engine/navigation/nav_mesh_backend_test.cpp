// What the game asks of a navigation backend, held the same on each: which ground is walkable (slope,
// head room, steps, ledges, the agent's radius, the baked area, levels above levels), where the nearest
// point is, and paths of few corners that keep off obstacles and end as near the goal as can be reached.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "tests/engine/navigation/nav_backends.h"

namespace sl {
namespace {

// A 20 x 20 m floor whose top is at y = 0, centred on the origin.
void addFloor(NavGeometry& g) { g.addBox({0, -0.5f, 0}, {20, 1, 20}); }

// Heights on the mesh are whole voxels (cellHeight 0.1 m), rounded up.
constexpr float kHeightError = 0.15f;

float pathLength(const std::vector<glm::vec3>& corners) {
    float d = 0.f;
    for (size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
    return d;
}

class NavBackend : public ::testing::TestWithParam<NamedBackend> {
protected:
    std::unique_ptr<NavMeshBackend> mesh = GetParam().make();
    NavGeometry geometry;
    NavBakeSettings settings;

    void bake() {
        std::string error;
        ASSERT_TRUE(mesh->bake(geometry, settings, error)) << error;
        ASSERT_TRUE(mesh->hasMesh());
        ASSERT_GT(mesh->polygonCount(), 0);
    }
    // The floor under `p` within a small box, if any.
    bool ground(glm::vec3 p, glm::vec3* on = nullptr, glm::vec3 halfExtents = {0.3f, 0.5f, 0.3f}) const {
        glm::vec3 out;
        const bool found = mesh->nearestPoint(p, halfExtents, out);
        if (found && on) *on = out;
        return found;
    }
    std::vector<glm::vec3> path(glm::vec3 from, glm::vec3 to) const {
        std::vector<glm::vec3> corners;
        EXPECT_TRUE(mesh->findPath(from, to, corners)) << "no path";
        return corners;
    }
};

TEST_P(NavBackend, TheNearestPointIsOnTheGroundWithinTheBoxAndKeepsTheRadiusFromTheEdge) {
    addFloor(geometry);
    bake();
    glm::vec3 on;
    ASSERT_TRUE(ground({1.3f, 0.4f, -2.7f}, &on));
    EXPECT_NEAR(on.x, 1.3f, 1e-3f);
    EXPECT_NEAR(on.z, -2.7f, 1e-3f);
    EXPECT_NEAR(on.y, 0.f, kHeightError);
    EXPECT_FALSE(ground({1.3f, 3.f, -2.7f})) << "3 m above the floor, 0.5 m box";
    EXPECT_FALSE(ground({11.f, 0.f, 0.f})) << "beyond the edge";
    // Reached from beyond the edge, the nearest point stands the agent's radius in from it.
    ASSERT_TRUE(ground({11.f, 0.f, 0.f}, &on, {2.f, 1.f, 2.f}));
    EXPECT_LE(on.x, 10.f - settings.agentRadius + 0.05f);
    EXPECT_GE(on.x, 10.f - 1.2f);
    EXPECT_NEAR(on.z, 0.f, 0.3f);
}

TEST_P(NavBackend, AnOpenFloorIsCrossedInOneStraightLine) {
    addFloor(geometry);
    bake();
    const std::vector<glm::vec3> corners = path({-5, 0, -5}, {5, 0, 5});
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_LT(glm::distance(corners.front(), glm::vec3(-5, 0, -5)), kHeightError);
    EXPECT_LT(glm::distance(corners.back(), glm::vec3(5, 0, 5)), kHeightError);
    // Start and goal in the same spot: at most one corner, where it stands.
    const std::vector<glm::vec3> stay = path({1, 0, 1}, {1, 0, 1});
    ASSERT_LE(stay.size(), 2u);
    EXPECT_LT(glm::distance(stay.back(), glm::vec3(1, 0, 1)), kHeightError);
}

TEST_P(NavBackend, AWallIsRoundedCloseByWithFewCornersThatKeepOffIt) {
    addFloor(geometry);
    geometry.addBox({0, 1, 0}, {1, 2, 12});
    bake();
    const std::vector<glm::vec3> corners = path({-4, 0, 0}, {4, 0, 0});
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LE(corners.size(), 6u);
    EXPECT_LT(glm::distance(corners.back(), glm::vec3(4, 0, 0)), kHeightError);
    // Round the end of the wall, 0.35 m off it: about 15.9 m.
    EXPECT_GT(pathLength(corners), 14.5f);
    EXPECT_LT(pathLength(corners), 17.5f);
    for (size_t i = 1; i < corners.size(); ++i) {
        for (float t = 0.f; t <= 1.f; t += 0.01f) {
            const glm::vec3 p = glm::mix(corners[i - 1], corners[i], t);
            ASSERT_FALSE(std::abs(p.x) < 0.6f && std::abs(p.z) < 6.1f) << "leg " << i << " at " << p.x << ", " << p.z;
        }
    }
    EXPECT_FALSE(ground({0, 2, 0})) << "the wall's narrow top is no ground";
}

struct SlopeCase {
    float degrees;
    bool walkable;
};

TEST_P(NavBackend, GroundSteeperThanTheAgentCanWalkIsNoGround) {
    for (SlopeCase c : {SlopeCase{20.f, true}, SlopeCase{60.f, false}}) {
        geometry = {};
        const float a = glm::radians(c.degrees);
        auto at = [&](float x, float z) { return glm::vec3(x * std::cos(a), x * std::sin(a), z); };
        // An 8 x 8 m ramp rising along +x, its front up.
        geometry.addTriangle(at(-4, -4), at(-4, 4), at(4, 4));
        geometry.addTriangle(at(-4, -4), at(4, 4), at(4, -4));
        geometry.addBox({0, -6, 0}, {0.1f, 0.1f, 0.1f});  // something below, so a bake has bounds to spare
        std::string error;
        const bool baked = mesh->bake(geometry, settings, error);
        glm::vec3 on;
        EXPECT_EQ(baked && ground({0, 0, 0}, &on), c.walkable) << c.degrees << " degrees";
        if (c.walkable) {
            EXPECT_NEAR(on.y, 0.f, 0.2f) << c.degrees;
        }
    }
}

struct CeilingCase {
    float underside;
    bool walkable;
};

TEST_P(NavBackend, GroundUnderALowCeilingIsNoGroundAndALevelAboveIsItsOwn) {
    for (CeilingCase c : {CeilingCase{1.2f, false}, CeilingCase{2.2f, true}}) {
        geometry = {};
        addFloor(geometry);
        geometry.addBox({0, c.underside + 0.1f, 0}, {6, 0.2f, 6});
        bake();
        // The ground nearest the middle of the floor under the deck: right there, or outside the deck.
        glm::vec3 on;
        ASSERT_TRUE(ground({0, 0, 0}, &on, {4, 0.5f, 4})) << c.underside;
        EXPECT_NEAR(on.y, 0.f, kHeightError);
        const bool underDeck = std::max(std::abs(on.x), std::abs(on.z)) < 2.5f;
        EXPECT_EQ(underDeck, c.walkable) << "ceiling at " << c.underside << ": " << on.x << ", " << on.z;
        // The deck's own top is ground at its height either way.
        ASSERT_TRUE(ground({0, c.underside + 0.2f, 0}, &on)) << c.underside;
        EXPECT_NEAR(on.y, c.underside + 0.2f, kHeightError);
    }
}

struct StepCase {
    float height;
    bool climbable;
};

TEST_P(NavBackend, AStepUpToTheAgentsClimbIsWalkedAndAHigherOneEndsThePathAtItsFoot) {
    for (StepCase c : {StepCase{0.3f, true}, StepCase{0.8f, false}}) {
        geometry = {};
        addFloor(geometry);
        geometry.addBox({5, c.height * 0.5f, 0}, {6, c.height, 20});  // across the floor, x from 2 to 8
        bake();
        const glm::vec3 goal(5, c.height, 0);
        const std::vector<glm::vec3> corners = path({-5, 0, 0}, goal);
        ASSERT_FALSE(corners.empty());
        const glm::vec3 end = corners.back();
        if (c.climbable) {
            EXPECT_LT(glm::distance(end, goal), 0.25f) << c.height;
        } else {
            // The reachable point nearest to the goal: on the floor at the platform's foot.
            EXPECT_NEAR(end.y, 0.f, kHeightError) << c.height;
            EXPECT_GT(end.x, 0.8f) << c.height;
            EXPECT_LT(end.x, 2.f) << c.height;
            EXPECT_NEAR(end.z, 0.f, 0.5f) << c.height;
        }
    }
}

TEST_P(NavBackend, AGoalOnAnotherIslandEndsThePathAtTheNearestReachableEdge) {
    geometry.addBox({-6, -0.5f, 0}, {9, 1, 10});  // x from -10.5 to -1.5
    geometry.addBox({6, -0.5f, 0}, {9, 1, 10});   // x from 1.5 to 10.5
    bake();
    const std::vector<glm::vec3> corners = path({-5, 0, 0}, {5, 0, 0});
    ASSERT_FALSE(corners.empty());
    EXPECT_GT(corners.back().x, -2.7f);
    EXPECT_LT(corners.back().x, -1.5f);
    EXPECT_NEAR(corners.back().z, 0.f, 0.5f);
    // An end far off the mesh: no path at all.
    std::vector<glm::vec3> none{glm::vec3(1.f)};
    EXPECT_FALSE(mesh->findPath({-5, 0, 0}, {40, 0, 0}, none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(mesh->findPath({-5, 9, 0}, {-6, 0, 0}, none));
}

TEST_P(NavBackend, OnlyTheAreaAskedForIsBaked) {
    addFloor(geometry);
    settings.clipToArea = true;
    settings.areaMin = {-5, -5};
    settings.areaMax = {5, 5};
    bake();
    EXPECT_TRUE(ground({0, 0, 0}));
    EXPECT_FALSE(ground({8, 0, 8}));
    // An area that misses the geometry altogether is an error, not an empty mesh.
    settings.areaMin = {50, 50};
    settings.areaMax = {60, 60};
    std::string error;
    EXPECT_FALSE(mesh->bake(geometry, settings, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(mesh->hasMesh());
}

TEST_P(NavBackend, AFailedBakeLeavesNoMeshAndSaysWhy) {
    addFloor(geometry);
    bake();
    for (const NavGeometry& bad : {NavGeometry{}, [] {
             NavGeometry tiny;  // a 1 m box: too small an island to keep
             tiny.addBox({0, 0, 0}, {1, 1, 1});
             return tiny;
         }()}) {
        std::string error;
        EXPECT_FALSE(mesh->bake(bad, settings, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(mesh->hasMesh());
        glm::vec3 on;
        EXPECT_FALSE(mesh->nearestPoint({0, 0.5f, 0}, {2, 2, 2}, on));
        std::vector<glm::vec3> corners;
        EXPECT_FALSE(mesh->findPath({0, 0.5f, 0}, {0.2f, 0.5f, 0}, corners));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, NavBackend, ::testing::ValuesIn(navBackends()), BackendName());

}  // namespace
}  // namespace sl
