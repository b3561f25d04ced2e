// A frame of animation, path movement and tweening must not allocate: this file counts every operator
// new of the test program while a flag is up, and steps a busy motion scene under it.
#include <gtest/gtest.h>


#include "engine/motion/animation.h"
#include "engine/motion/path_mover.h"
#include "engine/motion/tween.h"
#include "motion_test_support.h"
#include "tests/support/allocation_count.h"


namespace sl::test {
namespace {

int allocationsOver(World& world, int frameCount, const std::function<void(int)>& each = {}) {
    startCountingAllocations();
    for (int i = 0; i < frameCount; ++i) {
        if (each) each(i);
        world.step(kFrame);
    }
    return stopCountingAllocations();
}

TEST(MotionAllocation, SteppingAnimationsPathMoversAndTweensAllocatesNothing) {
    World world;
    const int emptyWorld = allocationsOver(world, 60);

    // Ten characters: two looping clips over a body and two children, one keyframe event per pass.
    std::vector<Animation*> animations;
    for (int i = 0; i < 10; ++i) {
        GameObject& body = world.createObject("Body" + std::to_string(i));
        world.createObject("Arm", &body);
        world.createObject("Head", &body);
        body.addComponent<CallLog>();
        auto* anim = body.addComponent<Animation>();
        for (const char* name : {"walk", "run"}) {
            AnimationClip c(name, WrapMode::Loop);
            c.positionKey("", 0, {0, 0, 0}).positionKey("", 0.5f, {0, 0.1f, 0}).positionKey("", 1, {0, 0, 0});
            c.eulerKey("Arm", 0, {0, 0, 0}).eulerKey("Arm", 1, {40, 0, 0});
            c.rotationKey("Head", 0, glm::quat(1, 0, 0, 0)).rotationKey("Head", 1, quatFromEuler({0, 30, 0}));
            c.scaleKey("Head", 0, {1, 1, 1}).scaleKey("Head", 1, {1.1f, 1.1f, 1.1f});
            c.event(0.5f, "tick");
            anim->addClip(c);
        }
        anim->state("run")->layer = i % 2;
        anim->play("walk");
        animations.push_back(anim);
    }
    // Five movers looping a square path made of children.
    GameObject& route = world.createObject("Route");
    for (int i = 0; i < 4; ++i)
        world.createObject("W", &route).transform().setLocalPosition({float(i % 2) * 3, 0, float(i / 2) * 3});
    auto* path = route.addComponent<WaypointPath>();
    for (int i = 0; i < 5; ++i) {
        auto* mover = world.createObject("Car").addComponent<PathMover>();
        mover->path = path;
        mover->loopMode = i % 2 ? PathLoop::Loop : PathLoop::PingPong;
        mover->speed = 4.f + float(i);
        mover->waypointEvents.resize(4);  // bound to nothing
        mover->start();
    }
    // Tweens, one finishing inside the counted frames with a completion call.
    int completed = 0;
    for (int i = 0; i < 8; ++i) {
        GameObject& prop = world.createObject("Prop");
        Tween::move(prop, {1, 2, 3}, 20.f).ease(Ease::InOutQuad);
        Tween::rotateLocal(prop, {0, 90, 0}, 20.f).ignoreTimeScale();
    }
    Tween::scale(world.createObject("Popper"), {2, 2, 2}, 1.f).onComplete([&completed] { ++completed; });
    // Warm up past one keyframe event: the first call by name makes the component types (once a process).
    frames(world, 40);

    const int busy = allocationsOver(world, 240, [&](int i) {
        if (i == 60)
            for (Animation* a : animations) a->crossFade("run", 0.5f);
        if (i == 120)
            for (Animation* a : animations) a->crossFade("walk", 0.25f, PlayMode::StopAll);
        if (i == 150) world.clock().setTimeScale(0.08);
    });
    EXPECT_EQ(busy, emptyWorld);
    EXPECT_EQ(completed, 1);
    EXPECT_GT(animations[0]->getComponent<CallLog>()->ticks, 2);
}

}  // namespace
}  // namespace sl::test
