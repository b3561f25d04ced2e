/*
 * Counts damage down to a single break, then plays the effects and hides the prop. The object
 * itself stays active after the break, so only its look and its collisions go.
 */
#include "kit/breakable_object.h"

#include <vector>

#include "engine/audio/audio_clips.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/particle_system.h"
#include "kit/play_clip_at_point.h"

SL_DEFINE_COMPONENT(BreakableObject, sl::Component) {
    t.field("hitPoints", &BreakableObject::hitPoints);
    t.field("breakParticles", &BreakableObject::breakParticles);
    t.field("breakSound", &BreakableObject::breakSound);
    t.field("broken", &BreakableObject::broken);
    t.method("ApplyDamage", &BreakableObject::ApplyDamage);
}

void BreakableObject::ApplyDamage(float damage) {
    if (broken) return;
    hitPoints -= damage;
    // From 50 hit points, hits of 30 and 20 leave exactly 0, which already breaks it.
    if (hitPoints <= 0.f) breakApart();
}

void BreakableObject::breakApart() {
    broken = true;
    if (sl::ParticleSystem* particles = breakParticles.get()) {
        // The particle system may sit on another object, so it is brought to the prop before it
        // plays.
        particles->transform().setPosition(transform().position());
        particles->Play();
    }
    sl::World& w = world();
    // At a time scale of 0.2 the pitch falls between 0.18 and 0.22.
    const float pitch = w.random().range(0.9f, 1.1f) * static_cast<float>(w.clock().timeScale());
    playClipAtPoint(w, breakSound, transform().position(), 1.f, pitch);
    std::vector<sl::MeshRenderer*> renderers;
    gameObject().getComponentsInChildren<sl::MeshRenderer>(renderers);
    for (sl::MeshRenderer* r : renderers) r->setEnabled(false);
    std::vector<sl::Collider*> colliders;
    gameObject().getComponentsInChildren<sl::Collider>(colliders);
    for (sl::Collider* c : colliders) c->setEnabled(false);
}
