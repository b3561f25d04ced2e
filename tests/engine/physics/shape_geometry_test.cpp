#include <gtest/gtest.h>

#include <array>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/shape_geometry.h"

namespace sl {
namespace {

struct PointCase {
    const char* what;
    ShapeDesc shape;
    glm::vec3 point;
    bool inside;
    float distance;  // from the point to the nearest point of the solid
};

TEST(ShapeGeometryTest, ContainmentAndNearestPointAgree) {
    const std::array<PointCase, 10> cases{{
        {"box centre", ShapeDesc::box({1, 2, 3}), {0, 0, 0}, true, 0.0f},
        {"box face", ShapeDesc::box({1, 2, 3}), {0, 2.5f, 0}, false, 0.5f},
        {"box corner", ShapeDesc::box({1, 1, 1}), {2, 2, 1}, false, std::sqrt(2.0f)},
        {"sphere inside", ShapeDesc::sphere(2), {1, 1, 0}, true, 0.0f},
        {"sphere outside", ShapeDesc::sphere(2), {0, 0, 5}, false, 3.0f},
        {"capsule cap", ShapeDesc::capsule(0.5f, 3.0f), {0, 1.4f, 0}, true, 0.0f},
        {"capsule above cap", ShapeDesc::capsule(0.5f, 3.0f), {0, 2.0f, 0}, false, 0.5f},
        {"capsule side", ShapeDesc::capsule(0.5f, 3.0f), {1.5f, 0.3f, 0}, false, 1.0f},
        {"capsule along x", ShapeDesc::capsule(0.5f, 3.0f, 0), {1.4f, 0.2f, 0}, true, 0.0f},
        {"capsule shorter than its caps is a ball", ShapeDesc::capsule(1.0f, 1.0f), {0, 1.5f, 0}, false, 0.5f},
    }};
    for (const PointCase& c : cases) {
        PrimitiveShape shape = primitiveFrom(c.shape);
        EXPECT_EQ(primitiveContains(shape, c.point, 0.0f), c.inside) << c.what;
        glm::vec3 nearest = closestPointOnPrimitive(shape, c.point);
        EXPECT_NEAR(glm::length(nearest - c.point), c.distance, 1e-5f) << c.what;
        EXPECT_TRUE(primitiveContains(shape, nearest, 1e-5f)) << c.what << ": the nearest point is on the solid";
    }
}

TEST(ShapeGeometryTest, ToleranceCountsTheSurfaceAsInside) {
    PrimitiveShape box = primitiveFrom(ShapeDesc::box({1, 1, 1}));
    EXPECT_FALSE(primitiveContains(box, {1.00005f, 0, 0}, 0.0f));
    EXPECT_TRUE(primitiveContains(box, {1.00005f, 0, 0}, 1e-4f));
}

TEST(ShapeGeometryTest, NearestPointOnATriangleByRegion) {
    glm::vec3 a{0, 0, 0}, b{2, 0, 0}, c{0, 2, 0};
    EXPECT_EQ(closestPointOnTriangle({0.5f, 0.5f, 3}, a, b, c), glm::vec3(0.5f, 0.5f, 0));  // face
    EXPECT_EQ(closestPointOnTriangle({-1, -1, 0}, a, b, c), a);                            // vertex
    EXPECT_EQ(closestPointOnTriangle({1, -2, 0}, a, b, c), glm::vec3(1, 0, 0));            // edge ab
    glm::vec3 onHypotenuse = closestPointOnTriangle({2, 2, 0}, a, b, c);
    EXPECT_NEAR(onHypotenuse.x, 1.0f, 1e-6f);
    EXPECT_NEAR(onHypotenuse.y, 1.0f, 1e-6f);
}

TEST(ShapeGeometryTest, VolumesWeighTheCentreOfMass) {
    EXPECT_NEAR(primitiveVolume(primitiveFrom(ShapeDesc::box({1, 1, 1}))), 8.0f, 1e-5f);
    EXPECT_NEAR(primitiveVolume(primitiveFrom(ShapeDesc::sphere(1))), 4.18879f, 1e-4f);
    EXPECT_NEAR(primitiveVolume(primitiveFrom(ShapeDesc::capsule(1, 2))), 4.18879f, 1e-4f);
}

}  // namespace
}  // namespace sl

