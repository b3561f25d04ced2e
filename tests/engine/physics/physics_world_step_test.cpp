#include <btBulletDynamicsCommon.h>

#include "physics_test_world.h"

namespace sl::test {
namespace {

// A kinematic ball walked along +X in 0.1 m moves, as an object model moving its transform would.
class KinematicWalkTest : public PhysicsTest {
protected:
    void walk(BodyId mover, float fromX, float toX) {
        float step = fromX < toX ? 0.1f : -0.1f;
        for (float x = fromX; (step > 0 ? x <= toX : x >= toX); x += step) {
            world.setBodyPose(mover, Pose{{x, 0, 0}});
            steps(1);
        }
    }
};

TEST_F(KinematicWalkTest, TriggerEnterOnceWhenAKinematicBodyWalksIn) {
    ColliderId zone = staticBox({3, 0, 0}, {1, 1, 1}, 0, true);
    BodyId mover = ball({0, 0, 0}, 0.25f, true);
    ColliderId moverCollider = world.bodyColliders(mover)[0];

    walk(mover, 0.0f, 1.5f);  // surface reaches x = 1.75: still outside the zone (x >= 2)
    EXPECT_EQ(enters(ContactKind::TriggerEnter, zone, moverCollider), 0);
    walk(mover, 1.6f, 3.0f);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, zone, moverCollider), 1) << "once, not every step inside";
    EXPECT_EQ(enters(ContactKind::CollisionEnter, zone, moverCollider), 0);

    walk(mover, 3.0f, 6.0f);  // out the far side
    EXPECT_EQ(enters(ContactKind::TriggerExit, zone, moverCollider), 1);
    walk(mover, 6.0f, 3.0f);  // and back in
    EXPECT_EQ(enters(ContactKind::TriggerEnter, zone, moverCollider), 2);
    EXPECT_EQ(enters(ContactKind::TriggerExit, zone, moverCollider), 1);

    const ContactEvent& e = seen.back();
    EXPECT_EQ(e.kind, ContactKind::TriggerEnter);
    EXPECT_TRUE(e.colliderA == zone || e.colliderB == zone);
    EXPECT_TRUE(e.bodyA == mover || e.bodyB == mover);
}

TEST_F(KinematicWalkTest, KinematicBodyIntoASolidColliderIsACollisionEnter) {
    ColliderId wall = staticBox({3, 0, 0}, {0.5f, 2, 2});
    BodyId mover = ball({0, 0, 0}, 0.25f, true);
    walk(mover, 0.0f, 3.0f);
    EXPECT_EQ(enters(ContactKind::CollisionEnter, wall, world.bodyColliders(mover)[0]), 1);
    EXPECT_NEAR(world.bodyPose(mover).position.x, 3.0f, 1e-5f) << "nothing pushes a kinematic body back";
}

TEST_F(KinematicWalkTest, TriggerRidingOnAKinematicBodyReportsToo) {
    ColliderId crate = staticBox({3, 0, 0}, {0.5f, 0.5f, 0.5f});
    BodyId mover = body({0, 0, 0}, true);
    ColliderId sensor = attach(mover, ShapeDesc::sphere(0.5f), 0, true);
    walk(mover, 0.0f, 3.0f);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, crate, sensor), 1);
}

TEST_F(KinematicWalkTest, TwoKinematicBodiesMeetOnlyThroughATrigger) {
    BodyId standing = ball({3, 0, 0}, 0.5f, true);
    ColliderId standingCollider = world.bodyColliders(standing)[0];
    BodyId mover = ball({0, 0, 0}, 0.5f, true);
    ColliderId moverCollider = world.bodyColliders(mover)[0];
    walk(mover, 0.0f, 3.0f);
    EXPECT_TRUE(seen.empty()) << "solid against solid, neither can be pushed";

    world.setColliderTrigger(standingCollider, true);
    walk(mover, 3.0f, 3.0f);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, standingCollider, moverCollider), 1);

    // Made dynamic, the other body is pushed, and that is a collision.
    walk(mover, 3.0f, 0.0f);
    world.setColliderTrigger(standingCollider, false);
    world.setKinematic(standing, false);
    world.setUseGravity(standing, false);
    walk(mover, 0.0f, 3.0f);
    EXPECT_GT(world.bodyPose(standing).position.x, 3.0f);
    EXPECT_EQ(enters(ContactKind::CollisionEnter, standingCollider, moverCollider), 1);
}

