// The brain's movement: travel on the navigation mesh, the movement animation and footstep pace, the
// waypoint choice, and the two idle routines (patrol and stand watch) that hand over to the attack
// routine whenever the NPC sees or hears someone.
#include <glm/geometric.hpp>

#include "characters/ai.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/waypoint_path.h"
#include "engine/navigation/nav_mesh_agent.h"

namespace {
constexpr double kWalkAfterRunSeconds = 2.0;  // a follower slows to a walk this long after it ran
}

// Does nothing during an attack or without an agent. Callers set speedAmt first, since it is both
// the agent's speed here and the value from which SetSpeed picks the clip.
void AI::TravelToPoint(glm::vec3 position) {
    if (!attackFinished) return;
    sl::NavMeshAgent* a = agent.get();
    if (!a) return;
    a->SetDestination(position);
    a->isStopped = false;
    a->speed = speedAmt;
    SetSpeed(speedAmt);
}

// Picks run, walk or stand from the speed, but moves only with a path: a positive speed without
// one still counts as standing. stepInterval carries the result on to PlayFootSteps, and to
// UpdateModelYaw, which turns to idleYaw when it is not positive.
void AI::SetSpeed(float speed) {
    const sl::NavMeshAgent* a = agent.get();
    const bool hasPath = a && a->hasPath();
    if (useMecanim) {
        if (speed > walkSpeed && hasPath) {
            animatorMove(true, false, false, false);
            stepInterval = runStepTime;
        } else if (speed > 0.f && hasPath) {
            animatorMove(false, true, false, false);
            stepInterval = walkStepTime;
        } else {
            const bool idle = attackFinished && world().clock().time() >= attackTime;
            animatorMove(false, false, idle, false);
            stepInterval = -1.f;
        }
        return;
    }
    sl::Animation* anim = AnimationComponent.get();
    if (speed > walkSpeed && hasPath) {
        if (reloadJustEnded) {
            reloadJustEnded = false;
            if (anim) anim->stop();
        }
        if (anim && anim->exists(runAnim)) anim->crossFade(runAnim, 0.2f);
        stepInterval = runStepTime;
    } else if (speed > 0.f && hasPath) {
        if (anim && anim->exists(walkAnim)) anim->crossFade(walkAnim);
        stepInterval = walkStepTime;
    } else {
        // Standing: an empty magazine starts the reload. A magazine of 0 or less never empties.
        if (magzineSize > 0 && shootCount % magzineSize == 0) {
            // Stepping past the multiple keeps the next tick from starting the same reload again:
            // with a magazine of 30, a count of 30 triggers it and becomes 31.
            ++shootCount;
            isReloading = true;
            stopRoutine("ReloadComplete");
            startRoutine("ReloadComplete", ReloadComplete());
        } else if (!isReloading && anim && anim->exists(idleAnim)) {
            anim->play(idleAnim);
        }
        stepInterval = -1.f;
    }
}

// Walks the waypoints back and forth, with countBackwards holding the direction between calls.
// Four waypoints give 0, 1, 2, 3, 2, 1, 0, 1. An empty or unset group gives -1, which Patrol
// answers by switching to StandWatch. Only the second argument is used.
int AI::PickNextWaypoint(int /*currentWaypoint*/, int number) {
    const sl::WaypointPath* group = waypointGroup.get();
    const int count = group ? static_cast<int>(group->count()) : 0;
    if (count <= 1) return count == 1 ? 0 : -1;
    if (countBackwards) {
        if (number <= 0) {
            countBackwards = false;
            return 1;
        }
        return number - 1;
    }
    if (number >= count - 1) {
        countBackwards = true;
        // The early return above guarantees at least two waypoints, so this index cannot fall
        // below 0.
        return count - 2;
    }
    return number + 1;
}

// Only records the goal; Patrol or StandWatch does the travelling on a later tick. Without
// runToPos a patrolling NPC keeps to its waypoints, while a standing one that is not following
// walks there.
void AI::GoToPosition(glm::vec3 position, bool runToPos) {
    startPosition = position;
    orderedMove = runToPos;
    cancelRotate = true;
}

