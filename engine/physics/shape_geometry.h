// Exact point tests against the primitive shapes, in the shape's own frame (origin at the shape's
// centre, axes along its rotation). Used by the overlap query, by the rule that a ray starting inside a
// collider does not report it, and by the explosion fall-off. Meshes are tested triangle by triangle.
// Depends on: physics_types.h, glm.
#pragma once

#include <glm/mat3x3.hpp>

#include "engine/physics/physics_types.h"

namespace sl {

struct PrimitiveShape {
    ShapeType type = ShapeType::Box;  // Box, Sphere or Capsule
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float halfSegment = 0.5f;  // capsule: half the distance between the two cap centres
    int axis = 1;
};

PrimitiveShape primitiveFrom(const ShapeDesc& desc);

// The point of the solid shape nearest to `point`; `point` itself when it lies inside.
glm::vec3 closestPointOnPrimitive(const PrimitiveShape& shape, glm::vec3 point);
// True when `point` lies inside the shape or within `tolerance` of its surface.
bool primitiveContains(const PrimitiveShape& shape, glm::vec3 point, float tolerance);
// The point of triangle abc nearest to `point`.
glm::vec3 closestPointOnTriangle(glm::vec3 point, glm::vec3 a, glm::vec3 b, glm::vec3 c);
// The squared distance from segment ab to the solid box [-halfExtents, halfExtents], with the nearest
// points of each (on the segment, in the box). Exact: a sphere is a segment of no length, a capsule its
// core segment, each then `radius` thicker.
float segmentBoxDistanceSquared(glm::vec3 a, glm::vec3 b, glm::vec3 halfExtents, glm::vec3& onSegment, glm::vec3& inBox);
// Whether two boxes (half extents, and the second's centre and rotation in the first's frame) have no
// separating plane with a gap wider than `tolerance` among the fifteen that decide it for boxes: the
// face planes of each and the planes along an edge of each. False means they are farther apart than
// `tolerance`; true means they overlap or nearly do (close to a corner, up to about twice `tolerance`).
bool boxesWithin(glm::vec3 halfA, glm::vec3 halfB, glm::vec3 centreB, const glm::mat3& rotationB, float tolerance);
// Volume, for weighting a body's centre of mass.
float primitiveVolume(const PrimitiveShape& shape);

}  // namespace sl
