// A sphere collider of `radius` centred at `center` (object units; the largest scale axis scales it).
// Depends on: collider.h.
//
// Document fields: "isTrigger", "center" ([0, 0, 0]), "radius" (0.5).
#pragma once

#include "engine/physics/collider.h"

namespace sl {

class SphereCollider : public Collider {
    SL_COMPONENT(SphereCollider, Collider)

public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    ShapeDesc shapeFor(glm::vec3 scale) const override;

protected:
    bool shapeFieldsChanged() const override;
    void rememberShapeFields() override;

private:
    glm::vec3 pushedCenter_{0.0f};
    float pushedRadius_ = 0.5f;
};

}  // namespace sl
