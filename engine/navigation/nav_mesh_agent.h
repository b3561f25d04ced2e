// An object that walks on the world's navigation mesh: given a destination it follows the shortest path's
// corners at up to `speed`, gaining and losing speed at `acceleration`, and turns to face where it goes
// (at `angularSpeed` degrees per second) unless updateRotation is off. Stopping (isStopped) brakes it where
// it is and keeps its path; resuming goes on along it. It moves in the physics steps (scaled time), so it
// stands still at time scale 0.
// Depends on: engine/core/component.h, navigation_system.h.
//
// Document fields: "speed" (3.5), "acceleration" (8), "angularSpeed" (360), "stoppingDistance" (0),
// "updateRotation" (true).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace sl {

class NavMeshAgent : public Component {
    SL_COMPONENT(NavMeshAgent, Component)
public:
    // How far above or below the mesh (and aside from it) the object may stand and still be on it.
    static constexpr float kOnMeshVertical = 1.0f;
    static constexpr float kOnMeshHorizontal = 0.3f;

    float speed = 3.5f;
    float acceleration = 8.f;
    float angularSpeed = 360.f;
    float stoppingDistance = 0.f;
    bool updateRotation = true;
    bool isStopped = false;

    // Whether the object stands on the world's mesh (baking it first if due).
    bool isOnNavMesh() const;
    // Plans a path from here to the reachable point nearest to `target`; false (and no path) when either
    // end is off the mesh.
    bool SetDestination(glm::vec3 target);
    bool hasPath() const { return next_ < path_.size(); }
    void ResetPath();
    glm::vec3 destination() const { return destination_; }
    // Along the rest of the path; 0 without one.
    float remainingDistance() const;
    float currentSpeed() const { return currentSpeed_; }
    glm::vec3 velocity() const { return velocity_; }
    const std::vector<glm::vec3>& corners() const { return path_; }

    // One movement step of `dt` scaled seconds (the navigation system calls it).
    void step(double dt);

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    std::vector<glm::vec3> path_;
    size_t next_ = 0;
    glm::vec3 destination_{0.f};
    glm::vec3 velocity_{0.f};
    float currentSpeed_ = 0.f;
};

}  // namespace sl
