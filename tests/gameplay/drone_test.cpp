// The drone: a shot stops it and stores the damage, the damage lands once and blows its charge up, the
// wreck falls, the level counts one kill; a drone that reaches the player fails the level.
#include "gameplay/drone.h"

#include <gtest/gtest.h>

#include "engine/motion/path_mover.h"
#include "engine/motion/waypoint_path.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "gameplay/explosive_object.h"
#include "gameplay/rotate.h"
#include "gameplay_fixture.h"

namespace sl::test {
namespace {

class Drones : public GameplayFixture {
protected:
    void play(int level) {
        build(level);
        frames(1);
        startLevel();
    }
    // A drone 20 m up flying its path towards the player, with two rotors and its charge.
    Drone* drone() {
        GameObject& route = world->createObject("DroneRoute", &script()->gameObject());
        route.addComponent<WaypointPath>()->points = {{0, 20, 60}, {0, 20, 10}};
        GameObject& o = world->createObject("Drone1", &script()->gameObject());
        o.setActive(false);
        o.setLayer(24);
        o.setTag("Drone");
        o.addComponent<SphereCollider>()->radius = 0.5f;
        auto* body = o.addComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        mover = o.addComponent<PathMover>();
        mover->path = route.getComponent<WaypointPath>();
        mover->speed = 5.f;
        mover->onPathEnd.addBinding({ObjectRef(&o), "Drone", "ReachedClose_Player", {}});
        auto* d = o.addComponent<Drone>();
        auto* charge = o.addComponent<ExplosiveObject>();
        charge->DroneEnemy = true;
        for (const char* name : {"RotorLeft", "RotorRight"}) {
            auto* r = world->createObject(name, &o).addComponent<Rotate>();
            r->rot = {0, 720, 0};
            rotors.push_back(r);
        }
        o.setActive(true);
        mover->start();
        return d;
    }
    bool failShown() { return fail->gameObject().activeSelf(); }

    PathMover* mover = nullptr;
    std::vector<Rotate*> rotors;
};

TEST_F(Drones, AShotDroneStopsExplodesFallsAndCountsOneKill) {
    play(6);  // one kill
    Drone* d = drone();
    int destroyed = 0;
    auto token = ExplosiveObject::OnDroneDestroyed.subscribe([&] { ++destroyed; });
    frames(30);
    d->OnBulletHit(100);
    const glm::vec3 stoppedAt = d->transform().position();
    frames(30);
    EXPECT_TRUE(mover->isPaused());
    EXPECT_EQ(d->transform().position(), stoppedAt);
    for (Rotate* r : rotors) EXPECT_TRUE(r->stopped);
    EXPECT_FLOAT_EQ(d->damageAmt, 100.f);

    d->AfterSlowMotionBulletHit();
    d->AfterSlowMotionBulletHit();  // the damage lands once, however often it is delivered
    frames(20);
    EXPECT_TRUE(d->explosive()->detonated);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(script()->killCount, 1);
    EXPECT_FALSE(d->getComponent<Rigidbody>()->isKinematic);
    EXPECT_LT(d->transform().position().y, stoppedAt.y);  // it falls
    frames(6 * 60);
    EXPECT_TRUE(complete->gameObject().activeSelf());
    EXPECT_EQ(script()->killCount, 1);
    ExplosiveObject::OnDroneDestroyed.unsubscribe(token);
}

TEST_F(Drones, ADroneThatReachesThePlayerFailsTheLevelAndAShotOneCannot) {
    play(6);
    drone();
    frames(16 * 60);  // 50 m at 5 m/s, then the fail screen 5 s later
    EXPECT_TRUE(failShown());
    EXPECT_EQ(fail->txt_failHint->text, "The Drone has captured your location. You are DOOMED");

    play(6);
    Drone* d = drone();
    d->OnBulletHit(10);  // stopped, but its charge holds
    d->AfterSlowMotionBulletHit();
    d->ReachedClose_Player();  // a path event that comes anyway finds a shot drone
    frames(6 * 60);
    EXPECT_FALSE(failShown());
}

}  // namespace
}  // namespace sl::test
