/*
 * Checks how a hit on one body part reaches the NPC that owns it. A part hands the damage on
 * unchanged through its brain reference to the NPC's CharacterDamage, plays a head or body sound
 * for the player's shots, and marks a player's kill with its head flag. Without a brain, or once
 * the brain has lost its damage component, the hit is logged and dropped. Contact counts too: a
 * living NPC's part stops colliding with a part whose brain is disabled.
 */
#include "characters/location_damage_modified.h"

#include "damage_fixture.h"
#include "engine/core/log.h"

namespace damagetest {
namespace {

class BodyPart : public DamageWorld {
protected:
    // A body part of `npc` (or of no NPC), tagged and flagged as the head or not.
    LocationDamageModified& part(CharacterDamage* npc, bool head) {
        sl::GameObject& o = world->createObject(head ? "Head" : "Torso", npc ? &npc->gameObject() : nullptr);
        // Inactive while the flag and the brain are set, so the component's enabled hook finds
        // them already in place.
        o.setActive(false);
        auto* location = o.addComponent<LocationDamageModified>();
        location->isHeadShot = head;
        if (npc) location->AIComponent = npc->AIComponent;
        o.setActive(true);
        return *location;
    }
};

TEST_F(BodyPart, AHitGoesWholeToTheNpcWithTheHeadOrBodySoundForThePlayersShots) {
    CharacterDamage& npc = armed("Guard", 13, 1000.f);
    LocationDamageModified& head = part(&npc, true);
    LocationDamageModified& torso = part(&npc, false);
    head.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), true, false);
    EXPECT_FLOAT_EQ(npc.hitPoints, 900.f);
    EXPECT_EQ(headShots(), 1);
    torso.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), true, false);
    EXPECT_FLOAT_EQ(npc.hitPoints, 800.f);  // no multiplier for the location
    EXPECT_EQ(bodyShots(), 1);
    // Another NPC's shot or a blast: the damage, no sound.
    torso.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, nullptr, false, true);
    EXPECT_FLOAT_EQ(npc.hitPoints, 700.f);
    // Play counts add up over the test: one head and one body sound from the first two hits, none
    // from the third.
    EXPECT_EQ(headShots() + bodyShots(), 2);
}

TEST_F(BodyPart, APartWithoutItsBrainOrItsBrainsDamageLogsAndIgnoresTheHit) {
    sl::LogCapture log;
    LocationDamageModified& loose = part(nullptr, false);
    loose.ApplyDamage(100.f, {}, {}, playerTransform(), true, false);
    EXPECT_EQ(log.count("NPC body part hit without reference to its main AI component"), 1);
    EXPECT_EQ(bodyShots(), 0);

    CharacterDamage& npc = armed("Guard", 13, 100.f);
    LocationDamageModified& orphan = part(&npc, false);
    world->destroy(npc);  // the brain stays, its damage component goes
    // The frame lets the removal take effect before the hit; npc must not be used from here on.
    frames(1);
    orphan.ApplyDamage(100.f, {}, {}, playerTransform(), true, false);
    EXPECT_EQ(log.count("NPC body part hit without reference to its main AI component"), 2);
}

TEST_F(BodyPart, ALivingNpcStopsCollidingWithADeadOnesPartsOnceTheyMeet) {
    // The living NPC's part: a kinematic slab. The other NPC's part: a ball dropped onto it.
    for (bool otherDead : {true, false}) {
        // The two pairs stand 10 apart and each slab is 4 wide, so they never touch each other.
        const float x = otherDead ? 0.f : 10.f;
        CharacterDamage& living = armed("Living", 13, 100.f);
        CharacterDamage& other = armed("Other", 13, 100.f);
        LocationDamageModified& slab = part(&living, false);
        slab.transform().setPosition({x, 0, 0});
        slab.gameObject().addComponent<sl::BoxCollider>()->size = {4, 0.2f, 4};
        slab.gameObject().addComponent<sl::Rigidbody>()->isKinematic = true;
        LocationDamageModified& limb = part(&other, false);
        // The slab's top is at 0.1 and the ball's underside at 0.4, so it drops 0.3 before they
        // meet. At rest its centre is near 0.3, which is why the living case asks for more than
        // 0.2.
        limb.transform().setPosition({x, 0.6f, 0});
        limb.gameObject().addComponent<sl::SphereCollider>()->radius = 0.2f;
        limb.gameObject().addComponent<sl::Rigidbody>();
        if (otherDead) brainOf(other).setEnabled(false);  // a dead NPC's brain is off

        seconds(1.5);
        if (otherDead) EXPECT_LT(limb.transform().position().y, -1.f) << "falls through once they met";
        else EXPECT_GT(limb.transform().position().y, 0.2f) << "rests on the slab";
    }
}

TEST_F(BodyPart, ThePlayersKillThroughAPartIsReportedOnceWithThePartsHeadFlag) {
    for (bool head : {true, false}) {
        // With 150 hit points and hits of 100, the first leaves 50, the second kills, and the
        // third strikes a dead NPC and must not add another entry.
        CharacterDamage& npc = armed("Guard", 13, 150.f);
        LocationDamageModified& location = part(&npc, head);
        PlayerKillLog log;
        location.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), true, false);
        EXPECT_TRUE(log.kills.empty()) << head;  // still alive
        location.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), true, false);
        location.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), true, false);
        EXPECT_EQ(log.kills, (std::vector<bool>{head})) << head;
        world->destroy(npc.gameObject());
        frames(1);
    }
    CharacterDamage& npc = armed("Guard", 13, 100.f);
    PlayerKillLog log;
    // The 100 damage matches all 100 hit points, but isPlayer is false, so the log stays empty.
    part(&npc, true).ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, nullptr, false, true);  // a blast
    EXPECT_TRUE(log.kills.empty());
}

}  // namespace
}  // namespace damagetest
