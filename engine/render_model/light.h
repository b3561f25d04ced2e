// A light on an object. The renderer draws one directional light, the sun: the first enabled directional
// light, shining along its object's +Z axis. Point lights (a muzzle flash) are kept as data for game code
// and not drawn yet.
// Depends on: engine/core component.
//
// Document fields: "lightType" ("directional", "point"), "color", "intensity", "range" (point lights).
#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/core/component.h"

namespace sl {

enum class LightType : uint8_t { Directional, Point };

class Light : public Component {
    SL_COMPONENT(Light, Component)

public:
    LightType lightType = LightType::Directional;
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;

protected:
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace sl
