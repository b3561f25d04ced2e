// The world's look: sky gradient, ambient light and fog. One per world (the first enabled one counts);
// game code swaps skies and ambient colours here (day and night levels).
// Depends on: engine/core component, render_frame.h.
//
// Document fields: "sky" ({"top", "horizon", "bottom"} colours), "ambientLight", "fog" (bool), "fogColor",
// "fogStartDistance", "fogEndDistance".
#pragma once

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render_model/render_frame.h"

namespace sl {

class RenderSettings : public Component {
    SL_COMPONENT(RenderSettings, Component)

public:
    SkyGradient sky;
    glm::vec4 ambientLight{0.35f, 0.35f, 0.38f, 1.0f};
    bool fog = false;
    glm::vec4 fogColor{0.7f, 0.75f, 0.8f, 1.0f};
    float fogStartDistance = 50.0f;
    float fogEndDistance = 400.0f;

    // The world's settings in force; null when none is enabled.
    static RenderSettings* current(World& world);

protected:
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace sl
