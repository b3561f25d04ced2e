// ParticleSystem: emission, motion and ageing on scaled time.
#include "engine/render_model/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/world.h"
#include "engine/render_model/render_scene.h"

namespace sl {

// Emits particles, moves and ages them, and writes them to a frame as sprites. onUpdate passes the
// clock's delta time to simulate, which advances the live particles and then, while playing,
// spawns new ones. Emit and simulate both create particles through spawn, which enforces
// maxParticles. addToFrame works out size and fade from age and changes no state.
SL_DEFINE_COMPONENT(ParticleSystem, Component) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSizeScale", &ParticleSystem::endSizeScale)
        .field("startColor", &ParticleSystem::startColor)
        .field("fadeOut", &ParticleSystem::fadeOut)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("spreadAngle", &ParticleSystem::spreadAngle);
    t.method("Play", &ParticleSystem::Play).method("Stop", &ParticleSystem::Stop).method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::onEnabled() {
    world().system<RenderScene>().add(*this);
    // Runs at each enable. Disabling leaves playing_ alone, so a system that was still playing
    // carries on with its old playedFor_ and emissionDebt_.
    if (playOnAwake) Play();
}

void ParticleSystem::onDisabled() {
    if (RenderScene* scene = world().findSystem<RenderScene>()) scene->remove(*this);
}

// The render scene's side, here with the one component that calls it (a handle needs the complete type).
void RenderScene::noteReserved(ParticleSystem& p) {
    // Gone ones leave first, so a scene loaded again and again does not grow the list.
    std::erase_if(reserved_, [](const Ref<ParticleSystem>& r) { return !r; });
    const Ref<ParticleSystem> ref(&p);
    // Reserving again does not list the system twice.
    if (std::find(reserved_.begin(), reserved_.end(), ref) == reserved_.end()) reserved_.push_back(ref);
}

void ParticleSystem::reserveParticles() {
    particles_.reserve(static_cast<size_t>(maxParticles > 0 ? maxParticles : 0));
    world().system<RenderScene>().noteReserved(*this);
}

void ParticleSystem::onUpdate() { simulate(static_cast<float>(world().clock().deltaTime())); }

void ParticleSystem::Play() {
    // Play on a playing system changes nothing; to restart the duration, call Stop first.
    if (!playing_) {
        playedFor_ = 0.0f;
        emissionDebt_ = 0.0f;
    }
    playing_ = true;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::spawn() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Random& random = world().random();
    // A direction in the cone: the forward axis tipped by a random offset no wider than the spread.
    const glm::vec3 forward = transform().forward();
    // The clamp keeps the tangent finite and not negative: 25 degrees gives about 0.47, 45 gives
    // 1.
    const float spread = std::tan(glm::radians(std::clamp(spreadAngle, 0.0f, 89.0f)));
    glm::vec3 direction = forward + random.insideUnitSphere() * spread;
    const float length = glm::length(direction);
    // From 45 degrees up the offset can cancel the forward axis; dividing by a length near zero
    // would give a useless direction.
    direction = length > 1e-6f ? direction / length : forward;
    // The lifetime floor keeps addToFrame from dividing by zero.
    particles_.push_back({transform().position(), direction * startSpeed, 0.0f, std::max(startLifetime, 1e-3f)});
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    const glm::vec3 gravity{0.0f, -9.81f * gravityModifier, 0.0f};
    // Live particles move before any are spawned, so a new one ends this step at age 0 and at the
    // emission point. Velocity changes first, and the position uses the new velocity.
    for (Live& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Live& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // Stopped systems leave here, after their remaining particles have moved and aged.
    if (!playing_) return;
    playedFor_ += dt;
    // The fraction carries over between steps: at rate 10 and dt 0.016 each step adds 0.16, so the
    // seventh reaches 1.12, spawns one and keeps 0.12.
    emissionDebt_ += emissionRate * dt;
    while (emissionDebt_ >= 1.0f) {
        // Paid even when spawn refuses at the cap, so no backlog bursts out once there is room.
        emissionDebt_ -= 1.0f;
        spawn();
    }
    // Tested after emission, so the step that reaches the duration still emits its whole share.
    if (!looping && playedFor_ >= duration) playing_ = false;
}

void ParticleSystem::addToFrame(RenderFrame& frame) const {
    const auto layer = static_cast<uint8_t>(gameObject().layer());
    for (const Live& p : particles_) {
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        Particle out;
        out.position = p.position;
        // Linear from startSize to startSize * endSizeScale: 0.2 with scale 0.5 is 0.15 at half
        // life.
        out.size = startSize * (1.0f + (endSizeScale - 1.0f) * t);
        out.color = startColor;
        if (fadeOut) out.color.a *= 1.0f - t;
        out.layer = layer;
        frame.particles.push_back(out);
    }
}

}  // namespace sl
