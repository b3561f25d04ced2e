// The pivot the weapons root hangs from, below the main camera. Its animation offset (degrees) is added
// to the weapon's target angles; the gun sway on the same object turns the pivot itself.
// Depends on: engine/core/component.h.
//
// Document fields: "animOffset" ([0, 0, 0]).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

class WeaponPivot : public sl::Component {
    SL_COMPONENT(WeaponPivot, sl::Component)
public:
    glm::vec3 animOffset{0.f};
};
