// The base of everything the UI draws on an element (image, text, slider). A graphic takes pointers where
// it is drawn when raycastTarget is set (alpha does not matter: a clear image is an invisible touch area);
// the top-most such graphic under a press receives it, and nothing below it does.
// Depends on: engine/core component, glm.
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace sl {

class Graphic : public Component {
    SL_COMPONENT(Graphic, Component)
public:
    glm::vec4 color{1.f};
    bool raycastTarget = true;

    // Drawn and hit-testable now: enabled on an active object.
    bool isShown() const { return isActiveAndEnabled(); }
};

}  // namespace sl