namespace sl::test {
namespace {

// Segment against box distances: cases whose answer is known, then segments all around a box against the
// least distance of many points along each.
TEST(ShapeGeometryTest, SegmentToBoxDistanceIsExact) {
    const glm::vec3 half(1.0f, 0.5f, 2.0f);
    struct Case {
        const char* what;
        glm::vec3 a, b;
        float distance;
    } cases[] = {
        {"a point above the top face", {0.2f, 1.5f, 0}, {0.2f, 1.5f, 0}, 1.0f},
        {"a point off an edge", {2, 1.5f, 0}, {2, 1.5f, 0}, std::sqrt(2.0f)},
        {"a point inside", {0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, 0.0f},
        {"a level segment above the top", {-5, 0.8f, 0}, {5, 0.8f, 0}, 0.3f},
        {"a segment passing through", {-5, 0, 0}, {5, 0, 0}, 0.0f},
        // x + y = 3 passes 1.5 / sqrt(2) from the box's edge at (1, 0.5), and z = 3 is 1 beyond its face.
        {"a slanted segment nearest at its middle", {0, 3, 3}, {3, 0, 3}, std::sqrt(1.125f + 1.0f)},
        {"an upright capsule core standing on the top", {0.5f, 0.7f, 1}, {0.5f, 2.0f, 1}, 0.2f},
        {"a segment beside a corner", {3, 3, 3}, {4, 4, 4}, glm::length(glm::vec3(2, 2.5f, 1))},
    };
    for (const Case& c : cases) {
        glm::vec3 onSegment, inBox;
        const float squared = segmentBoxDistanceSquared(c.a, c.b, half, onSegment, inBox);
        EXPECT_NEAR(std::sqrt(squared), c.distance, 1e-4f) << c.what;
        EXPECT_NEAR(glm::length(onSegment - inBox), std::sqrt(squared), 1e-4f) << c.what;
        EXPECT_TRUE(primitiveContains(PrimitiveShape{ShapeType::Box, half}, inBox, 1e-5f)) << c.what;
    }
    uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 8.0f - 4.0f;
    };
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 a(next(), next(), next()), b(next(), next(), next());
        float sampled = INFINITY;
        for (int k = 0; k <= 4000; ++k) {
            const glm::vec3 p = a + (b - a) * (float(k) / 4000.0f);
            sampled = std::min(sampled, glm::length(p - glm::clamp(p, -half, half)));
        }
        glm::vec3 onSegment, inBox;
        const float exact = std::sqrt(segmentBoxDistanceSquared(a, b, half, onSegment, inBox));
        EXPECT_LE(exact, sampled + 1e-5f) << i;
        EXPECT_GE(exact, sampled - glm::length(b - a) / 4000.0f - 1e-5f) << i;
    }
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

// Two unit boxes (half extents 0.5) side by side along X, turned and moved to the cases' gaps.
TEST(ShapeGeometryTest, BoxesWithinAToleranceByTheirSeparatingPlanes) {
    const glm::vec3 half(0.5f);
    const float tolerance = 1e-3f;
    const auto turnedY = [](float degrees) {
        return glm::mat3(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
    };
    const auto turnedXY = [](float x, float y) {
        return glm::mat3(glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) *
                         glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)));
    };
    const float diagonal = 0.5f * std::sqrt(2.0f);  // a unit box turned 45 degrees reaches this far
    // B's centre and rotation in the frame of an A turned by `rotationA`.
    const auto inA = [](const glm::mat3& rotationA, glm::vec3 centre) { return glm::transpose(rotationA) * centre; };
    const glm::mat3 acrossEdges =
        glm::transpose(turnedY(45)) * glm::mat3(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    struct Case {
        const char* what;
        glm::vec3 centre;
        glm::mat3 rotation;
        bool within;
    } cases[] = {
        {"overlapping", {0.6f, 0, 0}, glm::mat3(1), true},
        {"face to face, just touching", {1.0f, 0, 0}, glm::mat3(1), true},
        {"face to face, inside the tolerance", {1.0f + 0.5f * tolerance, 0, 0}, glm::mat3(1), true},
        {"face to face, past the tolerance", {1.0f + 2 * tolerance, 0, 0}, glm::mat3(1), false},
        {"far apart", {5, 3, 0}, glm::mat3(1), false},
        {"one inside the other", {0, 0, 0}, glm::mat3(1), true},
        {"an edge against a face, touching", {0.5f + diagonal, 0, 0}, turnedY(45), true},
        {"an edge against a face, apart", {0.5f + diagonal + 0.01f, 0, 0}, turnedY(45), false},
        // A turned about Y shows a vertical edge to +X; B turned about Z shows a level one to -X, across it.
        {"an edge across an edge, touching", inA(turnedY(45), {2 * diagonal, 0, 0}), acrossEdges, true},
        {"an edge across an edge, apart", inA(turnedY(45), {2 * diagonal + 0.01f, 0, 0}), acrossEdges, false},
        {"turned both ways and overlapping", {0.9f, 0.1f, 0.1f}, turnedXY(30, 20), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boxesWithin(half, half, c.centre, c.rotation, tolerance), c.within) << c.what;
        // The same pair seen from the other box.
        const glm::mat3 back = glm::transpose(c.rotation);
        EXPECT_EQ(boxesWithin(half, half, back * -c.centre, back, tolerance), c.within) << c.what << " (from B)";
    }
}

// The plain separating-axis test with the gap allowed on every axis, worked out in full: boxesWithin
// must answer exactly as it does, for boxes that touch, nearly touch and lie apart, whatever shortcuts
// it takes.
bool boxesWithinInFull(glm::vec3 a, glm::vec3 b, glm::vec3 t, const glm::mat3& rotation, float tolerance) {
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = rotation[j][i];
            absR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    bool within = true;
    for (int i = 0; i < 3; ++i)
        within &= !(std::fabs(t[i]) > a[i] + (b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2]) + tolerance);
    for (int j = 0; j < 3; ++j)
        within &= !(std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) >
                    (a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j]) + b[j] + tolerance);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            const float along = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            const float length = std::sqrt(std::max(0.0f, 1.0f - R[i][j] * R[i][j]));
            within &= !(std::fabs(along) > ra + rb + tolerance * length);
        }
    return within;
}

