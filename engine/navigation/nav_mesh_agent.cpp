/*
 * Plans a path over the navigation mesh and walks it in timed steps. SetDestination fills path_
 * and sets next_, the index of the corner being approached; step then advances next_ as corners
 * are reached. A path exists only while next_ is below path_.size(), so both must change together.
 * Enabling adds the agent to the NavigationSystem, and disabling removes it and zeroes its motion
 * but keeps the path.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"
#include "engine/navigation/navigation_system.h"

namespace sl {

SL_DEFINE_COMPONENT(NavMeshAgent, Component) {
    t.field("speed", &NavMeshAgent::speed);
    t.field("acceleration", &NavMeshAgent::acceleration);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.field("updateRotation", &NavMeshAgent::updateRotation);
}

namespace {
constexpr float kArrived = 0.05f;  // this near a corner it counts as reached
}

void NavMeshAgent::onEnabled() { world().system<NavigationSystem>().add(*this); }

void NavMeshAgent::onDisabled() {
    // Unlike onEnabled, this accepts a world where findSystem yields no navigation system.
    if (NavigationSystem* nav = world().findSystem<NavigationSystem>()) nav->remove(*this);
    currentSpeed_ = 0.f;
    velocity_ = glm::vec3(0.f);
}

bool NavMeshAgent::isOnNavMesh() const {
    const NavMeshBackend& mesh = world().system<NavigationSystem>().mesh();
    glm::vec3 on;
    return mesh.nearestPoint(transform().position(), glm::vec3(kOnMeshHorizontal, kOnMeshVertical, kOnMeshHorizontal),
                             on);
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
    destination_ = target;
    next_ = 0;
    const NavMeshBackend& mesh = world().system<NavigationSystem>().mesh();
    if (!mesh.findPath(transform().position(), target, path_)) {
        path_.clear();
        return false;
    }
    // The first corner is where the agent stands.
    if (!path_.empty()) next_ = 1;
    // With no corner beyond the start there is nothing to walk, so the call returns true yet
    // leaves hasPath() false.
    if (next_ >= path_.size()) path_.clear(), next_ = 0;
    return true;
}

void NavMeshAgent::ResetPath() {
    path_.clear();
    next_ = 0;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return 0.f;
    // The straight line to the next corner comes first, then the legs between later corners.
    float d = glm::distance(transform().position(), path_[next_]);
    for (size_t i = next_ + 1; i < path_.size(); ++i) d += glm::distance(path_[i - 1], path_[i]);
    return d;
}

void NavMeshAgent::step(double dtSeconds) {
    const float dt = static_cast<float>(dtSeconds);
    if (dt <= 0.f) return;
    const bool moving = !isStopped && hasPath() && remainingDistance() > stoppingDistance;
    const float wanted = moving ? std::max(speed, 0.f) : 0.f;
    // With the default acceleration of 8 and a dt of 0.02, speed changes by at most 0.16 per step.
    const float change = std::max(acceleration, 0.f) * dt;
    currentSpeed_ = currentSpeed_ < wanted ? std::min(wanted, currentSpeed_ + change)
                                           : std::max(wanted, currentSpeed_ - change);
    if (!moving) {
        // Braking where it stands: no path to follow, so no drift off the mesh.
        if (isStopped || !hasPath()) currentSpeed_ = std::min(currentSpeed_, wanted);
        velocity_ = glm::vec3(0.f);
        if (hasPath() && !isStopped) ResetPath();  // arrived within the stopping distance
        return;
    }
    Transform& t = transform();
    glm::vec3 position = t.position();
    float budget = currentSpeed_ * dt;
    glm::vec3 heading(0.f);
    // One step may pass several corners: with a budget of 0.07 and a corner 0.03 away, 0.04 is
    // left for the next leg.
    while (budget > 0.f && hasPath()) {
        const glm::vec3 to = path_[next_] - position;
        const float d = glm::length(to);
        // A corner at the current position keeps the previous heading, which avoids dividing by
        // zero.
        if (d > 1e-6f) heading = to / d;
        if (d <= budget || d < kArrived) {
            position = path_[next_];
            budget -= d;
            ++next_;
        } else {
            position += heading * budget;
            budget = 0.f;
        }
    }
    velocity_ = heading * currentSpeed_;
    t.setPosition(position);
    if (!hasPath()) ResetPath();
    // Dropping y keeps the agent upright on slopes.
    glm::vec3 flat(heading.x, 0.f, heading.z);
    if (updateRotation && glm::length(flat) > 1e-4f) {
        const glm::quat goal = glm::quatLookAtLH(glm::normalize(flat), glm::vec3(0.f, 1.f, 0.f));
        const glm::quat now = t.rotation();
        const float angle = glm::degrees(glm::angle(glm::inverse(now) * goal));
        const float maxTurn = angularSpeed * dt;
        // Turning 90 degrees with maxTurn at 7.2 slerps by 0.08; the tiny-angle test also guards
        // the division.
        t.setRotation(angle <= maxTurn || angle < 1e-3f ? goal : glm::slerp(now, goal, maxTurn / angle));
    }
}

}  // namespace sl
