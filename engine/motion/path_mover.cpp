/*
 * Moves its object from waypoint to waypoint, turning it along the way and raising events as it
 * arrives. start() resets the run, onUpdate() turns frame time into a distance, and travel()
 * spends that distance hop by hop. travel() and placeOnStart() both hand a reached waypoint to
 * arrive(), which settles the next target or the finish and only then calls the handlers. Handlers
 * may call back into the mover, so travel() checks phase_, paused_ and restarts_ again before each
 * hop.
 */
#include "engine/motion/path_mover.h"

#include <algorithm>
#include <cstring>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sl {

SL_DEFINE_COMPONENT(PathMover, Component) {
    t.field("path", &PathMover::path);
    t.field("speed", &PathMover::speed);
    t.field("loopMode", &PathMover::loopMode);
    t.field("facing", &PathMover::facing);
    t.field("autoStart", &PathMover::autoStart);
    t.field("moveToPath", &PathMover::moveToPath);
    t.field("waypointEvents", &PathMover::waypointEvents);
    t.field("onPathEnd", &PathMover::onPathEnd);
    t.method("start", &PathMover::start);
    t.method("stop", &PathMover::stop);
    t.method("pause", &PathMover::pause);
    t.method("resume", &PathMover::resume);
    t.method("changeSpeed", &PathMover::changeSpeed);
}

