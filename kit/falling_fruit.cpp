/*
 * Turns the first hit into a fall by handing the object to physics, with `fallen` as a one-way
 * latch.
 */
#include "kit/falling_fruit.h"

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"

SL_DEFINE_COMPONENT(FallingFruit, sl::Component) {
    t.field("fallen", &FallingFruit::fallen);
    t.method("ApplyDamage", &FallingFruit::ApplyDamage);
}

void FallingFruit::ApplyDamage(float /*damage*/) {
    if (fallen) return;
    fallen = true;
    sl::Rigidbody* body = getComponent<sl::Rigidbody>();
    if (!body) body = gameObject().addComponent<sl::Rigidbody>();
    // A hanging body may be kinematic or asleep, and gravity moves neither.
    body->isKinematic = false;
    body->useGravity = true;
    body->wakeUp();
}
