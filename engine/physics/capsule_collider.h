// A capsule collider: `height` end to end (caps included) along `direction` (0 = X, 1 = Y, 2 = Z),
// `radius` around it, centred at `center` (object units). A height below twice the radius is a sphere.
// Depends on: collider.h.
//
// Document fields: "isTrigger", "center" ([0, 0, 0]), "radius" (0.5), "height" (2), "direction" (1).
#pragma once

#include "engine/physics/collider.h"

namespace sl {

class CapsuleCollider : public Collider {
    SL_COMPONENT(CapsuleCollider, Collider)

public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ShapeDesc shapeFor(glm::vec3 scale) const override;

protected:
    bool shapeFieldsChanged() const override;
    void rememberShapeFields() override;

private:
    glm::vec3 pushedCenter_{0.0f};
    float pushedRadius_ = 0.5f, pushedHeight_ = 2.0f;
    int pushedDirection_ = 1;
};

}  // namespace sl
