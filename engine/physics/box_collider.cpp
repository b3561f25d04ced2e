/*
 * Scales a box collider's fields into a shape and remembers the last ones handed over, so changes
 * can be noticed.
 */
#include "engine/physics/box_collider.h"

#include <glm/common.hpp>

namespace sl {

SL_DEFINE_COMPONENT(BoxCollider, Collider) { t.field("center", &BoxCollider::center).field("size", &BoxCollider::size); }

ShapeDesc BoxCollider::shapeFor(glm::vec3 scale) const {
    // Mirrored scales still give positive half extents: size 2 at scale -3 gives 3.
    return ShapeDesc::box(glm::abs(size * scale) * 0.5f, center * scale);
}

bool BoxCollider::shapeFieldsChanged() const { return center != pushedCenter_ || size != pushedSize_; }

void BoxCollider::rememberShapeFields() {
    pushedCenter_ = center;
    pushedSize_ = size;
}

}  // namespace sl