TEST_F(KinematicWalkTest, EachColliderOfABodyEntersATriggerOnItsOwn) {
    ColliderId zone = staticBox({3, 0, 0}, {1, 2, 1}, 0, true);
    BodyId npc = body({0, 0, 0}, true);
    ColliderId chest = attach(npc, ShapeDesc::capsule(0.3f, 1.2f), 13);
    ColliderId hand = attach(npc, ShapeDesc::sphere(0.1f), 13, false, {0.8f, 0, 0});  // reaches in first
    walk(npc, 0.0f, 1.2f);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, zone, hand), 1);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, zone, chest), 0);
    walk(npc, 1.3f, 3.0f);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, zone, chest), 1);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, zone, hand), 1);
}

TEST_F(KinematicWalkTest, TriggerMeetsAMeshWall) {
    // A wall in the plane x = 3, facing -X.
    const std::vector<glm::vec3> vertices{{3, -2, -2}, {3, -2, 2}, {3, 2, 2}, {3, 2, -2}};
    const std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    ColliderDesc desc;
    desc.shape = ShapeDesc::mesh(vertices, indices);
    ColliderId wall = world.createCollider(desc);
    BodyId mover = body({0, 0, 0}, true);
    ColliderId sensor = attach(mover, ShapeDesc::sphere(0.5f), 0, true);
    walk(mover, 0.0f, 2.3f);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, wall, sensor), 0);
    walk(mover, 2.4f, 3.0f);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, wall, sensor), 1);
}

// A kinematic body against static scenery, whatever the shapes: an enter on the step the surfaces first
// meet, none more while they stay touching, an exit on the step they part, and the meeting's point and
// normal (from the wall towards the mover) on the enter. Each case walks in a lane of its own.
TEST_F(KinematicWalkTest, KinematicShapesMeetStaticWallsOnTheStepTheyTouch) {
    struct Case {
        const char* what;
        ShapeDesc shape;
        float reach;  // how far the shape's surface lies ahead of the body along +X
        bool meshWall;
        ColliderId wall{}, shape_{};
        BodyId mover{};
        float enteredAt = -1, leftAt = -1;
        ContactEvent enter{};
    };
    Case cases[] = {
        {"sphere into a box", ShapeDesc::sphere(0.25f), 0.25f, false},
        {"box into a box", ShapeDesc::box({0.3f, 0.3f, 0.3f}), 0.3f, false},
        {"upright capsule into a box", ShapeDesc::capsule(0.2f, 1.0f), 0.2f, false},
        {"lying capsule into a box", ShapeDesc::capsule(0.2f, 1.0f, 0), 0.5f, false},
        {"sphere into a mesh wall", ShapeDesc::sphere(0.25f), 0.25f, true},
        {"box into a mesh wall", ShapeDesc::box({0.3f, 0.3f, 0.3f}), 0.3f, true},
    };
    float lane = 0;
    for (Case& c : cases) {
        if (c.meshWall) {
            // One-sided: the plane x = 2.5, facing -X.
            const std::vector<glm::vec3> vertices{
                {2.5f, -2, lane - 2}, {2.5f, -2, lane + 2}, {2.5f, 2, lane + 2}, {2.5f, 2, lane - 2}};
            const std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
            ColliderDesc desc;
            desc.shape = ShapeDesc::mesh(vertices, indices);
            c.wall = world.createCollider(desc);
        } else {
            c.wall = staticBox({3, 0, lane}, {0.5f, 2, 2});  // faces at x = 2.5 and 3.5
        }
        c.mover = body({0, 0, lane}, true);
        c.shape_ = attach(c.mover, c.shape);
        lane += 10;
    }
    for (int i = 0; i <= 60; ++i) {
        const float x = 0.1f * float(i);
        for (const Case& c : cases) world.setBodyPose(c.mover, Pose{{x, 0, world.bodyPose(c.mover).position.z}});
        const size_t before = seen.size();
        steps(1);
        for (size_t k = before; k < seen.size(); ++k)
            for (Case& c : cases) {
                const ContactEvent& e = seen[k];
                if (!(e.colliderA == c.shape_ || e.colliderB == c.shape_)) continue;
                if (e.kind == ContactKind::CollisionEnter && c.enteredAt < 0) {
                    c.enteredAt = x;
                    c.enter = e;
                }
                if (e.kind == ContactKind::CollisionExit && c.leftAt < 0) c.leftAt = x;
            }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(enters(ContactKind::CollisionEnter, c.wall, c.shape_), 1);
        const float touchFrom = 2.5f - c.reach;  // the first step past it touches
        EXPECT_GT(c.enteredAt, touchFrom - 1e-3f);
        EXPECT_LT(c.enteredAt, touchFrom + 0.1f + 1e-3f);
        if (!c.meshWall) {  // a box wall is left on its far side
            EXPECT_EQ(enters(ContactKind::CollisionExit, c.wall, c.shape_), 1);
            const float partFrom = 3.5f + c.reach;
            EXPECT_GT(c.leftAt, partFrom - 1e-3f);
            EXPECT_LT(c.leftAt, partFrom + 0.1f + 1e-3f);
        }
        const bool moverIsA = c.enter.colliderA == c.shape_;
        const glm::vec3 fromWall = moverIsA ? c.enter.normal : -c.enter.normal;  // the normal points from B to A
        EXPECT_LT(fromWall.x, -0.9f) << "the mover meets the wall's -X face";
        EXPECT_NEAR(c.enter.point.x, 2.5f, 0.12f);
        EXPECT_EQ(moverIsA ? c.enter.bodyA : c.enter.bodyB, c.mover);
    }
}

