/*
 * Checks which events win or lose a level and which hint a loss shows. A test starts a level with
 * play, puts characters into the level's script, then raises an event or calls the manager
 * directly, so no weapon has to fire. The end screen comes seconds after the decision, so the
 * tests run frames before reading which screen is active. The first decision stands: several tests
 * send a later, conflicting event and expect no change.
 */
#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "characters/mission_character_damage.h"
#include "engine/ui/text.h"
#include "gameplay/burst_tire.h"
#include "gameplay/hostage_mechanism.h"
#include "gameplay/simple_vehicle.h"
#include "game/player_settings.h"
#include "gameplay_fixture.h"
#include "services/haptics.h"
#include "weapon/laser_scope_csharp.h"
#include "weapon/weapon_behavior.h"

namespace sl::test {
namespace {

class Outcomes : public GameplayFixture {
protected:
    // Builds the level afresh, so a test may call it repeatedly. Characters and references from an
    // earlier call belong to the earlier level and must not be used again.
    void play(int level) {
        build(level);
        frames(1);
        startLevel();
    }
    // Parents the character to the level's script and also enters it in the script's list, from
    // which a death removes it.
    GameObject& character(const char* name, CharacterTypeEnum type) {
        GameObject& o = world->createObject(name, &script()->gameObject());
        auto* b = o.addComponent<CharacterBehaviour>();
        b->type = type;
        script()->_characters.push_back(&o);
        return o;
    }
    // Marks the character dead before telling the manager, then calls the manager's handler
    // directly in place of a real hit.
    void dies(GameObject& o) {
        o.getComponent<CharacterBehaviour>()->isDead = true;
        gpm->MissionCharacterDamage_onDie(&o);
    }
    std::string hint() { return fail->txt_failHint->text; }
    bool failShown() { return fail->gameObject().activeSelf(); }
    bool completeShown() { return complete->gameObject().activeSelf(); }
};

TEST_F(Outcomes, AKillTargetOfTwoCountsOneThenCompletes) {
    play(1);  // two marked targets
    GameObject& a = character("A", CharacterTypeEnum::ENEMY);
    GameObject& b = character("B", CharacterTypeEnum::ENEMY);
    dies(a);
    EXPECT_EQ(hud->killCountText->text, "1/2");
    EXPECT_EQ(script()->_characters.size(), 1u);  // the dead leave the level's list
    // Six seconds is longer than the five that completion takes, so a missing screen means one
    // kill was not enough, not that the wait was too short.
    frames(6 * 60);
    EXPECT_FALSE(completeShown());
    dies(b);
    // The five-second delay before the screen, plus two frames of slack.
    frames(5 * 60 + 2);
    EXPECT_TRUE(completeShown());
    EXPECT_FALSE(failShown());
}

TEST_F(Outcomes, WrongKillsFailWithTheirHints) {
    struct Case {
        CharacterTypeEnum type;
        bool exploded;
        const char* hint;
    };
    // The last case is a legitimate target killed the wrong way: the explosion alone turns a
    // counting kill into a failure.
    for (const Case& c : {Case{CharacterTypeEnum::CIVILIANMALE, false, "You KILLED an Innocent Bystander"},
                          Case{CharacterTypeEnum::POLICE, false, "You cannot kill Police Officers!"},
                          Case{CharacterTypeEnum::ENEMY, true, "You failed to make it look like an Accident"}}) {
        play(1);
        GameObject& o = character("X", c.type);
        o.getComponent<CharacterBehaviour>()->isExploded = c.exploded;
        dies(o);
        frames(5 * 60 + 2);
        EXPECT_TRUE(failShown()) << c.hint;
        EXPECT_EQ(hint(), c.hint);
    }
}

TEST_F(Outcomes, AHeadShotOnlyTargetMustDieByAHeadShot) {
    for (bool headShot : {false, true}) {
        play(2);  // the traitor: one kill
        GameObject& traitor = character("Traitor", CharacterTypeEnum::ENEMY);
        traitor.getComponent<CharacterBehaviour>()->HeadshotKill = true;
        // The manager is told only who died; whether it was a head shot is read from this
        // component, so it has to be set before dies.
        traitor.addComponent<MissionCharacterDamage>()->hitHeadShot = headShot;
        dies(traitor);
        frames(5 * 60 + 2);
        if (headShot) {
            EXPECT_TRUE(completeShown());
            EXPECT_EQ(script()->killCount, 1);
        } else {
            EXPECT_TRUE(failShown());
            EXPECT_EQ(hint(), "You Failed the Mission, NO HEADSHOT. Traitor has survived");
        }
    }
}

TEST_F(Outcomes, AnExplodedCivilianNeitherFailsNorCounts) {
    play(1);
    GameObject& civilian = character("C", CharacterTypeEnum::CIVILIANFEMALE);
    // The same flag that fails the level for an enemy excuses a civilian's death here.
    civilian.getComponent<CharacterBehaviour>()->isExploded = true;
    dies(civilian);
    frames(6 * 60);
    EXPECT_FALSE(failShown());
    EXPECT_EQ(script()->killCount, 0);
}

TEST_F(Outcomes, APoliceKillAfterTheLevelFailedChangesNothing) {
    play(1);
    dies(character("C", CharacterTypeEnum::CIVILIANMALE));
    // One second in, the level is already failed but its screen is still to come. The police kill
    // lands in that gap and must not replace the first hint.
    frames(60);
    dies(character("P", CharacterTypeEnum::POLICE));
    frames(5 * 60);
    EXPECT_EQ(hint(), "You KILLED an Innocent Bystander");
}

TEST_F(Outcomes, AnEscapeFailsByWhetherTheCriminalWasAlerted) {
    for (auto [alerted, text] : {std::pair{true, "Too Slow. The Criminal has Escaped"},
                                 std::pair{false, "Too Slow. The Terrorist has Succeeded"}}) {
        play(3);
        GameObject& courier = character("Courier", CharacterTypeEnum::ENEMY);
        // The escape event is the same in both rounds; the alerted flag on the escaping character
        // picks the hint.
        courier.getComponent<CharacterBehaviour>()->isAlerted = alerted;
        CharacterBehaviour::OnCharacterEscaped.raise(&courier);
        frames(5 * 60 + 2);
        EXPECT_TRUE(failShown());
        EXPECT_EQ(hint(), text);
    }
}

TEST_F(Outcomes, AMissedShotFailsAHostageLevelAndOnlyAlarmsOthers) {
    play(5);
    script()->isHostageLevel = true;
    WeaponBehavior::OnFirstShotMissed.raise();
    // About 1.5 seconds: this failure shows much sooner than the five seconds allowed for a wrong
    // kill.
    frames(92);
    EXPECT_TRUE(failShown());
    EXPECT_EQ(hint(), "You wasted the Bullet!");

    play(1);
    WeaponBehavior::OnFirstShotMissed.raise();
    frames(6 * 60);
    EXPECT_FALSE(failShown());
    EXPECT_TRUE(sound->gamePlay->isPlaying());  // paused for the alert, then resumed
}

TEST_F(Outcomes, AGuardDownWhileTheHostageLivesFailsFirst) {
    play(5);
    script()->isHostageLevel = true;
    auto* mechanism = script()->gameObject().addComponent<HostageMechanism>();
    GameObject& hostage = character("Hostage", CharacterTypeEnum::CIVILIANFEMALE);
    // The hostage is never marked dead, and that is what makes the guard's death a failure.
    mechanism->hostageCharacterBehaviour = hostage.getComponent<CharacterBehaviour>();
    CharacterDamage::OnCharacterDied.raise();  // the kill also reaches the target of 1
    frames(5 * 60 + 2);
    EXPECT_TRUE(failShown());
    EXPECT_FALSE(completeShown());
    EXPECT_EQ(hint(), "Rescue The Hostage First!");
}

TEST_F(Outcomes, KillingTheHostageTakerAlertsTheHostageAndEndsTheHostageRules) {
    play(5);
    script()->isHostageLevel = true;
    auto* mechanism = script()->gameObject().addComponent<HostageMechanism>();
    GameObject& hostage = character("Hostage", CharacterTypeEnum::CIVILIANFEMALE);
    mechanism->hostageCharacterBehaviour = hostage.getComponent<CharacterBehaviour>();
    // Unlike the previous test, the death goes through dies with an enemy. That frees the hostage,
    // clears the hostage flag and counts as the kill that completes the level.
    dies(character("Taker", CharacterTypeEnum::ENEMY));
    EXPECT_TRUE(hostage.getComponent<CharacterBehaviour>()->isAlerted);
    EXPECT_FALSE(script()->isHostageLevel);
    frames(5 * 60 + 2);
    EXPECT_TRUE(completeShown());
}

TEST_F(Outcomes, TheCarRulesAndThePlayersDeath) {
    play(6);
    BurstTire::OnEnemyCarAccident.raise();
    SimpleVehicle::OnEnemyCarEscaped.raise();  // too late: decided
    frames(5 * 60 + 2);
    EXPECT_TRUE(completeShown());

    play(6);
    SimpleVehicle::OnEnemyCarEscaped.raise();
    frames(5 * 60 + 2);
    EXPECT_EQ(hint(), "Too Slow. The Criminal has Escaped");

    play(7);
    gpm->OnPlayerDeath_AK();
    // The player's death is given four seconds before its screen, one less than the kills and
    // escapes above.
    frames(4 * 60 + 2);
    EXPECT_TRUE(failShown());
    EXPECT_EQ(hint(), "Game Over. Improve your skills");
}

TEST_F(Outcomes, OnlyTheFirstSniperLockCountsAndItShowsTheDeath) {
    play(10);
    GameObject& mirror = world->createObject("Mirror", &hud->gameObject());
    GameObject& blood = world->createObject("Blood", &hud->gameObject());
    mirror.setActive(false);
    blood.setActive(false);
    hud->mirrorImage = &mirror;
    hud->bloodImage = &blood;
    // A locked laser raises its event every frame for as long as the lock holds.
    for (int i = 0; i < 30; ++i) {
        LaserScopeCSharp::OnCharacterDied.raise();
        frames(1);
    }
    EXPECT_TRUE(mirror.activeSelf());
    EXPECT_TRUE(blood.activeSelf());
    // With the 30 frames already run this makes 242, just past four seconds from the first lock.
    // Had each repeated event restarted the delay, the screen would not be up until about frame
    // 270.
    frames(4 * 60 - 30 + 2);
    EXPECT_TRUE(failShown());
    EXPECT_EQ(hint(), "Watch out for the Sniper!");
    // A kill after the lock changes nothing: the level stays failed.
    GameObject& sniper = character("Sniper1", CharacterTypeEnum::ENEMY);
    dies(sniper);
    // Longer than the completion delay, so a win started by this kill would have shown by now.
    frames(6 * 60);
    EXPECT_FALSE(completeShown());
}

// The player's death vibrates the phone unless the player turned vibration off in the settings.
TEST_F(Outcomes, ThePlayersDeathVibratesOnlyWithVibrationOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        PlayerSettings::setVibration(on);
        play(7);
        // The counter is static and carries over from one round to the next, so the test compares
        // against its value just before the death.
        const int before = Haptics::vibrations();
        gpm->OnPlayerDeath_AK();
        EXPECT_EQ(Haptics::vibrations(), before + (on ? 1 : 0));
    }
}

}  // namespace
}  // namespace sl::test
