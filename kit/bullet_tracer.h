// A tracer: a bright streak that flies along a shot and is gone after `lifetime` seconds (scaled time, so
// it holds still while the game is paused): its object switches itself off, which returns it to the pool
// ImpactEffects::BulletTracers takes it from. The streak runs from `length` behind its head to the head.
// Depends on: engine/core, engine/render_model/line_renderer.h.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

class BulletTracer : public sl::Component {
    SL_COMPONENT(BulletTracer, sl::Component)
public:
    glm::vec3 head{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
    float speed = 400.f;
    float length = 4.f;
    float lifetime = 0.25f;
    float age = 0.f;

protected:
    void onUpdate() override;

private:
    void place();
};
