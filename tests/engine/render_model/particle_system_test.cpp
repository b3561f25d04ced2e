// ParticleSystem: emission on scaled time, lifetimes, limits, gravity and repeatability.
#include "engine/render_model/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace sl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Particles : public ::testing::Test {
protected:
    // Ten particles a second that live ten seconds: no run here is long enough for one to die
    // unless a test shortens the lifetime, so counts reflect emission alone. The world is a
    // parameter because the seed test needs two.
    ParticleSystem* make(World& world) {
        GameObject& object = world.createObject("Smoke");
        ParticleSystem* particles = object.addComponent<ParticleSystem>();
        particles->emissionRate = 10.0f;
        particles->startLifetime = 10.0f;
        return particles;
    }
    World world_;
};

TEST_F(Particles, EmitAtTheirRateOnScaledTimeAndFreezeAtTimeScaleZero) {
    ParticleSystem* smoke = make(world_);
    world_.run(1.0, kFrame);
    // One second at 10 per second gives 10; the margin of one allows for how emission falls on
    // frame boundaries.
    EXPECT_NEAR(smoke->particleCount(), 10, 1);
    world_.clock().setTimeScale(0.0);
    const int before = smoke->particleCount();
    const glm::vec3 where = smoke->particles().front().position;
    world_.run(1.0, kFrame);
    EXPECT_EQ(smoke->particleCount(), before);
    EXPECT_EQ(smoke->particles().front().position, where);
}

TEST_F(Particles, DieAtTheEndOfTheirLifetime) {
    ParticleSystem* smoke = make(world_);
    smoke->playOnAwake = false;
    // Continuous emission is stopped so that only the burst of five is counted. With a lifetime of
    // 0.5 s all five live at 0.4 s and none at 0.6 s.
    smoke->Stop();
    smoke->startLifetime = 0.5f;
    smoke->Emit(5);
    world_.run(0.4, kFrame);
    EXPECT_EQ(smoke->particleCount(), 5);
    world_.run(0.2, kFrame);
    EXPECT_EQ(smoke->particleCount(), 0);
}

TEST_F(Particles, StopEndsEmissionAndMaxParticlesCapsTheCount) {
    ParticleSystem* smoke = make(world_);
    smoke->maxParticles = 4;
    smoke->Emit(10);
    EXPECT_EQ(smoke->particleCount(), 4);
    // Without this the four particles would outlive the run; with it, a final count of zero shows
    // that Stop ended emission.
    smoke->Clear();
    smoke->Stop();
    world_.run(1.0, kFrame);
    EXPECT_EQ(smoke->particleCount(), 0);
    EXPECT_FALSE(smoke->isPlaying());
}

TEST_F(Particles, ANonLoopingSystemStopsAfterItsDuration) {
    ParticleSystem* burst = make(world_);
    burst->looping = false;
    burst->duration = 0.5f;
    world_.run(1.0, kFrame);
    EXPECT_FALSE(burst->isPlaying());
    // Emission lasts 0.5 s of the run, giving about 5, and those particles live on after the
    // system has stopped.
    EXPECT_NEAR(burst->particleCount(), 5, 1);
}

TEST_F(Particles, GravityPullsThemDown) {
    ParticleSystem* sparks = make(world_);
    sparks->Stop();
    // With no starting speed the fall is gravity's alone: half of 9.81 after one second. The
    // tolerance leaves room for stepping frame by frame, which differs slightly from the exact
    // formula.
    sparks->startSpeed = 0.0f;
    sparks->gravityModifier = 1.0f;
    sparks->Emit(1);
    world_.run(1.0, kFrame);
    EXPECT_NEAR(sparks->particles().front().position.y, -9.81f * 0.5f, 0.2f);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    WorldConfig config;
    config.seed = 42;
    World first(config), second(config);
    ParticleSystem* a = make(first);
    ParticleSystem* b = make(second);
    a->spreadAngle = b->spreadAngle = 60.0f;
    first.run(1.0, kFrame);
    second.run(1.0, kFrame);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    // Positions are compared exactly, so both worlds must draw the same random values in the same
    // order.
    for (int i = 0; i < a->particleCount(); ++i) EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
}

TEST_F(Particles, FadeAndGrowOverTheirLifeInTheFrame) {
    ParticleSystem* smoke = make(world_);
    smoke->Stop();
    smoke->startSize = 1.0f;
    smoke->endSizeScale = 3.0f;
    smoke->startColor = {1, 1, 1, 0.8f};
    smoke->Emit(1);
    world_.run(5.0, kFrame);  // half its life
    RenderFrame frame;
    smoke->addToFrame(frame);
    ASSERT_EQ(frame.particles.size(), 1u);
    // Halfway from scale 1 to 3 the size is 2, and the alpha of 0.8 has fallen halfway to zero,
    // 0.4.
    EXPECT_NEAR(frame.particles[0].size, 2.0f, 0.05f);
    EXPECT_NEAR(frame.particles[0].color.a, 0.4f, 0.01f);
}

}  // namespace
}  // namespace sl
