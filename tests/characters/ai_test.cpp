// The armed NPC's brain on a real navigation mesh (a 60 m floor): senses (hearing, sight, the back cone,
// the range after a hit, factions), patrols, the turn before a shot, the magazine and its reload, the search
// after losing sight, and the faults the brain guards against (no mesh, a set-up run twice, a magazine of
// 0, a brain rolled away by its spawn chance, a point straight along an axis).
#include <cmath>
#include <glm/geometric.hpp>

#include "damage_fixture.h"
#include "engine/core/log.h"
#include "engine/motion/waypoint_path.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_system.h"
#include "kit/npc_attack.h"
#include "kit/npc_registry.h"
#include "kit/npc_spawner.h"

namespace damagetest {
namespace {

class Brain : public DamageWorld {
protected:
    void floor() {
        sl::GameObject& f = world->createObject("Floor");
        f.transform().setPosition({0, -0.5f, 0});
        f.addComponent<sl::BoxCollider>()->size = {60, 1, 60};
    }
    // A guard at `at` facing +Z: brain, agent, hit points, gun; `configure` sets the brain's fields before
    // its set-up runs.
    AI& guard(glm::vec3 at, const std::function<void(AI&)>& configure = {}, const char* name = "Guard") {
        sl::GameObject& root = world->createObject(name);
        root.setLayer(13);
        root.setActive(false);
        root.transform().setPosition(at);
        root.addComponent<sl::NavMeshAgent>();
        AI* brain = root.addComponent<AI>();
        root.addComponent<CharacterDamage>()->hitPoints = 150.f;
        gun = root.addComponent<NPCAttack>();
        gun->inaccuracy = 0.f;
        brain->factionNum = 2;
        brain->tauntChance = 0.f;
        if (configure) configure(*brain);
        root.setActive(true);
        return *brain;
    }
    void playerAt(glm::vec3 p) { player->transform().setPosition(p); }
    // Degrees between the guard's facing and the player, horizontally.
    float offAngle(const AI& brain) {
        glm::vec3 to = player->transform().position() - brain.transform().position();
        glm::vec3 f = brain.transform().forward();
        to.y = f.y = 0.f;
        return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(f)), -1.f, 1.f)));
    }
    NPCAttack* gun = nullptr;
};

TEST_F(Brain, AFriendlyNpcIgnoresThePlayerUntilThePlayerHurtsIt) {
    floor();
    playerAt({0, 0, 8});  // in front, within every range
    AI& brain = guard({0, 0, 0}, [](AI& b) { b.factionNum = 1; });
    seconds(5.0);
    EXPECT_FALSE(brain.heardPlayer);
    EXPECT_FALSE(brain.targetVisible);
    EXPECT_EQ(gun->shotsFired(), 0);
    EXPECT_FLOAT_EQ(player->hitPoints, 100.f);
    // The player hurts it below 65 %: it turns on him and fires.
    CharacterDamage& damage = *brain.CharacterDamageComponent;
    shoot(damage, 60.f, playerTransform());
    shoot(damage, 10.f, playerTransform());
    ASSERT_TRUE(brain.playerAttacked);
    seconds(5.0);
    EXPECT_GT(gun->shotsFired(), 0);
    EXPECT_LT(player->hitPoints, 100.f);
}

TEST_F(Brain, ThePlayerBehindIsUnseenUnlessRecentlyHitHeardOrSearchedFor) {
    struct Case {
        const char* what;
        std::function<void(AI&, double now)> set;
        bool seen;
    };
    const std::vector<Case> cases{
        {"nothing", [](AI&, double) {}, false},
        {"hit 3 s ago", [](AI& b, double now) { b.attackedTime = now - 3.0; }, true},
        {"hit 7 s ago", [](AI& b, double now) { b.attackedTime = now - 7.0; }, false},
        {"heard him", [](AI& b, double) { b.heardPlayer = true; }, true},
        {"still searching", [](AI& b, double now) { b.timeout = now + 2.0; }, true},
        {"a hunter", [](AI& b, double) { b.huntPlayer = true; }, true},
    };
    // No mesh: the brains idle, so only the calls below change them.
    playerAt({0, 0, -10});
    for (const Case& c : cases) {
        AI& brain = guard({0, 0, 0}, [](AI& b) { b.listenRange = 5.f; }, c.what);
        brain.target = &player->gameObject();
        c.set(brain, world->clock().time());
        brain.CanSeeTarget();
        EXPECT_EQ(brain.targetVisible, c.seen) << c.what;
        EXPECT_EQ(brain.playerIsBehind, !c.seen) << c.what;
        world->destroy(brain.gameObject());
        frames(1);
    }
    // In front the same guard sees him; beyond the range nobody does.
    AI& brain = guard({0, 0, 0}, [](AI& b) { b.listenRange = 5.f; });
    playerAt({0, 0, 10});
    brain.CanSeeTarget();
    EXPECT_TRUE(brain.targetVisible);
    playerAt({0, 0, 31});
    brain.CanSeeTarget();
    EXPECT_FALSE(brain.targetVisible);
}

