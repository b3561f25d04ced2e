// A helicopter rotor: from a standstill when it starts, its speed (degrees per second) grows by one every
// frame up to maxSpeed, and it turns about the world's up axis by that speed times the frame's scaled time.
// Depends on: engine/core/component.h.
//
// Document fields: "maxSpeed", "speed".
#pragma once

#include "engine/core/component.h"

class ChopperWingsRotator : public sl::Component {
    SL_COMPONENT(ChopperWingsRotator, sl::Component)
public:
    float speed = 0.f;
    float maxSpeed = 0.f;

protected:
    void onStarted() override { speed = 0.f; }
    void onUpdate() override;
};
