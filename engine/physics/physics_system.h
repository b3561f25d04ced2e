// The glue between a world's objects and its PhysicsWorld: colliders and rigidbodies register here while
// they are enabled, and each physics step runs
//   1. sync: bodies moved by their transforms (kinematic moves, code placing an object) and colliders
//      whose transform, scale, layer, trigger flag or shape fields changed are pushed to the physics world;
//      a collider whose object's pose is pending (a bone follower nobody read) is left waiting with the
//      box it may be in and what this sync would have placed it by (the pose's inputs, its parent's world
//      pose), and is placed from those when something could meet it (resolvePending);
//   2. the physics world's step;
//   3. write-back: every awake dynamic body's pose goes to its object's transform, parents before
//      children (rag-doll bones nest), so a child's world pose is not shifted by its parent's write;
//   4. dispatch: trigger enters and exits and collision enters go to every live component of both
//      objects (and of each side's rigidbody object when that is another one), pair by pair. Handlers may
//      create, destroy, enable and disable freely: what they destroy reads as gone for the pairs after.
// Depends on: engine/core (world system, components), physics_world.h. No Bullet in this header.
//
// Collider user values hold the collider component's slot, body user values the rigidbody's, so a hit
// or a contact leads back to its component through a handle (stale once the component is gone).
#pragma once

#include <cstddef>  // before slot_table.h, which uses size_t without including it
#include <cstdint>
#include <vector>

#include "engine/core/slot_table.h"
#include "engine/core/world_system.h"
#include "engine/physics/physics_world.h"

namespace sl {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
class World;

class PhysicsSystem : public WorldSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    // The world's physics system (made if it has none), as world.system<PhysicsSystem>(): the last one
    // found is kept, for the queries made every frame, and let go when it is destroyed.
    static PhysicsSystem& of(World& world);

    PhysicsWorld& physics() { return physics_; }
    const PhysicsWorld& physics() const { return physics_; }

    // Pushes every pending transform, layer and field change to the physics world now (the step does
    // this by itself; queries between steps see the world as the last sync left it).
    void syncTransforms() { sync(false); }
    // Brings only the colliders and bodies added since the last step up to date: code that adds one
    // and then sets its fields or moves it can query at once. The query facade calls it first.
    void syncFresh();

    // The component a physics user value names, or nullptr once it is gone.
    static Collider* colliderOf(uint64_t userValue);
    static Rigidbody* rigidbodyOf(uint64_t userValue);
    static uint64_t userValueOf(SlotId slot) { return (uint64_t(slot.index) << 32) | slot.generation; }

    // --- registration by the components ----------------------------------------------------------
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addRigidbody(Rigidbody& body);
    void removeRigidbody(Rigidbody& body);
    // Destroys the body a disabled rigidbody kept (Rigidbody::keepBodyWhileDisabled).
    void dropParkedBody(Rigidbody& body);
    // Pushes a rigidbody's changed fields to its body.
    void syncFields(const Rigidbody& body);

    size_t colliderCount() const { return colliders_.size(); }
    size_t rigidbodyCount() const { return bodies_.size(); }

    void physicsStep(World& world, double dt) override;

private:
    Rigidbody* findRigidbody(const Collider& collider) const;
    void syncBody(Rigidbody& body);
    void syncCollider(Collider& collider);
    // Leaves a collider whose object's pose is pending where it is, when its pose source can say where it
    // may be meanwhile; false: sync it as usual.
    bool deferPose(Collider& collider);
    bool snapshotStep(Collider& collider, const Transform& parent);
    // Brings a collider left waiting up to date now: the physics world asks when something could meet it.
    void resolvePending(uint64_t userValue);
    // The sync; `stepFollows`: the physics world is stepped right after (see PhysicsWorld::endPoseBatch).
    void sync(bool stepFollows);
    void reshape(Collider& collider);
    uint64_t poseStamp(const Collider& collider) const;
    void writeBack();
    void dispatch();
    void deliverTrigger(Collider& self, Collider& other, bool enter);
    void deliverCollision(Collider& self, Collider& other, const ContactEvent& event, bool selfIsA);
    template <class Fn>
    void deliverToObjects(Collider& self, Fn&& fn);

    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;  // enabled colliders on active objects
    std::vector<Rigidbody*> bodies_;    // enabled rigidbodies on active objects
    std::vector<Collider*> freshColliders_;  // added since the last step
    std::vector<Rigidbody*> freshBodies_;
    std::vector<ContactEvent> dispatching_;
    std::vector<Collider*> scratch_;
    struct WriteBack {
        int depth;
        int order;  // place in the body list: ties keep it, without a stable sort's buffer
        Rigidbody* body;
    };
    std::vector<WriteBack> writeOrder_;
    size_t parkedBodies_ = 0;  // bodies kept for disabled rigidbodies (Rigidbody::keepBodyWhileDisabled)
};

}  // namespace sl
