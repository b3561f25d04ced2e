/*
 * Exercises the clock, the random generator and transforms, partly through a World stepped by the
 * frames helper, where 60 frames make one second. The clock tests compare scaled time with real
 * time and count physics steps. The random tests rely on fixed seeds for repeatable draws, and the
 * transform tests compare angles and positions within small tolerances because they pass through
 * floating-point rotations.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "recorder.h"

namespace sl::test {
namespace {

TEST(Clock, TimeScaleChangesApplyFromTheNextFrameAndZeroFreezesScaledTime) {
    World world;
    frames(world, 60);
    world.clock().setTimeScale(0);
    EXPECT_EQ(world.clock().timeScale(), 0);           // reads back at once
    EXPECT_GT(world.clock().deltaTime(), 0);           // this frame's delta is unchanged
    // A second at scale 0 leaves scaled time at 1.0 while real time reaches 2.0.
    frames(world, 60);
    EXPECT_NEAR(world.clock().time(), 1.0, 1e-9);
    EXPECT_NEAR(world.clock().realtime(), 2.0, 1e-9);
    EXPECT_NEAR(world.clock().audioTime(), 2.0, 1e-9);  // the audio clock runs on
    EXPECT_EQ(world.clock().deltaTime(), 0);
    EXPECT_EQ(world.clock().smoothDeltaTime(), 0);
    EXPECT_NEAR(world.clock().utcNow() - world.clock().realtime(), 1798070400.0, 1e-6);
}

TEST(Clock, PhysicsStepsFollowScaledTimeAtTheFixedStep) {
    World world;
    auto* r = world.createObject("A").addComponent<Recorder>();
    frames(world, 1);
    // Steps are counted from here, so whatever ran in the first frame does not matter.
    int before = r->fixedUpdates;
    frames(world, 60);  // one second: 50 steps of 0.02
    EXPECT_EQ(r->fixedUpdates - before, 50);
    world.clock().setTimeScale(0);
    frames(world, 60);
    EXPECT_EQ(r->fixedUpdates - before, 50);
    world.clock().setTimeScale(0.08);
    // The step shrinks with the scale, to 0.0016 s, so 0.08 s of scaled time still gives 50 steps.
    world.clock().setFixedStep(0.02 * 0.08);  // what bullet time does
    frames(world, 60);
    // 0.08 s of scaled time in 0.0016 s steps, plus what was left over from the 0.02 s steps before.
    int slowSteps = r->fixedUpdates - before - 50;
    EXPECT_GE(slowSteps, 50);
    // Less than one old step of 0.02 s can be left over, and 0.02 / 0.0016 is 12.5, hence at most
    // 13 extra steps.
    EXPECT_LE(slowSteps, 50 + 13);
}

TEST(Clock, FixedStepIsKeptAcrossSceneLoads) {
    World world;
    world.clock().setFixedStep(0.08);
    world.loadScene("Nothing");  // an unknown scene logs and keeps the old one
    frames(world, 1);
    EXPECT_DOUBLE_EQ(world.clock().fixedStep(), 0.08);
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        float x = a.value();
        EXPECT_EQ(x, b.value());
        differs = differs || x != c.value();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, RangesKeepTheirEnds) {
    Random r(7);
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        float f = r.range(2.f, 3.f);
        ASSERT_GE(f, 2.f);
        ASSERT_LE(f, 3.f);
        int n = r.range(0, 3);  // exclusive upper end
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        ++counts[n];
        glm::vec3 p = r.insideUnitSphere();
        ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.f + 1e-6f);
    }
    // About 1000 draws per value are expected from 3000, so 800 leaves wide room for chance yet
    // catches a value that is clearly favoured or neglected.
    for (int c : counts) EXPECT_GT(c, 800);
    EXPECT_EQ(r.range(5, 5), 5);  // an empty range gives its start
}

TEST(Random, SkippingLandsWhereThatManyDrawsWould) {
    // Counts around the powers of two the jump is built from, and a seed whose increment is large.
    for (uint64_t seed : {1ull, 0x9e3779b97f4a7c15ull}) {
        for (uint64_t n : {0ull, 1ull, 2ull, 3ull, 7ull, 8ull, 100ull, 1023ull, 4097ull}) {
            Random drawn(seed), skipped(seed);
            for (uint64_t i = 0; i < n; ++i) drawn.nextU32();
            skipped.skip(n);
            // Several draws are compared, because two different generator states could agree on a
            // single output.
            for (int i = 0; i < 4; ++i) ASSERT_EQ(skipped.nextU32(), drawn.nextU32()) << "seed " << seed << " n " << n;
        }
    }
}

struct EulerCase {
    glm::vec3 in, expect;
};

TEST(Transform, EulerAnglesComeBackInZeroTo360) {
    for (const EulerCase& c : {EulerCase{{0, 370, 0}, {0, 10, 0}}, EulerCase{{-10, 0, 0}, {350, 0, 0}},
                               EulerCase{{30, 45, 0}, {30, 45, 0}}, EulerCase{{0, -90, 20}, {0, 270, 20}}}) {
        glm::vec3 out = eulerFromQuat(quatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            // Angles are compared round the circle: 359.9995 against 0 gives d = 359.9995, and 360
            // - d brings the difference down to 0.0005.
            float d = std::fmod(std::abs(out[i] - c.expect[i]), 360.f);
            EXPECT_LT(std::min(d, 360.f - d), 1e-3f) << i << " of (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
        }
    }
}

TEST(Transform, YawTurnsForwardTowardsRightAndPositivePitchLooksDown) {
    World world;
    Transform& t = world.createObject("Eye").transform();
    t.setEulerAngles({0, 90, 0});
    EXPECT_NEAR(t.forward().x, 1.f, 1e-5);
    t.setEulerAngles({30, 0, 0});
    // A pitch of 30 degrees gives a y of -sin 30, about -0.5.
    EXPECT_LT(t.forward().y, -0.4f);
}

TEST(Transform, ParentingKeepsTheWorldPose) {
    World world;
    GameObject& parent = world.createObject("P");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    GameObject& child = world.createObject("C");
    child.transform().setPosition({10, 0, 5});
    child.transform().setParent(&parent.transform());
    // setParent must recompute the local pose to keep the world one. The parent's yaw of 90
    // degrees points its right along world -z, so the offset of +5 in z becomes a local x of -5.
    EXPECT_NEAR(child.transform().position().z, 5.f, 1e-4);
    EXPECT_NEAR(child.transform().localPosition().x, -5.f, 1e-4);  // 5 m ahead in world is to the parent's left
    parent.transform().setPosition({0, 0, 0});
    // Moving the parent by -10 in x carries the child from 10 to 0, which shows the link is live.
    EXPECT_NEAR(child.transform().position().x, 0.f, 1e-4);
    // Only the parent counts as a root now, since the child left that list when it was attached.
    EXPECT_EQ(world.roots().size(), 1u);
}

}  // namespace
}  // namespace sl::test
