// The explosive's blast: the fatal hit, the delay, the damage by distance behind a line of sight, the
// layer table, the push, chains, the clean-up (with and without a sound) and the pool.
#include "gameplay/explosive_object.h"

#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/motion/path_mover.h"
#include "engine/motion/waypoint_path.h"
#include "gameplay/rotate.h"
#include "kit/breakable_object.h"
#include "kit/explosion_effects.h"
#include "kit/fps_player.h"
#include "characters/character_behaviour.h"
#include "characters/mission_character_damage.h"
#include "gameplay_fixture.h"

namespace sl::test {
namespace {

// A prop that records every blast damage it takes.
class DamageMeter : public BreakableObject {
public:
    float taken = 0.f;
    int hits = 0;
    void ApplyDamage(float damage) override {
        taken += damage;
        ++hits;
    }
};

class Blast : public ::testing::Test {
protected:
    Blast() { world.system<AudioSystem>(); }

    // An explosive at the origin with the given extras, started.
    ExplosiveObject* explosive(bool withSound = false, int pool = 0) {
        GameObject& o = world.createObject("Barrel");
        o.setActive(false);
        o.addComponent<BoxCollider>()->size = {0.8f, 1.f, 0.8f};
        o.addComponent<MeshRenderer>();
        if (withSound) {
            auto* sound = o.addComponent<AudioSource>();
            sound->playOnAwake = false;
            sound->clip = AudioClips::get("explosion");
        }
        world.createObject("Effects", &o).addComponent<ExplosionEffects>();
        auto* e = o.addComponent<ExplosiveObject>();
        e->objectPoolIndex = pool;
        o.setActive(true);
        frames(1);
        return e;
    }
    DamageMeter* meter(const char* name, glm::vec3 at, int layer = 0) {
        GameObject& o = world.createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(at);
        o.addComponent<SphereCollider>()->radius = 0.2f;
        return o.addComponent<DamageMeter>();
    }
    GameObject& wall(glm::vec3 at) {
        GameObject& o = world.createObject("Wall");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>()->size = {0.3f, 4.f, 4.f};
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    World world;
};

TEST_F(Blast, DamageFallsWithDistanceToNothingAtTheRadius) {
    struct Case {
        float distance;
        float expected;
    } cases[] = {{3.5f, 100.f}, {1.75f, 150.f}, {6.9f, 200.f * (1.f - 6.9f / 7.f)}, {7.f, 0.f}, {7.5f, 0.f}};
    ExplosiveObject* e = explosive();
    for (const Case& c : cases) EXPECT_NEAR(e->damageAt(c.distance), c.expected, 1e-3f) << c.distance;

    // Through a real blast: a meter at each distance, each on its own side so none shields another.
    DamageMeter* half = meter("AtHalf", {3.5f, 0, 0});
    DamageMeter* near = meter("Near", {0, 0, 1.75f});
    DamageMeter* edge = meter("AtEdge", {-6.98f, 0, 0});  // inside the sphere, below 1 point of damage
    e->ApplyDamage(100);
    seconds(0.3);
    EXPECT_NEAR(half->taken, 100.f, 1e-3f);
    EXPECT_NEAR(near->taken, 150.f, 1e-3f);
    EXPECT_EQ(edge->hits, 0);
}

TEST_F(Blast, AWallInBetweenBlocksTheDamageAndThePush) {
    ExplosiveObject* e = explosive();
    DamageMeter* open = meter("Open", {-3, 0, 0});
    DamageMeter* shielded = meter("Shielded", {3, 0, 0});
    wall({1.5f, 0, 0});
    for (DamageMeter* m : {open, shielded}) {
        auto* body = m->gameObject().addComponent<Rigidbody>();
        body->useGravity = false;
    }
    e->ApplyDamage(100);
    seconds(0.3);
    EXPECT_GT(open->taken, 0.f);
    EXPECT_EQ(shielded->hits, 0);
    // The push is part of the hit: what the blast cannot see is not thrown either.
    EXPECT_LT(open->gameObject().getComponent<Rigidbody>()->velocity().x, -0.5f);
    EXPECT_EQ(shielded->gameObject().getComponent<Rigidbody>()->velocity().x, 0.f);
}

TEST_F(Blast, TwoHitsOfSixtyDetonateOnceAfterTheDelay) {
    ExplosiveObject* e = explosive();
    e->CarEnemy = true;
    int destroyed = 0;
    auto token = ExplosiveObject::OnDetroyAllVehicles.subscribe([&] { ++destroyed; });
    DamageMeter* m = meter("Near", {2, 0, 0});
    auto* effects = world.findObjectOfType<ExplosionEffects>();

    e->ApplyDamage(60);
    EXPECT_FALSE(e->detonated);
    e->ApplyDamage(60);
    EXPECT_TRUE(e->detonated);
    e->ApplyDamage(60);  // further damage does nothing
    seconds(0.15);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(m->hits, 0);
    seconds(0.1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(m->hits, 1);
    EXPECT_EQ(effects->blastsShown, 1);
    seconds(2);
    EXPECT_EQ(destroyed, 1);
    ExplosiveObject::OnDetroyAllVehicles.unsubscribe(token);
}

TEST_F(Blast, ExplosionsChainOnTheSceneryAndExplosiveLayers) {
    ExplosiveObject* first = explosive();
    GameObject& barrel = world.createObject("Barrel2");
    barrel.transform().setPosition({4, 0, 0});
    barrel.addComponent<BoxCollider>();
    auto* second = barrel.addComponent<ExplosiveObject>();
    GameObject& tank = world.createObject("GasTank");
    tank.setLayer(29);
    tank.transform().setPosition({-3, 0, 0});
    tank.addComponent<BoxCollider>();
    auto* third = tank.addComponent<ExplosiveObject>();
    third->hitPoints = 50;
    frames(1);
    first->ApplyDamage(100);
    seconds(0.25);
    EXPECT_TRUE(third->detonated);   // 200 x (1 - 3/7) = 114 on layer 29
    EXPECT_FALSE(second->detonated);  // 200 x (1 - 4/7) = 86 of 100: not enough
    EXPECT_NEAR(second->hitPoints, 100.f - 200.f * 3.f / 7.f, 1e-3f);
}

TEST_F(Blast, ThePlayerInReachIsHurt) {
    ExplosiveObject* e = explosive();
    GameObject& p = world.createObject("Player");
    p.setLayer(11);
    p.transform().setPosition({0, 0, 3.5f});
    p.addComponent<SphereCollider>()->radius = 0.4f;
    auto* player = p.addComponent<FPSPlayer>();
    frames(1);
    e->ApplyDamage(100);
    seconds(0.3);
    EXPECT_LT(player->hitPoints, 100.f);
}

TEST_F(Blast, WithoutASoundTheObjectIsStillCleanedUp) {
    // No source at all, and a source without a clip: both count as a sound that has finished.
    for (bool sourceWithoutClip : {false, true}) {
        ExplosiveObject* e = explosive(sourceWithoutClip);
        if (sourceWithoutClip) e->getComponent<AudioSource>()->clip = nullptr;
        ObjectRef barrel(&e->gameObject());
        e->ApplyDamage(100);
        seconds(0.2 + 0.5);
        EXPECT_FALSE(barrel) << sourceWithoutClip;
    }
}

TEST_F(Blast, WithASoundTheObjectGoesWhenTheSoundHasEnded) {
    ExplosiveObject* e = explosive(true);
    ObjectRef barrel(&e->gameObject());
    auto* effects = world.findObjectOfType<ExplosionEffects>();
    ObjectRef effectsObject(&effects->gameObject());
    e->ApplyDamage(100);
    seconds(0.3);
    EXPECT_TRUE(e->audioPlayed);
    EXPECT_EQ(world.system<AudioSystem>().playCount("explosion"), 1);
    const float pitch = e->getComponent<AudioSource>()->pitch;
    EXPECT_GE(pitch, 0.75f);
    EXPECT_LE(pitch, 1.f);
    EXPECT_FALSE(e->getComponent<MeshRenderer>()->enabled());  // a barrel is gone from sight
    EXPECT_FALSE(e->getComponent<BoxCollider>()->enabled());   // and cannot be shot again
    seconds(1.0);
    EXPECT_TRUE(barrel);  // the blast is still heard
    seconds(3.5 / 0.75);
    EXPECT_FALSE(barrel);
    EXPECT_FALSE(effectsObject);  // the smoke has cleared and its emitters are gone too
}

TEST_F(Blast, APooledExplosiveIsResetAndReturnedToThePool) {
    ExplosiveObject* e = explosive(false, 3);
    e->hitPoints = 80;
    e->ApplyDamage(100);  // hit points taken when it started: 100
    seconds(0.7);
    GameObject& o = e->gameObject();
    EXPECT_FALSE(o.isDestroyed());
    EXPECT_FALSE(o.activeSelf());
    EXPECT_FALSE(e->detonated);
    EXPECT_FALSE(e->audioPlayed);
    EXPECT_FLOAT_EQ(e->hitPoints, 100.f);
    EXPECT_TRUE(e->getComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(e->getComponent<BoxCollider>()->enabled());
    // Handed out again, it blows up again.
    o.setActive(true);
    e->ApplyDamage(100);
    EXPECT_TRUE(e->detonated);
}

TEST_F(Blast, TriggersAndLayersOutsideTheMaskAreLeftAlone) {
    ExplosiveObject* e = explosive();
    e->blastMask.bits = ~layerBit(8);
    DamageMeter* masked = meter("Masked", {2, 0, 0}, 8);
    DamageMeter* trigger = meter("Trigger", {-2, 0, 0});
    trigger->getComponent<SphereCollider>()->isTrigger = true;
    DamageMeter* counted = meter("Counted", {0, 0, 2});
    e->ApplyDamage(100);
    seconds(0.3);
    EXPECT_EQ(masked->hits, 0);
    EXPECT_EQ(trigger->hits, 0);
    EXPECT_EQ(counted->hits, 1);
}

TEST_F(Blast, ACarsBlastHaltsTheCarABarrelsHidesItAndADronesLeavesItBe) {
    struct Case {
        bool car, drone;
        bool meshShown, halted;
    } cases[] = {{true, false, true, true}, {false, false, false, false}, {false, true, true, false}};
    for (const Case& c : cases) {
        GameObject& road = world.createObject("Road");
        road.addComponent<WaypointPath>()->points = {{0, 0, 10}, {0, 0, 200}};
        GameObject& vehicle = world.createObject("Vehicle");
        vehicle.setActive(false);
        auto* mover = vehicle.addComponent<PathMover>();
        mover->path = road.getComponent<WaypointPath>();
        auto* mesh = vehicle.addComponent<MeshRenderer>();
        auto* part = world.createObject("Beacon", &vehicle).addComponent<Rotate>();
        part->rot = {0, 90, 0};
        auto* e = vehicle.addComponent<ExplosiveObject>();
        e->CarEnemy = c.car;
        e->DroneEnemy = c.drone;
        e->objectPoolIndex = 1;  // kept for a look afterwards
        vehicle.setActive(true);
        mover->start();
        frames(2);
        e->ApplyDamage(100);
        seconds(0.25);
        EXPECT_EQ(mesh->enabled(), c.meshShown) << c.car << c.drone;
        EXPECT_EQ(mover->isPaused(), c.halted) << c.car << c.drone;
        EXPECT_EQ(part->stopped, c.halted) << c.car << c.drone;
    }
}

TEST_F(Blast, WhatIsNotThereIsSkipped) {
    // A car's explosive with no mover above it and no rotating parts, and bare colliders on every layer the
    // blast damages (no prop, player, NPC, character or explosive on them): it still goes off, once, and
    // cleans up.
    ExplosiveObject* e = explosive();
    e->CarEnemy = true;
    int destroyed = 0;
    auto token = ExplosiveObject::OnDetroyAllVehicles.subscribe([&] { ++destroyed; });
    const int layers[] = {0, 11, 13, 15, 29, 30};
    for (size_t i = 0; i < std::size(layers); ++i) {
        const float angle = 6.2832f * static_cast<float>(i) / static_cast<float>(std::size(layers));
        GameObject& bare = world.createObject("Bare" + std::to_string(layers[i]));
        bare.setLayer(layers[i]);
        bare.transform().setPosition({2.f * std::cos(angle), 0, 2.f * std::sin(angle)});
        bare.addComponent<SphereCollider>()->radius = 0.2f;
    }
    ObjectRef barrel(&e->gameObject());
    e->ApplyDamage(100);
    seconds(0.7);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(barrel);
    EXPECT_EQ(world.find("Bare30")->tag(), "Untagged");  // only a character's collider becomes flesh
    ExplosiveObject::OnDetroyAllVehicles.unsubscribe(token);
}

TEST_F(Blast, AHeadShotOnlyTargetKilledByABodyShotSetsOffTheBombItCarries) {
    GameObject& target = world.createObject("Bomber");
    target.setActive(false);
    auto* behaviour = target.addComponent<CharacterBehaviour>();
    behaviour->type = CharacterTypeEnum::ENEMY;
    behaviour->HeadshotKill = true;
    auto* damage = target.addComponent<MissionCharacterDamage>();
    damage->OnDie.addBinding({ObjectRef(&target), "CharacterBehaviour", "MissionCharacterDamage_onDie", {}});
    GameObject& bomb = world.createObject("Bomb", &target);
    bomb.setActive(false);  // worn out of sight until it goes off
    bomb.transform().setLocalPosition({0, 1, 0});
    auto* charge = bomb.addComponent<ExplosiveObject>();
    behaviour->explosiveObject = &bomb;
    target.setActive(true);
    DamageMeter* nearby = meter("Stall", {2, 1, 0});
    frames(1);

    damage->ApplyDamage(100, glm::vec3(0.f), glm::vec3(0.f), nullptr, true, false);  // a body shot kills
    EXPECT_TRUE(bomb.activeSelf());
    EXPECT_TRUE(charge->detonated);  // switched on and set off at once, before it ever started
    EXPECT_FLOAT_EQ(charge->initialHitPoints, 100.f);
    seconds(0.25);
    EXPECT_EQ(nearby->hits, 1);
}

// The blast's layer rules judged by the level's outcome rules: layer 30 marks the kill as the blast's,
// layer 15 clears the mark so the kill is judged as the player's.
class BlastOutcomes : public GameplayFixture {
protected:
    void play() {
        build(1);  // a kill target of two: one kill decides nothing by itself
        frames(1);
        startLevel();
    }
    // A scripted character standing 2 m from the explosive, its one collider on `layer`.
    CharacterBehaviour* character(CharacterTypeEnum type, int layer) {
        GameObject& root = world->createObject("Someone", &script()->gameObject());
        root.transform().setPosition({0, 0, 2});
        auto* behaviour = root.addComponent<CharacterBehaviour>();
        behaviour->type = type;
        behaviour->isExploded = layer == 15;  // a stale mark the layer-15 rule must clear
        auto* damage = root.addComponent<MissionCharacterDamage>();
        damage->OnDie.addBinding({ObjectRef(&gpm->gameObject()), "GamePlayManager", "MissionCharacterDamage_onDie", {}});
        GameObject& flesh = world->createObject("Flesh", &root);
        flesh.setLayer(layer);
        flesh.addComponent<SphereCollider>()->radius = 0.3f;
        script()->_characters.push_back(&root);
        return behaviour;
    }
    void blowUp() {
        GameObject& o = world->createObject("Barrel", &script()->gameObject());
        o.addComponent<BoxCollider>();
        auto* e = o.addComponent<ExplosiveObject>();
        frames(1);
        e->ApplyDamage(100);
        frames(6 * 60);
    }
    bool failShown() { return fail->gameObject().activeSelf(); }
};

TEST_F(BlastOutcomes, TheVictimsLayerDecidesHowTheKillIsJudged) {
    struct Case {
        CharacterTypeEnum type;
        int layer;
        bool exploded;  // the mark the kill is judged by
        const char* hint;  // "" when the level stays undecided
        int kills;
    } cases[] = {
        {CharacterTypeEnum::CIVILIANMALE, 30, true, "", 0},
        {CharacterTypeEnum::ENEMY, 30, true, "You failed to make it look like an Accident", 0},
        {CharacterTypeEnum::CIVILIANFEMALE, 15, false, "You KILLED an Innocent Bystander", 0},
        {CharacterTypeEnum::ENEMY, 15, false, "", 1},
    };
    for (const Case& c : cases) {
        play();
        character(c.type, c.layer);
        blowUp();
        EXPECT_EQ(script()->killCount, c.kills) << c.layer << " " << static_cast<int>(c.type);
        EXPECT_EQ(failShown(), *c.hint != 0) << c.layer << " " << static_cast<int>(c.type);
        if (*c.hint) {
            EXPECT_EQ(fail->txt_failHint->text, c.hint);
        }
    }
}

}  // namespace
}  // namespace sl::test
