/*
 * Keeps moving the chosen object around a rest position while a countdown runs, then holds it
 * there.
 */
#include "characters/shake.h"

#include "engine/core/world.h"

SL_DEFINE_COMPONENT(Shake, sl::Component) {
    t.field("camTransform", &Shake::camTransform);
    t.field("shakeDuration", &Shake::shakeDuration);
    t.field("shakeAmount", &Shake::shakeAmount);
    t.field("decreaseFactor", &Shake::decreaseFactor);
}

void Shake::onCreated() {
    if (!camTransform) camTransform = &gameObject();
}

void Shake::onEnabled() {
    if (sl::GameObject* shaken = camTransform.get()) originalPos = shaken->transform().localPosition();
}

void Shake::onUpdate() {
    sl::GameObject* shaken = camTransform.get();
    if (!shaken) return;
    if (shakeDuration > 0.f) {
        // The offset starts from originalPos, not the current place, so jolts never add up to a
        // drift.
        shaken->transform().setLocalPosition(originalPos + world().random().insideUnitSphere() * shakeAmount);
        // With decreaseFactor 2, a shakeDuration of 1 lasts half a second.
        shakeDuration -= static_cast<float>(world().clock().deltaTime()) * decreaseFactor;
    } else {
        shakeDuration = 0.f;
        shaken->transform().setLocalPosition(originalPos);
    }
}
