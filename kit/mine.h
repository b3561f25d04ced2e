// A mine: any damage sets it off, once. The blast pushes every body within explosionRadius away from it
// (strongest at the centre), hurts the player in reach (explosionDamage, falling off with distance), sets
// off other mines and breaks breakables in reach; its particles burst where it lay, its sound plays
// there, and the mine is gone.
// Depends on: engine/core, engine/physics (overlap, bodies), engine/audio, engine/render_model (particles),
// kit (player, breakables).
//
// Document fields: "explosionRadius" (5 m), "explosionForce" (600, an impulse at the centre),
// "explosionDamage" (200), "explosionParticles" (optional), "explosionSound" (optional), "exploded".
// Methods by name: "ApplyDamage" (a float).
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace sl {
class ParticleSystem;
}

class Mine : public sl::Component {
    SL_COMPONENT(Mine, sl::Component)
public:
    float explosionRadius = 5.f;
    float explosionForce = 600.f;
    float explosionDamage = 200.f;
    sl::Ref<sl::ParticleSystem> explosionParticles;
    sl::ClipPtr explosionSound;
    bool exploded = false;

    void ApplyDamage(float damage);

private:
    void detonate();
};
