/*
 * Ties a collider component's life to the physics world: enabling adds it, disabling or destroying
 * removes it. Queries bring the physics world up to date first, and fall back to the object's
 * position while the collider is not in it.
 */
#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace sl {

// Abstract: a bare "Collider" cannot be made from a document; its concrete shapes can.
SL_DEFINE_COMPONENT(Collider, Component) { t.field("isTrigger", &Collider::isTrigger); }

// The handle and the system pointer keep their defaults; copying them would let two components
// claim one physics collider.
Collider::Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}

Collider::~Collider() {
    if (system_ && isInWorld()) system_->removeCollider(*this);
}

void Collider::onEnabled() { world().system<PhysicsSystem>().addCollider(*this); }

void Collider::onDisabled() {
    if (system_) system_->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return isInWorld() ? attached_ : nullptr; }

Bounds Collider::bounds() const {
    Bounds result;
    glm::vec3 min, max;
    // Without this, the bounds could miss changes made since the last step.
    if (system_ && isInWorld()) system_->syncFresh();
    if (system_ && isInWorld() && system_->physics().colliderBounds(id_, min, max)) {
        result.center = (min + max) * 0.5f;
        result.extents = (max - min) * 0.5f;
    } else {
        result.center = transform().position();
    }
    return result;
}

glm::vec3 Collider::closestPoint(glm::vec3 point) const {
    if (!system_ || !isInWorld()) return transform().position();
    system_->syncFresh();
    return system_->physics().closestPointOnCollider(id_, point);
}

}  // namespace sl
