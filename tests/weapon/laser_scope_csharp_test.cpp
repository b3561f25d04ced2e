// The enemy sniper's laser sight in a small world: a camera at the origin looking along +z, the sight
// 60 m ahead on a roof, its two sweep points 1 m either side of the holder's centre, 3 m in front of the
// camera, converging over the default 20 s.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>

#include "characters/start_firing.h"
#include "engine/core/world.h"
#include "engine/render_model/line_renderer.h"
#include "game/session_manager.h"
#include "weapon/laser_scope_csharp.h"

namespace sl::test {
namespace {

class LaserSight : public ::testing::Test {
protected:
    void SetUp() override {
        SessionManager::initialise();
        world = std::make_unique<World>();
        camera = &world->createObject("MainCamera");
        sniper = &world->createObject("Sniper");
        sniper->transform().setPosition({0, 10, 60});
        GameObject& laserObject = world->createObject("Laser", sniper);
        laserObject.transform().setLocalPosition({0, 0.5f, -0.5f});
        line = laserObject.addComponent<LineRenderer>();
        laser = laserObject.addComponent<LaserScopeCSharp>();
        holder = &world->createObject("PlayerHitSpawnPoints", sniper);
        world->createObject("Point1", holder).transform().setLocalPosition({-1, 0, 0});
        world->createObject("Point2", holder).transform().setLocalPosition({1, 0, 0});
        GameObject& place = world->createObject("PositionOfLaserHitting", sniper);
        place.transform().setLocalPosition({0, 0, 3});
        laser->mainCamTransform = camera;
        laser->PlayerHitSpawnPoints = holder;
        laser->positionOfLaserHitting = &place;
        sight = sniper->addComponent<StartFiring>();
        sight->parent = sniper;
        sight->mainCamTransform = camera;
        sight->laserHandler = laser;
        token = LaserScopeCSharp::OnCharacterDied.subscribe(std::function<void()>([this] {
            if (deaths++ == 0) firstDeathAt = world->clock().time();
        }));
    }
    void TearDown() override {
        LaserScopeCSharp::OnCharacterDied.unsubscribe(token);
        world.reset();
        SessionManager::initialise();
    }
    void seconds(double s) { world->run(s); }
    GameObject* point(size_t i) { return &holder->transform().child(i)->gameObject(); }

    std::unique_ptr<World> world;
    GameObject* camera = nullptr;
    GameObject* sniper = nullptr;
    GameObject* holder = nullptr;
    LineRenderer* line = nullptr;
    LaserScopeCSharp* laser = nullptr;
    StartFiring* sight = nullptr;
    uint64_t token = 0;
    int deaths = 0;
    double firstDeathAt = -1;
};

TEST_F(LaserSight, IsHiddenUntilTheShootingPoseThenLeavesItsEnemyAndPlacesThePointsBeforeTheCamera) {
    seconds(1);
    EXPECT_FALSE(line->enabled());
    EXPECT_FALSE(laser->sweeping());
    const glm::vec3 placed = laser->transform().position();
    sight->StartLaser();
    EXPECT_TRUE(line->enabled());
    EXPECT_TRUE(laser->sweeping());
    EXPECT_EQ(laser->transform().parent(), nullptr);
    EXPECT_LT(glm::length(laser->transform().position() - placed), 1e-4f);
    EXPECT_EQ(holder->transform().parent(), &camera->transform());
    EXPECT_LT(glm::length(holder->transform().position() - glm::vec3(0, 0, 3)), 1e-4f);
    GameObject* target = laser->targetSpawnPoint.get();
    ASSERT_TRUE(target == point(0) || target == point(1));
}

TEST_F(LaserSight, KillsNoEarlierThanThePointsMeetAndThenOnlyOnceTheBeamHasReachedThem) {
    sight->StartLaser();
    seconds(19.9);
    EXPECT_EQ(deaths, 0);
    seconds(15);
    ASSERT_GT(deaths, 0);
    EXPECT_GE(firstDeathAt, 20.0);
    // Locked: the two points stand at the holder's centre, right in front of the camera.
    EXPECT_EQ(point(0)->transform().position(), point(1)->transform().position());
    EXPECT_LE(laser->playerDistance, 0.1f);
}

TEST_F(LaserSight, TurnsToTheOtherPointOnceWithinATenthOfAUnitOfTheCurrentOne) {
    sight->StartLaser();
    GameObject* first = laser->targetSpawnPoint.get();
    ASSERT_NE(first, nullptr);
    // The laser starts looking straight at its first point, so the next frame sends it to the other.
    seconds(1.0 / 60);
    GameObject* second = laser->targetSpawnPoint.get();
    EXPECT_NE(second, first);
    // Turning at 0.4 of the way per second it is still far from the other point a moment later.
    seconds(0.5);
    EXPECT_EQ(laser->targetSpawnPoint.get(), second);
    EXPECT_GT(laser->playerDistance, 0.1f);
    // It gets there in the end and turns back.
    for (int i = 0; i < 60 * 30 && laser->targetSpawnPoint.get() == second; ++i) seconds(1.0 / 60);
    EXPECT_EQ(laser->targetSpawnPoint.get(), first);
}

TEST_F(LaserSight, StandsStillWhileBulletTimeRuns) {
    sight->StartLaser();
    seconds(2);
    SessionManager::isSlowMotion = true;
    const glm::quat held = laser->transform().rotation();
    GameObject* target = laser->targetSpawnPoint.get();
    seconds(30);
    EXPECT_EQ(laser->transform().rotation(), held);
    EXPECT_EQ(laser->targetSpawnPoint.get(), target);
    EXPECT_EQ(deaths, 0);
    SessionManager::isSlowMotion = false;
    seconds(15);
    EXPECT_GT(deaths, 0);
}

TEST_F(LaserSight, ASecondStartDoesNothing) {
    sight->StartLaser();
    seconds(10);
    const glm::vec3 halfWay = point(0)->transform().localPosition();
    EXPECT_NEAR(halfWay.x, -0.5f, 0.02f);
    sight->StartLaser();
    laser->ResetTarget();
    seconds(1.0 / 60);
    // The points carry on converging from where they were; they were not sent back or restarted.
    EXPECT_GT(point(0)->transform().localPosition().x, halfWay.x);
    seconds(10.5);
    EXPECT_EQ(point(0)->transform().position(), point(1)->transform().position());
}

TEST_F(LaserSight, TheSnipersDeathRemovesTheLaserAndALaterStartReachesNothing) {
    sight->StartLaser();
    seconds(5);
    sight->TurnOffLaser();
    seconds(1.0 / 60);
    EXPECT_EQ(world->find("Laser"), nullptr);
    EXPECT_FALSE(sight->laserHandler);
    sight->StartLaser();  // the handler is gone: nothing to reach
    seconds(40);
    EXPECT_EQ(deaths, 0);
}

}  // namespace
}  // namespace sl::test
