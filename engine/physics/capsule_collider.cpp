/*
 * Scales a capsule's fields into a shape and compares them with those last remembered.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace sl {

SL_DEFINE_COMPONENT(CapsuleCollider, Collider) {
    t.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

ShapeDesc CapsuleCollider::shapeFor(glm::vec3 scale) const {
    // An out-of-range direction would index past the vector's three components.
    int axis = std::clamp(direction, 0, 2);
    glm::vec3 s = glm::vec3(std::abs(scale.x), std::abs(scale.y), std::abs(scale.z));
    // The remainders pick the two other axes. Upright (axis 1) at scale (2, 3, 1), radius 0.5 and
    // height 2 become max(1, 2) * 0.5 = 1 and 6.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    return ShapeDesc::capsule(std::abs(radius) * across, std::abs(height) * s[axis], axis, center * scale);
}

bool CapsuleCollider::shapeFieldsChanged() const {
    return center != pushedCenter_ || radius != pushedRadius_ || height != pushedHeight_ ||
           direction != pushedDirection_;
}

void CapsuleCollider::rememberShapeFields() {
    pushedCenter_ = center;
    pushedRadius_ = radius;
    pushedHeight_ = height;
    pushedDirection_ = direction;
}

}  // namespace sl
