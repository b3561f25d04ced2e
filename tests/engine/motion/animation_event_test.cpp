// Keyframe events: once per pass over their time, whatever the frame length, in either direction.
#include <gtest/gtest.h>

#include "engine/motion/animation.h"
#include "engine/motion/event_crossings.h"
#include "motion_test_support.h"

namespace sl::test {
namespace {

class KeyframeEvents : public ::testing::Test {
protected:
    KeyframeEvents()
        : object(world.createObject("Actor")),
          log(*object.addComponent<CallLog>()),
          anim(*object.addComponent<Animation>()) {}

    // A one-second clip with the given events (all calling hitInt with their index).
    void clipWithEvents(WrapMode wrap, std::initializer_list<float> times) {
        AnimationClip c("clip", wrap);
        c.positionKey("", 0, {0, 0, 0}).positionKey("", 1, {1, 0, 0});
        int i = 0;
        for (float t : times) c.event(t, "hitInt", i++);
        anim.addClip(c);
    }

    World world;
    GameObject& object;
    CallLog& log;
    Animation& anim;
};

TEST_F(KeyframeEvents, FireOncePerLoopPassAtSixtyFrames) {
    clipWithEvents(WrapMode::Loop, {0.5f});
    anim.play("clip");
    runFor(world, 3.0);
    EXPECT_EQ(log.count("hitInt:0"), 3);
}

TEST_F(KeyframeEvents, AFrameThatStepsOverSeveralEventsFiresEachOnceInOrder) {
    clipWithEvents(WrapMode::Once, {0.1f, 0.2f, 0.3f, 0.9f});
    anim.play("clip");
    frames(world, 1, 0.05);
    EXPECT_TRUE(log.calls.empty());
    frames(world, 1, 0.5);  // over 0.1, 0.2 and 0.3 at once
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hitInt:0", "hitInt:1", "hitInt:2"}));
    frames(world, 1, 2.0);  // past the end of a clip that plays once
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hitInt:0", "hitInt:1", "hitInt:2", "hitInt:3"}));
    frames(world, 3, 0.5);
    EXPECT_EQ(log.calls.size(), 4u);
}

TEST_F(KeyframeEvents, AFrameLongerThanSeveralLoopsFiresOncePerPass) {
    clipWithEvents(WrapMode::Loop, {0.25f, 0.75f});
    anim.play("clip");
    frames(world, 1, 2.6);  // passes 0.25, 0.75, 1.25, 1.75, 2.25
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hitInt:0", "hitInt:1", "hitInt:0", "hitInt:1", "hitInt:0"}));
}

TEST_F(KeyframeEvents, AnEventExactlyOnAFrameBoundaryFiresOnce) {
    clipWithEvents(WrapMode::Loop, {0.5f});
    anim.play("clip");
    frames(world, 2, 0.25);  // lands exactly on 0.5
    EXPECT_EQ(log.count("hitInt:0"), 1);
    frames(world, 1, 0.25);  // leaves it
    EXPECT_EQ(log.count("hitInt:0"), 1);
}

TEST_F(KeyframeEvents, EventsAtTheStartAndTheEndOfAOnceClip) {
    clipWithEvents(WrapMode::Once, {0.f, 1.f});
    anim.play("clip");
    frames(world, 1, 0.25);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hitInt:0"}));
    frames(world, 3, 0.25);  // reaches the end exactly
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hitInt:0", "hitInt:1"}));
    EXPECT_FALSE(anim.isPlaying());
    anim.play("clip");  // a finished clip starts over
    frames(world, 5, 0.25);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hitInt:0", "hitInt:1", "hitInt:0", "hitInt:1"}));
}

TEST_F(KeyframeEvents, AClampedClipFiresItsEndOnceAndNotWhileItHolds) {
    clipWithEvents(WrapMode::ClampForever, {1.f});
    anim.play("clip");
    frames(world, 8, 0.25);
    EXPECT_EQ(log.count("hitInt:0"), 1);
    EXPECT_TRUE(anim.isPlaying());
}

TEST_F(KeyframeEvents, BackwardsEachPassFiresItsEventsInReverseOrder) {
    clipWithEvents(WrapMode::Loop, {0.25f, 0.75f});
    AnimationState* s = anim.state("clip");
    s->speed = -1.f;
    s->setNormalizedTime(1.f);
    anim.play("clip");
    frames(world, 1, 0.5);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hitInt:1"}));
    frames(world, 1, 1.0);  // 0.5 down to -0.5: over 0.25, then 0.75 of the pass before
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hitInt:1", "hitInt:0", "hitInt:1"}));
}

TEST_F(KeyframeEvents, BackwardsAtSixtyFramesEachEventOncePerPass) {
    clipWithEvents(WrapMode::Loop, {0.f, 0.4f, 1.f});
    AnimationState* s = anim.state("clip");
    s->speed = -2.f;
    s->setNormalizedTime(1.f);
    anim.play("clip");
    runFor(world, 1.25);  // from the end down to -1.5: two whole passes and half of a third
    // The seam between passes carries both the end (1) and the start (0) of the clip: each once a pass.
    EXPECT_EQ(log.count("hitInt:2"), 3);  // 1, 0, -1: where each pass begins
    EXPECT_EQ(log.count("hitInt:1"), 2);  // 0.4, -0.6
    EXPECT_EQ(log.count("hitInt:0"), 2);  // 0, -1: where the first two passes end
}

TEST_F(KeyframeEvents, PingPongFiresOnTheWayOutAndBackAndOnceAtEachTurn) {
    clipWithEvents(WrapMode::PingPong, {0.5f, 1.f});
    anim.play("clip");
    runFor(world, 4.0);  // out, back, out, back
    EXPECT_EQ(log.count("hitInt:0"), 4);
    EXPECT_EQ(log.count("hitInt:1"), 2);
}

TEST_F(KeyframeEvents, AHandlerThatStopsTheClipEndsTheFrameOfEvents) {
    AnimationClip c("clip", WrapMode::Once);
    c.positionKey("", 0, {0, 0, 0}).positionKey("", 1, {1, 0, 0});
    c.event(0.2f, "stopAnimation").event(0.4f, "hitInt", 1);
    anim.addClip(c);
    anim.play("clip");
    frames(world, 1, 0.5);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"stopAnimation"}));
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(KeyframeEvents, SettingTheTimeJumpsWithoutFiringWhatItSkips) {
    clipWithEvents(WrapMode::Once, {0.3f, 0.6f});
    anim.play("clip");
    anim.setNormalizedTime("clip", 0.5f);
    frames(world, 1, 0.25);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hitInt:1"}));
}

