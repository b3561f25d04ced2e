// The level script's part in the characters: starting them, and alerting everyone when a shot is heard.
#include "gameplay/level_script.h"

#include "../support/allocation_count.h"
#include "character_fixture.h"
#include "characters/npc_character_behaviour.h"
#include "gameplay/hostage_mechanism.h"

namespace sl::test {
namespace {

using Anim = CharacterAnimEnum;
using Type = CharacterTypeEnum;

// Puts a LevelScript on its own object and builds characters beneath it, so a test can drive a
// level through startGame and alertAllcharacters. The raw pointers are set in SetUp and point into
// the inherited world.
class LevelCharacters : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        level = &world->createObject("Level");
        script = level->addComponent<LevelScript>();
    }
    // Creates the character under the level and enters it in _characters, the list the script
    // starts and alerts. Calling character() directly leaves it off that list, which the nested
    // alert test uses to add people later. Movers go into _sMs separately.
    CharacterBehaviour& add(const char* name, Type type, Anim start, WaypointPath* route = nullptr) {
        CharacterBehaviour& c = character(name, type, start, route, "characterEscaped", level);
        script->_characters.push_back(&c.gameObject());
        return c;
    }
    GameObject* level = nullptr;
    LevelScript* script = nullptr;
};

TEST_F(LevelCharacters, StartGameStartsTheActiveCharactersAndTheirMovers) {
    WaypointPath& route = path("Street", {0, 40});
    CharacterBehaviour& walker = add("Walker", Type::CIVILIANMALE, Anim::walking_inPlace, &route);
    CharacterBehaviour& off = add("Off", Type::CIVILIANMALE, Anim::walking_inPlace);
    // Off stays in the list while disabled, so startGame itself has to pass over it.
    off.setEnabled(false);
    script->_sMs.push_back(walker.pathMover());
    script->_characters.push_back(nullptr);  // a destroyed entry is skipped
    script->startGame();
    seconds(1);
    EXPECT_TRUE(walker.isWalking);
    // One second of walking has to bring it to between z 1.9 and 2.1, so a mover that was never
    // started fails here even if isWalking is set.
    EXPECT_NEAR(walker.transform().position().z, 2.f, 0.1f);
    EXPECT_FALSE(off.isWalking);
}

TEST_F(LevelCharacters, ALevelThatStartsAlertedAlertsEveryoneAtOnce) {
    EventCounter alerts(CharacterBehaviour::OnCharacterAlert);
    // Set before startGame, which alerts the listed characters within the same call; no frame is
    // stepped before the checks.
    script->isAlerted = true;
    CharacterBehaviour& a = add("A", Type::CIVILIANMALE, Anim::unarmed_idle_01);
    CharacterBehaviour& b = add("B", Type::ENEMY, Anim::walking_inPlace);
    GameObject& guard = world->createObject("Guard", level);
    auto* npc = guard.addComponent<NPCCharacterBehaviour>();
    script->_characters.push_back(&guard);
    script->startGame();
    EXPECT_TRUE(a.isAlerted);
    EXPECT_TRUE(b.isAlerted);
    EXPECT_TRUE(npc->isAlerted);
    // Three objects are alerted but the event counts two: the guard carries an
    // NPCCharacterBehaviour, and its alert does not raise CharacterBehaviour::OnCharacterAlert.
    EXPECT_EQ(alerts.count, 2);
    EXPECT_TRUE(playing(a, Anim::Alert_02));
}

