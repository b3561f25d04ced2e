// The level script's part in the armed guards: at the start it hands each its route and sets it up again,
// an alert (a shot heard) widens every range to 1000, and bullet time stops them where they stand.
#include <glm/geometric.hpp>

#include "damage_fixture.h"
#include "engine/motion/waypoint_path.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "gameplay/level_script.h"
#include "kit/npc_attack.h"

namespace damagetest {
namespace {

class LevelGuards : public DamageWorld {
protected:
    LevelGuards() {
        sl::GameObject& f = world->createObject("Floor");
        f.transform().setPosition({0, -0.5f, 0});
        f.addComponent<sl::BoxCollider>()->size = {60, 1, 60};
        playerAt({25, 0, -25});
        level = &world->createObject("Level");
        script = level->addComponent<LevelScript>();
        route = world->createObject("Route").addComponent<sl::WaypointPath>();
        route->points = {{0, 0, 0}, {0, 0, 20}};
    }
    void playerAt(glm::vec3 p) { player->transform().setPosition(p); }
    AI& guard(const char* name, glm::vec3 at) {
        sl::GameObject& root = world->createObject(name, level);
        root.setLayer(13);
        root.setActive(false);
        root.transform().setPosition(at);
        root.addComponent<sl::NavMeshAgent>();
        AI* brain = root.addComponent<AI>();
        brain->factionNum = 1;  // keeps to its route
        brain->walkOnPatrol = false;
        brain->wayPointHolder = route;
        root.addComponent<CharacterDamage>()->hitPoints = 150.f;
        root.addComponent<NPCAttack>();
        root.setActive(true);
        script->_AICharacters.emplace_back(brain);
        return *brain;
    }
    sl::GameObject* level = nullptr;
    LevelScript* script = nullptr;
    sl::WaypointPath* route = nullptr;
};

TEST_F(LevelGuards, TheStartHandsEachGuardItsRouteOnceAndASightedLevelWidensTheRanges) {
    AI& g = guard("Guard", {0, 0, 0});
    script->_AICharacters.emplace_back(nullptr);  // a destroyed entry is skipped
    frames(2);
    EXPECT_FALSE(g.waypointGroup);  // standing watch until the level starts
    const size_t routines = world->routines().liveCount();
    script->isSighted = true;
    script->startGame();
    EXPECT_EQ(g.waypointGroup.get(), route);
    EXPECT_EQ(world->routines().liveCount(), routines);  // the watch gave way to the patrol
    EXPECT_FLOAT_EQ(g.shootRange, 1000.f);
    EXPECT_FLOAT_EQ(g.attackRange, 1000.f);
    EXPECT_FLOAT_EQ(g.listenRange, 1000.f);
    seconds(4.0);
    EXPECT_GT(g.transform().position().z, 5.f);  // on its way along the route
}

TEST_F(LevelGuards, AnAlertWidensEveryRangeUntilBulletTimeHasBegun) {
    AI& a = guard("A", {0, 0, 0});
    AI& b = guard("B", {5, 0, 0});
    script->alertAllcharacters();
    for (AI* g : {&a, &b}) {
        EXPECT_FLOAT_EQ(g->shootRange, 1000.f);
        EXPECT_FLOAT_EQ(g->listenRange, 1000.f);
    }
    AI& late = guard("Late", {-5, 0, 0});
    script->SlowDownEnvironment();
    script->alertAllcharacters();
    EXPECT_FLOAT_EQ(late.shootRange, 15.f);
}

TEST_F(LevelGuards, BulletTimeStopsAPatrollingGuardWhereHeStandsAndHisDeathEndsHisWatch) {
    AI& g = guard("Guard", {0, 0, 0});
    script->startGame();
    seconds(2.0);
    const glm::vec3 stoppedAt = g.transform().position();
    ASSERT_GT(stoppedAt.z, 2.f);
    script->SlowDownEnvironment();
    seconds(3.0);
    EXPECT_LT(glm::distance(g.transform().position(), stoppedAt), 1.5f);  // braking from a run, then still
    const glm::vec3 held = g.transform().position();
    seconds(3.0);
    EXPECT_EQ(g.transform().position(), held);
    EXPECT_TRUE(g.standWatch);
    EXPECT_FALSE(g.waypointGroup);
    EXPECT_FALSE(g.patrolOnce);
    EXPECT_FALSE(g.walkOnPatrol);
    // The watch runs on the guard itself: his death stops it, and nothing of his is left running.
    const size_t running = world->routines().liveCount();
    ASSERT_GE(running, 1u);
    shoot(*g.CharacterDamageComponent, 200.f, playerTransform());
    frames(1);
    EXPECT_LT(world->routines().liveCount(), running);
    EXPECT_EQ(world->routines().liveCount(), 0u);
}

}  // namespace
}  // namespace damagetest
