// An ordered list of waypoints for path movers: either the positions listed in "points" (local to this
// object, so moving the object moves the path) or, when that list is empty, this object's children in
// order (their world positions, read each time, so a waypoint can be moved in the scene).
// Document fields: "points": [[x, y, z], ...].
// Depends on: engine/core/component.h.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"

namespace sl {

class WaypointPath : public Component {
    SL_COMPONENT(WaypointPath, Component)

public:
    std::vector<glm::vec3> points;

    size_t count() const;
    // World position of waypoint i (i below count()).
    glm::vec3 waypoint(size_t i) const;
    // Total length through the waypoints; `closed` adds the way from the last back to the first.
    float length(bool closed = false) const;
};

}  // namespace sl
