// The sniper scope's view: while this element is shown, the frame darkens everything outside a clear circle
// around the centre and draws the reticle (the renderer's scope overlay), instead of a picture.
// Depends on: engine/core component, glm.
//
// Document fields: "radiusFraction" (the clear circle's radius over the screen height), "maskColor",
// "reticleColor", "reticleWidth" (pixels).
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace sl {

class ScopeView : public Component {
    SL_COMPONENT(ScopeView, Component)
public:
    float radiusFraction = 0.46f;
    glm::vec4 maskColor{0.f, 0.f, 0.f, 1.f};
    glm::vec4 reticleColor{0.f, 0.f, 0.f, 0.9f};
    float reticleWidth = 2.f;
};

}  // namespace sl
