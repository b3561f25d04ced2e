// The screen-edge damage indicator manager: a component in the gameplay scene holding indicator styles;
// while enabled its styles are registered under their names, and activate(key, source, strength) shows one
// indicator of the named style pointing toward a world point (a key with no registered style shows nothing).
// Depends on: engine/core component, damage_indicator_registry.h.
//
// Document fields: "styles" (array of {"name", "color", "arcDegrees", "duration", "maxActive"}; by default
// one style named "Classic").
#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/render_model/damage_indicator_registry.h"

namespace sl {

class DamageIndicators : public Component {
    SL_COMPONENT(DamageIndicators, Component)

public:
    std::vector<DamageIndicatorStyle> styles{DamageIndicatorStyle{}};

    // Shows one indicator of style `key` toward `source`; false (nothing shown) when no enabled manager has
    // registered that style.
    static bool activate(World& world, std::string_view key, const glm::vec3& source, float strength);

protected:
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace sl
