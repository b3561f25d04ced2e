/*
 * Drives MissionCharacterDamage by direct calls, with no real shots. A test makes a character
 * through scripted(), may ask isHeadshot about the collider that was met, then calls ApplyDamage.
 * That order matters, because the head result is remembered on the character and read by the
 * damage call that follows. Outcomes are read from the hit points left, from the die event
 * gathered in `died`, and from PlayerKillLog, whose entries say whether a kill was a head kill.
 */
#include "characters/mission_character_damage.h"

#include "damage_fixture.h"

namespace damagetest {
namespace {

class ScriptedDamage : public DamageWorld {
protected:
    // Records the die event's calls (the object each passes).
    void listen(MissionCharacterDamage& c) {
        // Call this once per character: a second listener would record the same death twice. The
        // lambda captures the fixture, and the stored pointers are for comparison, not for use
        // after the body is gone.
        c.OnDie.addListener([this](const sl::MethodArg& a) { died.push_back(sl::argAsObject(a).get()); });
    }
    std::vector<sl::GameObject*> died;
};

TEST_F(ScriptedDamage, DamageEqualToTheHitPointsLeftKills) {
    struct Case {
        float hp, damage;
        bool dies;
        // Hit points stop at zero: 100 minus 250 must leave 0, not -150. The 99.5 case leaves 0.5
        // and must not kill.
        float left;
    } cases[] = {{100.f, 100.f, true, 0.f}, {100.f, 250.f, true, 0.f}, {100.f, 99.5f, false, 0.5f}, {0.5f, 0.5f, true, 0.f}};
    for (const Case& k : cases) {
        MissionCharacterDamage& c = scripted("Walker", k.hp);
        // The list is shared by the cases, so a death left from the previous one would make the
        // count 2.
        died.clear();
        listen(c);
        c.ApplyDamage(k.damage, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), true, false);
        EXPECT_FLOAT_EQ(c.hitPoints, k.left) << k.hp << " - " << k.damage;
        EXPECT_EQ(died.size(), k.dies ? 1u : 0u) << k.hp << " - " << k.damage;
        world->destroy(c.gameObject());
        frames(1);
    }
}

TEST_F(ScriptedDamage, TheDeadTakeNoMoreAndDieOnceAndTheBodyGoesFiveSecondsLater) {
    MissionCharacterDamage& c = scripted();
    // The reference turns false once the object is destroyed, which lets the test watch the body
    // without touching freed memory.
    sl::ObjectRef body(&c.gameObject());
    listen(c);
    c.ApplyDamage(100.f, {}, {}, nullptr, true, false);
    c.ApplyDamage(100.f, {}, {}, nullptr, true, false);
    ASSERT_EQ(died.size(), 1u);
    EXPECT_EQ(died[0], body.get());  // the character's own object
    EXPECT_FLOAT_EQ(c.hitPoints, 0.f);
    // 4.9 s and then 5.1 s bracket the five-second delay with 0.1 s to spare on either side.
    seconds(4.9);
    EXPECT_TRUE(body);
    seconds(0.2);
    EXPECT_FALSE(body);
}

TEST_F(ScriptedDamage, HeadAndBodyHitsDoTheSameDamage) {
    // 250 points survive one hit of 100, so both should hold 150. A killing hit would end at zero
    // for both and hide any difference.
    MissionCharacterDamage& a = scripted("A", 250.f);
    MissionCharacterDamage& b = scripted("B", 250.f);
    a.isHeadshot(&partOf(a, "Head"));
    a.ApplyDamage(100.f, {}, {}, nullptr, true, false);
    b.isHeadshot(&partOf(b, "Flesh"));
    b.ApplyDamage(100.f, {}, {}, nullptr, true, false);
    EXPECT_FLOAT_EQ(a.hitPoints, b.hitPoints);
}

TEST_F(ScriptedDamage, AHeadHitMarksTheHeadShotEvenWhenItDoesNotKill) {
    MissionCharacterDamage& c = scripted("Walker", 500.f);
    CharacterBehaviour& behaviour = *c.getComponent<CharacterBehaviour>();
    // The misses come first, because the flags stay set once a head hit has raised them.
    EXPECT_FALSE(c.isHeadshot(&partOf(c, "Flesh")));
    EXPECT_FALSE(c.isHeadshot(nullptr));
    EXPECT_FALSE(c.hitHeadShot);
    EXPECT_FALSE(behaviour.HeadshotKill);

    EXPECT_TRUE(c.isHeadshot(&partOf(c, "Head")));
    c.ApplyDamage(100.f, {}, {}, nullptr, true, false);
    EXPECT_TRUE(c.hitHeadShot);
    EXPECT_TRUE(behaviour.HeadshotKill);
    EXPECT_FLOAT_EQ(c.hitPoints, 400.f);
    // Never cleared by a later body hit.
    EXPECT_FALSE(c.isHeadshot(&partOf(c, "Flesh")));
    EXPECT_TRUE(c.hitHeadShot);
}

TEST_F(ScriptedDamage, ACharacterWithoutItsBehaviourStillTellsItsHead) {
    MissionCharacterDamage& c = scripted();
    world->destroy(*c.getComponent<CharacterBehaviour>());
    frames(1);
    EXPECT_TRUE(c.isHeadshot(&partOf(c, "Head")));
    EXPECT_TRUE(c.hitHeadShot);
}

TEST_F(ScriptedDamage, APlayersKillIsReportedOnceAsAHeadKillOnlyWhenTheKillingHitMetTheHead) {
    struct Case {
        const char* what;
        const char* part;  // the collider the shot met, or none (an explosion)
        bool isPlayer;
        float hp;
        // One entry per reported kill, true for a head kill; an empty list means nothing may be
        // reported.
        std::vector<bool> kills;
    } cases[] = {
        {"head kill", "Head", true, 100.f, {true}},
        {"body kill", "Flesh", true, 100.f, {false}},
        {"head hit that does not kill", "Head", true, 250.f, {}},
        {"another's kill through the head", "Head", false, 100.f, {}},
        {"a blast after nothing", nullptr, true, 100.f, {false}},
    };
    for (const Case& k : cases) {
        MissionCharacterDamage& c = scripted("Walker", k.hp);
        PlayerKillLog log;
        if (k.part) c.isHeadshot(&partOf(c, k.part));
        // The last argument marks a blast, so it is true just when the case names no collider.
        c.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), k.isPlayer, !k.part);
        c.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), k.isPlayer, !k.part);  // dead already
        EXPECT_EQ(log.kills, k.kills) << k.what;
        world->destroy(c.gameObject());
        frames(1);
    }
}

TEST_F(ScriptedDamage, AHeadHitFollowedByAnotherKillingBlowIsNoHeadKill) {
    // With 150 points the head hit leaves 50 and the blast kills. The report must be false
    // although the earlier hit met the head.
    MissionCharacterDamage& c = scripted("Walker", 150.f);
    PlayerKillLog log;
    c.isHeadshot(&partOf(c, "Head"));
    c.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), true, false);
    c.ApplyDamage(100.f, {0, 0, 1}, {0, 1.6f, -10}, playerTransform(), true, true);  // a blast finishes it
    EXPECT_EQ(log.kills, (std::vector<bool>{false}));
}

}  // namespace
}  // namespace damagetest
