// A box collider: `size` along the object's axes, centred at `center` (both in the object's own units).
// Depends on: collider.h.
//
// Document fields: "isTrigger", "center" ([0, 0, 0]), "size" ([1, 1, 1]).
#pragma once

#include "engine/physics/collider.h"

namespace sl {

class BoxCollider : public Collider {
    SL_COMPONENT(BoxCollider, Collider)

public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    ShapeDesc shapeFor(glm::vec3 scale) const override;

protected:
    bool shapeFieldsChanged() const override;
    void rememberShapeFields() override;

private:
    glm::vec3 pushedCenter_{0.0f}, pushedSize_{1.0f};
};

}  // namespace sl