TEST_F(Brain, AHostileNpcThatHearsThePlayerKeepsLastTicksSight) {
    playerAt({0, 0, -10});  // behind, within the listening range
    AI& brain = guard({0, 0, 0});
    brain.target = &player->gameObject();
    brain.targetVisible = false;
    brain.CanSeeTarget();
    EXPECT_TRUE(brain.heardPlayer);
    EXPECT_TRUE(brain.pursueTarget);
    EXPECT_FALSE(brain.targetVisible);
    EXPECT_FALSE(brain.playerIsBehind);  // no sight test this tick
    brain.CanSeeTarget();  // heard: the back cone no longer hides him
    EXPECT_TRUE(brain.targetVisible);
}

TEST_F(Brain, TheSightRangeIsSixTimesLargerForSixSecondsAfterAHit) {
    AI& brain = guard({0, 0, 0});
    const double now = world->clock().time();
    for (auto [ago, range] : {std::pair{100.0, 30.f}, {1.0, 180.f}, {5.9, 180.f}, {6.1, 30.f}}) {
        brain.attackedTime = now - ago;
        brain.updateAttackRange();
        EXPECT_FLOAT_EQ(brain.attackRangeAmt, range) << ago;
    }
    // And a player 100 m away is seen right after a hit.
    playerAt({0, 0, 100});
    brain.target = &player->gameObject();
    brain.listenRange = 0.f;
    brain.attackedTime = now;
    brain.updateAttackRange();
    brain.CanSeeTarget();
    EXPECT_TRUE(brain.targetVisible);
}

TEST_F(Brain, TwoWaypointsPingPongAndPatrolOnceStopsAtTheLast) {
    floor();
    AI& picker = guard({0, 0, 0});
    sl::WaypointPath* two = picker.gameObject().addComponent<sl::WaypointPath>();
    two->points = {{0, 0, 0}, {0, 0, 10}};
    picker.waypointGroup = two;
    std::vector<int> order{0};
    for (int i = 0; i < 5; ++i) order.push_back(picker.PickNextWaypoint(order.back(), order.back()));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 0, 1, 0, 1}));

    // Two guards on the same kind of route, 20 m apart: one goes on and on, one patrols once.
    playerAt({25, 0, 25});
    AI* brains[2];
    for (int once = 0; once < 2; ++once) {
        sl::GameObject& route = world->createObject(once ? "OnceRoute" : "Route");
        auto* path = route.addComponent<sl::WaypointPath>();
        const float z = once ? 20.f : 0.f;
        path->points = {{-8, 0, z}, {8, 0, z}};
        brains[once] = &guard({-8, 0, z}, [&](AI& b) {
            b.factionNum = 1;  // minds its own business
            b.waypointGroup = path;
            b.patrolOnce = once == 1;
            b.walkOnPatrol = false;  // runs: quicker legs
        }, once ? "Once" : "OnAndOn");
    }
    std::vector<int> visited[2];
    for (int f = 0; f < 60 * 40; ++f) {
        world->step(1.0 / 60.0);
        for (int i = 0; i < 2; ++i) {
            const float x = brains[i]->transform().position().x;
            const int at = x < -4.f ? 0 : x > 4.f ? 1 : -1;  // it turns 2.5 m before a waypoint
            if (at >= 0 && (visited[i].empty() || visited[i].back() != at)) visited[i].push_back(at);
        }
    }
    ASSERT_GE(visited[0].size(), 4u);  // 16 m legs at 6 m/s for 40 s
    EXPECT_EQ(std::vector<int>(visited[0].begin(), visited[0].begin() + 4), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(visited[1], (std::vector<int>{0, 1}));
    EXPECT_NEAR(brains[1]->startPosition.x, 8.f, 1e-3f);
}

