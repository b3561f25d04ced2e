// The physics world: colliders and rigid bodies behind generation-counted handles, queries, and a step
// that reports the pairs that started touching. Bullet does the work; this header keeps it out of sight.
// Depends on: physics_types.h, layer_collision_matrix.h; Bullet in the sources only.
//
// Colliders. Each is a box, sphere, capsule or triangle mesh with a layer (0..31), a trigger flag, an
// enabled flag and a 64-bit user value. A collider is static or belongs to a body; a body's colliders
// move with it. A disabled collider is taken out of the world: no query sees it, no contact involves it.
//
// Bodies. Dynamic (mass, gravity, forces, drag) or kinematic (moved only by setBodyPose, which is meant
// to be called every step). The pose of a body is its owner's pivot; its centre of mass is the volume
// weighted centre of its solid colliders. Forces added between steps act in the next step.
//
// Contacts. step() collects the collider pairs that started touching in that step (enter) and those that
// stopped (exit), once per pair, for the caller to dispatch after the step, so call-backs may create and
// destroy freely. A pair
// is reported only when at least one side belongs to a body (kinematic counts); a trigger on either side
// makes it a trigger contact. Two static colliders are never even paired: the broadphase drops them.
// Nor are two solid colliders that both ride on kinematic bodies (neither can push the other); with a
// trigger on either side they pair and report as usual.
//
// Filtering. The layer matrix decides which layers meet; ignoreCollision() parts two given colliders.
// Both are exact for queries and reported contacts. For the solver they act per Bullet object: two
// single-collider bodies are parted exactly; a body with several solid colliders on different layers
// still pushes if any of its colliders may meet the other side.
//
// Queries. Ray casts include triggers unless told otherwise; a ray or sphere cast that starts inside (or
// on) a collider does not report that collider; meshes are one-sided (see ShapeDesc). Results that are
// lists go into the caller's vector, cleared first, so a caller that keeps its vector does not allocate.
//
// Limits. Mesh colliders on a body ride along with it (they hit and are hit, but add no mass). Shapes are
// given already scaled. Main thread only. Handles are rejected once stale: getters then return defaults,
// setters do nothing and report false.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/layer_collision_matrix.h"
#include "engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;

namespace sl {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- world -------------------------------------------------------------------------------------
    void setGravity(glm::vec3 gravity);
    glm::vec3 gravity() const;
    void setLayerCollisionMatrix(const LayerCollisionMatrix& matrix);
    void setLayersCollide(int layerA, int layerB, bool collide);
    const LayerCollisionMatrix& layerCollisionMatrix() const;

    // Advances the world by dt seconds (nothing happens for dt <= 0) and collects the contacts that
    // started or ended in it; contacts() holds them until the next step.
    void step(float dt);
    const std::vector<ContactEvent>& contacts() const;

    // --- colliders ---------------------------------------------------------------------------------
    // A collider on a stale body handle is made static.
    ColliderId createCollider(const ColliderDesc& desc);
    bool destroyCollider(ColliderId id);
    bool isValid(ColliderId id) const;

    bool setColliderShape(ColliderId id, const ShapeDesc& shape);
    bool setColliderPose(ColliderId id, const Pose& pose);  // the collider frame in world space
    // Between these, colliders moved on a body (bones of an animated character) leave the body's bounds
    // to be rebuilt once at the end instead of once per collider. No queries in between.
    // With `stepFollows` the caller steps the world (dt > 0) right after, with nothing in between: the step
    // refreshes every awake object's place in the broadphase itself, so theirs is not refreshed twice.
    void beginPoseBatch();
    void endPoseBatch(bool stepFollows = false);
    bool setColliderEnabled(ColliderId id, bool enabled);
    bool setColliderTrigger(ColliderId id, bool isTrigger);
    bool setColliderLayer(ColliderId id, int layer);
    bool setColliderUserValue(ColliderId id, uint64_t value);
    // Moves the collider onto a body (keeping its world pose) or, with a none body, makes it static.
    bool attachCollider(ColliderId id, BodyId body);

    // --- colliders whose pose waits (an animated character that nothing reaches) -------------------
    // A solid collider on a body may stay where it was while its object's pose is pending, as long as
    // `reachMin`..`reachMax` (a box in the body's frame) holds every place its frame's origin can take
    // meanwhile. The body's broadphase bounds grow to hold that box with the collider's shape around it,
    // and whatever could meet the collider first has the resolver bring it up to date: a ray, sweep or
    // overlap whose broadphase path reaches the body, a step that pairs the body with anything, a read of
    // the collider's pose or bounds. setColliderPose (or any change to the collider) ends the wait.
    // False, and nothing changes, for a collider that cannot wait (static, a trigger, a mesh, disabled).
    bool setColliderPosePending(ColliderId id, glm::vec3 reachMin, glm::vec3 reachMax);
    bool colliderPosePending(ColliderId id) const;
    size_t pendingColliderCount() const;
    // Called with a waiting collider's user value when it must be brought up to date; it is expected to
    // call setColliderPose (a collider it leaves alone stops waiting where it is).
    void setPendingPoseResolver(std::function<void(uint64_t userValue)> resolver);