// A kinematic body left standing against a static wall keeps touching it with no new enter, however
// long; and whatever changes on either side while neither body moves (a shape, a collider's place, the
// wall itself) is seen on the very next step, as an exit or an enter. The changes open gaps of 1.5 cm,
// within the bounds' slack, so the broadphase keeps each pair and the pair's own test must see them.
// Each case stands in a lane of its own.
TEST_F(PhysicsTest, StandingPairAnswersEveryChangeOnTheNextStep) {
    enum class Change { Nothing, WallShrinks, WallMovesAway, MoverShrinks, MoverShiftsOnItsBody, WallReplaced };
    struct Case {
        const char* what;
        ShapeDesc shape;
        Change change;
        bool moverFirst = false;  // made before the wall, which turns the pair around in Bullet
        ColliderId wall{}, shape_{};
        float lane = 0;
    };
    const ShapeDesc box = ShapeDesc::box({0.3f, 0.3f, 0.3f});
    const ShapeDesc sphere = ShapeDesc::sphere(0.3f);
    const ShapeDesc capsule = ShapeDesc::capsule(0.3f, 1.0f);
    Case cases[] = {
        {"box stays", box, Change::Nothing},
        {"sphere stays", sphere, Change::Nothing},
        {"capsule stays", capsule, Change::Nothing},
        {"box, wall shrinks", box, Change::WallShrinks},
        {"sphere, wall shrinks", sphere, Change::WallShrinks},
        {"box, wall moves away", box, Change::WallMovesAway},
        {"box, wall moves away, mover made first", box, Change::WallMovesAway, true},
        {"capsule, wall moves away", capsule, Change::WallMovesAway},
        {"box shrinks", box, Change::MoverShrinks},
        {"sphere shrinks", sphere, Change::MoverShrinks},
        {"box shifts on its body", box, Change::MoverShiftsOnItsBody},
        {"box shifts on its body, mover made first", box, Change::MoverShiftsOnItsBody, true},
        {"sphere shrinks, mover made first", sphere, Change::MoverShrinks, true},
        {"wall replaced in place", box, Change::WallReplaced},
    };
    float lane = 0;
    for (Case& c : cases) {
        c.lane = lane;
        const BodyId mover = body({0.205f, 0, lane}, true);
        if (c.moverFirst) c.shape_ = attach(mover, c.shape);
        c.wall = staticBox({1, 0, lane}, {0.5f, 2, 2});  // its -X face at x = 0.5
        if (!c.moverFirst) c.shape_ = attach(mover, c.shape);  // reaching 5 mm into the wall
        lane += 10;
    }
    steps(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(enters(ContactKind::CollisionEnter, c.wall, c.shape_), 1);
    }

    for (Case& c : cases) {
        switch (c.change) {
            case Change::Nothing: break;
            case Change::WallShrinks: world.setColliderShape(c.wall, ShapeDesc::box({0.48f, 2, 2})); break;
            case Change::WallMovesAway: world.setColliderPose(c.wall, Pose{{1.02f, 0, c.lane}}); break;
            case Change::MoverShrinks:
                world.setColliderShape(c.shape_, c.shape.type == ShapeType::Box ? ShapeDesc::box({0.28f, 0.28f, 0.28f})
                                                                               : ShapeDesc::sphere(0.28f));
                break;
            case Change::MoverShiftsOnItsBody: world.setColliderPose(c.shape_, Pose{{0.185f, 0, c.lane}}); break;
            case Change::WallReplaced:
                world.destroyCollider(c.wall);
                c.wall = staticBox({1, 0, c.lane}, {0.5f, 2, 2});
                break;
        }
    }
    seen.clear();
    steps(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool parts = c.change != Change::Nothing && c.change != Change::WallReplaced;
        EXPECT_EQ(enters(ContactKind::CollisionExit, c.wall, c.shape_), parts ? 1 : 0) << "on the next step";
        EXPECT_EQ(enters(ContactKind::CollisionEnter, c.wall, c.shape_), c.change == Change::WallReplaced ? 1 : 0)
            << "a new wall is met anew, on the next step";
    }
    seen.clear();
    steps(50);
    EXPECT_TRUE(seen.empty()) << "standing still, nothing more to report";
}

