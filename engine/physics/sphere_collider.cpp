/*
 * Scales the sphere's fields into a ShapeDesc and tells from remembered copies whether they have
 * changed since they were last remembered.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace sl {

SL_DEFINE_COMPONENT(SphereCollider, Collider) {
    t.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

ShapeDesc SphereCollider::shapeFor(glm::vec3 scale) const {
    // Scale (1, -3, 2) gives 3, so radius 0.5 becomes 1.5.
    float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    return ShapeDesc::sphere(std::abs(radius) * largest, center * scale);
}

bool SphereCollider::shapeFieldsChanged() const { return center != pushedCenter_ || radius != pushedRadius_; }

void SphereCollider::rememberShapeFields() {
    pushedCenter_ = center;
    pushedRadius_ = radius;
}

}  // namespace sl
