// The bullet-time projectile: its first move, the delivery of the held-back shot on arrival (however it
// meets the target, exactly once), a drone's stored damage, delivery on destruction and the follow
// camera left behind near the target. Built in code in a bare world; contacts are handed to the bullet
// the way the physics step would.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_behaviour.h"
#include "characters/mission_character_damage.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/mesh_renderer.h"
#include "weapon/bullet.h"
#include "kit/shot_targets.h"

namespace {

class CountingDrone : public sl::Component, public DroneShotTarget {
public:
    int landed = 0;
    void OnBulletHit(float) override {}
    void AfterSlowMotionBulletHit() override { ++landed; }
};

class BulletFlight : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<sl::World>();
        collisionEvents = destroyEvents = 0;  // cases that build afresh count afresh
        // A scripted character 20 m ahead, laid out as the character prefabs are: root, body with a capsule,
        // head with a sphere beside it.
        character = &world->createObject("Target");
        character->transform().setPosition({0, 0, 20});
        character->setLayer(15);
        character->addComponent<CharacterBehaviour>();
        damage = character->addComponent<MissionCharacterDamage>();
        sl::GameObject& bodyObject = world->createObject("Body", character);
        sl::GameObject& flesh = world->createObject("Flesh", &bodyObject);
        flesh.setTag("Flesh");
        flesh.setLayer(15);
        flesh.transform().setLocalPosition({0, 1, 0});
        body = flesh.addComponent<sl::CapsuleCollider>();
        sl::GameObject& headObject = world->createObject("Head", &bodyObject);
        headObject.setTag("Head");
        headObject.setLayer(15);
        headObject.transform().setLocalPosition({0, 1.7f, 0});
        head = headObject.addComponent<sl::SphereCollider>();
        head->radius = 0.12f;

        projectile = &world->createObject("Bullet");
        projectile->setActive(false);
        projectile->transform().setPosition({0, 1.7f, 0});
        bullet = projectile->addComponent<Bullet>();
        sl::GameObject& model = world->createObject("Model", projectile);
        model.addComponent<sl::MeshRenderer>();
        bullet->bulletMesh = &model;
        bullet->OnBulletCollision_Event.addListener([this](const sl::MethodArg&) { ++collisionEvents; });
        bullet->OnBulletDestroy_Event.addListener([this](const sl::MethodArg&) { ++destroyEvents; });
    }

    void withFlightClip() { projectile->addComponent<sl::Animation>()->playAutomatically = false; }

    void launch(sl::Collider* struck) {
        projectile->setActive(true);
        sl::RaycastHit hit;
        hit.collider = struck;
        hit.point = struck->transform().position() + glm::vec3(0, 0, -0.1f);
        hit.normal = {0, 0, -1};
        bullet->SetAttributes(nullptr, hit, 100.f, {0, 0, 1}, {0, 1.7f, 0}, nullptr, true, false);
    }
    void seconds(double s) { world->run(s); }

    std::unique_ptr<sl::World> world;
    sl::GameObject* character = nullptr;
    MissionCharacterDamage* damage = nullptr;
    sl::CapsuleCollider* body = nullptr;
    sl::SphereCollider* head = nullptr;
    sl::GameObject* projectile = nullptr;
    Bullet* bullet = nullptr;
    int collisionEvents = 0;
    int destroyEvents = 0;
};

TEST_F(BulletFlight, TheFirstMoveCoversOneEleventhOfTheWayInThreeSeconds) {
    launch(body);  // no flight clip: the first move is all there is
    const float start = 1.7f;
    seconds(0.15);
    EXPECT_FALSE(bullet->bulletMesh->activeSelf());  // shown 0.2 s after the start
    seconds(0.1);
    EXPECT_TRUE(bullet->bulletMesh->activeSelf());
    seconds(2.85);
    const glm::vec3 target = body->transform().position();
    const float way = glm::distance(glm::vec3(0, start, 0), target);
    EXPECT_NEAR(glm::distance(projectile->transform().position(), glm::vec3(0, start, 0)), way / 11.f, 0.01f);
    EXPECT_FALSE(bullet->isTargetHit);
}

TEST_F(BulletFlight, AHeadShotIsDeliveredOnArrivalWithoutAnyContact) {
    withFlightClip();
    launch(head);
    seconds(3.5);
    EXPECT_FALSE(bullet->isTargetHit);  // the final move ends 3.6 s after the start
    seconds(0.3);
    EXPECT_TRUE(bullet->isTargetHit);
    EXPECT_TRUE(bullet->isDestroyMe);
    EXPECT_TRUE(damage->hitHeadShot);
    EXPECT_TRUE(damage->isDead());
    EXPECT_EQ(collisionEvents, 1);
    EXPECT_FALSE(bullet->bulletMesh->activeSelf());
    // Later rays pass through the dead: head and body on layer 0, their colliders off.
    for (sl::Collider* part : {static_cast<sl::Collider*>(head), static_cast<sl::Collider*>(body)}) {
        EXPECT_EQ(part->gameObject().layer(), 0) << part->gameObject().name();
        EXPECT_FALSE(part->enabled()) << part->gameObject().name();
    }
    // Near the target the follow camera was left behind and the clip stopped.
    EXPECT_TRUE(bullet->isCamSeparated);
}

