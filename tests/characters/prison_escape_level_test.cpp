#include "gameplay/prison_escape_level.h"

#include <vector>

#include "character_fixture.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/level_script.h"

namespace sl::test {
namespace {

using Anim = CharacterAnimEnum;

// A prison level: the gameplay manager (left inactive: only its level-script reference is used), the level
// object with its script, the prisoner templates (inactive) under it, and the spawner.
class PrisonEscape : public CharacterFixture {
protected:
    void build(int templates) {
        GameObject& managerObject = world->createObject("GamePlayManager");
        managerObject.setActive(false);
        auto* manager = managerObject.addComponent<GamePlayManager>();
        level = &world->createObject("Level04");
        script = level->addComponent<LevelScript>();
        manager->_currentLevelScript = script;
        WaypointPath& route = path("ToGate", {0, 200});
        for (int i = 0; i < templates; ++i) {
            CharacterBehaviour& p = character(("Prisoner" + std::to_string(i)).c_str(), CharacterTypeEnum::ENEMY,
                                              Anim::standard_run_inPlace, &route, "characterEscaped", level);
            p._runSpeed = 1.f + static_cast<float>(i);  // tells the copies apart
            p.pathMover()->autoStart = true;  // a prisoner sets off on its own as soon as it is there
            p.gameObject().setActive(false);
            templatesMade.push_back(&p.gameObject());
        }
        spawner = world->createObject("Spawner", level).addComponent<PrisonEscapeLevel>();
        spawner->_gpManager = manager;
        for (GameObject* t : templatesMade) spawner->_prisonersArr.push_back(t);
    }

    // Runs `s` seconds frame by frame, noting each new prisoner: when, and which template it came from.
    void watch(double s) {
        const int frames = static_cast<int>(s * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            world->step(1.0 / 60);
            while (script->_characters.size() > spawns.size()) {
                GameObject* o = script->_characters[spawns.size()].get();
                auto* b = o ? o->getComponent<CharacterBehaviour>() : nullptr;
                spawns.push_back({world->clock().time(), b ? static_cast<int>(b->_runSpeed) - 1 : -1, b});
            }
        }
    }

    struct Spawn {
        double at;
        int fromTemplate;
        CharacterBehaviour* behaviour;
    };
    GameObject* level = nullptr;
    LevelScript* script = nullptr;
    PrisonEscapeLevel* spawner = nullptr;
    std::vector<GameObject*> templatesMade;
    std::vector<Spawn> spawns;
};

TEST_F(PrisonEscape, PrisonersComeEveryIntervalFromTheTemplatesInTurnAndRun) {
    build(3);
    GamePlayManager::OnStartGamePlay.raise();
    watch(21);
    ASSERT_EQ(spawns.size(), 4u);
    const int expected[] = {0, 1, 2, 0};
    for (size_t i = 0; i < spawns.size(); ++i) {
        EXPECT_NEAR(spawns[i].at, 5.0 * static_cast<double>(i + 1), 0.02) << i;
        EXPECT_EQ(spawns[i].fromTemplate, expected[i]) << i;
        ASSERT_NE(spawns[i].behaviour, nullptr);
        EXPECT_TRUE(spawns[i].behaviour->gameObject().activeInHierarchy());
        EXPECT_TRUE(spawns[i].behaviour->isRunning);
        EXPECT_TRUE(spawns[i].behaviour->pathMover()->isMoving()) << i;
    }
    EXPECT_EQ(spawner->nextTemplate(), 1);
    for (GameObject* t : templatesMade) EXPECT_FALSE(t->activeSelf());  // the templates stay put
}

TEST_F(PrisonEscape, AfterTheEndScreenOnlyThePrisonerDueInThatPassComes) {
    build(3);
    GamePlayManager::OnStartGamePlay.raise();
    watch(12);  // two so far; the third is due at 15 s
    ASSERT_EQ(spawns.size(), 2u);
    SessionManager::LEVEL_END = true;
    watch(20);
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_NEAR(spawns[2].at, 15.0, 0.02);
    EXPECT_FALSE(spawner->isRoutineRunning("GeneratePrisonerCR"));
}

TEST_F(PrisonEscape, StoppingEndsTheChain) {
    build(2);
    GamePlayManager::OnStartGamePlay.raise();
    watch(6);
    spawner->stopPrisonerGeneration();
    watch(20);
    EXPECT_EQ(spawns.size(), 1u);
}

TEST_F(PrisonEscape, AnEmptyOrBrokenTemplateListSpawnsNothingAndKeepsGoing) {
    build(0);
    GamePlayManager::OnStartGamePlay.raise();
    watch(16);
    EXPECT_TRUE(spawns.empty());
    EXPECT_TRUE(spawner->isRoutineRunning("GeneratePrisonerCR"));

    // A template destroyed meanwhile is skipped; the others still come in turn.
    SetUp();
    spawns.clear();
    templatesMade.clear();
    build(2);
    world->destroy(*templatesMade[0]);
    GamePlayManager::OnStartGamePlay.raise();
    watch(21);
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0].fromTemplate, 1);
    EXPECT_NEAR(spawns[0].at, 10.0, 0.02);
}

TEST_F(PrisonEscape, ADisabledSpawnerIgnoresTheStartOfPlay) {
    build(1);
    spawner->setEnabled(false);
    GamePlayManager::OnStartGamePlay.raise();
    watch(6);
    EXPECT_TRUE(spawns.empty());
}

}  // namespace
}  // namespace sl::test
