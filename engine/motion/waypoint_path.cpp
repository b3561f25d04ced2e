/*
 * Measures a path from whichever source waypoint() picks, the list or the children, resolved anew
 * on each call because nothing is cached here.
 */
#include "engine/motion/waypoint_path.h"

#include <glm/geometric.hpp>

#include "engine/core/transform.h"

namespace sl {

SL_DEFINE_COMPONENT(WaypointPath, Component) { t.field("points", &WaypointPath::points); }

size_t WaypointPath::count() const { return points.empty() ? transform().childCount() : points.size(); }

glm::vec3 WaypointPath::waypoint(size_t i) const {
    if (!points.empty()) return transform().transformPoint(points[i]);
    Transform* child = transform().child(i);
    return child ? child->position() : transform().position();
}

float WaypointPath::length(bool closed) const {
    const size_t n = count();
    float total = 0.f;
    for (size_t i = 1; i < n; ++i) total += glm::distance(waypoint(i - 1), waypoint(i));
    // With no waypoints n - 1 would wrap around, and a single one has no way back.
    if (closed && n > 1) total += glm::distance(waypoint(n - 1), waypoint(0));
    return total;
}

}  // namespace sl
