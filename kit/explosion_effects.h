// What a blast shows: a burst of fire, a slow column of smoke and flying debris, thrown upwards from the
// blast's centre. The emitters are three child objects ("Fire", "Smoke", "Debris") with a particle system
// each; a document may give them (to style the particles), any that is missing is made with the defaults
// below when the component is created. Particles live in world space on scaled time, so a blast in bullet
// time unfolds slowly.
// Depends on: engine/core, engine/render_model (particles).
//
// Document fields: "fireBurst" (60), "smokeBurst" (30), "debrisBurst" (40).
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace sl {
class ParticleSystem;
}

class ExplosionEffects : public sl::Component {
    SL_COMPONENT(ExplosionEffects, sl::Component)
public:
    int fireBurst = 60;
    int smokeBurst = 30;
    int debrisBurst = 40;

    int blastsShown = 0;  // since creation (tests, the developer overlay)

    // Bursts all three at `centre`.
    void Explode(glm::vec3 centre);
    // Seconds until the last particle of a burst is gone.
    float lifetime() const;

protected:
    void onCreated() override;

private:
    sl::ParticleSystem* emitter(const char* name) const;
};
