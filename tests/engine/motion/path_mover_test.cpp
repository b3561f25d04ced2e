/*
 * Drives a path mover over short routes and checks where it stands and which events it has fired
 * after a known stretch of time. Most tests share a fixture whose world owns the route, the walker
 * and a receiver; start() puts the mover on its path, stepped frames carry it along, and waypoint
 * and end bindings write to the receiver's log. Positions and log are then compared with distances
 * worked out by hand. Later tests repeat this for the loop modes, for facing, and for a mover
 * built from a scene document.
 */
#include "engine/motion/path_mover.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/motion/motion_types.h"
#include "motion_test_support.h"

namespace sl::test {
namespace {

// A route P0 (0,0,0) -> P1 (10,0,0) -> P2 (10,0,10) made of child waypoints, a walker at 5 units a second,
// and a receiver that logs the waypoint and end events.
class PathMoving : public ::testing::Test {
protected:
    // Leaves the mover configured but not started, so that each test can still change its
    // position, flags or bindings before calling start().
    PathMoving()
        : route(world.createObject("Route")),
          walker(world.createObject("Walker")),
          receiver(world.createObject("Receiver")) {
        const glm::vec3 points[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
        for (int i = 0; i < 3; ++i)
            world.createObject("P" + std::to_string(i), &route).transform().setLocalPosition(points[i]);
        auto* path = route.addComponent<WaypointPath>();
        log = receiver.addComponent<CallLog>();
        mover = walker.addComponent<PathMover>();
        mover->path = path;
        mover->speed = 5.f;
        mover->waypointEvents.resize(3);
        // The list was resized to one event per waypoint just above, so index i exists; i is also
        // the argument, which makes the log read "reached:0", "reached:1" and so on.
        for (int i = 0; i < 3; ++i) mover->waypointEvents[i].addBinding({ObjectRef(&receiver), "", "reached", i});
        mover->onPathEnd.addBinding({ObjectRef(&receiver), "", "ended", {}});
    }
    glm::vec3 at() const { return walker.transform().position(); }
    // A quarter of a second is exact in binary, and at 5 units a second one such frame covers 1.25
    // units, so four make 5.
    void quarters(int n) { frames(world, n, 0.25); }
    const std::vector<std::string>& calls() const { return log->calls; }

    // Must stay the first member: members are initialised in declaration order, and the references
    // below are bound to objects this world creates.
    World world;
    GameObject& route;
    GameObject& walker;
    GameObject& receiver;
    CallLog* log = nullptr;
    PathMover* mover = nullptr;
};

TEST_F(PathMoving, StartsOnTheFirstWaypointAndMovesAtItsSpeedOnScaledTime) {
    // Well away from the route, so that standing at P0 afterwards can only be the work of start().
    walker.transform().setPosition({50, 0, 0});
    mover->start();
    EXPECT_EQ(at(), glm::vec3(0, 0, 0));
    EXPECT_EQ(calls(), (std::vector<std::string>{"reached:0"}));
    quarters(4);
    EXPECT_FLOAT_EQ(at().x, 5.f);
    EXPECT_FLOAT_EQ(mover->currentSpeed(), 5.f);
    // One second at half scale adds 2.5 units to the 5 already covered, giving 7.5; at scale 0 the
    // position stays there.
    world.clock().setTimeScale(0.5);
    quarters(4);
    EXPECT_FLOAT_EQ(at().x, 7.5f);
    world.clock().setTimeScale(0);
    quarters(4);
    EXPECT_FLOAT_EQ(at().x, 7.5f);
}

TEST_F(PathMoving, WaypointEventsComeInOrderEvenWhenOneFrameCrossesSeveral) {
    mover->start();
    mover->changeSpeed(100.f);
    quarters(1);  // 25 units: over P1 and P2 in one step
    // The route is 20 units long, so the step of 25 ends at P2 and the 5 left over are dropped.
    // "reached:0" comes from start(), before the step.
    EXPECT_EQ(calls(), (std::vector<std::string>{"reached:0", "reached:1", "reached:2", "end"}));
    EXPECT_EQ(at(), glm::vec3(10, 0, 10));
    EXPECT_TRUE(mover->isFinished());
    EXPECT_EQ(mover->currentSpeed(), 0.f);
    // A finished mover must stay silent: another second of frames adds nothing to the four
    // entries.
    quarters(4);
    EXPECT_EQ(calls().size(), 4u);
}

TEST_F(PathMoving, PauseForATimeHoldsThenGoesOnWithTheRestOfTheFrame) {
    mover->start();
    quarters(4);
    mover->pause(1.f);
    EXPECT_TRUE(mover->isPaused());
    EXPECT_EQ(mover->currentSpeed(), 0.f);
    quarters(4);
    EXPECT_FLOAT_EQ(at().x, 5.f);
    // The four quarter frames use up the one second exactly, so the pause is already over here
    // although the walker has not moved yet.
    EXPECT_FALSE(mover->isPaused());
    quarters(2);
    EXPECT_FLOAT_EQ(at().x, 7.5f);
    mover->pause(0.1f);  // ends inside the next frame: the 0.15 s after it still count
    quarters(1);
    // 0.15 s at 5 units a second is 0.75, added to 7.5.
    EXPECT_FLOAT_EQ(at().x, 8.25f);
}

TEST_F(PathMoving, PauseWithoutATimeHoldsUntilResumedAndResumeCutsATimedPauseShort) {
    mover->start();
    quarters(2);
    mover->pause();
    // Ten seconds, to tell an open-ended pause from one that merely runs long.
    quarters(40);
    EXPECT_FLOAT_EQ(at().x, 2.5f);
    EXPECT_TRUE(mover->isPaused());
    mover->changeSpeed(10.f);  // takes effect when it moves again
    mover->resume();
    // The speed set during the pause counts now: 10 units a second for 0.25 s takes 2.5 to 5.
    quarters(1);
    EXPECT_FLOAT_EQ(at().x, 5.f);
    mover->pause(30.f);
    quarters(1);
    mover->resume();
    quarters(1);
    EXPECT_FLOAT_EQ(at().x, 7.5f);
}

TEST_F(PathMoving, ADisabledMoverDoesNotMoveNorJumpToItsPath) {
    mover->start();
    quarters(2);
    mover->setEnabled(false);
    quarters(8);
    EXPECT_FLOAT_EQ(at().x, 2.5f);
    EXPECT_EQ(mover->currentSpeed(), 0.f);
    mover->setEnabled(true);
    quarters(1);
    // One frame's 1.25 units on top of 2.5: the two seconds spent disabled are not made up.
    EXPECT_FLOAT_EQ(at().x, 3.75f);

    // Started while disabled: nothing happens until it is enabled.
    walker.transform().setPosition({50, 0, 0});
    mover->setEnabled(false);
    mover->start();
    quarters(4);
    EXPECT_EQ(at(), glm::vec3(50, 0, 0));
    mover->setEnabled(true);
    // The first enabled frame only places the walker on P0; travel begins with the next one, which
    // covers 1.25 units.
    quarters(1);
    EXPECT_EQ(at(), glm::vec3(0, 0, 0));
    quarters(1);
    EXPECT_FLOAT_EQ(at().x, 1.25f);
}

TEST_F(PathMoving, AnInactiveObjectsMoverDoesNotMove) {
    mover->start();
    walker.setActive(false);
    quarters(4);
    EXPECT_EQ(at(), glm::vec3(0, 0, 0));
    walker.setActive(true);
    quarters(4);
    // Five units from P0, one second's walk, so the time spent inactive is not caught up either.
    EXPECT_FLOAT_EQ(at().x, 5.f);
}

TEST_F(PathMoving, AWaypointHandlerThatPausesLeavesItExactlyOnTheWaypoint) {
    // The courier stops at the exchange point: a scene binding pauses its own mover there.
    mover->waypointEvents[1].addBinding({ObjectRef(&walker), "PathMover", "pause", {}});
    mover->start();
    // A frame now covers 25 units, enough to pass P1 and reach P2, so only the pause made by the
    // handler can hold the walker at P1. The 15 units left in that frame are lost.
    mover->changeSpeed(100.f);
    quarters(1);
    EXPECT_EQ(at(), glm::vec3(10, 0, 0));
    EXPECT_TRUE(mover->isPaused());
    EXPECT_EQ(calls(), (std::vector<std::string>{"reached:0", "reached:1"}));
    mover->resume();
    quarters(1);
    EXPECT_EQ(at(), glm::vec3(10, 0, 10));
}

TEST_F(PathMoving, StopHaltsWhereItIsAndStartBeginsAgainFromTheFirstWaypoint) {
    mover->start();
    quarters(4);
    mover->stop();
    quarters(4);
    EXPECT_FLOAT_EQ(at().x, 5.f);
    EXPECT_FALSE(mover->isMoving());
    mover->pause();  // not moving: nothing to pause
    EXPECT_FALSE(mover->isPaused());
    mover->start();
    EXPECT_EQ(at(), glm::vec3(0, 0, 0));
    // The walker already stands on waypoint 0, so the one it heads for is 1.
    EXPECT_EQ(mover->targetWaypoint(), 1);
}

TEST_F(PathMoving, MoveToPathWalksToTheFirstWaypointInsteadOfJumping) {
    walker.transform().setPosition({-5, 0, 0});
    mover->moveToPath = true;
    mover->start();
    // With moveToPath the event for waypoint 0 waits for the arrival. The 5 units from x = -5 take
    // one second, and the next second leads on to x = 5.
    EXPECT_TRUE(calls().empty());
    quarters(4);
    EXPECT_EQ(at(), glm::vec3(0, 0, 0));
    EXPECT_EQ(calls(), (std::vector<std::string>{"reached:0"}));
    quarters(4);
    EXPECT_FLOAT_EQ(at().x, 5.f);
}

// One loop mode with the start of the log it must produce; the name becomes the suffix of the
// test's name.
struct LoopCase {
    const char* name;
    PathLoop mode;
    std::vector<std::string> calls;
};

class PathLoops : public PathMoving, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(PathLoops, EventsOverTwoPasses) {
    mover->loopMode = GetParam().mode;
    mover->start();
    mover->changeSpeed(8.f);
    // Ping-pong covers 20 units each way, so 80 units make four passes; a loop lap is 10 + 10 +
    // 14.1, the last leg being the diagonal back to P0.
    runFor(world, 10.0);  // 80 units: past two passes either way (a loop lap is 34.1)
    // Only the opening of the log is compared, since the walk goes on past the listed events. The
    // min keeps the end iterator valid when the log is too short, and the comparison then fails.
    std::vector<std::string> first(calls().begin(),
                                   calls().begin() + std::min(calls().size(), GetParam().calls.size()));
    EXPECT_EQ(first, GetParam().calls);
    EXPECT_TRUE(mover->isMoving());
}

// In a loop "end" follows the return to waypoint 0. In ping-pong it comes at each turning point,
// which is not reported a second time on the way back.
INSTANTIATE_TEST_SUITE_P(
    Modes, PathLoops,
    ::testing::Values(
        LoopCase{"loop", PathLoop::Loop,
                 {"reached:0", "reached:1", "reached:2", "reached:0", "end", "reached:1", "reached:2", "reached:0", "end"}},
        LoopCase{"pingPong", PathLoop::PingPong,
                 {"reached:0", "reached:1", "reached:2", "end", "reached:1", "reached:0", "end", "reached:1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A document's runaway speed used to lap the path for ever inside one frame.
TEST_P(PathLoops, ARunawaySpeedEndsEachFrameAfterAFewLaps) {
    mover->loopMode = GetParam().mode;
    mover->start();
    mover->changeSpeed(1e30f);
    runFor(world, 1.0);
    EXPECT_TRUE(mover->isMoving());
    // Ping-pong ends a pass every second arrival, so 64 arrivals bring 32 ends: 96 entries a
    // frame, under the 100 allowed. One second is about 60 frames, and 61 leaves room for
    // rounding.
    EXPECT_LT(calls().size(), 61u * 100u);  // at most 64 arrivals (and their ends) a frame
    const glm::vec3 p = at();
    // A huge speed can overflow to infinity or NaN in the position sums, which the count of events
    // would not show.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

TEST(PathFacing, LooksAlongTheWayOrTurnsOnlyAboutTheVertical) {
    World world;
    GameObject& route = world.createObject("Route");
    route.transform().setPosition({0, 0, 5});
    auto* path = route.addComponent<WaypointPath>();
    path->points = {{0, 0, 0}, {10, 10, 0}};
    EXPECT_EQ(path->waypoint(1), glm::vec3(10, 10, 5));  // listed points are local to the path
    GameObject& car = world.createObject("Car");
    auto* mover = car.addComponent<PathMover>();
    mover->path = path;
    mover->start();
    frames(world, 1);
    // The dot product of two unit vectors is 1 only when they point the same way; here the climb
    // of the leg is part of the facing.
    EXPECT_NEAR(glm::dot(car.transform().forward(), glm::normalize(glm::vec3(1, 1, 0))), 1.f, 1e-4);
    mover->facing = PathFacing::TravelYaw;
    frames(world, 1);
    EXPECT_NEAR(glm::dot(car.transform().forward(), glm::vec3(1, 0, 0)), 1.f, 1e-4);
}

// A walker on a straight leg keeps the turn it was given; anything that changes the turn's inputs (the
// walker turned by someone else, its parent turned, a corner) turns it again, exactly as lookAt turns.
TEST(PathFacing, AStraightLegKeepsItsTurnAndAnyOtherTurnIsRedoneAsLookAtDoesIt) {
    World world;
    GameObject& crowd = world.createObject("Crowd");
    crowd.transform().setPosition({3, 0, -2});
    GameObject& route = world.createObject("Route");
    auto* path = route.addComponent<WaypointPath>();
    path->points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    GameObject& walker = world.createObject("Walker", &crowd);
    auto* mover = walker.addComponent<PathMover>();
    mover->path = path;
    mover->speed = 5.f;
    mover->loopMode = PathLoop::Loop;
    mover->facing = PathFacing::TravelYaw;
    // Has the same parent as the walker but no mover, so local rotations can be compared directly
    // and nothing but lookAt turns it.
    GameObject& twin = world.createObject("Twin", &crowd);
    mover->start();
    // Compares raw bits, which is stricter than ==, as 0 and -0 differ. The target is written as
    // position + (goal - position) because float rounding can make that differ slightly from the
    // goal itself.
    auto bitsAsLookAt = [&](const glm::vec3& goal) {
        twin.transform().setPosition(walker.transform().position());
        twin.transform().lookAt(twin.transform().position() + (goal - walker.transform().position()));
        const glm::quat a = walker.transform().localRotation(), b = twin.transform().localRotation();
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    frames(world, 30);  // half way along the first leg
    EXPECT_TRUE(bitsAsLookAt(path->waypoint(1)));
    const glm::quat onLeg = walker.transform().localRotation();

    walker.transform().setRotation(quatFromEuler({0, 123, 0}));  // someone else turns it
    frames(world, 1);
    const glm::quat back = walker.transform().localRotation();
    EXPECT_EQ(std::memcmp(&back, &onLeg, sizeof back), 0) << "turned back exactly as before";

    // With the 31 frames before, 131 frames at 5/60 of a unit make about 10.9 units, just past the
    // 10-unit first leg.
    frames(world, 100);  // round the corner at P1, on the second leg
    EXPECT_NEAR(glm::dot(walker.transform().forward(), glm::vec3(0, 0, 1)), 1.f, 1e-4);
    EXPECT_TRUE(bitsAsLookAt(path->waypoint(2)));

    crowd.transform().setRotation(quatFromEuler({0, 90, 0}));  // the parent turns under it (and moves it)
    frames(world, 1);
    // Turning the parent swings the walker off its leg, so the expected direction is taken from
    // where it stands now; y is cleared because TravelYaw turns only about the vertical.
    glm::vec3 way = path->waypoint(2) - walker.transform().position();
    way.y = 0;
    EXPECT_NEAR(glm::dot(walker.transform().forward(), glm::normalize(way)), 1.f, 1e-4) << "faces its goal in the world";
}

TEST(PathDocument, PathsMoversAndTheirEventsComeFromTheSceneDocument) {
    // The document names component types as text, so both kinds are made known before it is built.
    registerMotionTypes();
    CallLog::staticType();
    World world;
    ASSERT_TRUE(world.buildFromDocumentText(R"({"objects": [
        {"name": "Manager", "components": [{"type": "CallLog"}]},
        {"name": "Road", "position": [0, 0, 100], "components": [{"type": "WaypointPath", "points": [[0, 0, 0], [0, 0, 6], [0, 0, 12]]}]},
        {"name": "Car", "components": [{"type": "PathMover", "path": "/Road", "speed": 12, "autoStart": true,
            "loopMode": "once", "facing": "none",
            "waypointEvents": [[], [{"target": "/Manager", "method": "reached", "arg": 1}]],
            "onPathEnd": [{"target": "/Manager", "component": "CallLog", "method": "ended"}]}]}
    ]})", "road"));
    GameObject* car = world.find("Car");
    auto* log = world.find("Manager")->getComponent<CallLog>();
    frames(world, 1, 0.0);  // started (a frame with no time): placed on the first waypoint
    EXPECT_EQ(car->transform().position(), glm::vec3(0, 0, 100));
    frames(world, 1, 0.5);
    // Half a second at 12 covers the 6 units to waypoint 1. Waypoint 0 has an empty event list, so
    // its arrival logged nothing.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"reached:1"}));
    car->sendMessage("changeSpeed", 6.f);
    frames(world, 1, 0.5);
    EXPECT_FLOAT_EQ(car->transform().position().z, 109.f);
    car->sendMessage("pause", 1.f);
    frames(world, 1, 0.5);
    EXPECT_FLOAT_EQ(car->transform().position().z, 109.f);
    // The one-second pause takes the frame above and the first of these; the second moves 3 units
    // at speed 6, from 109 to the end at 112. Only two event lists are given, so the last waypoint
    // logs just "end".
    frames(world, 2, 0.5);
    EXPECT_EQ(car->transform().position(), glm::vec3(0, 0, 112));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"reached:1", "end"}));
}

}  // namespace
}  // namespace sl::test