    ShapeType colliderShapeType(ColliderId id) const;
    Pose colliderPose(ColliderId id) const;
    bool colliderEnabled(ColliderId id) const;
    bool colliderIsTrigger(ColliderId id) const;
    int colliderLayer(ColliderId id) const;
    uint64_t colliderUserValue(ColliderId id) const;
    BodyId colliderBody(ColliderId id) const;
    // World-space axis-aligned bounds; false (and nothing written) for a stale handle.
    bool colliderBounds(ColliderId id, glm::vec3& min, glm::vec3& max) const;
    // The point of the collider nearest to `point` (the point itself when inside; meshes: their bounds).
    glm::vec3 closestPointOnCollider(ColliderId id, glm::vec3 point) const;

    // Pairs that never collide, touch or report, whatever their layers. Either being destroyed ends it.
    bool ignoreCollision(ColliderId a, ColliderId b, bool ignore = true);
    bool isCollisionIgnored(ColliderId a, ColliderId b) const;

    // --- bodies ------------------------------------------------------------------------------------
    BodyId createBody(const BodyDesc& desc);
    // The body's colliders stay where they are, as static colliders.
    bool destroyBody(BodyId id);
    bool isValid(BodyId id) const;
    // Sets a body without colliders aside without taking it out of Bullet (whose add and remove allocate
    // its broadphase proxy): it stops, is held still (no integration, no gravity), leaves every pair
    // and is seen by no query or pair filter. False, changing nothing, for a body with colliders.
    bool parkBody(BodyId id);
    // Brings a parked body back with the fields, pose and velocities of `desc`, as createBody would.
    bool unparkBody(BodyId id, const BodyDesc& desc);
    bool isParked(BodyId id) const;

    bool setBodyPose(BodyId id, const Pose& pose);
    Pose bodyPose(BodyId id) const;
    glm::vec3 bodyCentreOfMass(BodyId id) const;  // world space

    bool setMass(BodyId id, float mass);
    float mass(BodyId id) const;
    bool setKinematic(BodyId id, bool isKinematic);
    bool isKinematic(BodyId id) const;
    bool setUseGravity(BodyId id, bool useGravity);
    bool useGravity(BodyId id) const;
    bool setFreezeRotation(BodyId id, bool freeze);
    bool freezeRotation(BodyId id) const;
    bool setDrag(BodyId id, float drag);
    bool setAngularDrag(BodyId id, float angularDrag);
    bool setVelocity(BodyId id, glm::vec3 velocity);
    glm::vec3 velocity(BodyId id) const;
    bool setAngularVelocity(BodyId id, glm::vec3 angularVelocity);
    glm::vec3 angularVelocity(BodyId id) const;
    bool setMaxAngularVelocity(BodyId id, float maxAngularVelocity);
    float maxAngularVelocity(BodyId id) const;
    bool setBodyUserValue(BodyId id, uint64_t value);
    uint64_t bodyUserValue(BodyId id) const;
    bool isSleeping(BodyId id) const;
    bool wakeUp(BodyId id);
    // The colliders on the body, in the order they were attached.
    const std::vector<ColliderId>& bodyColliders(BodyId id) const;

    // Forces on kinematic bodies do nothing.
    bool addForce(BodyId id, glm::vec3 force, ForceMode mode = ForceMode::Force);
    bool addForceAtPosition(BodyId id, glm::vec3 force, glm::vec3 position, ForceMode mode = ForceMode::Force);
    bool addTorque(BodyId id, glm::vec3 torque, ForceMode mode = ForceMode::Force);
    bool addRelativeTorque(BodyId id, glm::vec3 torque, ForceMode mode = ForceMode::Force);  // body axes
    // See explosion_force.h; the distance is to the nearest point of the body's colliders.
    bool addExplosionForce(BodyId id, float force, glm::vec3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // --- queries -----------------------------------------------------------------------------------
    bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, PhysicsHit& hit,
                 LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include) const;
    // Every collider along the ray once (its nearest hit), nearest first.
    void raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::vector<PhysicsHit>& hits,
                    LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include) const;
    // The hit raycastAll would list first among those `accept` takes (null: all of them), found without
    // listing the others: the nearest, the smaller collider key on a tie. `accept` judges the collider
    // only (the same for each of its hits); it is asked only about hits that could be the answer.
    struct HitFilter {
        bool (*accepts)(const void* context, const PhysicsHit& hit);  // null: every hit
        const void* context;
    };
    bool raycastFirst(glm::vec3 origin, glm::vec3 direction, float maxDistance, PhysicsHit& hit,
                      LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include,
                      HitFilter accept = {}) const;
    bool linecast(glm::vec3 from, glm::vec3 to, PhysicsHit& hit, LayerMask mask = kAllLayers,
                  TriggerQuery triggers = TriggerQuery::Include) const;
    // The first collider a sphere swept along the ray touches; `hit.point` is the touching point.
    bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance, PhysicsHit& hit,
                    LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include) const;
    // Every collider that touches or lies inside the sphere, in no particular order.
    void overlapSphere(glm::vec3 centre, float radius, std::vector<ColliderId>& colliders,
                       LayerMask mask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include) const;

    // --- introspection -----------------------------------------------------------------------------
    size_t colliderCount() const;
    size_t bodyCount() const;
    // The Bullet world, for benchmarks that compare against it and for debug drawing. Not for game code.
    btDiscreteDynamicsWorld* bulletWorld();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace sl