TEST(ShapeGeometryTest, BoxesWithinAnswersAsTheFullTestForEveryPose) {
    uint32_t state = 12345u;
    const auto next = [&state] {  // a fixed stream in [0, 1)
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    int within = 0, apart = 0;
    for (int n = 0; n < 20000; ++n) {
        const glm::vec3 a(0.05f + next(), 0.05f + next(), 0.05f + next());
        const glm::vec3 b(0.05f + next(), 0.05f + next(), 0.05f + next());
        const glm::vec3 axis = glm::normalize(glm::vec3(next() - 0.5f, next() - 0.5f, next() - 0.5f) + glm::vec3(1e-3f));
        // Every fourth pose is square on (the edge axes then have no length), the rest turned anyhow.
        const glm::mat3 rotation = n % 4 == 0 ? glm::mat3(1) : glm::mat3(glm::angleAxis(6.2831853f * next(), axis));
        // Centres around the distance where the boxes part along a random direction.
        const glm::vec3 direction = glm::normalize(glm::vec3(next() - 0.5f, next() - 0.5f, next() - 0.5f) + glm::vec3(1e-3f));
        const float reach = glm::length(a) + glm::length(b);
        const glm::vec3 t = direction * (reach * (0.3f + 0.8f * next()));
        for (float tolerance : {0.0f, 1e-3f, 0.05f, -1e-3f}) {
            const bool expected = boxesWithinInFull(a, b, t, rotation, tolerance);
            ASSERT_EQ(boxesWithin(a, b, t, rotation, tolerance), expected) << "pose " << n << ", gap " << tolerance;
            (expected ? within : apart) += 1;
        }
    }
    EXPECT_GT(within, 5000) << "the poses cover touching boxes";
    EXPECT_GT(apart, 5000) << "and boxes apart";
}

}  // namespace
}  // namespace sl::test
