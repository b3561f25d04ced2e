/*
 * Turns the prop a little each frame until stopped is set.
 */
#include "gameplay/rotate.h"

#include "engine/core/world.h"

SL_DEFINE_COMPONENT(Rotate, sl::Component) {
    t.field("rot", &Rotate::rot);
    t.field("speed", &Rotate::speed);
    t.field("stopped", &Rotate::stopped);
    t.method("StopRotation", &Rotate::StopRotation);
}

void Rotate::onUpdate() {
    if (stopped) return;
    const float dt = static_cast<float>(world().clock().deltaTime());
    if (dt <= 0.f) return;
    // With rot.y 90, speed 2 and a 0.02 s frame, the prop turns 3.6 degrees.
    transform().rotate(rot * speed * dt);
}
