// A prop that breaks when shot enough (a pane of glass, a bottle, a crate). Each hit takes hit points; at
// zero or below it breaks once: its break particles burst, its break sound plays where it stands (at a
// random pitch that follows the time scale, so a break in slow motion sounds slow), and its renderers and
// colliders (its own and its children's) are switched off. A broken prop takes no more damage.
// Depends on: engine/core, engine/audio (clip), engine/render_model (particles, renderers), engine/physics.
//
// Document fields: "hitPoints" (50), "breakParticles" (a particle system, optional), "breakSound" (a clip
// name, optional), "broken". Methods by name: "ApplyDamage" (a float).
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sl {
class ParticleSystem;
}

class BreakableObject : public sl::Component {
    SL_COMPONENT(BreakableObject, sl::Component)
public:
    float hitPoints = 50.f;
    sl::Ref<sl::ParticleSystem> breakParticles;
    sl::ClipPtr breakSound;
    bool broken = false;

    virtual void ApplyDamage(float damage);

protected:
    void breakApart();
};