TEST_F(Brain, ATargetInRangeButMoreThanThreeDegreesOffIsTurnedToBeforeTheFirstShot) {
    floor();
    playerAt({10, 0, 0});  // 90 degrees to the guard's right, within the shooting range
    AI& brain = guard({0, 0, 0});
    float angleAtFirstShot = -1.f;
    bool turnedFirst = false;
    for (int f = 0; f < 60 * 6 && angleAtFirstShot < 0.f; ++f) {
        world->step(1.0 / 60.0);
        if (brain.turning) turnedFirst = true;
        if (gun->shotsFired() > 0) angleAtFirstShot = offAngle(brain);
    }
    ASSERT_GE(angleAtFirstShot, 0.f) << "never fired";
    EXPECT_TRUE(turnedFirst);
    EXPECT_LT(angleAtFirstShot, 3.f);
}

TEST_F(Brain, TheDefaultMagazineReloadsOnItsThirdShotForOnePlusThreeSeconds) {
    floor();
    playerAt({0, 0, 10});
    player->invulnerable = true;
    AI& brain = guard({0, 0, 0});
    std::vector<double> shots;  // when each Shoot began
    double reloadStarted = -1, reloadEnded = -1;
    int lastCount = brain.shootCount;
    for (int f = 0; f < 60 * 20; ++f) {
        world->step(1.0 / 60.0);
        if (brain.shootCount != lastCount && !brain.isReloading) shots.push_back(world->clock().time());
        if (brain.shootCount != lastCount && brain.isReloading && reloadStarted < 0) {
            shots.push_back(world->clock().time());
            reloadStarted = world->clock().time();
        }
        if (reloadStarted >= 0 && reloadEnded < 0 && !brain.isReloading) reloadEnded = world->clock().time();
        lastCount = brain.shootCount;
    }
    ASSERT_GE(shots.size(), 4u);
    EXPECT_DOUBLE_EQ(reloadStarted, shots[2]);  // the third shot starts the reload
    EXPECT_NEAR(reloadEnded - reloadStarted, 4.0, 0.05);
    EXPECT_GT(shots[3], reloadEnded - 0.05);
}

TEST_F(Brain, AfterLosingSightTheGuardSearchesSixSecondsThenStands) {
    floor();
    playerAt({0, 0, 25});  // seen, beyond the shooting range: chased
    AI& brain = guard({0, 0, 0});
    seconds(1.5);
    ASSERT_TRUE(brain.targetVisible);
    // The player stops counting as an enemy (the guard changes sides): sight is lost.
    brain.ChangeFaction(1);
    const double lost = world->clock().time();
    double stoodAt = -1;
    for (int f = 0; f < 60 * 10 && stoodAt < 0; ++f) {
        world->step(1.0 / 60.0);
        if (brain.agent->isStopped && brain.speedAmt == 0.f) stoodAt = world->clock().time();
    }
    ASSERT_GE(stoodAt, 0.0);
    EXPECT_NEAR(stoodAt - lost, 6.0, 0.7);
    EXPECT_FALSE(brain.targetVisible);
}

TEST_F(Brain, WithoutANavigationMeshTheNpcLogsOneLineAndIdles) {
    std::vector<std::string> lines;
    auto old = sl::Log::setSink([&](sl::LogLevel, std::string_view l) { lines.emplace_back(l); });
    playerAt({0, 0, 8});
    const size_t routinesBefore = world->routines().liveCount();
    AI& brain = guard({0, 0, 0});
    seconds(3.0);
    sl::Log::setSink(old);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find(AI::kNoNavMeshLine) != std::string::npos; }),
              1);
    EXPECT_EQ(world->routines().liveCount(), routinesBefore);
    EXPECT_EQ(brain.transform().position(), glm::vec3(0.f));
    EXPECT_EQ(gun->shotsFired(), 0);
}