// An alert that sets off another one (a handler alerting the level again and adding a character to the
// list) still reaches everyone of the outer alert, and the next alert sees the list as it is then.
TEST_F(LevelCharacters, AnAlertFromInsideAnAlertReachesEveryoneAndLaterAlertsSeeTheListAnew) {
    CharacterBehaviour& a = add("A", Type::CIVILIANMALE, Anim::unarmed_idle_01);
    CharacterBehaviour& b = add("B", Type::CIVILIANMALE, Anim::unarmed_idle_01);
    CharacterBehaviour& late = character("Late", Type::CIVILIANMALE, Anim::unarmed_idle_01, nullptr,
                                         "characterEscaped", level);
    CharacterBehaviour& later = character("Later", Type::CIVILIANMALE, Anim::unarmed_idle_01, nullptr,
                                          "characterEscaped", level);
    script->startGame();
    int nestedAlerts = 0;
    auto token = CharacterBehaviour::OnCharacterAlert.subscribe(std::function<void(GameObject*)>(
        [&](GameObject* who) {
            // The alerts raise this event for other characters too. Reacting to A alone keeps the
            // handler from adding Late and alerting again for each of them.
            if (who != &a.gameObject()) return;
            ++nestedAlerts;
            script->_characters.push_back(&late.gameObject());
            script->alertAllcharacters();
        }));
    script->alertAllcharacters();
    // The handler holds references to locals of this test, and the event outlives them, so it has
    // to be taken off before they go.
    CharacterBehaviour::OnCharacterAlert.unsubscribe(token);
    // A is in the list for both the outer and the nested alert, yet raises the event once: a
    // character already alerted does not raise it again.
    EXPECT_EQ(nestedAlerts, 1);
    EXPECT_TRUE(a.isAlerted);
    EXPECT_TRUE(b.isAlerted);
    EXPECT_TRUE(late.isAlerted);
    script->_characters.push_back(&later.gameObject());
    script->alertAllcharacters();
    EXPECT_TRUE(later.isAlerted);
}

// The alert after a level's first shot comes in the middle of play: alerting a street of walkers and
// setting them running costs no allocation once the level has started.
TEST_F(LevelCharacters, TheFirstAlertAndTheRunsAfterItAllocateNothing) {
    WaypointPath& route = path("Street", {0, 40});
    std::vector<CharacterBehaviour*> walkers;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        CharacterBehaviour& c = add(name, Type::CIVILIANMALE, Anim::walking_inPlace, &route);
        // The run begins one second after the alert, so the 1.5 seconds measured below take in
        // both the alert and the change from walking to running.
        c.timeBeforeRun = 1;
        walkers.push_back(&c);
    }
    script->startGame();
    seconds(1);
    const int allocations = allocationsDuring([&] {
        script->alertAllcharacters();
        seconds(1.5);
    });
    // Without this check, zero allocations could also mean that nobody had started to run.
    for (CharacterBehaviour* c : walkers) EXPECT_TRUE(c->isRunning) << c->gameObject().name();
    EXPECT_EQ(allocations, 0);
}

TEST_F(LevelCharacters, OnceBulletTimeHasBegunNobodyIsAlerted) {
    CharacterBehaviour& a = add("A", Type::CIVILIANMALE, Anim::unarmed_idle_01);
    script->startGame();
    script->isSlowMotion = true;
    script->alertAllcharacters();
    EXPECT_FALSE(a.isAlerted);
}

TEST_F(LevelCharacters, TheHostageTakerAimsWhenACivilianIsShotAndTheHostageReactsToHisDeath) {
    CharacterBehaviour& hostage = add("Hostage", Type::CIVILIANFEMALE, Anim::hostage_idle);
    CharacterBehaviour& taker = add("Taker", Type::ENEMY, Anim::unarmed_idle_01);
    hostage._alertAnimState = Anim::hostage_action;
    auto* mechanism = level->addComponent<HostageMechanism>();
    mechanism->hostageCharacterBehaviour = &hostage;
    mechanism->enemyCharacterBehaviour = &taker;
    script->isHostageLevel = true;
    script->startGame();
    mechanism->AlertEnemy();
    EXPECT_TRUE(playing(taker, Anim::Shoot));
    EXPECT_TRUE(script->isHostageLevel);
    // Calls the death handler directly, with no hit points involved; that is enough for the next
    // AlertEnemy to leave him out of the Shoot animation.
    taker.MissionCharacterDamage_onDie(&taker.gameObject());
    mechanism->AlertEnemy();  // the dead do not aim
    EXPECT_FALSE(playing(taker, Anim::Shoot));
    mechanism->AlertHostage();
    EXPECT_TRUE(hostage.isAlerted);
    EXPECT_TRUE(playing(hostage, Anim::hostage_action));
    // Still true after the taker aimed, cleared by the time the hostage has reacted.
    EXPECT_FALSE(script->isHostageLevel);
}

}  // namespace
}  // namespace sl::test
