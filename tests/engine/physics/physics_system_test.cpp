#include "physics_scene.h"

#include <memory>
#include <optional>
#include <vector>

namespace sl::test {
namespace {

// Moves its object by `step` every frame's update, as a path mover or an animation would.
class Walker : public Component {
    SL_COMPONENT(Walker, Component)
public:
    glm::vec3 step{0.05f, 0, 0};

protected:
    void onUpdate() override { transform().setPosition(transform().position() + step); }
};
SL_DEFINE_COMPONENT(Walker, Component) {}

TEST_F(PhysicsScene, KinematicBodyMovedByItsTransformEntersAndLeavesATrigger) {
    BoxCollider& zone = box("Zone", {3, 0, 0}, {2, 2, 2}, true);
    log(zone.gameObject());
    Rigidbody& walker = ball("Walker", {0, 0, 0}, true, 0.25f);
    log(walker.gameObject());
    walker.gameObject().addComponent<Walker>();

    frames(20);  // 1 m: still outside (the zone starts at x = 2)
    EXPECT_TRUE(ContactLog::lines().empty());
    frames(30);  // 2.5 m
    EXPECT_EQ(count("Zone.triggerEnter:Walker"), 1);
    EXPECT_EQ(count("Walker.triggerEnter:Zone"), 1);
    frames(60);  // 5.5 m: out on the far side
    EXPECT_EQ(count("Zone.triggerExit:Walker"), 1);
    EXPECT_EQ(count("Walker.triggerExit:Zone"), 1);
    EXPECT_EQ(count("Zone.triggerEnter:Walker"), 1);
}

TEST_F(PhysicsScene, DynamicBodyFallsOnItsTransformAndBothSidesHearTheLanding) {
    BoxCollider& floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    log(floor.gameObject());
    Rigidbody& crate = ball("Crate", {0, 3, 0});
    ContactLog& crateLog = log(crate.gameObject());

    frames(120);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "the transform follows the body";
    EXPECT_EQ(count("Crate.collisionEnter:Floor"), 1);
    EXPECT_EQ(count("Floor.collisionEnter:Crate"), 1);
    const Collision& hit = crateLog.lastCollision;
    EXPECT_EQ(hit.collider.get(), &floor);
    EXPECT_EQ(hit.ownCollider.get(), crate.getComponent<Collider>());
    EXPECT_FALSE(hit.rigidbody) << "the floor has no body";
    EXPECT_GT(hit.normal.y, 0.9f) << "from the floor towards the crate";
    EXPECT_LT(hit.relativeVelocity.y, -4.0f) << "the crate was falling onto the floor";
}

TEST_F(PhysicsScene, ContactsReachEveryComponentOfTheColliderAndBodyObjects) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& car = object("Car", {0, 2, 0});
    car.addComponent<Rigidbody>();
    log(car);
    GameObject& wheel = object("Wheel", {0, 1.6f, 0}, &car);
    wheel.addComponent<SphereCollider>()->radius = 0.4f;
    log(wheel);
    log(wheel);  // a second component on the same object

