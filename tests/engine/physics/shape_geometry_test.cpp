#include <gtest/gtest.h>

#include <array>

#include <glm/geometric.hpp>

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
