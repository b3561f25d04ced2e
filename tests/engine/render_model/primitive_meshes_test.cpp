// Built-in shapes: their sizes, bounding radii and outward winding.
#include "engine/render_model/primitive_meshes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace sl {
namespace {

struct ShapeCase {
    PrimitiveKind kind;
    const char* name;
    glm::vec3 min, max;
};

// PrimitiveKind::Mesh is left out because it builds no geometry, which would fail the check for
// indices; the last test covers it.
const ShapeCase kShapes[] = {
    {PrimitiveKind::Cube, "cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Capsule, "capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {PrimitiveKind::Cylinder, "cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {PrimitiveKind::Plane, "plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
    {PrimitiveKind::Quad, "quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
};

TEST(PrimitiveMeshes, ShapesHaveTheirDocumentedExtentsAndFitTheirBoundingRadius) {
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const MeshData mesh = buildPrimitiveMesh(shape.kind);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.positions.size(), mesh.normals.size());
        // The bounds start inside out, so the first vertex replaces both.
        glm::vec3 low(1e9f), high(-1e9f);
        for (const glm::vec3& p : mesh.positions) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], shape.min[axis], 1e-4f);
            EXPECT_NEAR(high[axis], shape.max[axis], 1e-4f);
        }
        // The stated radius may be larger than the mesh needs, but a smaller one would leave
        // vertices outside it.
        EXPECT_LE(meshBoundingRadius(mesh), primitiveBoundingRadius(shape.kind) + 1e-4f);
    }
}

TEST(PrimitiveMeshes, EveryTriangleWindsOutwards) {
    for (const ShapeCase& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const MeshData mesh = buildPrimitiveMesh(shape.kind);
        int inward = 0;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const glm::vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                            c = mesh.positions[mesh.indices[i + 2]];
            // The cross product's direction follows the order of the indices, so swapping two
            // corners flips its sign against the normals.
            const glm::vec3 face = glm::cross(b - a, c - a);
            // The sum isn't divided by three, since only the sign of the dot product matters.
            const glm::vec3 normal = mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] + mesh.normals[mesh.indices[i + 2]];
            // The small negative limit keeps triangles of zero area, whose cross product vanishes,
            // from counting as inward.
            if (glm::dot(face, normal) < -1e-9f) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(PrimitiveMeshes, TheQuadFacesADefaultCameraInFrontOfIt) {
    const MeshData quad = buildPrimitiveMesh(PrimitiveKind::Quad);
    // A default camera looks along +Z, so a quad ahead of it must face back along -Z to be seen
    // from the front.
    for (const glm::vec3& n : quad.normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
    EXPECT_TRUE(buildPrimitiveMesh(PrimitiveKind::Mesh).positions.empty());
}

}  // namespace
}  // namespace sl
