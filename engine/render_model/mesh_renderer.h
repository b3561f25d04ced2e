// Draws a built-in shape (or a library mesh) at its object's world pose, in its colour times its tint, on
// its object's layer.
// Depends on: engine/core component, render_frame.h.
//
// Document fields: "primitive" ("cube", "sphere", "capsule", "cylinder", "plane", "quad", "mesh"), "meshId"
// (for "mesh"), "color", "tint" (multiplies the colour: code that shades a model writes it), "lit" (false:
// flat colour). A disabled renderer, or one on an inactive object, draws nothing.
#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render_model/render_frame.h"

namespace sl {

class MeshRenderer : public Component {
    SL_COMPONENT(MeshRenderer, Component)

public:
    PrimitiveKind primitive = PrimitiveKind::Cube;
    int meshId = 0;
    glm::vec4 color{1.0f};
    glm::vec4 tint{1.0f};
    bool lit = true;

    // The instance this renderer adds to a frame.
    MeshInstance instance() const;

protected:
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace sl
