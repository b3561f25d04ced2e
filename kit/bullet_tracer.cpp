/*
 * Moves the head along direction each frame and stretches a two-point line behind it until age
 * reaches lifetime. A reused tracer needs age set back to 0, or its next update switches it off
 * again.
 */
#include "kit/bullet_tracer.h"

#include "engine/core/world.h"
#include "engine/render_model/line_renderer.h"

SL_DEFINE_COMPONENT(BulletTracer, sl::Component) {}

void BulletTracer::place() {
    if (auto* line = gameObject().getComponent<sl::LineRenderer>()) {
        if (line->positionCount() != 2) line->setPositionCount(2);
        line->setPosition(0, head - direction * length);
        line->setPosition(1, head);
    }
}

void BulletTracer::onUpdate() {
    const float dt = static_cast<float>(world().clock().deltaTime());
    if (age == 0.f) place();  // the first frame shows it where it starts
    age += dt;
    head += direction * speed * dt;
    place();
    if (age >= lifetime) gameObject().setActive(false);  // back in its pool (ImpactEffects)
}
