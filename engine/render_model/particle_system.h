// Particles: camera-facing round sprites emitted from the object's position into a cone around its +Z axis,
// moving with their speed and gravity, shrinking or growing and fading out over their lifetime.
// Simulated in the component's update on scaled time (frozen at time scale 0), with the world's random
// generator, so a run with a given seed repeats exactly. Positions are in world space once emitted.
// Depends on: engine/core component, render_frame.h.
//
// Document fields: "playOnAwake", "looping" (false: emits for "duration" seconds, then stops), "duration",
// "emissionRate" (particles per second while playing), "maxParticles", "startLifetime", "startSpeed",
// "startSize", "endSizeScale" (size at the end of life over the start size), "startColor", "fadeOut",
// "gravityModifier" (times 9.81 m/s^2 downwards), "spreadAngle" (half-angle of the cone, degrees).
// Methods by name: "Play", "Stop", "Clear". A disabled system neither emits nor moves nor draws.
#pragma once

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render_model/render_frame.h"

namespace sl {

class ParticleSystem : public Component {
    SL_COMPONENT(ParticleSystem, Component)

public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;
    float emissionRate = 10.0f;
    int maxParticles = 1000;
    float startLifetime = 2.0f;
    float startSpeed = 1.0f;
    float startSize = 0.2f;
    float endSizeScale = 1.0f;
    glm::vec4 startColor{1.0f};
    bool fadeOut = true;
    float gravityModifier = 0.0f;
    float spreadAngle = 25.0f;

    void Play();
    // Stops emitting; particles already out live their lives (Clear removes them).
    void Stop();
    void Clear();
    // Emits `count` particles at once, playing or not (up to maxParticles).
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Makes room for maxParticles now (at a level's load), so emitting later allocates nothing. The
    // frame's particle list keeps room for it from then on, also while it is switched off (see
    // RenderScene::reservedParticleSystems), so an effect switched on mid-play finds the frame ready.
    void reserveParticles();
    // How many particles it holds without growing (what reserveParticles made room for, or more).
    size_t particleCapacity() const { return particles_.capacity(); }

    // Advances the simulation by `dt` scaled seconds (the update does this each frame).
    void simulate(float dt);
    void addToFrame(RenderFrame& frame) const;

    struct Live {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
    };
    const std::vector<Live>& particles() const { return particles_; }

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onUpdate() override;

private:
    void spawn();

    std::vector<Live> particles_;
    bool playing_ = false;
    float playedFor_ = 0.0f;
    float emissionDebt_ = 0.0f;
};

}  // namespace sl
