// The kit's NPC attack: bursts of burstShots plus up to randomShots, one shot per shot interval, nothing
// while the brain reloads or a burst is going, the burst cut short when the target goes; every shot's damage
// in [damage, 2 x damage), to the player on layer 11 or to an NPC on layer 13 (a receiver on the struck
// object), its own body skipped; the muzzle flash shown for its time.
#include "kit/npc_attack.h"

#include <gtest/gtest.h>

#include <set>

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "kit/fps_player.h"

namespace kittest {
namespace {

class Brain : public sl::Component, public NpcShooterBrain {
public:
    sl::ObjectRef target;
    bool isPlayer = true, npcActive = false, reloading = false;
    glm::vec3 aim{0.f};
    sl::GameObject* shooterTarget() const override { return target.get(); }
    bool shooterTargetIsPlayer() const override { return isPlayer; }
    bool shooterTargetNpcActive() const override { return npcActive; }
    glm::vec3 shooterAimPoint() const override { return aim; }
    glm::vec3 shooterEyePoint() const override { return transform().position() + glm::vec3(0, 1.6f, 0); }
    uint32_t shooterMask() const override { return (1u << 0) | (1u << 11) | (1u << 13); }
    bool shooterReloading() const override { return reloading; }
    bool shooterCanFire() const override { return alive; }
    bool alive = true;
};

class Receiver : public sl::Component, public NpcShotReceiver {
public:
    std::vector<float> shots;
    void takeNpcShot(float damage, glm::vec3, glm::vec3, sl::Transform*) override { shots.push_back(damage); }
};

class NpcAttackTest : public ::testing::Test {
protected:
    NpcAttackTest() {
        sl::GameObject& p = world.createObject("Player");
        p.setLayer(11);
        p.transform().setPosition({0, 1.6f, 10});
        player = p.addComponent<FPSPlayer>();
        p.addComponent<sl::BoxCollider>();
        player->maximumHitPoints = 1e6f;
        player->hitPoints = 1e6f;

        sl::GameObject& npc = world.createObject("Npc");
        npc.setActive(false);
        brain = npc.addComponent<Brain>();
        brain->target = &p;
        brain->aim = {0, 1.6f, 10};
        sl::GameObject& flash = world.createObject("Flash", &npc);
        gun = npc.addComponent<NPCAttack>();
        gun->muzzleFlash = &flash;
        gun->inaccuracy = 0.f;
        gun->damage = 10.f;
        // Its own body stands in the line of fire.
        sl::GameObject& body = world.createObject("Body", &npc);
        body.setLayer(13);
        body.transform().setLocalPosition({0, 1.6f, 1});
        body.addComponent<sl::BoxCollider>();
        npc.setActive(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    sl::World world;
    FPSPlayer* player = nullptr;
    Brain* brain = nullptr;
    NPCAttack* gun = nullptr;
};

TEST_F(NpcAttackTest, ABurstFiresItsCountOnePerIntervalPastTheNpcsOwnBodyWithDamageInItsRange) {
    gun->burstShots = 3;
    gun->randomShots = 0;
    gun->shotInterval = 0.1f;
    const float before = player->hitPoints;
    gun->Fire();
    EXPECT_EQ(gun->shotsFired(), 1);  // the first at once
    sl::GameObject* flash = gun->muzzleFlash.get();
    EXPECT_TRUE(flash->activeSelf());
    gun->Fire();  // a burst is going: nothing more
    EXPECT_EQ(gun->shotsFired(), 1);
    frames(4);
    EXPECT_FALSE(flash->activeSelf());  // shown for 0.05 s
    frames(30);
    EXPECT_EQ(gun->shotsFired(), 3);
    EXPECT_FALSE(gun->bursting());
    const float taken = before - player->hitPoints;
    EXPECT_GE(taken, 3 * 10.f);
    EXPECT_LT(taken, 3 * 20.f);
    EXPECT_NEAR(glm::distance(gun->lastShotTo(), glm::vec3(0, 1.6f, 9.5f)), 0.f, 0.01f);  // the player's face
}

TEST_F(NpcAttackTest, TheRandomExtraIsDrawnOncePerBurstWithinItsLimit) {
    gun->burstShots = 2;
    gun->randomShots = 2;
    gun->shotInterval = 0.05f;
    std::set<int> sizes;
    for (int burst = 0; burst < 30; ++burst) {
        const int before = gun->shotsFired();
        gun->Fire();
        frames(20);
        sizes.insert(gun->shotsFired() - before);
    }
    EXPECT_EQ(sizes, (std::set<int>{2, 3, 4}));
}

TEST_F(NpcAttackTest, NothingWhileReloadingAndTheBurstStopsWhenTheTargetGoes) {
    brain->reloading = true;
    gun->Fire();
    EXPECT_EQ(gun->shotsFired(), 0);
    brain->reloading = false;
    gun->burstShots = 5;
    gun->randomShots = 0;
    gun->Fire();
    brain->isPlayer = false;  // the target is an NPC that is gone
    frames(60);
    EXPECT_EQ(gun->shotsFired(), 1);
}

TEST_F(NpcAttackTest, ADeadNpcStopsInTheMiddleOfItsBurstAndFiresNoMore) {
    gun->burstShots = 5;
    gun->randomShots = 0;
    gun->Fire();
    brain->alive = false;
    frames(60);
    gun->Fire();
    EXPECT_EQ(gun->shotsFired(), 1);
}

TEST_F(NpcAttackTest, ACopyOfAnNpcFiresFromItsOwnSource) {
    frames(1);
    sl::GameObject* copy = world.instantiate(gun->gameObject());
    ASSERT_NE(copy, nullptr);
    std::vector<sl::AudioSource*> sources;
    copy->getComponents(sources);
    EXPECT_EQ(sources.size(), 1u);  // its own, made once
}

TEST_F(NpcAttackTest, AnNpcOnLayer13TakesTheShotNotThePlayer) {
    sl::GameObject& other = world.createObject("Other");
    other.setLayer(13);
    other.transform().setPosition({0, 1.6f, 5});
    other.addComponent<sl::BoxCollider>();
    Receiver* receiver = other.addComponent<Receiver>();
    const float before = player->hitPoints;
    gun->burstShots = 1;
    gun->randomShots = 0;
    gun->Fire();
    ASSERT_EQ(receiver->shots.size(), 1u);
    EXPECT_GE(receiver->shots[0], 10.f);
    EXPECT_LT(receiver->shots[0], 20.f);
    EXPECT_EQ(player->hitPoints, before);
}

}  // namespace
}  // namespace kittest
