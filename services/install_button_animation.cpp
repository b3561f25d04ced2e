/*
 * Pulses a scale through a static step that holds no state itself, so IconAds can run it on its
 * own fields.
 */
#include "services/install_button_animation.h"

#include "engine/core/transform.h"

SL_DEFINE_COMPONENT(InstallButtonAnimation, sl::Component) {}

float InstallButtonAnimation::pulse(float& scale, bool& tempFlag) {
    scale += tempFlag ? 0.01f : -0.01f;
    // Between the limits the flag keeps its direction; past 1.0 it turns to shrinking, below 0.9
    // to growing.
    if (scale > 1.0f || scale < 0.9f) tempFlag = scale < 0.9f;
    return scale;
}

void InstallButtonAnimation::onUpdate() {
    pulse(scale, tempFlag);
    transform().setLocalScale({scale, scale, 0.f});
}

void InstallButtonAnimation::onDisabled() {
    scale = 1.f;
    transform().setLocalScale({1.f, 1.f, 0.f});
}
