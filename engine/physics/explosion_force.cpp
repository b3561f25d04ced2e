/*
 * Scales a force by distance, then aims it from a lowered centre towards the centre of mass.
 */
#include "engine/physics/explosion_force.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace sl {

glm::vec3 explosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier,
                         glm::vec3 bodyCentreOfMass, float distanceToBody) {
    float falloff = 1.0f;
    if (radius > 0.0f) {
        if (distanceToBody >= radius) return glm::vec3(0.0f);
        // At distance 2.5 and radius 10 this gives 0.75. Distances past the radius have already
        // returned, so the clamp is there for negative ones.
        falloff = std::clamp(1.0f - distanceToBody / radius, 0.0f, 1.0f);
    }
    glm::vec3 pushFrom = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 away = bodyCentreOfMass - pushFrom;
    float length = glm::length(away);
    // A body sitting exactly on the (moved) centre is thrown straight up.
    glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    return direction * (force * falloff);
}

}  // namespace sl