namespace {

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b); }

}  // namespace

// With pickNextDestDist at 5, the NPC stands up to 5 units away, runs beyond 10, and in between
// slows to a walk only when more than 2 s have passed since it last had to run. Until then
// speedAmt is kept, which avoids switching gait at the 10 unit border.
void AI::keepUpWithPlayer(double now) {
    const sl::GameObject* player = playerObj.get();
    if (!player) return;
    const glm::vec3 p = player->transform().position();
    const float toPlayer = flatDistance(transform().position(), p);
    if (toPlayer > pickNextDestDist) {
        if (toPlayer > 2.f * pickNextDestDist) {
            speedAmt = runSpeed;
            lastRunTime = now;
        } else if (now - lastRunTime > kWalkAfterRunSeconds) {
            speedAmt = walkSpeed;
        }
        TravelToPoint(p);
    } else {
        standStill();
    }
}

// Each tick checks for a hunt, then the waypoint, then the senses, and only then moves. Every
// handover to another routine is followed by co_return, so that two routines never steer the same
// agent.
sl::Routine AI::Patrol() {
    for (;;) {
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        const sl::WaypointPath* group = waypointGroup.get();
        if (!group || curWayPoint < 0 || static_cast<size_t>(curWayPoint) >= group->count()) {
            startRoutine("StandWatch", StandWatch());
            co_return;
        }
        const glm::vec3 waypoint = group->waypoint(static_cast<size_t>(curWayPoint));
        const int count = static_cast<int>(group->count());
        const float d = flatDistance(transform().position(), waypoint);
        if (d < pickNextDestDist) {
            if ((curWayPoint == count - 1 && patrolOnce) || count == 1) {
                speedAmt = 0.f;
                // StandWatch holds startPosition, so a finished patrol must move it to the last
                // waypoint or the NPC would walk back to its old post.
                startPosition = waypoint;
                startRoutine("StandWatch", StandWatch());
                co_return;
            }
            curWayPoint = PickNextWaypoint(curWayPoint, curWayPoint);
            if (spawned) walkOnPatrol = true;
        }
        updateAttackRange();
        CanSeeTarget();
        if (targetVisible || heardPlayer || heardTarget) {
            // The patrol is suspended until the attack routine returns. The loop then starts over,
            // so the waypoint group and the senses are read afresh before any travel.
            co_await AttackTarget();
            co_await sl::waitSeconds(kTick);
            continue;
        }
        chooseTarget();
        const double now = world().clock().time();
        // Movement waits until attackTime has passed, although sensing and target choice go on
        // meanwhile.
        if (now >= attackTime) {
            if (followPlayer) {
                keepUpWithPlayer(now);
            } else if (orderedMove) {
                if (flatDistance(transform().position(), startPosition) > pickNextDestDist) {
                    speedAmt = runSpeed;
                    TravelToPoint(startPosition);
                } else {
                    standStill();
                    // Having arrived, the NPC guards the ordered spot, which is still in
                    // startPosition, instead of returning to its waypoints.
                    startRoutine("StandWatch", StandWatch());
                    co_return;
                }
            } else {
                speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
                TravelToPoint(waypoint);
            }
        }
        co_await sl::waitSeconds(kTick);
    }
}

sl::Routine AI::StandWatch() {
    for (;;) {
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        updateAttackRange();
        CanSeeTarget();
        if (targetVisible || heardPlayer || heardTarget) co_await AttackTarget();
        else chooseTarget();
        const double now = world().clock().time();
        if (now >= attackTime) {
            // A move order outranks following here, whereas Patrol tests followPlayer first.
            if (!followPlayer || orderedMove) {
                if (flatDistance(transform().position(), startPosition) > pickNextDestDist) {
                    speedAmt = orderedMove ? runSpeed : walkSpeed;
                    TravelToPoint(startPosition);
                } else {
                    standStill();
                }
            } else {
                keepUpWithPlayer(now);
            }
        }
        co_await sl::waitSeconds(kTick);
    }
}
