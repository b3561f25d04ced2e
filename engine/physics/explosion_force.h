// The push an explosion gives one body, as games usually model it: full strength at the centre, falling
// off linearly to nothing at the radius, along the line from the centre to the body's centre of mass.
// A positive upwards modifier moves the centre down by that much for the direction only, so bodies are
// thrown upwards more (the distance fall-off still uses the real centre). A radius of 0 or less means
// no fall-off at all.
// Depends on: glm.
#pragma once

#include <glm/vec3.hpp>

namespace sl {

// `distanceToBody` is from the centre to the nearest point of the body's colliders (0 when the centre is
// inside them). Returns the force (or impulse, by the caller's mode) to apply at the centre of mass.
glm::vec3 explosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier,
                         glm::vec3 bodyCentreOfMass, float distanceToBody);

}  // namespace sl