TEST_F(Brain, TheSetUpRunTwiceKeepsOneOfEachSourceAndRoutine) {
    floor();
    playerAt({25, 0, 25});
    AI& brain = guard({0, 0, 0}, [](AI& b) { b.factionNum = 1; });
    frames(2);
    std::vector<sl::AudioSource*> sources;
    brain.gameObject().getComponents(sources);
    const size_t sourcesOnce = sources.size();
    const size_t routinesOnce = world->routines().liveCount();
    brain.setUp();
    brain.setUp();
    frames(2);
    sources.clear();
    brain.gameObject().getComponents(sources);
    EXPECT_EQ(sources.size(), sourcesOnce);
    EXPECT_EQ(world->routines().liveCount(), routinesOnce);
    EXPECT_EQ(world->system<NpcRegistry>().count(), 1);
}

TEST_F(Brain, AMagazineOfZeroNeverReloadsAndNeverFails) {
    floor();
    playerAt({0, 0, 10});
    player->invulnerable = true;
    for (int size : {0, -2}) {
        AI& brain = guard({0, 0, 0}, [&](AI& b) { b.magzineSize = size; }, size == 0 ? "Zero" : "Negative");
        bool reloaded = false;
        for (int f = 0; f < 60 * 12; ++f) {
            world->step(1.0 / 60.0);
            reloaded = reloaded || brain.isReloading;
        }
        EXPECT_FALSE(reloaded) << size;
        EXPECT_GE(brain.shootCount, 6) << size;
        world->destroy(brain.gameObject());
        frames(1);
    }
}

TEST_F(Brain, ABrainRolledAwayByItsSpawnChanceIsNeverRegistered) {
    floor();
    AI& brain = guard({0, 0, 0}, [](AI& b) { b.randomSpawnChance = 0.f; });
    EXPECT_FALSE(world->system<NpcRegistry>().contains(brain.gameObject()));
    frames(1);
    EXPECT_EQ(world->system<NpcRegistry>().count(), 0);
    EXPECT_EQ(world->find("Guard"), nullptr);
}

TEST_F(Brain, RotateTowardsTurnsToAPointStraightAlongAnAxis) {
    for (glm::vec3 point : {glm::vec3(5, 0, 0), glm::vec3(-5, 0, 0), glm::vec3(0, 0, -5)}) {
        AI& brain = guard({0, 0, 0});  // no mesh: nothing else turns it
        brain.pursueTarget = false;
        brain.startRoutine("RotateTowards", brain.RotateTowards(point, 20.f, 2.f, false));
        seconds(2.5);
        const glm::vec3 f = brain.transform().forward();
        EXPECT_GT(glm::dot(f, glm::normalize(point)), 0.999f) << point.x << " " << point.z;
        EXPECT_FALSE(brain.turning);
        world->destroy(brain.gameObject());
        frames(1);
    }
}

TEST_F(Brain, ASpawnedGuardIsPlacedAndStartedByItsSpawnerNotByItsOwnSetUp) {
    floor();
    playerAt({25, 0, 25});
    AI& model = guard({0, 0, 0}, [](AI& b) { b.factionNum = 1; }, "Template");
    model.gameObject().setActive(false);
    sl::GameObject& point = world->createObject("Point");
    point.transform().setPosition({6, 0, 6});
    sl::GameObject& s = world->createObject("Spawner");
    auto* spawner = s.addComponent<NPCSpawner>();
    spawner->spawnOnStart = false;
    spawner->npcPrefab = &model.gameObject();
    spawner->spawnPoints.emplace_back(&point);
    const size_t routinesBefore = world->routines().liveCount();
    sl::GameObject* copy = spawner->SpawnOne();
    ASSERT_NE(copy, nullptr);
    AI& brain = *copy->getComponent<AI>();
    EXPECT_TRUE(brain.spawned);
    EXPECT_EQ(brain.NPCSpawnerComponent.get(), spawner);
    EXPECT_TRUE(world->system<NpcRegistry>().contains(*copy));
    // One spawn: its watch and its footsteps, not two of each.
    EXPECT_EQ(world->routines().liveCount(), routinesBefore + 2);
    EXPECT_NEAR(glm::distance(brain.startPosition, glm::vec3(6, 0, 6)), 0.f, 1e-3f);
}

}  // namespace
}  // namespace damagetest