TEST_F(BulletFlight, TheHitIsDeliveredOnceWhicheverWayTheBulletMeetsItsTarget) {
    enum class Way { TriggerHead, TriggerFlesh, CollisionHead, CollisionFlesh, ArrivalOnly };
    for (Way way : {Way::TriggerHead, Way::TriggerFlesh, Way::CollisionHead, Way::CollisionFlesh, Way::ArrivalOnly}) {
        SetUp();
        damage->hitPoints = 250;  // survives two hits: a second delivery would show
        withFlightClip();
        sl::Collider* met = (way == Way::TriggerHead || way == Way::CollisionHead) ? static_cast<sl::Collider*>(head)
                                                                                  : static_cast<sl::Collider*>(body);
        launch(met);
        seconds(1);
        sl::Collision collision;
        collision.collider = met;
        switch (way) {
            case Way::TriggerHead:
            case Way::TriggerFlesh: bullet->onTriggerEnter(*met); break;
            case Way::CollisionHead:
            case Way::CollisionFlesh: bullet->onCollisionEnter(collision); break;
            case Way::ArrivalOnly: break;
        }
        const int w = static_cast<int>(way);
        EXPECT_EQ(bullet->isTargetHit, way != Way::ArrivalOnly) << w;
        // More contacts, the end of the final move and the destruction add nothing.
        bullet->onTriggerEnter(*met);
        bullet->onCollisionEnter(collision);
        seconds(3);
        world->destroy(*projectile);
        seconds(0.1);
        EXPECT_EQ(collisionEvents, 1) << w;
        EXPECT_FLOAT_EQ(damage->hitPoints, 150.f) << w;
        EXPECT_EQ(destroyEvents, 1) << w;
    }
}

TEST_F(BulletFlight, ADroneTakesItsStoredDamageWithoutACharacterEvent) {
    sl::GameObject& droneObject = world->createObject("Drone");
    droneObject.setTag("Drone");
    droneObject.setLayer(24);
    droneObject.transform().setPosition({3, 8, 25});
    auto* collider = droneObject.addComponent<sl::SphereCollider>();
    auto* drone = droneObject.addComponent<CountingDrone>();
    launch(collider);
    bullet->onTriggerEnter(*collider);
    bullet->onTriggerEnter(*collider);
    EXPECT_EQ(drone->landed, 1);
    EXPECT_EQ(collisionEvents, 0);
    EXPECT_FALSE(damage->isDead());
}

TEST_F(BulletFlight, ABulletDestroyedAfterAnUntaggedContactDeliversThereAndOneWithoutContactDeliversNothing) {
    for (bool touched : {true, false}) {
        SetUp();
        sl::GameObject& sign = world->createObject("Sign");
        sign.transform().setPosition({0, 1.7f, 10});
        auto* signCollider = sign.addComponent<sl::BoxCollider>();
        launch(body);
        if (touched) bullet->onTriggerEnter(*signCollider);
        EXPECT_FALSE(bullet->isTargetHit) << touched;  // an untagged contact is only remembered
        world->destroy(*projectile);
        seconds(0.1);
        EXPECT_EQ(damage->isDead(), touched) << touched;
        EXPECT_EQ(collisionEvents, touched ? 1 : 0) << touched;
        EXPECT_EQ(destroyEvents, 1) << touched;
    }
}

TEST_F(BulletFlight, TheFollowCameraIsLeftBehindWithinItsStopDistance) {
    withFlightClip();
    sl::GameObject& camObject = world->createObject("BulletCamera", projectile);
    camObject.transform().setLocalPosition({0, 0.1f, -0.5f});
    bullet->cam = camObject.addComponent<sl::Camera>();
    bullet->camStopDistance = 3.f;
    launch(body);
    seconds(2.5);
    EXPECT_FALSE(bullet->isCamSeparated);
    EXPECT_EQ(camObject.transform().parent(), &projectile->transform());
    seconds(1.0);
    ASSERT_TRUE(bullet->isCamSeparated);
    EXPECT_EQ(camObject.transform().parent(), nullptr);
    const glm::vec3 leftAt = camObject.transform().position();
    EXPECT_LT(glm::distance(leftAt, body->transform().position()), 3.2f);
    seconds(0.5);
    EXPECT_EQ(camObject.transform().position(), leftAt);  // it stays while the bullet flies on
    EXPECT_FALSE(projectile->getComponent<sl::Animation>()->isPlaying());
}

}  // namespace
