#include "engine/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace sl {
namespace {

constexpr float kPi = 3.14159265358979f;

// The capsule's core segment point nearest to `point`.
glm::vec3 nearestOnSegment(const PrimitiveShape& capsule, glm::vec3 point) {
    glm::vec3 onAxis(0.0f);
    int axis = std::clamp(capsule.axis, 0, 2);
    onAxis[axis] = std::clamp(point[axis], -capsule.halfSegment, capsule.halfSegment);
    return onAxis;
}

}  // namespace

PrimitiveShape primitiveFrom(const ShapeDesc& desc) {
    PrimitiveShape shape;
    shape.type = desc.type;
    shape.halfExtents = glm::max(desc.halfExtents, glm::vec3(0.0f));
    shape.radius = std::max(desc.radius, 0.0f);
    shape.halfSegment = std::max(desc.height * 0.5f - shape.radius, 0.0f);
    shape.axis = std::clamp(desc.axis, 0, 2);
    return shape;
}

glm::vec3 closestPointOnPrimitive(const PrimitiveShape& shape, glm::vec3 point) {
    switch (shape.type) {
        case ShapeType::Box:
            return glm::clamp(point, -shape.halfExtents, shape.halfExtents);
        case ShapeType::Sphere: {
            float length = glm::length(point);
            return length <= shape.radius ? point : point * (shape.radius / length);
        }
        case ShapeType::Capsule: {
            glm::vec3 core = nearestOnSegment(shape, point);
            glm::vec3 out = point - core;
            float length = glm::length(out);
            return length <= shape.radius ? point : core + out * (shape.radius / length);
        }
        case ShapeType::Mesh:
            break;
    }
    return point;
}

bool primitiveContains(const PrimitiveShape& shape, glm::vec3 point, float tolerance) {
    switch (shape.type) {
        case ShapeType::Box: {
            glm::vec3 outside = glm::abs(point) - shape.halfExtents;
            return outside.x <= tolerance && outside.y <= tolerance && outside.z <= tolerance;
        }
        case ShapeType::Sphere:
            return glm::length(point) <= shape.radius + tolerance;
        case ShapeType::Capsule:
            return glm::length(point - nearestOnSegment(shape, point)) <= shape.radius + tolerance;
        case ShapeType::Mesh:
            break;
    }
    return false;
}

// Ericson, Real-Time Collision Detection, 5.1.5: walk the Voronoi regions of the triangle.
glm::vec3 closestPointOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    glm::vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    glm::vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Between the points where one of the segment's coordinates crosses a face plane of the box, each
// coordinate lies either within the box's span or beyond one face, so the squared distance is one
// quadratic in t there: the least of each piece's own minimum is the answer.
float segmentBoxDistanceSquared(glm::vec3 a, glm::vec3 b, glm::vec3 h, glm::vec3& onSegment, glm::vec3& inBox) {
    const glm::vec3 d = b - a;
    float cuts[8];
    int count = 0;
    cuts[count++] = 0.0f;
    cuts[count++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) continue;
        for (float face : {-h[i], h[i]}) {
            const float t = (face - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[count++] = t;
        }
    }
    for (int i = 1; i < count; ++i)  // a handful: sorted by insertion
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    float best = INFINITY;
    const auto consider = [&](float t) {
        const glm::vec3 p = a + d * t;
        const glm::vec3 q = glm::clamp(p, -h, h);
        const glm::vec3 gap = p - q;
        const float squared = glm::dot(gap, gap);
        if (squared < best) {
            best = squared;
            onSegment = p;
            inBox = q;
        }
    };
    for (int k = 0; k + 1 < count; ++k) {
        const float from = cuts[k], to = cuts[k + 1];
        consider(from);
        // On this piece: the axes beyond a face (judged at its middle) add (a + d t - face)^2.
        const glm::vec3 middle = a + d * (0.5f * (from + to));
        float slope = 0.0f, curve = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float face = middle[i] > h[i] ? h[i] : (middle[i] < -h[i] ? -h[i] : NAN);
            if (std::isnan(face)) continue;
            slope += d[i] * (a[i] - face);
            curve += d[i] * d[i];
        }
        if (curve > 0.0f) consider(std::clamp(-slope / curve, from, to));
    }
    consider(cuts[count - 1]);
    return best;
}

// Ericson, Real-Time Collision Detection, 4.4.1, with a gap of `tolerance` along each (unit) axis allowed.
bool boxesWithin(glm::vec3 a, glm::vec3 b, glm::vec3 t, const glm::mat3& rotation, float tolerance) {
    // R[i][j]: A's axis i against B's axis j; glm's matrices are indexed by column.
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = rotation[j][i];
            absR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // near-parallel edges make a cross product of about zero
        }
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (std::fabs(t[i]) > a[i] + rb + tolerance) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j] + tolerance) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            const float along = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            const float reach = ra + rb;
            // Within reach without any gap is within it with the gap too (adding a gap of zero or more
            // never rounds below the sum): touching boxes are passed without the axis's length.
            if (tolerance >= 0.0f && std::fabs(along) <= reach) continue;
            // The axis A_i x B_j is |sin| long: the allowed gap scales with it.
            const float length = std::sqrt(std::max(0.0f, 1.0f - R[i][j] * R[i][j]));
            if (std::fabs(along) > reach + tolerance * length) return false;
        }
    }
    return true;
}

float primitiveVolume(const PrimitiveShape& shape) {
    switch (shape.type) {
        case ShapeType::Box:
            return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
        case ShapeType::Sphere:
            return 4.0f / 3.0f * kPi * shape.radius * shape.radius * shape.radius;
        case ShapeType::Capsule:
            return kPi * shape.radius * shape.radius * (4.0f / 3.0f * shape.radius + 2.0f * shape.halfSegment);
        case ShapeType::Mesh:
            break;
    }
    return 0.0f;
}

}  // namespace sl
