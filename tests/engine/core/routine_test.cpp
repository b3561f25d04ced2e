/*
 * Checks when routines and delayed calls run, in which order they resume, and what stops them.
 * Worker's routines write to a shared log as they go, and the fixture ties that log to a fresh
 * world; a test starts routines, steps the world and compares the log. A started routine runs at
 * once up to its first wait, so a ticking one has logged a line before any frame is stepped.
 * Delayed calls go through Recorder's ping instead and land in the process-wide journal, which
 * those tests clear first.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "recorder.h"

namespace sl::test {
namespace {

// A component whose routines write what they do into a shared log.
class Worker : public Component {
public:
    // Not owned. It must be set before a routine first runs, which make() does.
    std::vector<std::string>* log = nullptr;

    // The text is taken by value because the routine outlives the call: a reference to the
    // caller's temporary would dangle by the time the wait ends.
    Routine waitThenLog(double seconds, std::string what) {
        co_await waitSeconds(seconds);
        log->push_back(what);
    }
    Routine waitRealThenLog(double seconds, std::string what) {
        co_await waitRealSeconds(seconds);
        log->push_back(what);
    }
    // Logs before it waits and never ends by itself, so n frames after the start give n + 1 lines.
    Routine tick(std::string what) {
        for (;;) {
            log->push_back(what);
            co_await nextFrame();
        }
    }
    Routine stopSelfThenWait(std::string name) {
        log->push_back("before");
        stopRoutine(name);
        log->push_back("after-stop");  // runs on to its next wait
        co_await nextFrame();
        log->push_back("never");
    }
    Routine outer() {
        log->push_back("outer-start");
        co_await waitThenLog(0.5, "inner-done");
        log->push_back("outer-done");
    }
    Routine endOfFrameThenLog() {
        co_await endOfFrame();
        log->push_back("end-of-frame");
    }
};

class Routines : public ::testing::Test {
protected:
    Worker& make(const char* name = "W") {
        // The world owns the component; the returned reference is good only until its object is
        // destroyed.
        auto* w = static_cast<Worker*>(world.createObject(name).addComponent(std::make_unique<Worker>()));
        w->log = &log;
        return *w;
    }
    World world;
    std::vector<std::string> log;
};

TEST_F(Routines, RunSynchronouslyUpToTheFirstWait) {
    Worker& w = make();
    w.startRoutine(w.tick("t"));
    EXPECT_EQ(log, (std::vector<std::string>{"t"}));
    frames(world, 2);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Routines, SameFrameResumesFollowDeadlinesNotStartOrder) {
    Worker& w = make();
    w.startRoutine(w.waitThenLog(5.0, "five"));
    // 3.49 s later a 1.5 s wait starts: its deadline (4.99) is before 5.0, both end in one frame.
    world.clock().setTimeScale(1);
    while (world.clock().time() < 3.49 - 1e-9) world.step(0.01);
    // The loop's 1e-9 absorbs rounding in the summed 0.01 steps. One step too many would start
    // this wait at 3.50, and its deadline of 5.0 would tie with the first.
    w.startRoutine(w.waitThenLog(1.5, "one-and-a-half"));
    world.step(5.2 - world.clock().time());  // one long frame past both deadlines
    EXPECT_EQ(log, (std::vector<std::string>{"one-and-a-half", "five"}));
}

TEST_F(Routines, TiesResumeInStartOrder) {
    Worker& w = make();
    w.startRoutine(w.waitThenLog(1.0, "first"));
    w.startRoutine(w.waitThenLog(1.0, "second"));
    // 60 frames add up to one second only within rounding, so one more is stepped to be past the
    // deadline.
    frames(world, 61);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Routines, ZeroWaitResumesNextFrame) {
    Worker& w = make();
    w.startRoutine(w.waitThenLog(0, "zero"));
    // Even a wait of zero suspends, so nothing is logged inside startRoutine.
    EXPECT_TRUE(log.empty());
    frames(world, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"zero"}));
}

TEST_F(Routines, ScaledWaitsFreezeAtTimeScaleZeroWhileRealWaitsRunOn) {
    Worker& w = make();
    w.startRoutine(w.waitThenLog(1.0, "scaled"));
    w.startRoutine(w.waitRealThenLog(1.0, "real"));
    world.clock().setTimeScale(0);
    // 120 frames are two real seconds, enough for the real wait, while scaled time stands still
    // and the scaled wait keeps its full second.
    frames(world, 120);
    EXPECT_EQ(log, (std::vector<std::string>{"real"}));
    world.clock().setTimeScale(1);
    frames(world, 61);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(Routines, StopByNameStopsEveryRoutineOfThatNameOnly) {
    Worker& w = make();
    w.startRoutine("spin", w.tick("a"));
    w.startRoutine("spin", w.tick("b"));
    w.startRoutine("other", w.tick("c"));
    // Drops the line each routine logged on starting, so what follows comes from the next frame
    // alone.
    log.clear();
    w.stopRoutine("spin");
    EXPECT_FALSE(w.isRoutineRunning("spin"));
    frames(world, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"c"}));
    w.stopRoutine("not-running");  // nothing happens
}

TEST_F(Routines, StopByNameIsPerComponent) {
    Worker& a = make("A");
    Worker& b = make("B");
    a.startRoutine("spin", a.tick("a"));
    b.startRoutine("spin", b.tick("b"));
    log.clear();
    a.stopRoutine("spin");
    frames(world, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(Routines, ARoutineStoppingItselfRunsOnToItsNextWaitAndEnds) {
    Worker& w = make();
    // The body runs inside startRoutine, so the routine must already be known by its name there,
    // or the stop would find nothing and "never" would be logged.
    w.startRoutine("self", w.stopSelfThenWait("self"));
    frames(world, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "after-stop"}));
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(Routines, StopByHandle) {
    Worker& w = make();
    RoutineHandle h = w.startRoutine(w.tick("t"));
    w.stopRoutine(h);
    w.stopRoutine(h);  // twice is fine
    frames(world, 2);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
    Worker& w = make();
    w.startRoutine(w.outer());
    frames(world, 40);
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-done", "outer-done"}));
}

TEST_F(Routines, DisablingKeepsRoutinesDeactivatingStopsThem) {
    Worker& w = make();
    w.startRoutine(w.tick("t"));
    w.setEnabled(false);
    frames(world, 2);
    // One line from the start and one from each of two frames: a disabled component's routine
    // still runs.
    EXPECT_EQ(log.size(), 3u);
    w.gameObject().setActive(false);
    frames(world, 2);
    EXPECT_EQ(log.size(), 3u);
    w.gameObject().setActive(true);
    frames(world, 2);
    EXPECT_EQ(log.size(), 3u);  // not restarted
}

TEST_F(Routines, StartingOnAnInactiveObjectDoesNothingWithALogLine) {
    Worker& w = make();
    w.gameObject().setActive(false);
    LogCapture capture;
    RoutineHandle h = w.startRoutine("t", w.tick("t"));
    EXPECT_FALSE(h.valid());
    // w.tick was already called above, so the empty log also shows that calling a routine function
    // runs none of its body.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(capture.count("inactive"), 1);
}

TEST_F(Routines, DestroyingTheOwnerStopsItsRoutines) {
    Worker& w = make();
    w.startRoutine(w.tick("t"));
    world.destroy(w.gameObject());
    frames(world, 3);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(Routines, EndOfFrameWaitResumesAfterLateUpdateInTheSameFrame) {
    Worker& w = make();
    auto* r = w.gameObject().addComponent<Recorder>();
    frames(world, 1);
    r->whenUpdated = [this, &w](Recorder&) {
        // The empty log limits this to the first update. The routine suspends at once, so "update"
        // is logged before it resumes.
        if (log.empty()) w.startRoutine(w.endOfFrameThenLog());
        log.push_back("update");
    };
    frames(world, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "end-of-frame"}));
}

TEST_F(Routines, DelayedCallsByNameCountScaledTimeAndAreCancelledByDeactivation) {
    journal().clear();
    auto* r = world.createObject("A").addComponent<Recorder>();
    r->invoke("ping", 1.0);
    // 59 frames are 0.983 s, just short of the call; two more reach 1.017 s.
    frames(world, 59);
    EXPECT_TRUE(journal().back() != "r.ping");
    frames(world, 2);
    EXPECT_EQ(journal().back(), "r.ping");
    r->invoke("ping", 1.0);
    // Switching the object off drops the pending call, and switching it on does not bring it back.
    r->gameObject().setActive(false);
    r->gameObject().setActive(true);
    frames(world, 120);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.ping"), 1);
}

TEST_F(Routines, RepeatingDelayedCall) {
    journal().clear();
    auto* r = world.createObject("A").addComponent<Recorder>();
    r->invoke("ping", 0.5, 0.5);
    // 151 frames are about 2.52 s, so a sixth call, due at 3.0, is not reached.
    frames(world, 151);  // 0.5, 1.0, 1.5, 2.0, 2.5
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.ping"), 5);
    EXPECT_TRUE(r->isInvoking("ping"));
    r->cancelInvoke("ping");
    EXPECT_FALSE(r->isInvoking("ping"));
}

TEST_F(Routines, NamesOutliveTheStringsTheyWereGivenIn) {
    Worker& w = make();
    {
        std::string name = "AlertEnvironmentLongerThanAShortString";
        w.startRoutine(name, w.tick("a"));
        name.assign(name.size(), 'x');  // the caller's buffer changes under the running routine
    }
    // Built in its own buffer, so the name has to be matched by its text and not by the caller's
    // address.
    std::string probe = "AlertEnvironment";
    probe += "LongerThanAShortString";
    EXPECT_TRUE(w.isRoutineRunning(probe));
    EXPECT_FALSE(w.isRoutineRunning("AlertEnvironment"));  // a prefix is another name
    w.stopRoutine(probe);
    EXPECT_FALSE(w.isRoutineRunning(probe));
    // The same name interned twice is one stored name; an empty name stays empty.
    EXPECT_EQ(RoutineScheduler::intern(probe).data(), RoutineScheduler::intern(std::string(probe)).data());
    EXPECT_TRUE(RoutineScheduler::intern("").empty());
}

TEST_F(Routines, ReusedSlotsCarryTheirNewNamesOnly) {
    Worker& w = make();
    // Many names at once, then freed, then the slots reused under other names.
    for (int i = 0; i < 40; ++i) w.startRoutine("routine-with-a-long-name-" + std::to_string(i), w.tick("t"));
    for (int i = 0; i < 40; ++i) w.stopRoutine("routine-with-a-long-name-" + std::to_string(i));
    EXPECT_EQ(world.routines().liveCount(), 0u);
    for (int i = 0; i < 40; ++i) w.startRoutine("second-" + std::to_string(i), w.tick("t"));
    EXPECT_EQ(world.routines().liveCount(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_FALSE(w.isRoutineRunning("routine-with-a-long-name-" + std::to_string(i)));
        EXPECT_TRUE(w.isRoutineRunning("second-" + std::to_string(i)));
    }
}

TEST_F(Routines, ARepeatingDelayedCallCancelledDuringItsOwnCallStops) {
    journal().clear();
    auto* r = world.createObject("A").addComponent<Recorder>();
    int calls = 0;
    r->whenPinged = [&calls](Recorder& self) {
        EXPECT_TRUE(self.isInvoking("ping"));  // the running call still counts under its name
        // The calls come at 0.5 and 1.0 s; a third would fall due at 1.5, well within the 240
        // frames or 4 s stepped below.
        if (++calls == 2) self.cancelInvoke("ping");
    };
    r->invoke("ping", 0.5, 0.5);
    frames(world, 240);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(r->isInvoking("ping"));
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

}  // namespace
}  // namespace sl::test