TEST_F(KinematicWalkTest, DisabledTriggerReportsNothing) {
    ColliderId zone = staticBox({3, 0, 0}, {1, 1, 1}, 0, true);
    world.setColliderEnabled(zone, false);
    BodyId mover = ball({0, 0, 0}, 0.25f, true);
    walk(mover, 0.0f, 3.0f);
    EXPECT_TRUE(seen.empty());

    world.setColliderEnabled(zone, true);  // enabled with the body already inside: that is an enter
    steps(1);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, zone, world.bodyColliders(mover)[0]), 1);
}

TEST_F(PhysicsTest, TwoStaticCollidersNeverReport) {
    ColliderId zone = staticBox({0, 0, 0}, {2, 2, 2}, 0, true);
    ColliderId crate = staticBox({0, 0, 0}, {0.5f, 0.5f, 0.5f});
    steps(3);
    world.setColliderPose(crate, Pose{{1, 0, 0}});  // a static collider moved by code
    steps(3);
    EXPECT_EQ(enters(ContactKind::TriggerEnter, zone, crate), 0);
    EXPECT_TRUE(seen.empty());
}

// The broadphase itself drops static pairs: with thousands of static colliders, keeping their pairs
// would cost every step even though none can ever report.
TEST_F(PhysicsTest, BroadphaseKeepsNoPairOfTwoStaticColliders) {
    for (int i = 0; i < 20; ++i) staticBox({float(i) * 0.5f, 0, 0}, {1, 1, 1}, i % 3, i % 4 == 0);
    steps(2);
    btOverlappingPairCache* pairs = world.bulletWorld()->getPairCache();
    EXPECT_EQ(pairs->getNumOverlappingPairs(), 0);

    BodyId visitor = ball({0, 0, 0}, 0.5f, true);
    steps(1);
    EXPECT_GT(pairs->getNumOverlappingPairs(), 0);
    world.destroyBody(visitor);
    EXPECT_EQ(pairs->getNumOverlappingPairs(), 0);
}

// A ball dropped onto a floor: one collision enter, even though it keeps resting there.
class DropTest : public PhysicsTest {
protected:
    void SetUp() override { floor = staticBox({0, -0.5f, 0}, {10, 0.5f, 10}); }
    ColliderId floor;
};

TEST_F(DropTest, FallingBallEntersTheFloorOnceWithItsImpactSpeed) {
    BodyId drop = ball({0, 2, 0});
    ColliderId dropCollider = world.bodyColliders(drop)[0];
    steps(150);
    ASSERT_EQ(enters(ContactKind::CollisionEnter, floor, dropCollider), 1);
    EXPECT_NEAR(world.bodyPose(drop).position.y, 0.5f, 0.05f);

    const ContactEvent& e = seen.front();
    bool ballIsA = e.colliderA == dropCollider;
    glm::vec3 ballVelocity = ballIsA ? e.relativeVelocity : -e.relativeVelocity;
    glm::vec3 upFromFloor = ballIsA ? e.normal : -e.normal;  // the normal points from B towards A
    EXPECT_LT(ballVelocity.y, -4.0f) << "falling 1.5 m is about 5.4 m/s";
    EXPECT_GT(upFromFloor.y, 0.9f);
    EXPECT_NEAR(e.point.y, 0.0f, 0.05f);
    EXPECT_EQ(ballIsA ? e.bodyA : e.bodyB, drop);
    EXPECT_TRUE((ballIsA ? e.bodyB : e.bodyA).isNone());
}

TEST_F(DropTest, IgnoredPairFallsThroughSilently) {
    BodyId drop = ball({0, 2, 0});
    ColliderId dropCollider = world.bodyColliders(drop)[0];
    ASSERT_TRUE(world.ignoreCollision(dropCollider, floor));
    EXPECT_TRUE(world.isCollisionIgnored(floor, dropCollider));
    steps(60);
    EXPECT_LT(world.bodyPose(drop).position.y, -1.0f);
    EXPECT_TRUE(seen.empty());
}

