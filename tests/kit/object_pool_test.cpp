/*
 * Follows pooled copies through their round: made ahead by fill, handed out by take, and free
 * again through giveBack, a life that runs out, or being switched off. Nearly all tests fill the
 * pool first and then compare the pointers that take returns, because getting the same pointer
 * back is the proof of reuse. The fixture's original stays inactive and is the pattern a returning
 * copy is reset to. A life of 0 means no time limit.
 */
#include "kit/object_pool.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/render_components.h"
#include "kit/kit_types.h"

namespace kittest {
namespace {

// A pool of shells: an inactive original with a rigid body and a child "Glint" (active, with a renderer).
class Pool : public ::testing::Test {
protected:
    Pool() {
        registerKitTypes();
        sl::registerRenderComponents();
        original = &world.createObject("Shell");
        // An uneven scale other than 1 makes a reset to the original's scale distinguishable from
        // a reset to plain 1.
        original->transform().setLocalScale({0.1f, 0.2f, 0.1f});
        original->addComponent<sl::Rigidbody>()->mass = 0.05f;
        sl::GameObject& glint = world.createObject("Glint", original);
        glint.addComponent<sl::MeshRenderer>();
        original->setActive(false);
        pool = world.createObject("ShellPool").addComponent<ObjectPool>();
        elsewhere = &world.createObject("Ejector");
        // Away from the origin, so that a position taken as local to this parent would show up as
        // an offset.
        elsewhere->transform().setPosition({5, 5, 5});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }

    sl::World world;
    sl::GameObject* original = nullptr;
    sl::GameObject* elsewhere = nullptr;
    ObjectPool* pool = nullptr;
};

TEST_F(Pool, ItsCopiesAreMadeAheadAndTheSameOneComesBackFresh) {
    pool->fill(*original, 1);
    ASSERT_EQ(pool->size(), 1);
    EXPECT_EQ(pool->inUse(), 0);

    sl::GameObject* first = pool->take({1, 2, 3}, glm::quat(1, 0, 0, 0), 0.0, &elsewhere->transform());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->transform().parent(), &elsewhere->transform());
    // The position given to take is in world space: y is 2 here, though the parent stands at y =
    // 5. Read as local it would have come out as 7.
    EXPECT_NEAR(first->transform().position().y, 2.f, 1e-5f);
    // A life leaves its marks: speed, a bigger scale, a child switched off, a renderer disabled.
    auto* body = first->getComponent<sl::Rigidbody>();
    // VelocityChange ignores the mass of 0.05, so the body gets a speed of 3 along z, and the
    // check after 30 frames still finds more than 2.
    body->addForce({0, 0, 3}, sl::ForceMode::VelocityChange);
    frames(30);
    ASSERT_GT(body->velocity().z, 2.f);
    first->transform().setLocalScale({3, 3, 3});
    sl::GameObject& glint = first->transform().child(0)->gameObject();
    glint.getComponent<sl::MeshRenderer>()->setEnabled(false);
    glint.setActive(false);
    pool->giveBack(*first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->transform().parent(), &pool->transform());

    // With a pool of one, this can only succeed by reusing the returned copy, so the body and
    // glint references taken earlier still point to live parts of it. No parent is given, which
    // leaves the copy under the pool.
    sl::GameObject* again = pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->transform().parent(), &pool->transform());
    EXPECT_EQ(again->transform().localScale(), original->transform().localScale());
    EXPECT_TRUE(glint.activeSelf());
    EXPECT_TRUE(glint.getComponent<sl::MeshRenderer>()->enabled());
    EXPECT_EQ(body->velocity(), glm::vec3(0.f));
    // The speed is checked again after a step, in case the simulation still held the old motion.
    // Only z is compared, because gravity may already have changed y.
    frames(1);
    EXPECT_NEAR(body->velocity().z, 0.f, 1e-6f);  // nothing of the last throw is left
}