    frames(90);
    EXPECT_EQ(count("Wheel.collisionEnter:Floor"), 2);
    EXPECT_EQ(count("Car.collisionEnter:Floor"), 1) << "the body's object hears its colliders' contacts";
    EXPECT_NEAR(car.transform().position().y, 0.8f, 0.05f) << "the wheel, 0.4 below the car, rests on the floor";
}

TEST_F(PhysicsScene, HandlersMayDestroyWhatTheyMeet) {
    BoxCollider& mine = box("Mine", {0, 0, 0}, {2, 2, 2}, true);
    ContactLog& mineLog = log(mine.gameObject());
    mineLog.whenTriggered = [this](Collider& other) { world.destroy(other.gameObject()); };
    Rigidbody& first = ball("First", {0, 0, 0.5f}, true);
    log(first.gameObject());
    Rigidbody& second = ball("Second", {0, 0, -0.5f}, true);
    log(second.gameObject());

    frames(1);
    // Each pair is delivered on both sides unless a handler before destroyed one of the pair.
    EXPECT_EQ(count("Mine.triggerEnter:First") + count("Mine.triggerEnter:Second"), 2);
    EXPECT_EQ(count("First.triggerEnter:Mine"), 0);
    EXPECT_EQ(count("Second.triggerEnter:Mine"), 0);
    frames(2);
    EXPECT_EQ(world.find("First"), nullptr);
    EXPECT_FALSE(Physics::raycast({0, 5, 0.5f}, {0, -1, 0}, 10, layerBit(0), TriggerQuery::Ignore));
    EXPECT_EQ(world.system<PhysicsSystem>().rigidbodyCount(), 0u);
}

TEST_F(PhysicsScene, DisabledColliderOrInactiveObjectIsOutOfTheWorld) {
    BoxCollider& wall = box("Wall", {0, 0, 5}, {2, 2, 0.2f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &wall.gameObject());

    wall.setEnabled(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall.setEnabled(true);
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall.gameObject().setActive(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall.gameObject().setActive(true);
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// A character as the crowd has them: a kinematic body walked by its transform, and a head collider on a
// child object that its animation moves about in the late update.
class Bobbing : public Component {
    SL_COMPONENT(Bobbing, Component)
public:
    GameObject* head = nullptr;
    int frame = 0;

protected:
    void onUpdate() override { transform().setPosition(transform().position() + glm::vec3(0.5f, 0, 0)); }
    void onLateUpdate() override { head->transform().setLocalPosition({0, ++frame % 2 ? 3.5f : 1.7f, 0}); }
};
SL_DEFINE_COMPONENT(Bobbing, Component) {}

TEST_F(PhysicsScene, AMovedChildColliderOfAKinematicBodyIsWhereTheStepLeftItForRaysBoundsAndTriggers) {
    BoxCollider& zone = box("Zone", {6.25f, 3.5f, 0}, {0.6f, 0.6f, 4}, true);
    log(zone.gameObject());
    GameObject& walker = object("Walker", {0, 0, 0});
    walker.addComponent<Rigidbody>()->isKinematic = true;
    GameObject& head = object("Head", {0, 1.7f, 0}, &walker);
    auto* sphere = head.addComponent<SphereCollider>();
    sphere->radius = 0.12f;
    walker.addComponent<Bobbing>()->head = &head;
    frames(1);
    PhysicsWorld& physics = Physics::system()->physics();
    for (int i = 0; i < 12; ++i) {
        // What the next step syncs: the head as the last late update left it, on the body where the
        // last update put it. Queries after the step see that, whatever this frame's update moves.
        const glm::vec3 synced = head.transform().position();
        frames(1);
        SCOPED_TRACE(i);
        glm::vec3 lo, hi;
        ASSERT_TRUE(physics.colliderBounds(sphere->physicsId(), lo, hi));
        EXPECT_NEAR(lo.y, synced.y - 0.12f, 1e-3f);
        EXPECT_NEAR(hi.x, synced.x + 0.12f, 1e-3f);
        // A ray across the place the head jumped to meets it there (its broadphase entry moved too).
        const glm::vec3 at = synced;
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(at - glm::vec3(0, 0, 5), {0, 0, 1}, hit, 10, kAllLayers, TriggerQuery::Ignore));
        EXPECT_EQ(hit.collider.get(), sphere);
        EXPECT_NEAR(hit.distance, 5 - 0.12f, 1e-3f);
        const glm::vec3 other = glm::vec3(at.x, at.y > 2.f ? 1.7f : 3.5f, 0);
        EXPECT_FALSE(Physics::raycast(other - glm::vec3(0, 0, 5), {0, 0, 1}, 10, kAllLayers, TriggerQuery::Ignore))
            << "nor where it was before";
    }
    // The zone stands where the head passes at its top (x = 6.5 at the 14th step) and nowhere else: one
    // enter for that step, an exit at the next.
    frames(1);
    EXPECT_EQ(count("Zone.triggerEnter:Head"), 1);
    EXPECT_EQ(count("Zone.triggerExit:Head"), 0);
    frames(1);
    EXPECT_EQ(count("Zone.triggerEnter:Head"), 1);
    EXPECT_EQ(count("Zone.triggerExit:Head"), 1);
}

TEST_F(PhysicsScene, LayerTransformAndFieldChangesReachTheWorldAtTheNextStep) {
    BoxCollider& wall = box("Wall", {0, 0, 5}, {2, 2, 0.2f});
    frames(1);  // no longer new: from here on its changes wait for a step
    wall.gameObject().setLayer(13);
    wall.transform().setPosition({0, 0, 8});
    wall.size = {2, 2, 2};
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, layerBit(0)));
    EXPECT_NEAR(hit.distance, 4.9f, 1e-3f) << "until the next step, the world is as it was";

    frames(2);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, layerBit(0)));
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100, layerBit(13)));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);

    wall.transform().setPosition({0, 0, 20});
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.0f, 1e-3f) << "or at once through syncTransforms";
}

