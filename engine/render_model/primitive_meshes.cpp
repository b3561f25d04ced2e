// Built-in shape meshes: cube, UV sphere, capsule, capped cylinder, plane and quad.
#include "engine/render_model/primitive_meshes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace sl {
namespace {

// Generates the built-in shapes as triangle lists with one normal per vertex. buildPrimitiveMesh
// turns the detail level into segment and ring counts, calls the shape's builder, then passes the
// result to orientTrianglesOutwards. The builders therefore need not care about winding, but their
// normals must point outwards, since these decide it. The bounding radii are written out as
// constants that must agree with the sizes in the builders.
struct Tessellation {
    int segments;  // around the Y axis
    int rings;     // pole to pole on a sphere (even)
};

Tessellation tessellation(MeshDetail detail) {
    switch (detail) {
        case MeshDetail::High: return {24, 16};
        case MeshDetail::Medium: return {12, 8};
        case MeshDetail::Low: return {8, 4};
    }
    // Reached only by a value outside the enum, which gets the finest cut.
    return {24, 16};
}

void addQuad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
    // Index of the first new corner. Quads share no vertices, so each keeps its own flat normal.
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    for (const glm::vec3& p : {a, b, c, d}) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(normal);
    }
    // Splits the quad along a to c, so the corners must be given in order around its edge.
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData cube() {
    MeshData mesh;
    const float h = 0.5f;
    // Each face: its normal and two in-plane axes.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : faces) {
        const glm::vec3 n = face[0], u = face[1], v = face[2];
        const glm::vec3 centre = n * h;
        // Walks round the face's edge. The cross product of u and v points along n on some faces
        // and against it on others (+X has z cross y = -X), so the winding is mixed until
        // orientTrianglesOutwards runs.
        addQuad(mesh, centre - u * h - v * h, centre + u * h - v * h, centre + u * h + v * h, centre - u * h + v * h, n);
    }
    return mesh;
}

// A UV sphere of radius 0.5 whose upper half is lifted by `stretch` and lower half lowered by it (a capsule
// when stretch > 0). The equator ring is doubled so each half keeps its own vertices.
MeshData stretchedSphere(float stretch, Tessellation detail) {
    const int segments = detail.segments, rings = detail.rings;
    MeshData mesh;
    const float radius = 0.5f;
    const int halfRings = rings / 2;
    int rowCount = 0;
    for (int half = 0; half < 2; ++half) {
        for (int ring = 0; ring <= halfRings; ++ring) {
            // The last ring of the upper half and the first of the lower give the same r, the
            // equator. With 16 rings both are r = 8, and only their offsets differ. An odd ring
            // count would stop short of the bottom pole.
            const int r = half * halfRings + ring;
            const float phi = glm::pi<float>() * static_cast<float>(r) / rings;  // 0 at the top pole
            const float y = std::cos(phi), ringRadius = std::sin(phi);
            const float offset = half == 0 ? stretch : -stretch;
            // One extra column repeats the position of s = 0 to close the seam, so a row holds
            // segments + 1 vertices, which is the stride below.
            for (int s = 0; s <= segments; ++s) {
                const float theta = glm::two_pi<float>() * static_cast<float>(s) / segments;
                const glm::vec3 normal{ringRadius * std::cos(theta), y, ringRadius * std::sin(theta)};
                // The offset moves the position alone; the normal stays that of the unstretched
                // sphere.
                mesh.positions.push_back(normal * radius + glm::vec3(0, offset, 0));
                mesh.normals.push_back(normal);
            }
            ++rowCount;
        }
    }
    const uint32_t stride = segments + 1;
    // Joins each row to the next, including the two equators: that band is the capsule's straight
    // wall, and has no area when stretch is 0. High detail has 18 rows, so 17 bands of 24 quads.
    for (int row = 0; row + 1 < rowCount; ++row) {
        for (int s = 0; s < segments; ++s) {
            // a and b lie side by side on one row, c and d below them. At a pole a whole row falls
            // on one point, so one triangle of each quad there has practically no area.
            const uint32_t a = row * stride + s, b = a + 1, c = a + stride, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, d, a, d, b});
        }
    }
    return mesh;
}

