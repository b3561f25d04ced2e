/*
 * Takes characters through idle, walk, alert, run, escape and death on a simulated clock, checking
 * clip, path state and raised events together. A typical test puts a character on a straight path,
 * sets its waits and calls startCharacterBehaviour; one that begins with a walking clip also needs
 * its path started by hand, while an idle one sets off by itself after its wait. An alert cancels
 * or pauses the walk and schedules a run, and death stops the path for good. Alerts and escapes
 * travel through static events that the tests count, and small test components take the place of
 * the bomb and the laser.
 */
#include "characters/character_behaviour.h"

#include "../support/allocation_count.h"
#include "character_fixture.h"
#include "characters/npc_character_behaviour.h"
#include "characters/mission_character_damage.h"
#include "characters/start_firing.h"
#include "engine/core/log.h"
#include "kit/shot_targets.h"

namespace sl::test {
namespace {

using Anim = CharacterAnimEnum;
using Type = CharacterTypeEnum;

class Characters : public CharacterFixture {};

TEST(CharacterAnimEnumNames, EveryMemberNamesItsClipAndNamesReadBack) {
    EXPECT_EQ(characterAnimName(Anim::NONE), "");
    EXPECT_EQ(characterAnimName(Anim::walking_inPlace), "walking_inPlace");
    EXPECT_EQ(characterAnimName(Anim::DeathWithHeadFall), "DeathWithHeadFall");
    // Starts at 1 because entry 0 is NONE, whose name is empty. For the rest, the position in the
    // name table must equal the enum value; a name listed twice would fail here, since it cannot
    // read back as both positions.
    for (size_t i = 1; i < kCharacterAnimNames.size(); ++i)
        EXPECT_EQ(static_cast<size_t>(characterAnimFromName(kCharacterAnimNames[i])), i);
    EXPECT_EQ(characterAnimFromName("moonwalk"), Anim::NONE);
}

TEST_F(Characters, AWalkingStartWalksAtOnceWithoutTheIdleWait) {
    CharacterBehaviour& c = character("Walker", Type::CIVILIANMALE, Anim::walking_inPlace, &path("P", {0, 50}));
    // Set only to show that it is ignored: a start clip that is already a walk sets isWalking at
    // once and schedules no moveAfterIdle.
    c.timeBeforeWalk = 3;
    c.startCharacterBehaviour();
    EXPECT_FALSE(c.isRoutineRunning("moveAfterIdle"));
    EXPECT_TRUE(c.isWalking);
    EXPECT_TRUE(playing(c, Anim::walking_inPlace));
    c.pathMover()->start();  // a walking character's path is started by the level (its movers list)
    seconds(1);
    EXPECT_FLOAT_EQ(c.pathMover()->currentSpeed(), 2.f);
}

TEST_F(Characters, AnIdleCharacterSetsOffAfterItsWaitWithTheWalkOfItsKind) {
    struct Case {
        Type type;
        Anim start;
        bool newspaper;
        Anim walk;
    };
    // Type, start clip and newspaper flag together pick the walk. Suitcase_idle leads to
    // Suitcase_walk for the enemy, but to the newspaper walk in the row with the flag set; POLICE
    // shares Girl_walk_inPlace with CIVILIANFEMALE.
    const Case cases[] = {
        {Type::CIVILIANMALE, Anim::unarmed_idle_01, false, Anim::walking_inPlace},
        {Type::ENEMY, Anim::texting_while_standing, false, Anim::walking_inPlace},
        {Type::ENEMY, Anim::Suitcase_idle, false, Anim::Suitcase_walk},
        {Type::CIVILIANMALE, Anim::Suitcase_idle, true, Anim::walking_inPlace_readingNewsPaper},
        {Type::POLICE, Anim::unarmed_idle_01, false, Anim::Girl_walk_inPlace},
        {Type::CIVILIANFEMALE, Anim::locker_opening, false, Anim::Girl_walk_inPlace},
    };
    for (const Case& k : cases) {
        // GoogleTest calls SetUp once per test, so the loop repeats it to begin each row from the
        // fixture's starting state.
        SetUp();
        CharacterBehaviour& c = character("Idler", k.type, k.start, &path("P", {0, 50}));
        c.timeBeforeWalk = 2;
        c.isReadingNewsPaper = k.newspaper;
        c.startCharacterBehaviour();
        // The checks at 1.9 s and 2.1 s bracket the 2 s wait: before it the start clip plays and
        // the path is still, after it both have changed.
        seconds(1.9);
        EXPECT_FALSE(c.pathMover()->isMoving()) << characterAnimName(k.walk);
        EXPECT_TRUE(playing(c, k.start));
        seconds(0.2);
        EXPECT_TRUE(c.pathMover()->isMoving()) << characterAnimName(k.walk);
        EXPECT_TRUE(playing(c, k.walk)) << characterAnimName(k.walk);
        EXPECT_EQ(c._currentAnimstate, k.walk);
        EXPECT_TRUE(c.isWalking);
    }
}

TEST_F(Characters, AlertIsRaisedOnceAndNeverAfterDeath) {
    EventCounter alerts(CharacterBehaviour::OnCharacterAlert);
    CharacterBehaviour& a = character("A", Type::CIVILIANMALE, Anim::unarmed_idle_01);
    a.onAlert();
    a.onAlert();
    EXPECT_EQ(alerts.count, 1);
    EXPECT_EQ(alerts.last, &a.gameObject());
    EXPECT_TRUE(a.isAlerted);

    // The counter listens to the static event, so it would also count an alert from B. It has to
    // stay at the 1 that A raised, and B's own flag has to stay false, because death comes before
    // the alert.
    CharacterBehaviour& b = character("B", Type::CIVILIANMALE, Anim::unarmed_idle_01);
    b.MissionCharacterDamage_onDie(&b.gameObject());
    b.onAlert();
    EXPECT_EQ(alerts.count, 1);
    EXPECT_FALSE(b.isAlerted);
}

TEST_F(Characters, AStandingAlertedCharacterKeepsItsPathUntilItRuns) {
    CharacterBehaviour& c = character("Stander", Type::ENEMY, Anim::unarmed_idle_01, &path("P", {0, 50}));
    // Far longer than the test runs, so any movement seen below can only come from the run after
    // the alert, due 3 s after it.
    c.timeBeforeWalk = 100;
    c.timeBeforeRun = 3;
    c.startCharacterBehaviour();
    seconds(0.5);
    c.onAlert();
    EXPECT_FALSE(c.isRoutineRunning("moveAfterIdle"));  // the alert cancels the walk
    EXPECT_TRUE(playing(c, Anim::Alert_02));
    seconds(2.9);
    EXPECT_FALSE(c.pathMover()->isMoving());
    seconds(0.2);
    EXPECT_TRUE(c.pathMover()->isMoving());
    EXPECT_TRUE(c.isRunning);
    EXPECT_TRUE(playing(c, Anim::standard_run_inPlace));
    seconds(0.5);
    EXPECT_FLOAT_EQ(c.pathMover()->currentSpeed(), 5.f);
}

TEST_F(Characters, AWalkingAlertedCharacterStopsThenRunsOnFromWhereItWas) {
    CharacterBehaviour& c = character("Walker", Type::CIVILIANFEMALE, Anim::Girl_walk_inPlace, &path("P", {0, 50}));
    c.timeBeforeRun = 2;
    c.startCharacterBehaviour();
    c.pathMover()->start();
    seconds(1);
    c.onAlert();
    const float z = c.transform().position().z;
    seconds(1.9);
    EXPECT_TRUE(c.pathMover()->isPaused());
    EXPECT_FLOAT_EQ(c.transform().position().z, z);
    // By now the run has lasted about 0.4 s, or about 2 m at 5 m/s, on top of the 2 m walked
    // before the alert. A path restarted at its first waypoint would only be back near 2 m and
    // would fail the next check.
    seconds(0.5);
    EXPECT_FALSE(c.pathMover()->isPaused());
    EXPECT_GT(c.transform().position().z, z + 1.f);  // resumed, not restarted from the first waypoint
    EXPECT_FLOAT_EQ(c.pathMover()->currentSpeed(), 5.f);
}

// The first shot of a level alerts everyone and, a moment later, every walker breaks into a run: those
// frames come in the middle of play, so the alert and the run's clip (names longer than a short string
// holds) cost no allocation.
TEST_F(Characters, AlertAndTheRunAfterItAllocateNothing) {
    CharacterBehaviour& c = character("Walker", Type::CIVILIANMALE, Anim::walking_inPlace, &path("P", {0, 50}));
    c.timeBeforeRun = 1;
    c._runAnimState = Anim::standard_run_inPlace;
    c.startCharacterBehaviour();
    c.pathMover()->start();
    seconds(0.5);
    // Only the alert and the 1.5 s after it are counted, which takes in the 1 s wait and the
    // switch to the run. Stepping the world is counted too, so an allocation in any per-frame
    // update of this scene also fails the test.
    const int allocations = allocationsDuring([&] {
        c.onAlert();
        seconds(1.5);
    });
    EXPECT_TRUE(playing(c, Anim::standard_run_inPlace));
    EXPECT_EQ(allocations, 0);
}

TEST_F(Characters, AnAlertedCharacterRunsToItsPathEndAndEscapesAlerted) {
    EventCounter escapes(CharacterBehaviour::OnCharacterEscaped);
    CharacterBehaviour& c = character("Runner", Type::ENEMY, Anim::walking_inPlace, &path("P", {0, 10}));
    c.timeBeforeRun = 1;
    c.startCharacterBehaviour();
    c.pathMover()->start();
    seconds(0.5);
    c.onAlert();
    seconds(2.5);  // 1 s wait, then 9 m left at 5 m/s: at the end 2.8 s after the alert
    EXPECT_EQ(escapes.count, 0);
    seconds(0.5);
    EXPECT_EQ(escapes.count, 1);
    EXPECT_EQ(escapes.last, &c.gameObject());
    EXPECT_TRUE(escapes.lastAlerted);  // the outcome rules read it: "the Criminal has Escaped"
}

TEST_F(Characters, DoneHisWorkReportsOnlyWhileUnalertedEscapeAlways) {
    struct Case {
        const char* binding;
        bool alerted;
        int raises;
    };
    for (const Case& k : {Case{"characterDoneHisWork", false, 1}, Case{"characterDoneHisWork", true, 0},
                          Case{"characterEscaped", false, 1}, Case{"characterEscaped", true, 1}}) {
        SetUp();
        EventCounter escapes(CharacterBehaviour::OnCharacterEscaped);
        CharacterBehaviour& c = character("Worker", Type::ENEMY, Anim::walking_inPlace, &path("P", {0, 4}), k.binding);
        c.timeBeforeRun = 0;
        c.startCharacterBehaviour();
        c.pathMover()->start();
        if (k.alerted) c.onAlert();
        // The 4 m path takes 2 s at a walk and 0.8 s at a run, so both kinds have arrived well
        // before 4 s; a count of 0 therefore means the report was held back, not that it is still
        // to come.
        seconds(4);
        EXPECT_EQ(escapes.count, k.raises) << k.binding << (k.alerted ? " alerted" : "");
        if (k.raises) {
            EXPECT_EQ(escapes.lastAlerted, k.alerted);
        }
    }
}

TEST_F(Characters, DeathStopsThePathAndPlaysAClipOfTheHitItTook) {
    for (bool head : {true, false}) {
        SetUp();
        CharacterBehaviour& c = character("Target", Type::ENEMY, Anim::walking_inPlace, &path("P", {0, 50}));
        // The one difference between the two rounds, so it decides the death clip: true gives the
        // headshot clip, false gives one of two body clips, and the check below accepts either.
        c.HeadshotKill = head;
        c.startCharacterBehaviour();
        c.pathMover()->start();
        seconds(1);
        c.MissionCharacterDamage_onDie(&c.gameObject());
        EXPECT_TRUE(c.isDead);
        EXPECT_FALSE(c.pathMover()->isMoving());
        if (head) {
            EXPECT_EQ(c._currentAnimstate, Anim::death_from_back_headshot);
        } else {
            EXPECT_TRUE(c._currentAnimstate == Anim::front_death || c._currentAnimstate == Anim::left_death);
        }
        EXPECT_TRUE(playing(c, c._currentAnimstate));
        EXPECT_FALSE(playing(c, Anim::walking_inPlace));
        // Alerted later (a shot is heard 2 s after it), the dead stay down.
        c.onAlert();
        seconds(3);
        EXPECT_FALSE(c.pathMover()->isMoving());
    }
}

TEST_F(Characters, EmptyDeathClipListsLeaveTheLastPoseWithoutFailing) {
    LogCapture log;
    CharacterBehaviour& c = character("Bare", Type::CIVILIANMALE, Anim::walking_inPlace, &path("P", {0, 50}));
    // With both lists empty there is no clip to pick: the death still sets isDead and logs a line,
    // and _currentAnimstate keeps the walk. The half second at the end steps the world on in that
    // state.
    c._deathAnimStateHeadshoot.clear();
    c._deathAnimStatebodyshoot.clear();
    c.startCharacterBehaviour();
    c.MissionCharacterDamage_onDie(&c.gameObject());
    EXPECT_TRUE(c.isDead);
    EXPECT_EQ(c._currentAnimstate, Anim::walking_inPlace);
    EXPECT_TRUE(log.contains("has no death animation"));
    seconds(0.5);
}

// A bomb that counts the damage it takes.
class TestBomb : public Component, public ExplosiveShotTarget {
    SL_COMPONENT(TestBomb, Component)
public:
    // Summed rather than overwritten, so a bomb hit twice would show 200 where the test expects
    // 100.
    float taken = 0;
    void ApplyDamage(float amount) override { taken += amount; }
};
// No method is registered, because the bomb is reached through the ExplosiveShotTarget interface
// and not by a method name.
SL_DEFINE_COMPONENT(TestBomb, Component) {}

TEST_F(Characters, AHeadShotOnlyTargetKilledByTheBodyBlowsItsBomb) {
    for (bool headHitFirst : {false, true}) {
        SetUp();
        CharacterBehaviour& c = character("Bomber", Type::ENEMY, Anim::unarmed_idle_01);
        auto* damage = c.gameObject().addComponent<MissionCharacterDamage>();
        // Tells the death handler where the hit landed. With HeadshotKill set, false means the
        // body: the bomb goes off and flying_back_death plays. True gives the plain headshot death
        // and leaves the bomb alone.
        damage->hitHeadShot = headHitFirst;
        c.HeadshotKill = true;
        GameObject& bombObject = world->createObject("Bomb", &c.gameObject());
        // Starts inactive so that finding it active afterwards proves the death handler switched
        // it on.
        bombObject.setActive(false);
        auto* bomb = bombObject.addComponent<TestBomb>();
        c.explosiveObject = &bombObject;
        c._bombDeathAnimState = Anim::flying_back_death;
        c.MissionCharacterDamage_onDie(&c.gameObject());
        EXPECT_EQ(bombObject.activeSelf(), !headHitFirst);
        EXPECT_FLOAT_EQ(bomb->taken, headHitFirst ? 0.f : 100.f);
        EXPECT_EQ(c._currentAnimstate, headHitFirst ? Anim::death_from_back_headshot : Anim::flying_back_death);
    }
}

TEST_F(Characters, SlowDownFreezesClipPathAndRoutines) {
    CharacterBehaviour& c = character("Bystander", Type::CIVILIANMALE, Anim::walking_inPlace, &path("P", {0, 50}));
    c.startCharacterBehaviour();
    c.pathMover()->start();
    seconds(0.5);
    c.onAlert();  // its run is pending
    c.SlowDown();
    EXPECT_FLOAT_EQ(c.animation()->speed("Alert_02"), 0.01f);
    EXPECT_TRUE(c.pathMover()->isPaused());
    // The pending run has to be cancelled as well as the path paused, since a run that came due
    // later would resume the path; the 3 s below give it time to show.
    EXPECT_FALSE(c.isRoutineRunning("runAfterALertCR"));
    seconds(3);
    EXPECT_TRUE(c.pathMover()->isPaused());
}

TEST_F(Characters, InIdlePositionStopsOnTheSpot) {
    CharacterBehaviour& c = character("Stopper", Type::CIVILIANMALE, Anim::walking_inPlace, &path("P", {0, 50}));
    c.startCharacterBehaviour();
    c.pathMover()->start();
    seconds(1);
    const float z = c.transform().position().z;
    c.In_Idle_position();
    seconds(1);
    EXPECT_FLOAT_EQ(c.transform().position().z, z);
    EXPECT_TRUE(playing(c, Anim::unarmed_idle_01));
    // The call also replaces the walking start clip, so code that reads startAnimState later finds
    // a standing character.
    EXPECT_EQ(c.startAnimState, Anim::unarmed_idle_01);
}

TEST_F(Characters, AStandingCharacterWithoutAPathStillAlertsAndRunsInPlace) {
    CharacterBehaviour& c = character("Post", Type::POLICE, Anim::unarmed_idle_01);
    // Runs out before the alert at 2 s, so the set-off after the idle wait also has to cope with
    // having no path.
    c.timeBeforeWalk = 1;
    c.startCharacterBehaviour();
    seconds(2);
    c.onAlert();
    seconds(1);
    EXPECT_TRUE(c.isAlerted);
    EXPECT_TRUE(playing(c, Anim::Alert_02));  // run() is a no-op without a path
}

TEST_F(Characters, AnArmedNpcIsAlertedOnce) {
    auto* npc = world->createObject("Guard").addComponent<NPCCharacterBehaviour>();
    seconds(0.1);
    npc->onAlert();
    npc->onAlert();
    EXPECT_TRUE(npc->isAlerted);
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

// A laser sight that counts how often it was told to take aim afresh.
class TestLaser : public Component {
    SL_COMPONENT(TestLaser, Component)
public:
    int resets = 0;
    void ResetTarget() { ++resets; }
};
// Registered by name because the sight knows nothing of this test type and can reach ResetTarget
// only through the component's method table.
SL_DEFINE_COMPONENT(TestLaser, Component) { t.method("ResetTarget", &TestLaser::ResetTarget); }

TEST_F(Characters, ALaserEnemyAimsWhenItShootsAndItsLaserGoesWithIt) {
    CharacterBehaviour& sniper = character("Sniper", CharacterTypeEnum::ENEMY, CharacterAnimEnum::unarmed_idle_01);
    GameObject& camera = world->createObject("Camera");
    camera.transform().setPosition({0, 0, -20});
    GameObject& laserObject = world->createObject("Laser", &sniper.gameObject());
    auto* laser = laserObject.addComponent<TestLaser>();
    auto* sight = sniper.gameObject().addComponent<StartFiring>();
    sight->parent = &sniper.gameObject();
    sight->mainCamTransform = &camera;
    sight->laserHandler = laser;
    sniper.isLaserEnemy = true;
    sniper.startFiringLaser = sight;

    // Playing Shoot is what starts the aiming: isLaserEnemy brings in the sight, which resets its
    // laser at once, before any frame has run. The turn is checked only after 0.1 s, and the -0.99
    // limit allows about 8 degrees off the line to the camera.
    sniper.playAnimation(CharacterAnimEnum::Shoot);
    EXPECT_EQ(laser->resets, 1);
    seconds(0.1);
    const glm::vec3 facing = sniper.transform().rotation() * glm::vec3(0, 0, 1);
    EXPECT_LT(facing.z, -0.99f);  // turned toward the camera behind it
    sniper.MissionCharacterDamage_onDie(&sniper.gameObject());
    seconds(0.1);
    // Looked up by name, since the laser pointer and the object reference above must not be used
    // once the object has been destroyed.
    EXPECT_EQ(world->find("Laser"), nullptr);
}

}  // namespace
}  // namespace sl::test
