// What a component's collision-enter hook is told: the other collider, its body, where they met.
// Depends on: engine/core/ref.h, glm.
#pragma once

#include <cstddef>  // before ref.h: slot_table.h uses size_t without including it

#include <glm/vec3.hpp>

#include "engine/core/ref.h"

namespace sl {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
    Ref<Collider> collider;     // the other collider
    Ref<Rigidbody> rigidbody;   // the other's body; empty for a static collider
    Ref<Collider> ownCollider;  // the receiving side's collider
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};            // points from the other collider towards the receiving one
    glm::vec3 relativeVelocity{0.0f};  // the receiver's velocity minus the other's, as they met

    // The other collider's object (nullptr once it is destroyed).
    GameObject* gameObject() const;
};

}  // namespace sl
