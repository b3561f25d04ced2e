/*
 * Checks how PhysicsWorld treats bodies and the colliders on them: pushes, gravity, the kinematic
 * switch, rotation limits, centre of mass, poses, handles and repeatability. Most tests place
 * bodies through the fixture, act on them by handle, run fixed steps where time matters, and
 * compare the result with a value worked out by hand. Gravity is on by default, so tests that
 * measure a push turn it off first. Impulses and pose changes are often read back without a step,
 * because they must show at once. The last test uses worlds of its own, so that two runs share no
 * state.
 */
#include <array>
#include <cstring>

#include "physics_test_world.h"

namespace sl::test {
namespace {

TEST_F(PhysicsTest, ExplosionPushesTheNearerBodyHarderAndNothingBeyondTheRadius) {
    world.setGravity(glm::vec3(0.0f));
    BodyId nearBody = ball({2, 0, 0});
    BodyId farBody = ball({5, 0, 0});
    BodyId outside = ball({8, 0, 0});  // nearest point 7.5 m away, radius 7
    for (BodyId id : {nearBody, farBody, outside}) {
        world.addExplosionForce(id, 10.0f, {0, 0, 0}, 7.0f, 0.0f, ForceMode::Impulse);
    }
    // An impulse changes the velocity at once, so no step is needed before reading it. The bodies
    // weigh 1 kg, which makes the impulse and the change of velocity the same number.
    glm::vec3 vNear = world.velocity(nearBody), vFar = world.velocity(farBody);
    EXPECT_GT(vNear.x, vFar.x);
    EXPECT_GT(vFar.x, 0.0f);
    EXPECT_EQ(world.velocity(outside), glm::vec3(0.0f));
    // Linear fall-off to the nearest surface point: 1.5 m of 7 and 4.5 m of 7.
    EXPECT_NEAR(vNear.x, 10.0f * (1.0f - 1.5f / 7.0f), 1e-3f);
    // The expected speeds are about 7.86 m/s for the nearer body and 3.57 m/s for the farther one.
    EXPECT_NEAR(vFar.x, 10.0f * (1.0f - 4.5f / 7.0f), 1e-3f);

    // In 0.2 s the farther ball travels about 0.7 m, so its front reaches about 6.2 and stays
    // clear of the outside ball, whose near side is at 7.5. That ball must therefore not move.
    steps(10);
    EXPECT_GT(world.bodyPose(nearBody).position.x, 2.0f);
    EXPECT_FLOAT_EQ(world.bodyPose(outside).position.x, 8.0f);
}

TEST_F(PhysicsTest, ExplosionUpwardsModifierLiftsAndKinematicBodiesStayPut) {
    world.setGravity(glm::vec3(0.0f));
    BodyId lifted = ball({3, 0, 0});
    BodyId pinned = ball({0, 0, 3}, 0.5f, true);
    // The modifier 3 lowers the blast centre to (0, -3, 0). From there the body at (3, 0, 0) lies
    // 3 across and 3 up, so both parts of its velocity are equal.
    world.addExplosionForce(lifted, 10.0f, {0, 0, 0}, 10.0f, 3.0f, ForceMode::Impulse);
    world.addExplosionForce(pinned, 10.0f, {0, 0, 0}, 10.0f, 3.0f, ForceMode::Impulse);
    glm::vec3 v = world.velocity(lifted);
    EXPECT_NEAR(v.x, v.y, 1e-3f) << "the centre moved 3 down: a 45 degree throw";
    EXPECT_GT(v.y, 0.0f);
    steps(5);
    // Compared exactly: a kinematic body must take no motion from the blast, not merely a little.
    EXPECT_EQ(world.bodyPose(pinned).position, glm::vec3(0, 0, 3));
}

TEST_F(PhysicsTest, ForceModesAgreeOnTheSameChangeOfVelocity) {
    world.setGravity(glm::vec3(0.0f));
    struct Case {
        ForceMode mode;
        float amount;  // on a 2 kg body over one 0.02 s step: each gives 1 m/s
    };
    // Worked through for 2 kg and 0.02 s: 100 / 2 * 0.02, 50 * 0.02, 2 / 2 and plain 1 all give 1
    // m/s. Only the first and third depend on the mass, only the first two on the step.
    const std::array<Case, 4> cases{{
        {ForceMode::Force, 100.0f},
        {ForceMode::Acceleration, 50.0f},
        {ForceMode::Impulse, 2.0f},
        {ForceMode::VelocityChange, 1.0f},
    }};
    std::vector<BodyId> bodies;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The bodies stand 5 m apart, so the spheres of radius 0.5 cannot touch and disturb each
        // other's speed.
        BodyId id = body({float(i) * 5.0f, 0, 0}, false, 2.0f);
        attach(id, ShapeDesc::sphere(0.5f));
        world.addForce(id, {0, 0, cases[i].amount}, cases[i].mode);
        bodies.push_back(id);
    }
    // Force and Acceleration act over time, so their change of velocity is there only after a
    // step.
    steps(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NEAR(world.velocity(bodies[i]).z, 1.0f, 1e-3f) << "mode " << int(cases[i].mode);
    }
    // Were the force still applied, the second step would bring the first body to 2 m/s.
    steps(1);
    EXPECT_NEAR(world.velocity(bodies[0]).z, 1.0f, 1e-3f) << "a force lasts one step only";
}

TEST_F(PhysicsTest, GravityOnlyMovesDynamicBodiesThatUseIt) {
    BodyId falling = ball({0, 10, 0});
    BodyId floating = ball({5, 10, 0});
    BodyId kinematic = ball({10, 10, 0}, 0.5f, true);
    world.setUseGravity(floating, false);
    steps(50);  // one second
    // Free fall for one second is 4.905 m. Moving in steps gives a slightly different drop:
    // updating velocity before position falls about 5.00 m, well within the tolerance of 0.2.
    EXPECT_NEAR(world.bodyPose(falling).position.y, 10.0f - 0.5f * 9.81f, 0.2f);
    EXPECT_FLOAT_EQ(world.bodyPose(floating).position.y, 10.0f);
    EXPECT_FLOAT_EQ(world.bodyPose(kinematic).position.y, 10.0f);
}

TEST_F(PhysicsTest, KinematicBodyMadeDynamicStartsToFall) {
    BodyId drone = ball({0, 10, 0}, 0.5f, true);
    // Gravity is on here, so the unchanged height shows that the kinematic state is what holds the
    // body.
    steps(10);
    ASSERT_FLOAT_EQ(world.bodyPose(drone).position.y, 10.0f);
    world.setKinematic(drone, false);
    EXPECT_FALSE(world.isKinematic(drone));
    // Half a second of free fall is about 1.23 m, which takes the body from 10 to below 9.
    steps(25);
    EXPECT_LT(world.bodyPose(drone).position.y, 9.0f);
    // The body is falling at this moment; turning it kinematic must stop it where it is, with no
    // speed carried on.
    world.setKinematic(drone, true);
    float heldAt = world.bodyPose(drone).position.y;
    steps(10);
    EXPECT_FLOAT_EQ(world.bodyPose(drone).position.y, heldAt);
}

TEST_F(PhysicsTest, AngularSpeedIsCappedAndFrozenRotationDoesNotTurn) {
    world.setGravity(glm::vec3(0.0f));
    BodyId spinner = ball({0, 0, 0});
    world.setMaxAngularVelocity(spinner, 3.0f);
    world.addRelativeTorque(spinner, {0, 1000, 0}, ForceMode::Impulse);
    // The cap is checked on the speed that remains after a step, not on what the torque call
    // leaves behind.
    steps(1);
    EXPECT_NEAR(glm::length(world.angularVelocity(spinner)), 3.0f, 1e-3f);

    BodyId frozen = ball({5, 0, 0});
    world.setFreezeRotation(frozen, true);
    world.addTorque(frozen, {0, 1000, 0}, ForceMode::Impulse);
    // The push lands 0.5 m off the centre, so it would both move and turn a free body. Freezing
    // must remove the turn and keep the movement, which the velocity along Z shows.
    world.addForceAtPosition(frozen, {0, 0, 10}, {5.5f, 0, 0}, ForceMode::Impulse);
    steps(5);
    EXPECT_EQ(world.angularVelocity(frozen), glm::vec3(0.0f));
    // The dot product with the identity rotation, written w first, is 1 when the body has not
    // turned.
    EXPECT_NEAR(glm::dot(world.bodyPose(frozen).rotation, glm::quat(1, 0, 0, 0)), 1.0f, 1e-6f);
    EXPECT_GT(world.velocity(frozen).z, 0.0f);
}

TEST_F(PhysicsTest, ForceAtAnOffsetPositionSpinsTheBody) {
    world.setGravity(glm::vec3(0.0f));
    BodyId box = body({0, 0, 0});
    attach(box, ShapeDesc::box({0.5f, 0.5f, 0.5f}));
    // The torque is offset cross force: (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0), hence a negative
    // spin about Y.
    world.addForceAtPosition(box, {0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    EXPECT_LT(world.angularVelocity(box).y, 0.0f) << "a push on +X towards +Z turns it about -Y";
}

TEST_F(PhysicsTest, CentreOfMassSitsInTheSolidCollidersAndThePivotStaysThePose) {
    BodyId crate = body({0, 0, 0});
    attach(crate, ShapeDesc::box({0.5f, 0.5f, 0.5f}, {0, 1, 0}));
    EXPECT_NEAR(world.bodyCentreOfMass(crate).y, 1.0f, 1e-5f);
    // A quarter turn about Z carries the centre's offset from (0, 1, 0) to (-1, 0, 0), so with the
    // pivot at x = 2 the centre of mass lies at x = 1. The box reaches 0.5 either side of that,
    // from 0.5 to 1.5.
    world.setBodyPose(crate, Pose{{2, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))});
    glm::vec3 com = world.bodyCentreOfMass(crate);
    EXPECT_NEAR(com.x, 1.0f, 1e-5f) << "the offset turned with the body";
    EXPECT_NEAR(world.bodyPose(crate).position.x, 2.0f, 1e-6f);

    glm::vec3 min, max;
    ASSERT_TRUE(world.colliderBounds(world.bodyColliders(crate)[0], min, max));
    EXPECT_NEAR(min.x, 0.5f, 1e-3f);
    EXPECT_NEAR(max.x, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, CollidersMovedOnAMovingBodyAreFoundWhereTheirPosesSay) {
    // A character's colliders as the sync moves them: a centred sphere (a head) and a box with an offset
    // centre, on a kinematic body whose centre of mass is off its pivot, set before and after the body
    // itself moves (each set is measured from the body's pose at that moment).
    BodyId rider = body({1, 0, 2}, true);
    ColliderId head = attach(rider, ShapeDesc::sphere(0.2f), 0, false, {0, 1.7f, 0});
    ColliderId pack = attach(rider, ShapeDesc::box({0.2f, 0.3f, 0.1f}, {0, 0.5f, 0}), 0, false, {0, 1, -0.3f});
    // A precondition: if the centre of mass sat on the pivot, mixing up the two would go unnoticed
    // in the moves below.
    ASSERT_GT(glm::length(world.bodyCentreOfMass(rider) - glm::vec3(1, 0, 2)), 0.1f);
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    struct Move {
        Pose body, head, pack;
    };
    const Move moves[] = {
        {Pose{{1, 0, 2}}, Pose{{1, 1.9f, 2}}, Pose{{1, 1, 1.7f}}},
        {Pose{{4, 0, -3}, turned}, Pose{{4.2f, 1.6f, -3}, turned}, Pose{{4, 0.8f, -3.4f}, turned}},
        {Pose{{-2, 0.5f, 0}, glm::inverse(turned)}, Pose{{-2, 2.3f, 0.1f}}, Pose{{-2.1f, 1.4f, -0.2f}, turned}},
    };
    for (const Move& m : moves) {
        // The body goes first, since moving it carries its colliders along. The poses set
        // afterwards are in world space and must win over the carried ones.
        world.setBodyPose(rider, m.body);
        world.setColliderPose(head, m.head);
        world.setColliderPose(pack, m.pack);
        for (auto [id, pose] : {std::pair{head, m.head}, std::pair{pack, m.pack}}) {
            const Pose read = world.colliderPose(id);
            EXPECT_NEAR(glm::length(read.position - pose.position), 0.0f, 1e-5f);
            // A quaternion and its negative describe the same rotation, so the sign of the dot
            // product is dropped.
            EXPECT_NEAR(std::abs(glm::dot(read.rotation, pose.rotation)), 1.0f, 1e-5f);
        }
        PhysicsHit hit;
        // The ray starts 5 m above the head's centre and meets the sphere 0.2 m short of it, at
        // 4.8.
        ASSERT_TRUE(world.raycast(m.head.position + glm::vec3(0, 5, 0), {0, -1, 0}, 10, hit));
        EXPECT_EQ(hit.collider, head);
        EXPECT_NEAR(hit.distance, 5 - 0.2f, 1e-4f);
        // The pack's box is centred 0.5 above its pose, so the ray must aim at the shape's centre
        // and not at the pose.
        const glm::vec3 packCentre = m.pack.position + m.pack.rotation * glm::vec3(0, 0.5f, 0);
        ASSERT_TRUE(world.raycast(packCentre + glm::vec3(0, 0, -5), {0, 0, 1}, 10, hit));
        EXPECT_EQ(hit.collider, pack);
        // The box faces the ray square or turned by 30 degrees about the vertical (Bullet's ray against a
        // turned box is good to a few millimetres).
        const float depth = 0.1f / (m.pack.rotation == glm::quat(1, 0, 0, 0) ? 1.0f : std::cos(glm::radians(30.0f)));
        // Square on, the distance is 4.9; turned by 30 degrees it is 5 - 0.1155 = 4.8845. The
        // tolerance is smaller than the gap between them, so a box with the wrong rotation fails.
        EXPECT_NEAR(hit.distance, 5 - depth, 5e-3f);
    }
}

TEST_F(PhysicsTest, StaleHandlesAreRejectedEverywhere) {
    ColliderId wall = staticBox({0, 0, 5}, {1, 1, 0.5f});
    BodyId crate = ball({0, 0, 20});
    // Taken while the body still exists, because a stale body handle yields an empty list.
    ColliderId crateCollider = world.bodyColliders(crate)[0];
    ASSERT_TRUE(world.destroyCollider(wall));
    ASSERT_TRUE(world.destroyBody(crate));

    EXPECT_FALSE(world.isValid(wall));
    EXPECT_FALSE(world.destroyCollider(wall));
    EXPECT_FALSE(world.setColliderEnabled(wall, true));
    EXPECT_FALSE(world.setColliderLayer(wall, 3));
    // The crate's collider is still valid here, so one stale handle is enough to have the pair
    // refused.
    EXPECT_FALSE(world.ignoreCollision(wall, crateCollider));
    EXPECT_FALSE(world.isValid(crate));
    EXPECT_FALSE(world.destroyBody(crate));
    EXPECT_FALSE(world.setVelocity(crate, {1, 0, 0}));
    EXPECT_FALSE(world.addForce(crate, {1, 0, 0}));
    EXPECT_TRUE(world.bodyColliders(crate).empty());
    EXPECT_FALSE(world.isValid(ColliderId{}));

    // A new collider in the old slot is not the old one.
    ColliderId next = staticBox({0, 0, 5}, {1, 1, 0.5f});
    // The slot is used again, so two handles can share an index. The index alone does not identify
    // a collider, and the old handle must stay invalid.
    EXPECT_EQ(next.index, wall.index);
    EXPECT_FALSE(world.isValid(wall));
    EXPECT_TRUE(world.isValid(next));
    PhysicsHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
    EXPECT_EQ(hit.collider, next);

    // The destroyed body's collider lives on as a static one, where the body left it.
    EXPECT_TRUE(world.isValid(crateCollider));
    EXPECT_TRUE(world.colliderBody(crateCollider).isNone());
    EXPECT_NEAR(world.colliderPose(crateCollider).position.z, 20.0f, 1e-5f);
}

TEST_F(PhysicsTest, ColliderMovedOntoABodyRidesWithIt) {
    ColliderId plank = staticBox({0, 0, 0}, {1, 0.1f, 1});
    BodyId cart = body({0, 0, 0}, true);
    ASSERT_TRUE(world.attachCollider(plank, cart));
    EXPECT_EQ(world.colliderBody(plank), cart);
    // No step follows, so the ray queries must see the plank's new place straight away. The cart
    // has no collider of its own, which leaves the plank as the only thing to hit.
    world.setBodyPose(cart, Pose{{0, 0, 10}});
    PhysicsHit hit;
    ASSERT_TRUE(world.raycast({0, 5, 10}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, plank);
    EXPECT_EQ(hit.body, cart);
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
}

// Same scene twice, same steps: the same state to the last bit.
TEST(PhysicsDeterminismTest, SameWorldTwiceGivesTheSameState) {
    // Builds a complete world on each call, in the same order and with the same numbers, and
    // returns the final poses as floats followed by the total count of contacts.
    auto run = [] {
        PhysicsWorld world;
        ColliderDesc floor;
        floor.shape = ShapeDesc::box({20, 0.5f, 20});
        floor.pose.position = {0, -0.5f, 0};
        world.createCollider(floor);
        std::vector<BodyId> bodies;
        for (int i = 0; i < 12; ++i) {
            BodyDesc desc;
            // Bodies start 1.1 m apart in height, more than the 0.9 m spheres and 0.8 m boxes
            // need, so none overlap at first. The small sideways shifts make the pile topple
            // unevenly.
            desc.pose.position = {float(i % 3) * 0.3f, 1.0f + float(i) * 1.1f, float(i % 4) * 0.2f};
            BodyId id = world.createBody(desc);
            ColliderDesc c;
            c.shape = (i % 2) ? ShapeDesc::box({0.4f, 0.4f, 0.4f}) : ShapeDesc::sphere(0.45f);
            c.pose = desc.pose;
            c.body = id;
            world.createCollider(c);
            bodies.push_back(id);
        }
        world.addExplosionForce(bodies[0], 50.0f, {0, 0, 0}, 10.0f, 1.0f, ForceMode::Impulse);
        std::vector<float> state;
        size_t contacts = 0;
        for (int s = 0; s < 200; ++s) {
            world.step(0.02f);
            // Summed over the steps, so runs that reach the same poses after different numbers of
            // contact events still differ.
            contacts += world.contacts().size();
        }
        for (BodyId id : bodies) {
            Pose p = world.bodyPose(id);
            state.insert(state.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                                       p.rotation.z, p.rotation.w});
        }
        state.push_back(float(contacts));
        return state;
    };
    std::vector<float> first = run(), second = run();
    // Must hold before the memcmp below, which reads as many bytes from the second vector as the
    // first one has.
    ASSERT_EQ(first.size(), second.size());
    // Compares bits rather than values, so even 0 against -0 counts as a difference.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The last float is the contact total. Without contacts the test would only prove that free
    // fall repeats.
    EXPECT_GT(first.back(), 12.0f) << "the pile did touch";
}

}  // namespace
}  // namespace sl::test
