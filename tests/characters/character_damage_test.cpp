/*
 * Drives CharacterDamage through hits and checks what each one leaves behind: hit points, the AI's
 * reaction, the death events, the slow motion and the body. A test gets its NPC from armed() or
 * builds one by hand, sends the hit through shoot() or straight into ApplyDamage, then reads the
 * public fields of the components. The virtual world moves on only in frames() and seconds(), so a
 * check right after a shot sees what the hit did within the call, and a check after them sees the
 * work left for later frames.
 */
#include "characters/character_damage.h"

#include "damage_fixture.h"
#include "kit/npc_registry.h"
#include "kit/remove_body.h"
#include "kit/rig_weapon.h"

namespace damagetest {
namespace {

// Adds nothing to DamageWorld; it only gives these tests a suite name of their own.
class ArmedDamage : public DamageWorld {};

// A weapon in the player's hand that is a melee weapon or not.
class HandWeapon : public RigWeapon {
public:
    // Read afresh on each isMelee() call, so a test can turn the same weapon in hand from gun to
    // blade between two shots.
    bool melee = false;
    bool isMelee() const override { return melee; }
};

TEST_F(ArmedDamage, DamageEqualToTheHitPointsLeftKillsOnceAndTheDeadTakeNoMore) {
    DiedCounter died;
    // 150 hit points against shots of 100 and 50: the first leaves 50, the second lands exactly on
    // 0, which has to count as dead.
    CharacterDamage& npc = armed("Guard", 13, 150.f);
    int bound = 0;
    // Two separate signals are watched: this listener hangs on the one NPC's onDie, while the
    // DiedCounter follows the died event that the layer test below shows to depend on the layer.
    npc.onDie.addListener([&](const sl::MethodArg&) { ++bound; });
    shoot(npc, 100.f, playerTransform());
    EXPECT_FLOAT_EQ(npc.hitPoints, 50.f);
    EXPECT_EQ(died.count, 0);
    shoot(npc, 50.f, playerTransform());
    EXPECT_FLOAT_EQ(npc.hitPoints, 0.f);
    EXPECT_EQ(died.count, 1);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(humanHits(), 1);
    // A shot at an NPC already at 0 must leave all three counts at 1; a second death would count
    // one kill twice.
    shoot(npc, 100.f, playerTransform());
    EXPECT_EQ(died.count, 1);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(humanHits(), 1);
}

TEST_F(ArmedDamage, OnlyTheCountedLayersRaiseTheDiedEvent) {
    struct Case {
        int layer;
        // The number of died events expected from one death on that layer.
        int raised;
    } cases[] = {{13, 1}, {23, 0}};
    for (const Case& k : cases) {
        // The counter is made anew for each case, so the death on layer 13 cannot show up in the
        // count for layer 23.
        DiedCounter died;
        CharacterDamage& npc = armed("Guard", k.layer);
        int bound = 0;
        npc.onDie.addListener([&](const sl::MethodArg&) { ++bound; });
        shoot(npc, 100.f, playerTransform());
        EXPECT_EQ(died.count, k.raised) << k.layer;
        EXPECT_EQ(bound, 1) << k.layer;  // the scene's own die event fires either way
        EXPECT_TRUE(npc.isDead());
    }
}

TEST_F(ArmedDamage, RetaliationLooksAtTheHitPointsBeforeTheHit) {
    CharacterDamage& npc = armed("Guard", 13, 100.f);
    AI& brain = brainOf(npc);
    npc.hitPoints = 70.f;  // 70 % left: this hit does not turn it, even though it ends below 65 %
    shoot(npc, 10.f, playerTransform());
    EXPECT_FLOAT_EQ(npc.hitPoints, 60.f);
    EXPECT_FALSE(brain.damaged);
    EXPECT_FALSE(brain.playerAttacked);  // (the set-up already aims the brain at the player)
    // This hit starts from 60 of 100, which is 60 % and under the 65 % limit, so the brain turns
    // on the player now. The first hit ended on the same 60 but was judged by the 70 it started
    // from.
    shoot(npc, 10.f, playerTransform());
    EXPECT_TRUE(brain.damaged);
    EXPECT_TRUE(brain.playerAttacked);
    EXPECT_EQ(brain.target.get(), &player->gameObject());
    // The player has no AI to take an eye height from, so a quarter of the walker's capsule height
    // is used and TargetAIComponent stays empty. A hit by another NPC fills both from the
    // shooter's brain.
    EXPECT_FLOAT_EQ(brain.targetEyeHeight, walker->capsuleHeight * 0.25f);
    EXPECT_FALSE(brain.TargetAIComponent);
    EXPECT_GE(brain.attackedTime, 0.0);
}

TEST_F(ArmedDamage, NoRetaliationForBlastsHitsWithoutAnAttackerOrFriendlyFireIgnored) {
    struct Case {
        const char* what;
        // Each row departs from an ordinary player's hit in one flag. The blast still has an
        // attacker, for example, so only the explosion can be what holds the brain back.
        bool explosion, attacker, ignoreFriendlyFire, huntPlayer;
    } cases[] = {
        {"a blast", true, true, false, false},
        {"no attacker", false, false, false, false},
        {"friendly fire ignored", false, true, true, false},
        {"already hunting the player", false, true, false, true},
    };
    for (const Case& k : cases) {
        CharacterDamage& npc = armed("Guard", 13, 100.f);
        AI& brain = brainOf(npc);
        brain.ignoreFriendlyFire = k.ignoreFriendlyFire;
        brain.huntPlayer = k.huntPlayer;
        // 50 of 100 is well under the 65 % limit, so the hit points alone would allow retaliation
        // and cannot be the reason it fails to come.
        npc.hitPoints = 50.f;
        // The fourth argument stays true even without an attacker, so the null transform is the
        // only thing that sets that case apart.
        shoot(npc, 10.f, k.attacker ? playerTransform() : nullptr, true, k.explosion);
        EXPECT_FALSE(brain.damaged) << k.what;
        EXPECT_FALSE(brain.playerAttacked) << k.what;
        // Only the reaction is held back, not the damage: 50 - 10 = 40 in each case.
        EXPECT_FLOAT_EQ(npc.hitPoints, 40.f) << k.what;
    }
}

TEST_F(ArmedDamage, AnotherNpcsHitTurnsItAgainstThatNpcUnlessTheyShareAFaction) {
    // The expectation below relies on the guard being in faction 1 from the set-up: a shooter in 1
    // is an ally and is let off, one in 2 becomes the target.
    for (int faction : {1, 2}) {
        CharacterDamage& npc = armed("Guard", 13, 100.f);
        CharacterDamage& shooter = armed("Shooter", 13, 100.f);
        brainOf(shooter).factionNum = faction;
        brainOf(shooter).eyeHeight = 1.5f;
        // 60 of 100 is under the 65 % limit, so only the faction decides whether the guard turns.
        npc.hitPoints = 60.f;
        shoot(npc, 10.f, &shooter.transform(), false);
        AI& brain = brainOf(npc);
        EXPECT_EQ(brain.damaged, faction != 1) << faction;
        if (faction == 2) {
            EXPECT_EQ(brain.target.get(), &shooter.gameObject());
            EXPECT_EQ(brain.TargetAIComponent.get(), &brainOf(shooter));
            EXPECT_FLOAT_EQ(brain.targetEyeHeight, 1.5f);
            // The guard is angry at the shooter, yet the player must not be blamed for a hit that
            // was not his.
            EXPECT_FALSE(brain.playerAttacked);
        }
    }
}

TEST_F(ArmedDamage, AnInitialHitPointsOfZeroSkipsTheRetaliationStep) {
    CharacterDamage& npc = armed("Guard", 13, 100.f);
    npc.initialHitPoints = 0.f;  // no share can be taken
    // With the usual initial 100 this would be a share of 50 % and the guard would turn. Over an
    // initial 0 there is no valid share, so the step is passed over while the damage still goes
    // through, 50 - 10 = 40.
    npc.hitPoints = 50.f;
    shoot(npc, 10.f, playerTransform());
    EXPECT_FLOAT_EQ(npc.hitPoints, 40.f);
    EXPECT_FALSE(brainOf(npc).damaged);
}

TEST_F(ArmedDamage, ABackStabDoes32TimesTheDamageAndStartsThePlayersSlowMotion) {
    sl::GameObject& list = world->createObject("Weapons");
    auto* weapons = list.addComponent<WeaponList>();
    sl::GameObject& knife = world->createObject("Knife", &list);
    knife.setActive(false);
    auto* hand = knife.addComponent<HandWeapon>();
    weapons->weapons.push_back(&knife);
    player->weaponList = weapons;
    frames(2);  // the list puts the knife in hand

    // The gun goes first because the slow motion outlasts the shot: after a stab, bulletTimeActive
    // would still be true when the gun's round expects false.
    for (bool melee : {false, true}) {
        hand->melee = melee;
        // 1000 hit points let the guard survive the stab of 10 * 32 = 320, leaving 680, so the
        // slow motion comes from the stab and not from a kill. The gun takes the plain 10 and
        // leaves 990.
        CharacterDamage& npc = armed("Guard", 13, 1000.f);
        // The player is behind in both rounds, which leaves the weapon's kind as the only
        // difference.
        brainOf(npc).playerIsBehind = true;
        shoot(npc, 10.f, playerTransform());
        EXPECT_FLOAT_EQ(npc.hitPoints, melee ? 680.f : 990.f) << melee;
        EXPECT_EQ(player->bulletTimeActive, melee) << melee;
    }
    seconds(1.0);  // the slow motion lasts sloMoBackstabTime (0.9 s) of real time
    EXPECT_FALSE(player->bulletTimeActive);
}

TEST_F(ArmedDamage, AKillingShotMayStartThePlayersSlowMotionByChanceButNeverAtZero) {
    // The two ends of the range make the outcome certain, so the test does not hang on a random
    // draw.
    for (float chance : {0.f, 1.f}) {
        CharacterDamage& npc = armed("Guard", 13, 100.f);
        npc.sloMoDeathChance = chance;
        shoot(npc, 100.f, playerTransform());
        EXPECT_EQ(player->bulletTimeActive, chance > 0.f) << chance;
        seconds(1.0);
    }
}

TEST_F(ArmedDamage, ADeathWithoutABrainOrAnythingElseOptionalStillCounts) {
    DiedCounter died;
    sl::GameObject& root = world->createObject("Bare");
    root.setLayer(13);
    // No AI, dead replacement, rag doll or gun is set, so the death has to cope with each of them
    // missing. The hit points are the component's defaults, which the 100 damage must use up.
    auto* npc = root.addComponent<CharacterDamage>();
    shoot(*npc, 100.f, playerTransform());
    EXPECT_TRUE(npc->isDead());
    EXPECT_EQ(died.count, 1);
    frames(2);
    EXPECT_FALSE(root.isDestroyed());  // without a dead replacement the NPC stays where it stopped
}

TEST_F(ArmedDamage, TheBrainIsListedWhileAliveAndTheDeathTakesItOut) {
    CharacterDamage& npc = armed("Guard");
    NpcRegistry& registry = world->system<NpcRegistry>();
    EXPECT_TRUE(registry.contains(npc.gameObject()));
    shoot(npc, 100.f, playerTransform());
    // No frame has run since the shot, so the death itself must take the brain off the list, not a
    // later update.
    EXPECT_FALSE(registry.contains(npc.gameObject()));
    EXPECT_EQ(registry.count(), 0);
}

TEST_F(ArmedDamage, ADeadReplacementTakesThePoseIsRemovedLaterAndTheNpcGoes) {
    // The template: an inactive body with a chest and a head, a rigid body on the chest and a remover.
    sl::GameObject& corpse = world->createObject("Corpse");
    corpse.setActive(false);
    corpse.addComponent<RemoveBody>();
    sl::GameObject& chest = world->createObject("Chest", &corpse);
    chest.addComponent<sl::BoxCollider>();
    // With gravity off, the chest's movement comes from the shot's push and not from a fall.
    chest.addComponent<sl::Rigidbody>()->useGravity = false;
    world->createObject("Head", &corpse);

    CharacterDamage& npc = armed("Guard", 13, 100.f);
    npc.deadReplacement = &corpse;
    npc.removeBody = true;
    npc.bodyStayTime = 2.f;
    npc.transform().setPosition({3, 0, 8});
    // Shares its name with the template's Head, which is never moved. Finding this offset on the
    // new body therefore shows that the pose was carried over.
    sl::GameObject& head = world->createObject("Head", &npc.gameObject());
    head.transform().setLocalPosition({0, 1.75f, 0.1f});
    // A reference that turns false once the object is destroyed. The plain npc reference must not
    // be used after the next frame.
    sl::ObjectRef guard(&npc.gameObject());

    shoot(npc, 100.f, playerTransform());
    sl::GameObject* body = npc.dead.get();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->activeSelf());
    EXPECT_EQ(body->transform().position(), glm::vec3(3, 0, 8));
    EXPECT_EQ(body->transform().find("Head")->localPosition(), glm::vec3(0, 1.75f, 0.1f));
    EXPECT_TRUE(body->getComponent<RemoveBody>()->enabled());
    // The NPC and its dead field go at the end of the frame, so the body needs a reference of its
    // own for the later checks.
    sl::ObjectRef corpseCopy(body);
    frames(1);
    EXPECT_FALSE(guard);  // the NPC's object went at the end of the frame
    // The shot pushed the chest away from the shooter.
    frames(2);
    EXPECT_GT(corpseCopy->transform().find("Chest")->gameObject().getComponent<sl::Rigidbody>()->velocity().z, 0.f);
    // Just over the bodyStayTime of 2 s, on top of the three frames already run.
    seconds(2.1);
    EXPECT_FALSE(corpseCopy);
}

TEST_F(ArmedDamage, ARagDollFollowsTheAnimationAliveAndFallsWithItsGunWhenKilled) {
    DiedCounter died;
    sl::GameObject& gunItem = world->createObject("GunPickup");
    gunItem.setActive(false);
    CharacterDamage* npc = nullptr;
    sl::GameObject& root = world->createObject("Guard");
    root.setLayer(13);
    // Kept inactive while it is put together, so that the bones, the gun and the settings are in
    // place before the components wake at setActive(true).
    root.setActive(false);
    root.addComponent<AI>();
    npc = root.addComponent<CharacterDamage>();
    root.addComponent<RemoveBody>();
    npc->removeBody = true;
    npc->bodyStayTime = 3.f;
    npc->gunItem = &gunItem;
    sl::Rigidbody* struck = nullptr;
    for (const char* bone : {"Hips", "Chest"}) {
        sl::GameObject& b = world->createObject(bone, &root);
        b.transform().setLocalPosition({0, bone[0] == 'H' ? 1.f : 1.4f, 0});
        b.addComponent<sl::SphereCollider>()->radius = 0.15f;
        // Overwritten on each pass, so struck ends up as the Chest's rigid body, the one the shot
        // is said to hit.
        struck = b.addComponent<sl::Rigidbody>();
        struck->useGravity = false;
    }
    sl::GameObject& gun = world->createObject("Gun", &root);
    npc->gunObj = &gun;
    sl::ObjectRef guard(&root);
    root.setActive(true);
    frames(1);
    EXPECT_TRUE(npc->ragdollState);
    // Kinematic bodies are moved by the animation and not by forces, which keeps the living NPC's
    // bones in its pose.
    for (const auto& body : npc->bodies) EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(root.getComponent<RemoveBody>()->enabled());  // waits for the death

    // Called directly and not through shoot(), to name the body that was struck. The shot travels
    // along +z from z = -10, hence the positive z velocity expected later.
    npc->ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), true, false, struck, 0.f);
    EXPECT_TRUE(npc->ragdollActive);
    EXPECT_FALSE(root.getComponent<AI>()->enabled());
    EXPECT_TRUE(root.getComponent<RemoveBody>()->enabled());
    EXPECT_EQ(died.count, 1);
    EXPECT_EQ(humanHits(), 0);  // no human-hit effect on this path
    // ragdollActive is set within the hit, but the bodies are released and the gun is dropped over
    // the following frames, so those checks have to wait.
    frames(3);
    for (const auto& body : npc->bodies) EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(npc->ragdollState);
    // The gun in hand is hidden and a copy of the pickup takes its place, switched on although its
    // template is inactive.
    EXPECT_FALSE(gun.activeSelf());
    ASSERT_TRUE(npc->gunInst);
    EXPECT_TRUE(npc->gunInst->activeSelf());
    EXPECT_GT(struck->velocity().z, 0.f);  // pushed along the shot after 0.02 s
    seconds(3.1);
    EXPECT_FALSE(guard);  // the body-removal timer took the corpse away
}

}  // namespace
}  // namespace damagetest
