// The grid backend on input the game's colliders should never give it, but a damaged level might: broken
// triangles are left out, and a bake it cannot do says so instead of running out of memory.
#include <gtest/gtest.h>

#include <limits>

#include "engine/navigation/nav_mesh_backend.h"

namespace sl {
namespace {

// A 20 x 20 m floor's top at y = 0: two triangles, front up.
NavGeometry floorTop() {
    NavGeometry g;
    g.addTriangle({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10});
    g.addTriangle({-10, 0, -10}, {10, 0, 10}, {10, 0, -10});
    return g;
}

TEST(GridNavMesh, BrokenTrianglesAreLeftOutAndTheRestIsBaked) {
    NavGeometry g = floorTop();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    g.addTriangle({nan, 0, 0}, {1, 0, 1}, {1, 0, 0});        // not a number
    g.addTriangle({2, 0, 2}, {2, 0, 2}, {2, 0, 2});  // no area
    g.indices.insert(g.indices.end(), {0, 1, 999});  // an index past the vertices
    auto mesh = makeGridNavMesh();
    std::string error;
    ASSERT_TRUE(mesh->bake(g, NavBakeSettings{}, error)) << error;
    glm::vec3 on;
    EXPECT_TRUE(mesh->nearestPoint({0, 0, 0}, {0.3f, 0.5f, 0.3f}, on));
    std::vector<glm::vec3> corners;
    EXPECT_TRUE(mesh->findPath({-5, 0, -5}, {5, 0, 5}, corners));
    EXPECT_EQ(corners.size(), 2u);
}

TEST(GridNavMesh, ABakeItCannotDoSaysWhyAndLeavesNoMesh) {
    struct Case {
        const char* what;
        NavGeometry geometry;
        NavBakeSettings settings;
    };
    NavBakeSettings zeroCell;
    zeroCell.cellSize = 0.f;
    NavGeometry huge = floorTop();
    huge.addTriangle({-5000, 0, -5000}, {-5000, 0, 5000}, {5000, 0, 5000});  // 10 km square, no area clip
    NavGeometry allBroken;
    const float inf = std::numeric_limits<float>::infinity();
    allBroken.addTriangle({inf, 0, 0}, {0, inf, 0}, {0, 0, -inf});
    const Case cases[] = {{"zero cell size", floorTop(), zeroCell},
                          {"10 km square", huge, NavBakeSettings{}},
                          {"only broken vertices", allBroken, NavBakeSettings{}}};
    for (const Case& c : cases) {
        auto mesh = makeGridNavMesh();
        std::string error;
        ASSERT_TRUE(mesh->bake(floorTop(), NavBakeSettings{}, error)) << error;
        EXPECT_FALSE(mesh->bake(c.geometry, c.settings, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(mesh->hasMesh()) << c.what;
    }
}

TEST(GridNavMesh, QueriesFarOffOrNotANumberAnswerNo) {
    auto mesh = makeGridNavMesh();
    std::string error;
    ASSERT_TRUE(mesh->bake(floorTop(), NavBakeSettings{}, error)) << error;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const glm::vec3 ground(0, 0, 0);
    for (glm::vec3 p : {glm::vec3(nan, 0, 0), glm::vec3(0, nan, 0), glm::vec3(1e30f, 0, -1e30f), glm::vec3(0, 0, 3e9f)}) {
        glm::vec3 on;
        EXPECT_FALSE(mesh->nearestPoint(p, {0.3f, 0.5f, 0.3f}, on)) << p.x << ", " << p.y << ", " << p.z;
        std::vector<glm::vec3> corners;
        EXPECT_FALSE(mesh->findPath(ground, p, corners));
        EXPECT_FALSE(mesh->findPath(p, ground, corners));
    }
    glm::vec3 on;
    EXPECT_FALSE(mesh->nearestPoint(ground, {nan, 1, 1}, on));
    EXPECT_TRUE(mesh->nearestPoint(ground, {1e30f, 1, 1e30f}, on)) << "a huge box still finds the floor";
}

}  // namespace
}  // namespace sl
