/*
 * Checks that a breakable prop counts its damage down, breaks exactly at zero and ignores what
 * follows. A bottle of 60 hit points takes three blows of 30: the first leaves it whole, the
 * second breaks it, the third changes nothing.
 */
#include "kit/breakable_object.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/particle_system.h"

namespace kittest {
namespace {

TEST(BreakableObject, ItBreaksOnceAtZeroHidingItsPartsWithItsParticlesAndSound) {
    sl::World world;
    sl::GameObject& bottle = world.createObject("Bottle");
    auto* renderer = bottle.addComponent<sl::MeshRenderer>();
    auto* collider = bottle.addComponent<sl::BoxCollider>();
    // The label is a child with its own renderer, so breaking has to reach below the bottle
    // itself.
    sl::GameObject& label = world.createObject("Label", &bottle);
    auto* labelRenderer = label.addComponent<sl::MeshRenderer>();
    sl::GameObject& shards = world.createObject("Shards");
    auto* particles = shards.addComponent<sl::ParticleSystem>();
    // With automatic play off, only the break can have started the particles.
    particles->playOnAwake = false;
    auto* breakable = bottle.addComponent<BreakableObject>();
    breakable->hitPoints = 60.f;
    breakable->breakParticles = particles;
    breakable->breakSound = sl::AudioClips::get("button_click");

    breakable->ApplyDamage(30.f);
    EXPECT_FALSE(breakable->broken);
    EXPECT_TRUE(renderer->enabled());
    breakable->ApplyDamage(30.f);  // exactly to zero
    EXPECT_TRUE(breakable->broken);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_FALSE(labelRenderer->enabled());
    EXPECT_FALSE(collider->enabled());
    EXPECT_TRUE(particles->isPlaying());
    breakable->ApplyDamage(30.f);
    EXPECT_FLOAT_EQ(breakable->hitPoints, 0.f);  // a broken prop takes nothing more
    // The count is read after the third blow and a frame, so a second sound would show up here.
    world.step(1.0 / 60.0);
    EXPECT_EQ(world.system<sl::AudioSystem>().playCount("button_click"), 1);
}

}  // namespace
}  // namespace kittest