TEST_F(PhysicsScene, ParentMovesMoveAStaticChildCollider) {
    GameObject& rig = object("Rig", {0, 0, 0});
    GameObject& plate = object("Plate", {0, 0, 5}, &rig);
    plate.addComponent<BoxCollider>()->size = {1, 1, 0.2f};
    rig.transform().setPosition({10, 0, 0});
    frames(1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    ASSERT_TRUE(Physics::raycast({10, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), &plate);
}

TEST_F(PhysicsScene, RigidbodyEnabledLaterPicksUpTheCollidersBelowIt) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& barrel = object("Barrel", {0, 4, 0});
    GameObject& shell = object("Shell", {0, 4, 0}, &barrel);
    auto* capsule = shell.addComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.2f;
    frames(10);
    EXPECT_EQ(capsule->attachedRigidbody(), nullptr);
    EXPECT_NEAR(barrel.transform().position().y, 4.0f, 1e-5f);

    Rigidbody* body = barrel.addComponent<Rigidbody>();
    body->freezeRotation = true;  // a capsule on its end would topple sooner or later
    EXPECT_EQ(capsule->attachedRigidbody(), body);
    frames(120);
    EXPECT_NEAR(barrel.transform().position().y, 0.6f, 0.05f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider.get(), capsule);
    EXPECT_EQ(hit.rigidbody.get(), body);
    EXPECT_EQ(hit.transform(), &shell.transform());

    body->setEnabled(false);
    EXPECT_EQ(capsule->attachedRigidbody(), nullptr);
    float restingAt = barrel.transform().position().y;
    frames(30);
    EXPECT_FLOAT_EQ(barrel.transform().position().y, restingAt) << "without its body it is a static collider";
}

// Rag-doll bones: each a dynamic body, each a child of the one before. Falling together they must keep
// falling like free bodies, whatever order the bodies were made in.
TEST_F(PhysicsScene, NestedDynamicBodiesFallTogether) {
    Physics::setGravity({0, -10, 0});
    GameObject& pelvis = object("Pelvis", {0, 10, 0});
    GameObject& chest = object("Chest", {0, 10.5f, 0}, &pelvis);
    GameObject& head = object("Head", {0, 11.0f, 0}, &chest);
    for (GameObject* bone : {&head, &pelvis, &chest}) {  // children first: the harder order
        bone->addComponent<SphereCollider>()->radius = 0.1f;
        auto* body = bone->addComponent<Rigidbody>();
        body->freezeRotation = true;
    }
    frames(25);  // 0.5 s of free fall
    for (GameObject* bone : {&pelvis, &chest, &head}) {
        Rigidbody* body = bone->getComponent<Rigidbody>();
        EXPECT_NEAR(bone->transform().position().y, body->position().y, 1e-4f) << bone->name();
        EXPECT_NEAR(body->velocity().y, -5.0f, 1e-3f) << bone->name() << " was never placed back by its parent";
    }
    EXPECT_NEAR(head.transform().position().y - pelvis.transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(pelvis.transform().position().y, 10.0f - 1.3f, 1e-3f) << "25 steps of semi-implicit Euler";
}

TEST_F(PhysicsScene, KinematicFieldSwitchedAtRunTimeLetsADroneFall) {
    Rigidbody& drone = ball("Drone", {0, 10, 0}, true);
    drone.useGravity = true;
    frames(30);
    ASSERT_FLOAT_EQ(drone.transform().position().y, 10.0f);
    drone.isKinematic = false;
    frames(30);
    EXPECT_LT(drone.transform().position().y, 9.0f);
    EXPECT_LT(drone.velocity().y, -2.0f);
}

TEST_F(PhysicsScene, IgnoredCollidersPassThroughEachOther) {
    BoxCollider& floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& ghost = ball("Ghost", {0, 2, 0});
    Physics::ignoreCollision(*ghost.getComponent<Collider>(), floor);
    frames(60);
    EXPECT_LT(ghost.transform().position().y, -1.0f);
    EXPECT_TRUE(ContactLog::lines().empty());
}

TEST_F(PhysicsScene, LayerMatrixThroughTheFacade) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& body = ball("Body", {0, 2, 0});
    body.gameObject().setLayer(23);
    Physics::ignoreLayerCollision(23, 0);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(0, 23));
    frames(60);
    EXPECT_LT(body.transform().position().y, -1.0f);
    Physics::ignoreLayerCollision(23, 0, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(0, 23));
}

