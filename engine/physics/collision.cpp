/*
 * Looks the object up through the collider reference at each call.
 */
#include "engine/physics/collision.h"

#include "engine/physics/collider.h"

namespace sl {

GameObject* Collision::gameObject() const {
    Collider* other = collider.get();
    return other ? &other->gameObject() : nullptr;
}

}  // namespace sl
