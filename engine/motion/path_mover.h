// Moves its object along a WaypointPath at a speed (world units per second of scaled time).
//
// start() puts the object on the first waypoint (or, with moveToPath, sends it there from where it
// stands) and sets off; stop() halts it where it is (start() begins again from the first waypoint).
// pause(seconds) halts it for that much scaled time, pause() (or a time of 0) until resume(); resume()
// also cuts a timed pause short. changeSpeed() sets the speed at once, also while paused.
//
// Loop modes: Once ends at the last waypoint; Loop goes on from the last back to the first; PingPong
// turns around at each end. Arriving at waypoint i raises waypointEvents[i] (with this object as the
// argument), in order, however many waypoints one frame passes; then, when a pass is complete (the last
// waypoint of a Once path, the first again on a Loop, either end of a PingPong), onPathEnd. A handler may
// pause, stop or restart the mover; the rest of that frame's way is then dropped.
// Facing: None keeps the rotation, Travel looks along the way, TravelYaw turns about the vertical only.
//
// Does nothing while disabled or inactive (calls still change its state: a mover started while disabled
// sets off, from the first waypoint, once enabled). With autoStart it starts itself when first started.
// A frame's movement allocates nothing (raising an event with bindings does).
//
// Document fields: "path" (the WaypointPath), "speed", "loopMode" ("once", "loop", "pingPong"),
// "facing" ("none", "travel", "travelYaw"), "autoStart", "moveToPath", "waypointEvents" (a list per
// waypoint of event bindings), "onPathEnd". Methods by name: "start", "stop", "pause" (seconds; none or
// 0: until resumed), "resume", "changeSpeed".
// Depends on: waypoint_path.h, engine/core (Component, BoundEvent).
#pragma once

#include <vector>

#include "engine/core/bound_event.h"
#include "engine/core/component.h"
#include "engine/motion/waypoint_path.h"

namespace sl {

enum class PathLoop { Once, Loop, PingPong };
enum class PathFacing { None, Travel, TravelYaw };

class PathMover : public Component {
    SL_COMPONENT(PathMover, Component)

public:
    Ref<WaypointPath> path;
    float speed = 5.f;
    PathLoop loopMode = PathLoop::Once;
    PathFacing facing = PathFacing::Travel;
    bool autoStart = false;
    bool moveToPath = false;
    std::vector<BoundEvent> waypointEvents;
    BoundEvent onPathEnd;

    void start();
    void stop();
    void pause(float seconds = 0.f);
    void resume();
    void changeSpeed(float unitsPerSecond);

    // The speed it moves at now: 0 while idle, paused, finished or disabled.
    float currentSpeed() const;
    bool isMoving() const { return phase_ == Phase::Moving; }  // started, not stopped or finished (maybe paused)
    bool isPaused() const { return phase_ == Phase::Moving && paused_; }
    bool isFinished() const { return phase_ == Phase::Finished; }
    // The waypoint it is heading for; -1 while idle or finished.
    int targetWaypoint() const { return phase_ == Phase::Moving ? target_ : -1; }

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    enum class Phase { Idle, Moving, Finished };

    void placeOnStart();
    void travel(float distance);
    void arrive(int index);
    void face(const glm::vec3& from, const glm::vec3& to);
    void raiseWaypoint(int index);

    Phase phase_ = Phase::Idle;
    bool paused_ = false;
    bool timedPause_ = false;
    bool pendingPlacement_ = false;  // started while not running: go to the first waypoint when it runs
    bool departed_ = false;          // the first arrival since start has happened
    float pauseLeft_ = 0.f;
    int target_ = 0;
    int direction_ = 1;
    uint32_t restarts_ = 0;  // bumped by start and stop, so travel notices a handler's restart
    // The last turn face() made: the same direction, up and parent turn give the same rotation to the bit,
    // so while the mover keeps to a straight leg (and nothing else turned it) the rotation is kept as it is.
    struct Faced {
        glm::vec3 dir{0.f}, up{0.f};
        glm::quat parent{1.f, 0.f, 0.f, 0.f}, local{1.f, 0.f, 0.f, 0.f};
        bool valid = false;
    } faced_;
};

template <>
struct FieldTraits<PathLoop> {
    static void read(const FieldReader& r, PathLoop& v, LoadContext&);
    static void remap(PathLoop&, const RemapTable&) {}
};

template <>
struct FieldTraits<PathFacing> {
    static void read(const FieldReader& r, PathFacing& v, LoadContext&);
    static void remap(PathFacing&, const RemapTable&) {}
};

}  // namespace sl
