// A physics body on an object: the colliders on the object and below it (up to another Rigidbody) ride
// on it. Dynamic bodies move by gravity, forces and contacts and write their pose back to the object's
// transform after each physics step; kinematic ones follow the transform (set by code, animations, path
// movers) and push dynamic bodies out of the way.
// Depends on: engine/core/component.h, physics_types.h.
//
// Document fields: "mass" (kg, 1), "drag" (0), "angularDrag" (0.05), "useGravity" (true), "isKinematic"
// (false), "freezeRotation" (false), "maxAngularVelocity" (radians per second, 7).
//
// Rules:
//   - The fields may be written at any time; they reach the body before the next physics step and
//     before any call below.
//   - Forces added between steps act in the next step; calls on a disabled body (or one on an inactive
//     object) do nothing and read zero.
//   - A kinematic body moved by its transform still reports trigger and collision enters; it is pushed
//     by nothing. Two kinematic bodies with solid colliders do not meet (a trigger on either side does).
//   - Moving the transform of a dynamic body by code places it there (its velocity is kept).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace sl {

class PhysicsSystem;

class Rigidbody : public Component {
    SL_COMPONENT(Rigidbody, Component)

public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);  // the fields; the copy gets its own body when enabled
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    float maxAngularVelocity = 7.0f;

    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 velocity);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 angularVelocity);
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 worldCenterOfMass() const;

    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // Full strength at `position`, nothing at `radius` and beyond (measured to the nearest point of this
    // body's colliders), along the line from the position (lowered by `upwardsModifier`) to the centre
    // of mass.
    void addExplosionForce(float force, glm::vec3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();

    bool isInWorld() const { return !id_.isNone(); }

    // Pooled objects are switched off and on again many times: with this set, disabling the rigidbody
    // parks its physics body (see PhysicsWorld::parkBody) instead of destroying it, and enabling it
    // again brings that body back, so the cycle allocates nothing. While disabled it behaves as any
    // disabled rigidbody (calls do nothing and read zero). A body with colliders riding on it is
    // destroyed as usual. Off by default; a copy does not inherit it.
    void keepBodyWhileDisabled(bool keep);
    bool keepsBodyWhileDisabled() const { return keepBodyWhileDisabled_; }
    bool hasParkedBody() const { return !parkedId_.isNone(); }
    BodyId physicsId() const { return id_; }

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class PhysicsSystem;
    // Pushes field changes to the body; true when the body exists.
    bool sync() const;

    PhysicsSystem* system_ = nullptr;
    BodyId id_;
    BodyId parkedId_;  // the body kept while disabled, if any
    bool keepBodyWhileDisabled_ = false;
    uint64_t poseStamp_ = 0;
    // The fields as last given to the body.
    struct Pushed {
        float mass = 1.0f, drag = 0.0f, angularDrag = 0.05f, maxAngularVelocity = 7.0f;
        bool useGravity = true, isKinematic = false, freezeRotation = false;
    };
    mutable Pushed pushed_;
};

}  // namespace sl
