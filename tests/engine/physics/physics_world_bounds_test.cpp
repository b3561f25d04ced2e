// A kinematic body's broadphase leaf is a fat box that moves only when its bounds leave it, so the
// broadphase pairs it (and meets rays) early. What is reported must not change: at every centimetre of a
// walk past a solid box or a trigger, the moving body touches, is hit by rays and is found by overlaps
// exactly as a body placed there afresh (whose leaf is its tight bounds) is.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace sl {
namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.5f;

struct Walk {
    PhysicsWorld world;
    ColliderId box, ball;
    BodyId body;

    Walk(float x, bool trigger) {
        ColliderDesc boxDesc;
        boxDesc.shape = ShapeDesc::box(glm::vec3(0.5f));
        boxDesc.isTrigger = trigger;
        box = world.createCollider(boxDesc);
        BodyDesc bodyDesc;
        bodyDesc.pose.position = glm::vec3(x, 0.0f, 0.0f);
        bodyDesc.isKinematic = true;
        body = world.createBody(bodyDesc);
        ColliderDesc ballDesc;
        ballDesc.shape = ShapeDesc::sphere(kRadius);
        ballDesc.pose.position = bodyDesc.pose.position;
        ballDesc.body = body;
        ball = world.createCollider(ballDesc);
    }

    void moveTo(float x) { world.setBodyPose(body, Pose{glm::vec3(x, 0.0f, 0.0f), glm::quat(1, 0, 0, 0)}); }

    // Whether the ball and the box are touching after a step: an enter, or no exit since the last enter.
    bool touching = false;
    void step() {
        world.step(kStep);
        for (const ContactEvent& e : world.contacts()) {
            const bool enter = e.kind == ContactKind::CollisionEnter || e.kind == ContactKind::TriggerEnter;
            touching = enter;
        }
    }
};

// What the queries see around the ball at x: rays along z at offsets across its edge (inside its fat box
// but outside the ball, and through it), and overlap spheres beside it.
struct Seen {
    std::vector<bool> hits;
    std::vector<float> distances;
    std::vector<size_t> overlaps;
};

Seen look(const PhysicsWorld& world, float x) {
    Seen seen;
    for (float offset : {-0.62f, -0.53f, -0.49f, -0.3f, 0.0f, 0.3f, 0.49f, 0.53f, 0.62f}) {
        PhysicsHit hit;
        const bool any = world.raycast(glm::vec3(x + offset, 0.0f, -3.0f), glm::vec3(0, 0, 1), 6.0f, hit);
        seen.hits.push_back(any);
        seen.distances.push_back(any ? hit.distance : -1.0f);
        PhysicsHit first;
        const bool anyFirst = world.raycastFirst(glm::vec3(x + offset, 2.0f, 0.0f), glm::vec3(0, -1, 0), 4.0f, first);
        seen.distances.push_back(anyFirst ? first.distance : -1.0f);
    }
    std::vector<ColliderId> found;
    for (float offset : {-0.62f, -0.55f, 0.55f}) {
        world.overlapSphere(glm::vec3(x + offset, 0.0f, 0.0f), 0.04f, found);
        seen.overlaps.push_back(found.size());
    }
    return seen;
}

TEST(PhysicsWorldBoundsTest, AWalkingKinematicBodyMeetsWhatAFreshlyPlacedOneMeets) {
    for (bool trigger : {false, true}) {
        SCOPED_TRACE(trigger ? "trigger box" : "solid box");
        // In, across the box's face, and back out again, a centimetre a step.
        std::vector<float> path;
        for (int i = 0; i <= 70; ++i) path.push_back(-1.35f + 0.01f * float(i));
        for (int i = 69; i >= 0; --i) path.push_back(-1.35f + 0.01f * float(i));
        Walk walk(path.front(), trigger);
        walk.step();
        int touchingSteps = 0;
        for (float x : path) {
            SCOPED_TRACE(x);
            walk.moveTo(x);
            walk.step();
            Walk fresh(x, trigger);
            fresh.step();
            ASSERT_EQ(walk.touching, fresh.touching);
            touchingSteps += walk.touching ? 1 : 0;
            const Seen moving = look(walk.world, x), placed = look(fresh.world, x);
            EXPECT_EQ(moving.hits, placed.hits);
            EXPECT_EQ(moving.distances, placed.distances);
            EXPECT_EQ(moving.overlaps, placed.overlaps);
        }
        // The walk did cross the face both ways.
        EXPECT_GT(touchingSteps, 0);
        EXPECT_LT(touchingSteps, int(path.size()));
    }
}

TEST(PhysicsWorldBoundsTest, AKinematicBodyThatLeavesItsFatBoxIsStillFoundWhereItIs) {
    // Long strides (much longer than the leaf's margin) and a jump back: each time the leaf must follow.
    Walk walk(-20.0f, false);
    walk.step();
    for (float x : {-12.0f, -6.0f, -0.8f, -6.0f, -0.95f, 8.0f, -0.9f}) {
        SCOPED_TRACE(x);
        walk.moveTo(x);
        walk.step();
        Walk fresh(x, false);
        fresh.step();
        EXPECT_EQ(walk.touching, fresh.touching);
        const Seen moving = look(walk.world, x), placed = look(fresh.world, x);
        EXPECT_EQ(moving.distances, placed.distances);
        EXPECT_EQ(moving.overlaps, placed.overlaps);
    }
}

// Bullet's own allocations (its broadphase tree's nodes among them), counted while a test asks.
int bulletAllocations = 0;
void* countingAlloc(size_t size) {
    ++bulletAllocations;
    return std::malloc(size);
}
void countingFree(void* memory) { std::free(memory); }

TEST(PhysicsWorldBoundsTest, AWalkersLeafStaysAmongTheMovingOnesAndAllocatesNothing) {
    // A leaf left unrefreshed would be retired to the broadphase's resting tree, and every move back out
    // of it takes a new tree node.
    btAlignedAllocSetCustom(countingAlloc, countingFree);
    {
        Walk walk(-30.0f, false);
        float x = -30.0f;
        for (int i = 0; i < 100; ++i) {
            walk.moveTo(x += 0.028f);
            walk.step();
        }
        bulletAllocations = 0;
        for (int i = 0; i < 300; ++i) {
            walk.moveTo(x += 0.028f);
            walk.step();
        }
        EXPECT_EQ(bulletAllocations, 0);
    }
    btAlignedAllocSetCustom(nullptr, nullptr);  // Bullet's own again
}

}  // namespace
}  // namespace sl