TEST_F(DropTest, IgnoringAPairThatAlreadyTouchesLetsGo) {
    BodyId drop = ball({0, 2, 0});
    ColliderId dropCollider = world.bodyColliders(drop)[0];
    steps(100);
    ASSERT_NEAR(world.bodyPose(drop).position.y, 0.5f, 0.05f);
    world.ignoreCollision(dropCollider, floor);
    world.wakeUp(drop);
    steps(30);
    EXPECT_LT(world.bodyPose(drop).position.y, 0.0f);

    world.ignoreCollision(dropCollider, floor, false);
    EXPECT_FALSE(world.isCollisionIgnored(dropCollider, floor));
}

TEST_F(DropTest, LayersThatDoNotMeetPassThroughButQueriesStillSeeThem) {
    BodyId drop = ball({0, 2, 0}, 0.5f, false, 11);
    world.setLayersCollide(11, 0, false);
    EXPECT_FALSE(world.layerCollisionMatrix().collides(0, 11));
    steps(60);
    EXPECT_LT(world.bodyPose(drop).position.y, -1.0f);
    EXPECT_TRUE(seen.empty());
    PhysicsHit hit;
    EXPECT_TRUE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, hit, layerBit(0)));
}

TEST_F(DropTest, MatrixChangedWhileTouchingTakesEffect) {
    BodyId drop = ball({0, 2, 0}, 0.5f, false, 11);
    steps(100);
    ASSERT_NEAR(world.bodyPose(drop).position.y, 0.5f, 0.05f);
    world.setLayersCollide(0, 11, false);
    steps(30);
    EXPECT_LT(world.bodyPose(drop).position.y, 0.0f);
}

TEST_F(DropTest, ContactsNameTheChildColliderThatTouched) {
    // A dumbbell: two spheres on one body, the lower one lands first.
    BodyId dumbbell = body({0, 2, 0});
    ColliderId low = attach(dumbbell, ShapeDesc::sphere(0.3f), 0, false, {0, -0.5f, 0});
    ColliderId high = attach(dumbbell, ShapeDesc::sphere(0.3f), 0, false, {0, 0.5f, 0});
    world.setFreezeRotation(dumbbell, true);
    steps(100);
    EXPECT_EQ(enters(ContactKind::CollisionEnter, floor, low), 1);
    EXPECT_EQ(enters(ContactKind::CollisionEnter, floor, high), 0);
    EXPECT_NEAR(world.bodyPose(dumbbell).position.y, 0.8f, 0.05f) << "the pivot rides 0.5 above the low sphere";
}

TEST_F(DropTest, CollidersDestroyedAfterAStepAreSafeAndANewOneInTheSlotEntersAgain) {
    BodyId drop = ball({0, 2, 0});
    ColliderId first = world.bodyColliders(drop)[0];
    steps(100);
    ASSERT_EQ(enters(ContactKind::CollisionEnter, floor, first), 1);

    // What a call-back might do after the step: destroy the collider and put another in its place.
    world.destroyCollider(first);
    ColliderId second = attach(drop, ShapeDesc::sphere(0.5f));
    EXPECT_EQ(second.index, first.index) << "the slot is reused";
    EXPECT_NE(second, first);
    steps(20);
    EXPECT_EQ(enters(ContactKind::CollisionEnter, floor, second), 1);
}

TEST_F(DropTest, BodiesTouchingEachOtherReportOncePerPair) {
    BodyId lower = ball({0, 0.5f, 0});
    BodyId upper = ball({0, 2.0f, 0});
    ColliderId lowerCollider = world.bodyColliders(lower)[0];
    ColliderId upperCollider = world.bodyColliders(upper)[0];
    steps(100);
    EXPECT_EQ(enters(ContactKind::CollisionEnter, lowerCollider, upperCollider), 1);
    EXPECT_EQ(enters(ContactKind::CollisionEnter, floor, lowerCollider), 1);
}

TEST_F(PhysicsTest, IdleWorldReportsNothingAndZeroStepDoesNothing) {
    staticBox({0, 0, 0}, {1, 1, 1});
    BodyId drop = ball({0, 5, 0});
    world.step(0.0f);
    EXPECT_FLOAT_EQ(world.bodyPose(drop).position.y, 5.0f);
    steps(10);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace sl::test