TEST_F(Pool, ACopyReturnsAfterItsLifeInScaledTimeOrWhenItSwitchesItselfOff) {
    pool->fill(*original, 2);
    sl::GameObject* timed = pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 1.0, &elsewhere->transform());
    sl::GameObject* open = pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0);
    ASSERT_TRUE(timed && open && timed != open);
    EXPECT_EQ(pool->inUse(), 2);
    world.clock().setTimeScale(0.0);  // paused: the life does not run out
    // Two seconds of frames, twice the copy's life of 1 s, pass at time scale 0 without using any
    // of it up.
    frames(120);
    EXPECT_TRUE(timed->activeSelf());
    world.clock().setTimeScale(1.0);
    frames(30);
    EXPECT_TRUE(timed->activeSelf());
    // With the 30 frames before, this makes 65, or about 1.08 s of running time, just past the
    // life of 1 s.
    frames(35);
    EXPECT_FALSE(timed->activeSelf());
    EXPECT_EQ(timed->transform().parent(), &pool->transform());
    EXPECT_TRUE(open->activeSelf());  // no life: stays out until given back
    open->setActive(false);           // an object that goes off by itself is free again
    EXPECT_EQ(pool->inUse(), 0);
    // Both copies are free at this point, and the one handed out first comes out again.
    EXPECT_EQ(pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0), timed);
}

TEST_F(Pool, WhenAllAreOutTheOldestIsReusedWithOneLogLine) {
    pool->fill(*original, 2);
    sl::LogCapture log;
    sl::GameObject* a = pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0);
    sl::GameObject* b = pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0);
    EXPECT_EQ(pool->take({7, 0, 0}, glm::quat(1, 0, 0, 0), 0.0), a);
    EXPECT_NEAR(a->transform().position().x, 7.f, 1e-5f);
    // Reuse makes a the newest, so b is now the oldest and goes next, followed by a again. That is
    // three reuses, yet the log line appears once.
    EXPECT_EQ(pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0), b);
    EXPECT_EQ(pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0), a);
    EXPECT_EQ(pool->size(), 2);  // it never grows
    EXPECT_EQ(pool->reusedInUse(), 3);
    EXPECT_EQ(log.count("the oldest is reused"), 1);
}

TEST_F(Pool, ItsBodiesWaitParkedAndACopyDestroyedElsewhereIsMadeAgain) {
    pool->fill(*original, 2);
    sl::PhysicsSystem& physics = world.system<sl::PhysicsSystem>();
    // Made ahead: both bodies exist, parked, before the first take.
    EXPECT_EQ(physics.physics().bodyCount(), 2u);
    // Waiting bodies exist in the simulation but do not count as rigid bodies in play.
    EXPECT_EQ(physics.rigidbodyCount(), 0u);
    sl::GameObject* a = pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->getComponent<sl::Rigidbody>()->isInWorld());
    // Still 2: take brings a parked body into the world instead of creating another.
    EXPECT_EQ(physics.physics().bodyCount(), 2u);
    world.destroy(*a);
    frames(1);
    // The pool replaces a copy destroyed from outside, so its size holds. The pointer a is dead
    // from here on, and the two takes below show that both places can be used again.
    EXPECT_EQ(pool->size(), 2);
    sl::GameObject* b = pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0);
    sl::GameObject* c = pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0);
    ASSERT_TRUE(b && c && b != c);
    EXPECT_EQ(pool->inUse(), 2);
}

TEST_F(Pool, WithoutAnOriginalNothingIsHandedOut) {
    EXPECT_EQ(pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0), nullptr);  // never filled
    pool->fill(*original, 1);
    world.destroy(*original);
    frames(1);
    // A copy was made ahead and never taken, yet it is not handed out once the original is gone.
    EXPECT_EQ(pool->take({0, 0, 0}, glm::quat(1, 0, 0, 0), 0.0), nullptr);
}

}  // namespace
}  // namespace kittest
