/*
 * Raises a rotor's speed before turning it, so the first update after a start already turns at 1
 * when maxSpeed is positive.
 */
#include "gameplay/chopper_wings_rotator.h"

#include "engine/core/world.h"

SL_DEFINE_COMPONENT(ChopperWingsRotator, sl::Component) {
    t.field("speed", &ChopperWingsRotator::speed);
    t.field("maxSpeed", &ChopperWingsRotator::maxSpeed);
}

void ChopperWingsRotator::onUpdate() {
    if (speed < maxSpeed) speed += 1.f;
    const float dt = static_cast<float>(world().clock().deltaTime());
    transform().rotate({0.f, dt * speed, 0.f}, true);
}