MeshData cylinder(Tessellation detail) {
    const int segments = detail.segments;
    MeshData mesh;
    const float radius = 0.5f, halfHeight = 1.0f;
    // Each wall quad has its own four vertices, but neighbours use equal normals along their
    // shared edge, so the wall still shades as round.
    for (int s = 0; s < segments; ++s) {
        const float t0 = glm::two_pi<float>() * static_cast<float>(s) / segments;
        const float t1 = glm::two_pi<float>() * static_cast<float>(s + 1) / segments;
        const glm::vec3 n0{std::cos(t0), 0, std::sin(t0)}, n1{std::cos(t1), 0, std::sin(t1)};
        const auto base = static_cast<uint32_t>(mesh.positions.size());
        for (const auto& [p, n] : {std::pair{n0 * radius + glm::vec3(0, -halfHeight, 0), n0},
                                   std::pair{n1 * radius + glm::vec3(0, -halfHeight, 0), n1},
                                   std::pair{n1 * radius + glm::vec3(0, halfHeight, 0), n1},
                                   std::pair{n0 * radius + glm::vec3(0, halfHeight, 0), n0}}) {
            mesh.positions.push_back(p);
            mesh.normals.push_back(n);
        }
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The caps repeat the rim positions because their normals point along Y, not outwards like the
    // wall's.
    for (float side : {1.0f, -1.0f}) {
        const glm::vec3 normal{0, side, 0};
        const auto centre = static_cast<uint32_t>(mesh.positions.size());
        mesh.positions.push_back({0, side * halfHeight, 0});
        mesh.normals.push_back(normal);
        for (int s = 0; s <= segments; ++s) {
            const float angle = glm::two_pi<float>() * static_cast<float>(s) / segments;
            mesh.positions.push_back({radius * std::cos(angle), side * halfHeight, radius * std::sin(angle)});
            mesh.normals.push_back(normal);
        }
        for (int s = 0; s < segments; ++s) {
            // A fan around the centre vertex; the rim starts at centre + 1. The last triangle ends
            // at centre + 1 + segments, the repeated first rim point. Both caps use the same
            // order, so one of them faces inwards until it is turned.
            mesh.indices.insert(mesh.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
        }
    }
    return mesh;
}

MeshData plane() {
    MeshData mesh;
    // Half the side: the plane is 10 by 10 units.
    const float h = 5.0f;
    addQuad(mesh, {-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, 1, 0});
    return mesh;
}

MeshData quad() {
    MeshData mesh;
    const float h = 0.5f;
    // The quad faces -Z, so its triangles are wound for a viewer on that side.
    addQuad(mesh, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
    return mesh;
}

}  // namespace

void orientTrianglesOutwards(MeshData& mesh) {
    // Needs a normal for each position and indices within range. One or two indices left over at
    // the end are ignored.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const glm::vec3 face = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
        // Left as a sum, since only the sign of the dot product matters.
        const glm::vec3 normal = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        // Swapping two corners reverses the winding. A triangle without area gives 0 and stays as
        // it is.
        if (glm::dot(face, normal) < 0.0f) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    }
}

MeshData buildPrimitiveMesh(PrimitiveKind kind, MeshDetail detail) {
    const Tessellation t = tessellation(detail);
    MeshData mesh;
    switch (kind) {
        case PrimitiveKind::Cube: mesh = cube(); break;
        case PrimitiveKind::Sphere: mesh = stretchedSphere(0.0f, t); break;
        case PrimitiveKind::Capsule: mesh = stretchedSphere(0.5f, t); break;
        case PrimitiveKind::Cylinder: mesh = cylinder(t); break;
        case PrimitiveKind::Plane: mesh = plane(); break;
        case PrimitiveKind::Quad: mesh = quad(); break;
        case PrimitiveKind::Mesh: return mesh;
    }
    orientTrianglesOutwards(mesh);
    return mesh;
}

float primitiveBoundingRadius(PrimitiveKind kind) {
    switch (kind) {
        // Distance from the centre to a corner: half of the square root of 3.
        case PrimitiveKind::Cube: return 0.8660254f;
        case PrimitiveKind::Sphere: return 0.5f;
        // The cap's radius 0.5 plus the stretch of 0.5 passed by buildPrimitiveMesh.
        case PrimitiveKind::Capsule: return 1.0f;
        // Centre to rim: the square root of 0.5 squared plus 1 squared.
        case PrimitiveKind::Cylinder: return 1.118034f;
        // Centre to corner, 5 times the square root of 2.
        case PrimitiveKind::Plane: return 7.0710678f;
        case PrimitiveKind::Quad: return 0.7071068f;
        case PrimitiveKind::Mesh: return 0.0f;
    }
    return 0.0f;
}

float meshBoundingRadius(const MeshData& mesh) {
    float squared = 0.0f;
    // Compares squared lengths, so one square root at the end is enough. Distances are from the
    // local origin, not the mesh's middle, so an off-centre mesh gets a larger radius; an empty
    // one gets 0.
    for (const glm::vec3& p : mesh.positions) squared = std::max(squared, glm::dot(p, p));
    return std::sqrt(squared);
}

}  // namespace sl
