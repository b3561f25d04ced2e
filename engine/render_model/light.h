// A light on an object. The renderer draws one directional light, the sun: the first enabled directional
// light, shining along its object's +Z axis. A point light (a street lamp, a lit window, a muzzle flash's)
// lights the meshes within its range, and shows as a soft glow where it stands, kGlowPerRange of its
// range across and as opaque as its intensity over kFullGlowIntensity (none at 0).
// Depends on: engine/core component.
//
// Document fields: "lightType" ("directional", "point"), "color", "intensity", "range" (point lights).
#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render_model/render_frame.h"

namespace sl {

enum class LightType : uint8_t { Directional, Point };

class Light : public Component {
    SL_COMPONENT(Light, Component)

public:
    LightType lightType = LightType::Directional;
    glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;

    static constexpr float kGlowPerRange = 0.03f;
    static constexpr float kFullGlowIntensity = 8.0f;
    // A point light's glow as a frame's particle and its light as a frame's point light (neither for a
    // directional light or an intensity of 0).
    void addGlowToFrame(RenderFrame& frame) const;

protected:
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace sl