TEST_F(PhysicsScene, NoPhysicsStepsAtTimeScaleZero) {
    Rigidbody& body = ball("Body", {0, 2, 0});
    world.clock().setTimeScale(0);
    frames(30);
    EXPECT_FLOAT_EQ(body.transform().position().y, 2.0f);
}

TEST_F(PhysicsScene, InstantiatedCopiesGetTheirOwnBodies) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& original = ball("Crate", {0, 1, 0});
    original.mass = 3.0f;
    GameObject* copy = world.instantiate(original.gameObject(), {5, 1, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* copyBody = copy->getComponent<Rigidbody>();
    ASSERT_NE(copyBody, nullptr);
    EXPECT_TRUE(copyBody->isInWorld());
    EXPECT_NE(copyBody->physicsId(), original.physicsId());
    EXPECT_FLOAT_EQ(copyBody->mass, 3.0f);
    frames(60);
    EXPECT_NEAR(copy->transform().position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(copy->transform().position().y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

// A wall `distance` ahead of the origin along +X in a world of its own.
void wallAhead(World& world, float distance) {
    GameObject& wall = world.createObject("Wall");
    wall.transform().setPosition({distance, 0, 0});
    wall.addComponent<BoxCollider>()->size = {1, 4, 4};
    world.step(0.02);  // the current world from here on
}

float distanceAhead() {
    RaycastHit hit;
    return Physics::raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f) ? hit.distance : -1.0f;
}

// Queries go to the physics of the world that is current, also when a world has ended and a new one
// stands in the very same place in memory, and when two worlds take turns.
TEST(PhysicsSystemLookup, QueriesAskTheCurrentWorld) {
    std::optional<World> world;
    // Each ended world's physics system leaves its memory taken, so the next one is made elsewhere.
    std::vector<std::unique_ptr<char[]>> taken;
    for (float distance : {5.0f, 8.0f, 3.0f}) {
        world.emplace();  // the ended world's storage
        wallAhead(*world, distance);
        EXPECT_EQ(&PhysicsSystem::of(*world), &world->system<PhysicsSystem>());
        EXPECT_NEAR(distanceAhead(), distance - 0.5f, 1e-4f);
        world.reset();
        taken.push_back(std::make_unique<char[]>(sizeof(PhysicsSystem)));
        EXPECT_EQ(distanceAhead(), -1.0f) << "no world, no physics";
    }

    World near, far;
    wallAhead(near, 2.0f);
    wallAhead(far, 9.0f);
    for (int turn = 0; turn < 4; ++turn) {
        World& now = turn % 2 ? far : near;
        now.step(0.02);
        EXPECT_NEAR(distanceAhead(), turn % 2 ? 8.5f : 1.5f, 1e-4f) << "turn " << turn;
    }
}

}  // namespace
}  // namespace sl::test