TEST_F(KeyframeEvents, ArgumentsOfEveryKind) {
    AnimationClip c("clip");
    c.positionKey("", 0, {0, 0, 0}).positionKey("", 1, {1, 0, 0});
    c.event(0.1f, "hit").event(0.2f, "hitInt", 4).event(0.3f, "hitFloat", 2.5f).event(0.4f, "hitString", std::string("go"));
    c.event(0.5f, "nobodyListens");
    anim.addClip(c);
    anim.play("clip");
    frames(world, 1, 0.6);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hit", "hitInt:4", "hitFloat:2.500000", "hitString:go"}));
}

// The crossing rules on their own, for the seams that are hard to reach through frames.
std::vector<int> crossed(PassMode mode, double from, double to, bool includeFrom, std::vector<float> times) {
    std::vector<AnimationEvent> events;
    for (size_t i = 0; i < times.size(); ++i) events.push_back({times[i], "e", static_cast<int>(i)});
    std::vector<int> out;
    forEachCrossedEvent(events, mode, 1.0, from, to, includeFrom, [&](const AnimationEvent& e) {
        out.push_back(std::get<int>(e.arg));
        return true;
    });
    return out;
}

TEST(EventCrossings, AFreshStartOnALoopSeamTakesOnlyThePassItBegins) {
    EXPECT_EQ(crossed(PassMode::Loop, 0.0, 0.1, true, {0.f, 1.f}), (std::vector<int>{0}));
    EXPECT_EQ(crossed(PassMode::Loop, 1.0, 0.9, true, {0.f, 1.f}), (std::vector<int>{1}));
    EXPECT_EQ(crossed(PassMode::Loop, 0.0, 0.1, false, {0.f, 1.f}), (std::vector<int>{}));
    EXPECT_EQ(crossed(PassMode::Loop, 0.9, 1.0, false, {0.f, 1.f}), (std::vector<int>{1, 0}));
    EXPECT_EQ(crossed(PassMode::Single, 0.0, 1.0, true, {0.f, 0.5f, 1.f}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(crossed(PassMode::Single, 1.0, 0.0, false, {0.f, 0.5f, 1.f}), (std::vector<int>{1, 0}));
    EXPECT_EQ(crossed(PassMode::PingPong, 0.5, 2.5, false, {0.f, 0.75f, 1.f}), (std::vector<int>{1, 2, 1, 0}));
}

}  // namespace
}  // namespace sl::test
