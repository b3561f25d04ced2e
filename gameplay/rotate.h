// A rotating prop (drone rotors, car parts, level props): turns about its own axes by rot x speed degrees
// per second of scaled time, so it slows with bullet time and halts while paused. StopRotation stops it
// for good; a detonating car explosive, a hit drone and the bullet-time freeze call it.
// Depends on: engine/core/component.h, glm.
//
// Document fields: "rot" (degrees per second about x, y, z before scaling), "speed" (1), "stopped".
// Methods by name: "StopRotation".
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

class Rotate : public sl::Component {
    SL_COMPONENT(Rotate, sl::Component)
public:
    glm::vec3 rot{0.f};
    float speed = 1.f;
    bool stopped = false;

    void StopRotation() { stopped = true; }

protected:
    void onUpdate() override;
};