namespace {
constexpr float kArrived = 1e-5f;  // closer than this to a waypoint counts as on it

// Equal to the bit (a signed zero or a NaN included), as a pure function's inputs must be to reuse its result.
template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// --- control ---------------------------------------------------------------------------------------

void PathMover::start() {
    // Tells a travel() further up the call stack that a handler began a new run, so it drops the
    // rest of its old distance.
    ++restarts_;
    WaypointPath* p = path.get();
    if (!p || p->count() == 0) {
        Log::warning("path mover on '" + gameObject().name() + "': no path, or a path without waypoints");
        phase_ = Phase::Idle;
        return;
    }
    phase_ = Phase::Moving;
    paused_ = false;
    timedPause_ = false;
    pauseLeft_ = 0.f;
    direction_ = 1;
    target_ = 0;
    departed_ = false;
    // With moveToPath the object walks to waypoint 0 from where it stands; otherwise it is put
    // there, at once when active, else in the next onUpdate(). Placing it at once raises waypoint
    // 0's event before start() returns.
    pendingPlacement_ = !moveToPath;
    if (pendingPlacement_ && isActiveAndEnabled()) placeOnStart();
}

void PathMover::stop() {
    ++restarts_;
    phase_ = Phase::Idle;
    paused_ = false;
    timedPause_ = false;
    pendingPlacement_ = false;
}

void PathMover::pause(float seconds) {
    if (phase_ != Phase::Moving) return;
    paused_ = true;
    // Zero or negative seconds means a pause without a time limit, which lasts until resume() or a
    // new run.
    timedPause_ = seconds > 0.f;
    pauseLeft_ = timedPause_ ? seconds : 0.f;
}

void PathMover::resume() {
    paused_ = false;
    timedPause_ = false;
    pauseLeft_ = 0.f;
}

void PathMover::changeSpeed(float unitsPerSecond) { speed = unitsPerSecond; }

float PathMover::currentSpeed() const {
    if (phase_ != Phase::Moving || paused_ || pendingPlacement_ || !isActiveAndEnabled()) return 0.f;
    return std::max(speed, 0.f);
}

// --- the frame -------------------------------------------------------------------------------------

void PathMover::onStarted() {
    // An earlier successful start() has already left Idle, so its run is not begun again here.
    if (autoStart && phase_ == Phase::Idle) start();
}

void PathMover::onUpdate() {
    if (phase_ != Phase::Moving) return;
    if (pendingPlacement_) {
        // Placement uses up this update; travel begins with the next one.
        placeOnStart();
        return;
    }
    float dt = static_cast<float>(world().clock().deltaTime());
    if (paused_) {
        if (!timedPause_) return;
        pauseLeft_ -= dt;
        if (pauseLeft_ > 0.f) return;
        // With 0.010 s of pause left and a 0.016 s frame, pauseLeft_ is now -0.006 and 0.006 s is
        // travelled. Read it before resume(), which zeroes it.
        dt = -pauseLeft_;  // the part of this frame after the pause ended still moves
        resume();
    }
    if (speed > 0.f && dt > 0.f) travel(speed * dt);
}

void PathMover::placeOnStart() {
    // Cleared before arrive() runs the handlers, since one of them may call start() and set it
    // again.
    pendingPlacement_ = false;
    WaypointPath* p = path.get();
    if (!p || p->count() == 0) {
        phase_ = Phase::Idle;
        return;
    }
    const glm::vec3 first = p->waypoint(0);
    transform().setPosition(first);
    if (p->count() > 1) face(first, p->waypoint(1));
    arrive(0);
}

void PathMover::travel(float distance) {
    WaypointPath* p = path.get();
    if (!p) {
        phase_ = Phase::Idle;
        return;
    }
    const uint32_t restarts = restarts_;
    int emptyHops = 0;
    int hops = 0;
    while (distance > 0.f && phase_ == Phase::Moving && !paused_ && restarts_ == restarts) {
        // Counted afresh on each hop, because a handler may have changed the path.
        const int n = static_cast<int>(p->count());
        // A runaway speed (1e30) would lap the path for ever, the distance never shrinking in floats:
        // a few laps a frame at most, the rest of the way dropped.
        if (++hops > std::max(64, 4 * n)) return;
        if (target_ < 0 || target_ >= n) {  // the path lost waypoints under us
            phase_ = Phase::Idle;
            return;
        }
        const glm::vec3 here = transform().position();
        const glm::vec3 goal = p->waypoint(static_cast<size_t>(target_));
        const float gap = glm::distance(here, goal);
        // Here gap is greater than a positive distance, so the division below is sound: gap 4 and
        // distance 1 move a quarter of the way. An equal gap counts as arriving.
        if (gap > distance) {
            transform().setPosition(here + (goal - here) * (distance / gap));
            face(here, goal);
            return;
        }
        transform().setPosition(goal);
        // The rest carries over to the next leg: distance 5 over gaps of 2 and 4 ends 3 units into
        // the second.
        distance -= gap;
        // Waypoints on top of each other cost no way; a whole lap of them ends the frame.
        if (gap <= kArrived) {
            // With three waypoints on one spot, the fourth empty hop in a row ends the frame.
            if (++emptyHops > n) return;
        } else {
            emptyHops = 0;
        }
        arrive(target_);
        // Turns towards the next leg even when the distance is used up. The target is checked
        // again because the handlers have just run.
        if (phase_ == Phase::Moving && restarts_ == restarts && target_ >= 0 && target_ < static_cast<int>(p->count()))
            face(goal, p->waypoint(static_cast<size_t>(target_)));
    }
}

void PathMover::arrive(int index) {
    WaypointPath* p = path.get();
    const int n = p ? static_cast<int>(p->count()) : 0;
    // departed_ is cleared by start(), so this marks the first arrival of a run.
    const bool first = !departed_;
    departed_ = true;
    bool passEnd = false;
    // A path of one waypoint has nowhere to go on to, so it finishes here whatever the loop mode.
    if (n <= 1) {
        phase_ = Phase::Finished;
        passEnd = true;
    } else {
        switch (loopMode) {
            case PathLoop::Once:
                if (index >= n - 1) {
                    phase_ = Phase::Finished;
                    passEnd = true;
                } else {
                    target_ = index + 1;
                }
                break;
            case PathLoop::Loop:
                // A lap ends on returning to waypoint 0, not at the last waypoint: in 0, 1, 2, 0
                // only the second 0 counts, as the first is the start.
                passEnd = index == 0 && !first;
                target_ = (index + 1) % n;
                break;
            case PathLoop::PingPong:
                // Turn before choosing the target: with three waypoints, index 2 must lead to 1,
                // not 3. The order is 0, 1, 2, 1, 0, 1, with a pass ending at each turn.
                if (direction_ > 0 && index >= n - 1) {
                    direction_ = -1;
                    passEnd = true;
                } else if (direction_ < 0 && index <= 0) {
                    direction_ = 1;
                    passEnd = true;
                }
                target_ = index + direction_;
                break;
        }
    }
    // The state is settled before the handlers run, so they may pause, stop or restart at will.
    raiseWaypoint(index);
    // passEnd is a local, so the path end is still reported when the waypoint's handler has
    // stopped or restarted the mover.
    if (passEnd && !onPathEnd.empty()) onPathEnd.invoke(ObjectRef(&gameObject()));
}

void PathMover::raiseWaypoint(int index) {
    // The event list may be shorter than the path; waypoints beyond it raise nothing.
    if (index < 0 || index >= static_cast<int>(waypointEvents.size())) return;
    const BoundEvent& e = waypointEvents[static_cast<size_t>(index)];
    if (!e.empty()) e.invoke(ObjectRef(&gameObject()));
}

void PathMover::face(const glm::vec3& from, const glm::vec3& to) {
    if (facing == PathFacing::None) return;
    glm::vec3 dir = to - from;
    if (facing == PathFacing::TravelYaw) dir.y = 0.f;
    // Too short to give a direction, so the rotation stays. A vertical leg under TravelYaw ends
    // here, its y having been dropped.
    if (glm::dot(dir, dir) < 1e-12f) return;
    // transform().lookAt(position + dir), with the rotation kept when its inputs are bit for bit those of
    // the last turn: a walker on a straight leg faces the same way every frame.
    Transform& t = transform();
    const glm::vec3 at = t.position();
    glm::vec3 look, up;
    if (!Transform::lookDirection(at, at + dir, glm::vec3(0, 1, 0), look, up)) return;
    const glm::quat parent = t.parent() ? t.parent()->rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
    // The parent's rotation and the local one are compared too, so the turn is redone when the
    // parent has rotated or other code has turned the object.
    if (faced_.valid && sameBits(look, faced_.dir) && sameBits(up, faced_.up) && sameBits(parent, faced_.parent) &&
        sameBits(t.localRotation(), faced_.local))
        return;
    t.setRotation(glm::quatLookAtLH(look, up));
    // The local rotation is read back after setRotation(), because that stored value is what the
    // next call compares.
    faced_ = {look, up, parent, t.localRotation(), true};
}

// --- documents -------------------------------------------------------------------------------------

void FieldTraits<PathLoop>::read(const FieldReader& r, PathLoop& v, LoadContext&) {
    // Names must match exactly, case included: "pingpong" is refused.
    const std::string name = r.asString();
    if (name == "once") v = PathLoop::Once;
    else if (name == "loop") v = PathLoop::Loop;
    else if (name == "pingPong") v = PathLoop::PingPong;
    else r.fail("expected \"once\", \"loop\" or \"pingPong\"");
}

void FieldTraits<PathFacing>::read(const FieldReader& r, PathFacing& v, LoadContext&) {
    const std::string name = r.asString();
    if (name == "none") v = PathFacing::None;
    else if (name == "travel") v = PathFacing::Travel;
    else if (name == "travelYaw") v = PathFacing::TravelYaw;
    else r.fail("expected \"none\", \"travel\" or \"travelYaw\"");
}

}  // namespace sl
