// Jolts a camera for a while (the death camera when the player is killed): while shakeDuration is above
// 0 the shaken transform sits at its rest position plus a random point inside a sphere of radius
// shakeAmount, a new one every frame, and shakeDuration runs down by the scaled frame time times
// decreaseFactor; then it returns to rest. The rest position is taken each time the component is
// enabled, so enabling it never moves the camera by itself. On scaled time: with the game stopped (time
// scale 0) the camera keeps jumping but the shake never ends.
// Depends on: engine/core (component, random, clock).
//
// Document fields: "camTransform" (the object to shake; this one when unset), "shakeDuration" (0),
// "shakeAmount" (0.7), "decreaseFactor" (1).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

class Shake : public sl::Component {
    SL_COMPONENT(Shake, sl::Component)
public:
    sl::ObjectRef camTransform;
    float shakeDuration = 0.f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.f;
    glm::vec3 originalPos{0.f};

protected:
    void onCreated() override;
    void onEnabled() override;
    void onUpdate() override;
};
