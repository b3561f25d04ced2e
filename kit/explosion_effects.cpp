/*
 * Keeps three one-shot particle emitters as children of its object and fires them together at the
 * point of a blast. onCreated builds those that are missing, Explode moves and fires them, and
 * lifetime tells how long their particles last. They are found by the child names in kLooks on
 * every call, so a renamed child is no longer used.
 */
#include "kit/explosion_effects.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/render_model/particle_system.h"

SL_DEFINE_COMPONENT(ExplosionEffects, sl::Component) {
    t.field("fireBurst", &ExplosionEffects::fireBurst);
    t.field("smokeBurst", &ExplosionEffects::smokeBurst);
    t.field("debrisBurst", &ExplosionEffects::debrisBurst);
}

namespace {

struct EmitterLook {
    const char* name;
    glm::vec4 color;
    float speed, gravity, size, endSize, lifetime, spread;
};

// Fire: quick, bright and gone; smoke: slow, rising and swelling; debris: fast, small, falling back.
constexpr EmitterLook kLooks[] = {
    {"Fire", {1.0f, 0.55f, 0.12f, 1.f}, 6.f, -0.1f, 0.9f, 1.8f, 0.7f, 60.f},
    {"Smoke", {0.22f, 0.21f, 0.2f, 0.85f}, 1.6f, -0.05f, 1.4f, 3.5f, 3.5f, 35.f},
    {"Debris", {0.12f, 0.1f, 0.08f, 1.f}, 11.f, 1.0f, 0.14f, 1.0f, 1.6f, 70.f},
};

}  // namespace

void ExplosionEffects::onCreated() {
    for (const EmitterLook& look : kLooks) {
        // An emitter already present under this name keeps its own settings and is not doubled.
        if (emitter(look.name)) continue;
        sl::GameObject& holder = world().createObject(look.name, &gameObject());
        holder.transform().setLocalEulerAngles({-90.f, 0.f, 0.f});  // the cone opens upwards
        auto* particles = holder.addComponent<sl::ParticleSystem>();
        particles->playOnAwake = false;
        particles->looping = false;
        // With no emission rate and no looping, particles come only from the Emit calls in
        // Explode.
        particles->emissionRate = 0.f;
        particles->maxParticles = 200;
        particles->startLifetime = look.lifetime;
        particles->startSpeed = look.speed;
        particles->startSize = look.size;
        particles->endSizeScale = look.endSize;
        particles->startColor = look.color;
        particles->gravityModifier = look.gravity;
        particles->spreadAngle = look.spread;
        particles->Stop();
    }
}

sl::ParticleSystem* ExplosionEffects::emitter(const char* name) const {
    sl::Transform* child = transform().find(name);
    return child ? child->gameObject().getComponent<sl::ParticleSystem>() : nullptr;
}

void ExplosionEffects::Explode(glm::vec3 centre) {
    ++blastsShown;
    // The order must match kLooks (fire, smoke, debris). A new row there needs a count here too,
    // or the loop would read past the end of this array.
    const int bursts[] = {fireBurst, smokeBurst, debrisBurst};
    for (size_t i = 0; i < std::size(kLooks); ++i)
        if (sl::ParticleSystem* particles = emitter(kLooks[i].name)) {
            particles->transform().setPosition(centre);
            particles->Emit(bursts[i]);
        }
}

// Reads the emitters rather than the table, so one with its own startLifetime counts as it is set.
// With the three built here the result is 3.5, from the smoke; with no emitters it is 0.
float ExplosionEffects::lifetime() const {
    float longest = 0.f;
    for (const EmitterLook& look : kLooks)
        if (const sl::ParticleSystem* particles = emitter(look.name)) longest = std::max(longest, particles->startLifetime);
    return longest;
}
