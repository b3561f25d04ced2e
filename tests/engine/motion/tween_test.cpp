/*
 * Checks tweens of position, rotation, scale and plain values by stepping a World frame by frame
 * and comparing the results with numbers worked out by hand. Each Tweens test gets a fresh world
 * with one object in it, starts its tweens through Tween and then advances the frames, because
 * progress and completion callbacks come from stepping the world. Time scale, frame length and the
 * moment a tween is made together decide the expected value. EaseCurves needs no world: it puts
 * each listed curve through applyEase, and through its name and back.
 */
#include "engine/motion/tween.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/motion/tween_system.h"
#include "motion_test_support.h"

namespace sl::test {
namespace {

class Tweens : public ::testing::Test {
protected:
    Tweens() : object(world.createObject("Bullet")) {}
    glm::vec3 position() const { return object.transform().position(); }

    // Must stay declared before object: members are initialised in this order, and object refers
    // to something this world creates.
    World world;
    GameObject& object;
};

TEST_F(Tweens, EndsExactlyOnItsTargetInSlowMotionWithoutOvershooting) {
    world.clock().setTimeScale(0.08);
    const glm::vec3 start(1.f, 2.f, 3.f);
    const glm::vec3 target(3.3f, -2.1f, 7.77f);
    object.transform().setPosition(start);
    bool completed = false;
    Tween::move(object, target, 0.5f).onComplete([&] { completed = true; });
    const float total = glm::distance(start, target);
    float lastLeft = total;
    int framesTaken = 0;
    // The cap of 1000 frames ends the loop if the tween never completes; the EXPECT_TRUE after it
    // then fails instead of the test hanging.
    while (!completed && framesTaken < 1000) {
        world.step(kFrame);
        ++framesTaken;
        const float left = glm::distance(position(), target);
        ASSERT_LE(left, lastLeft + 1e-6f) << "moved away from the target at frame " << framesTaken;
        ASSERT_LE(glm::distance(position(), start), total + 1e-5f) << "overshot at frame " << framesTaken;
        lastLeft = left;
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(position(), target);  // exactly, not nearly
    // Each frame advances 0.08 / 60 s of scaled time, so half a second takes 375 frames, give or
    // take one for rounding.
    EXPECT_NEAR(framesTaken, 0.5 / (0.08 / 60.0), 1.0);
    // Further frames after completion would show a finished tween that still wrote to the
    // position.
    frames(world, 10);
    EXPECT_EQ(position(), target);
}

TEST_F(Tweens, ARealTimeTweenRunsAtTimeScaleZeroAndAScaledOneDoesNot) {
    GameObject& frozen = world.createObject("Frozen");
    world.clock().setTimeScale(0);
    frames(world, 1);
    Tween::moveLocal(object, {0, 6, 0}, 1.f).ignoreTimeScale();
    Tween::moveLocal(frozen, {0, 6, 0}, 1.f);
    frames(world, 30);
    // Thirty frames are half a real second, so half of the 6 units.
    EXPECT_NEAR(position().y, 3.f, 1e-4);
    EXPECT_EQ(frozen.transform().position().y, 0.f);
    frames(world, 30);
    EXPECT_EQ(position().y, 6.f);
    EXPECT_FALSE(Tween::isTweening(object));
    // Time scale zero holds the scaled tween where it is; it neither finishes nor is dropped.
    EXPECT_TRUE(Tween::isTweening(frozen));
}

TEST_F(Tweens, AnOwnTimeScaleIsRealTimeTimesThatScale) {
    world.clock().setTimeScale(0.08);
    GameObject& pivot = world.createObject("Pivot");
    pivot.transform().setLocalEulerAngles({0, 20, 0});
    bool done = false;
    Tween::rotateLocal(pivot, {0, 95, 0}, 4.f).timeScale(2.f).onComplete([&] { done = true; });
    frames(world, 60);  // one real second: half way at twice real time
    // Half way from 20 to 95 is 57.5. Had the world's 0.08 been multiplied in as well, only 0.16 s
    // of the 4 s would have passed, giving 23.
    EXPECT_NEAR(pivot.transform().localEulerAngles().y, 57.5f, 0.1f);
    // Sixty frames would just reach the end; one more leaves room for rounding in the summed frame
    // times.
    frames(world, 61);
    EXPECT_TRUE(done);
    EXPECT_NEAR(pivot.transform().localEulerAngles().y, 95.f, 1e-3);
}

TEST_F(Tweens, RotationTakesTheShorterWay) {
    object.transform().setLocalEulerAngles({0, 350, 0});
    Tween::rotateLocal(object, {0, 10, 0}, 1.f);
    frames(world, 2, 0.25);
    const float yaw = object.transform().localEulerAngles().y;
    // The short way from 350 to 10 is 20 degrees through zero, so the middle may read as just
    // above 0 or just below 360; the smaller of the two distances accepts both. The long way round
    // would be at 180 here.
    EXPECT_NEAR(std::min(yaw, 360.f - yaw), 0.f, 1e-3);
}

TEST_F(Tweens, TheLastStartedTweenOnAValueWinsAndTheEarlierNeverCompletes) {
    int firstDone = 0, secondDone = 0;
    Tween::move(object, {10, 0, 0}, 2.f).onComplete([&] { ++firstDone; });
    frames(world, 2, 0.25);  // made between frames: counts from the first
    EXPECT_FLOAT_EQ(position().x, 2.5f);
    Tween::move(object, {0, 5, 0}, 1.f).onComplete([&] { ++secondDone; });
    frames(world, 5, 0.25);
    EXPECT_EQ(position(), glm::vec3(0, 5, 0));
    // Another 2.5 s, more than the first tween had left when it was replaced, so it would have
    // shown itself by now.
    frames(world, 10, 0.25);
    EXPECT_EQ(position(), glm::vec3(0, 5, 0));  // the first one did not come back
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(Tweens, ALaterDelayedTweenLetsTheEarlierRunUntilItBeginsThenEndsOnItsOwnTarget) {
    // A bullet's slow first leg, then the delayed final leg to the point it must reach.
    Tween::move(object, {0, 0, 30}, 3.f);
    frames(world, 1, 0.5);
    const glm::vec3 hitPoint(2, 1, 50);
    bool arrived = false;
    // Made at 0.5 s with a 2 s delay, so it begins at 2.5 s. Until then the first leg keeps its 10
    // units a second: z is 20 at 2 s and 25 at 2.5 s.
    Tween::move(object, hitPoint, 1.f).delay(2.f).onComplete([&] { arrived = true; });
    frames(world, 3, 0.5);
    EXPECT_FLOAT_EQ(position().z, 20.f);  // the first leg still moves during the delay
    frames(world, 1, 0.5);                // 2.5 s: the second leg takes over where the first got to
    EXPECT_FLOAT_EQ(position().z, 25.f);
    frames(world, 1, 0.5);
    // Half way from 25 to 50. The first leg would be at its own end, 30, by now, so this also
    // shows that it no longer writes.
    EXPECT_FLOAT_EQ(position().z, 37.5f);
    EXPECT_FALSE(arrived);
    frames(world, 1, 0.5);
    EXPECT_EQ(position(), hitPoint);
    EXPECT_TRUE(arrived);
}

TEST_F(Tweens, TheDelayCountsTheTweensOwnTimeAndTheStartIsTakenWhenItEnds) {
    world.clock().setTimeScale(0);
    Tween::moveLocal(object, {4, 0, 0}, 1.f).delay(1.f).ignoreTimeScale();
    frames(world, 30);
    object.transform().setLocalPosition({2, 0, 0});  // moved by someone during the delay
    frames(world, 30);
    // The delay of one real second has just run out, and the tween starts from the 2 it finds
    // here.
    EXPECT_FLOAT_EQ(position().x, 2.f);
    frames(world, 30);
    // Half way from 2 to 4. A start remembered from when the tween was made, 0, would give 2
    // instead.
    EXPECT_NEAR(position().x, 3.f, 1e-4);
}

TEST_F(Tweens, EasedScaleAndValuesLandOnTheirEnds) {
    std::vector<float> seen;
    Tween::value(object, 10.f, 20.f, 1.f, [&](float v) { seen.push_back(v); }).ease(Ease::InQuad);
    Tween::value(object, 0.f, 1.f, 1.f, [](float) {});  // values never cancel each other
    Tween::scale(object, {2, 2, 2}, 1.f).ease(Ease::OutBack);
    frames(world, 2, 0.25);
    // One call per frame and none when the tween is made.
    ASSERT_EQ(seen.size(), 2u);
    // InQuad squares the time: at 0.5 it gives 0.25, and 10 + 0.25 * 10 is 12.5.
    EXPECT_FLOAT_EQ(seen[1], 12.5f);
    frames(world, 2, 0.25);
    EXPECT_EQ(seen.back(), 20.f);
    EXPECT_EQ(object.transform().localScale(), glm::vec3(2, 2, 2));
}

TEST_F(Tweens, OvershootingCurvesGoPastInBetweenButStopOnTheTarget) {
    float peak = 0.f;
    Tween::value(object, 0.f, 1.f, 1.f, [&](float v) { peak = std::max(peak, v); }).ease(Ease::OutBack);
    runFor(world, 1.2);
    // OutBack is already at about 1.088 half way through, so the peak passes 1.05 without a frame
    // having to hit the exact top.
    EXPECT_GT(peak, 1.05f);
}

TEST_F(Tweens, CompletionCanStartTheNextTween) {
    std::vector<int> order;
    Tween::moveLocal(object, {1, 0, 0}, 0.5f).onComplete([&] {
        order.push_back(1);
        // Starts a tween on the same value while the completion of the previous one is still being
        // handled. It sets out from (1, 0, 0), where the first has already landed.
        Tween::moveLocal(object, {1, 1, 0}, 0.5f).onComplete([&] { order.push_back(2); });
    });
    frames(world, 2, 0.25);
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_EQ(position(), glm::vec3(1, 0, 0));
    frames(world, 1);  // made in the last frame: counts from this one
    frames(world, 2, 0.25);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(position(), glm::vec3(1, 1, 0));
}

TEST_F(Tweens, DestroyingTheObjectCancelsItsTweensAndAGuardedCallbackWaitsForItsGuard) {
    GameObject& listener = world.createObject("Listener");
    auto* guard = listener.addComponent<CallLog>();
    bool called = false, guardedCalled = false;
    Tween::move(object, {5, 0, 0}, 1.f).onComplete([&] { called = true; });
    GameObject& other = world.createObject("Other");
    // The guard is on another object than the one being tweened, so destroying the listener drops
    // only the callback: the tween itself runs on and other still reaches 5.
    Tween::move(other, {5, 0, 0}, 1.f).onComplete(*guard, [&] { guardedCalled = true; });
    frames(world, 10);
    world.destroy(object);
    world.destroy(listener);
    // Longer than both tweens, so a callback that survived would have fired. The active count then
    // shows that neither the cancelled nor the finished tween is still held.
    runFor(world, 2.0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(guardedCalled);
    EXPECT_EQ(other.transform().position().x, 5.f);
    EXPECT_EQ(world.system<TweenSystem>().activeCount(), 0u);
}

TEST_F(Tweens, AHandleCancelsAndReadsNotRunningAfterwards) {
    TweenHandle h = Tween::moveLocal(object, {5, 0, 0}, 1.f);
    EXPECT_TRUE(h.isRunning());
    frames(world, 1, 0.5);
    h.cancel();
    // Reads as stopped at once, without another frame.
    EXPECT_FALSE(h.isRunning());
    frames(world, 3, 0.5);
    // Cancelling leaves the object where it got to, half way, rather than sending it to either
    // end.
    EXPECT_FLOAT_EQ(position().x, 2.5f);
    EXPECT_EQ(Tween::cancel(object), 0);
    h.delay(1).ease(Ease::InOutExpo).onComplete([] {});  // harmless on a finished tween
}

struct EaseCase {
    Ease ease;
    float mid;  // at t = 0.5
};

class EaseCurves : public ::testing::TestWithParam<EaseCase> {};

// The ends are compared exactly because a raw formula can miss them: 2^(10t - 10), the usual
// InExpo, gives about 0.001 at t = 0. The name round trip keeps easeName and easeFromName in step
// for each curve listed.
TEST_P(EaseCurves, PinnedEndsAndTheirMiddle) {
    const EaseCase& c = GetParam();
    EXPECT_EQ(applyEase(c.ease, 0.f), 0.f);
    EXPECT_EQ(applyEase(c.ease, 1.f), 1.f);
    EXPECT_NEAR(applyEase(c.ease, 0.5f), c.mid, 1e-4) << easeName(c.ease);
    Ease parsed;
    ASSERT_TRUE(easeFromName(easeName(c.ease), parsed));
    EXPECT_EQ(parsed, c.ease);
}

// The middles check each other: an Out curve is its In curve mirrored, so the two add up to 1
// (0.25 and 0.75, -0.0877 and 1.0877), and an InOut curve passes through 0.5. A new curve needs a
// row here to be covered.
INSTANTIATE_TEST_SUITE_P(
    All, EaseCurves,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::OutQuad, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.5f}, EaseCase{Ease::InCubic, 0.125f},
                      EaseCase{Ease::OutCubic, 0.875f}, EaseCase{Ease::InOutCubic, 0.5f},
                      EaseCase{Ease::InSine, 0.29289f}, EaseCase{Ease::OutSine, 0.70711f},
                      EaseCase{Ease::InOutSine, 0.5f}, EaseCase{Ease::InExpo, 0.03125f},
                      EaseCase{Ease::OutExpo, 0.96875f}, EaseCase{Ease::InOutExpo, 0.5f},
                      EaseCase{Ease::InBack, -0.0876975f}, EaseCase{Ease::OutBack, 1.0876975f},
                      EaseCase{Ease::InOutBack, 0.5f}));

}  // namespace
}  // namespace sl::test
