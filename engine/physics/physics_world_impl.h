// Inside the physics world: the records behind the handles and the Bullet objects they own. Included
// only by the physics sources (it pulls in Bullet).
// Depends on: Bullet, physics_world.h, slot_pool.h, shape_geometry.h, contact_tracker.h.
//
// How colliders map onto Bullet:
// - a static collider owns a btCollisionObject (sleeping, so Bullet never refreshes its bounds on its own;
//   setColliderPose does that when it moves);
// - a solid box, sphere or capsule on a body is a child of the body's btCompoundShape; the child index
//   Bullet reports in ray hits and contact points leads back to the collider (BodyRecord::children);
// - a trigger or a mesh on a body is a "follower": its own kinematic btCollisionObject that the world
//   moves with the body, since Bullet decides contact response per object, not per child shape.
// User indices: a collider's own object carries (collider index, body index or -1); a body's rigid body
// carries (-1, body index). The broadphase proxy's filter group is the object's set of layer bits and
// its filter mask the layers those collide with, so queries and the pair filter read them directly.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/contact_tracker.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_geometry.h"
#include "engine/physics/slot_pool.h"

namespace sl {

inline btVector3 toBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
// A zero quaternion (what a value-initialised glm::quat is) means "no rotation", not a collapsed frame.
inline btQuaternion toBt(glm::quat q) {
    float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSquared > 1e-12f)) return btQuaternion::getIdentity();
    return btQuaternion(q.x, q.y, q.z, q.w).normalized();
}
inline btTransform toBt(const Pose& pose) { return btTransform(toBt(pose.rotation), toBt(pose.position)); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline Pose toPose(const btTransform& t) { return Pose{toGlm(t.getOrigin()), toGlm(t.getRotation())}; }
// Whether the segment from `from` to `to` meets the box (its ends and the box's faces included).
inline bool segmentMeetsBox(const btVector3& from, const btVector3& to, const btVector3& min, const btVector3& max) {
    btScalar enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar d = to[axis] - from[axis];
        if (d == btScalar(0)) {
            if (from[axis] < min[axis] || from[axis] > max[axis]) return false;
            continue;
        }
        btScalar a = (min[axis] - from[axis]) / d, b = (max[axis] - from[axis]) / d;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    return true;
}
inline btTransform translation(glm::vec3 offset) { return btTransform(btQuaternion::getIdentity(), toBt(offset)); }
// A collider's frame in its body's compound: translation(-centreOfMass) * frame * translation(centre). With
// the shape centred (spheres and capsules of characters) the products with identities are left out: they
// give the same numbers.
inline btTransform childTransform(const btTransform& frame, glm::vec3 centreOfMass, glm::vec3 centre) {
    if (centre == glm::vec3(0.0f)) return btTransform(frame.getBasis(), frame.getOrigin() + toBt(-centreOfMass));
    return translation(-centreOfMass) * frame * translation(centre);
}

// A body's compound whose bounds also hold a box (in the compound's frame): where its waiting colliders
// may be (see PhysicsWorld::setColliderPosePending). The broadphase pairs the body by these bounds.
class ReachCompoundShape : public btCompoundShape {
public:
    using btCompoundShape::btCompoundShape;
    void getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const override {
        btCompoundShape::getAabb(transform, aabbMin, aabbMax);
        if (!hasReach) return;
        btVector3 lo, hi;
        btTransformAabb(reachMin, reachMax, 0, transform, lo, hi);
        if (getNumChildShapes() == 0) {
            aabbMin = lo;
            aabbMax = hi;
            return;
        }
        aabbMin.setMin(lo);
        aabbMax.setMax(hi);
    }
    bool hasReach = false;
    btVector3 reachMin{0, 0, 0}, reachMax{0, 0, 0};
};

struct ColliderRecord {
    ShapeDesc shape;  // spans cleared: the mesh lives in meshVertices / meshIndices
    PrimitiveShape primitive;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionShape> bulletShape;
    std::unique_ptr<btCollisionObject> object;  // static or follower; none while a compound child

    Pose pose;                // static: the collider frame in world space
    btTransform localFrame;   // on a body: the collider frame in the body's frame
    BodyId body;
    int childIndex = -1;      // in the body's compound, while it is a child there
    bool inWorld = false;     // its own object is in the Bullet world
    bool posePending = false;  // left where it was until something could meet it
    float shapeReach = -1.0f;  // how far the shape reaches from the frame's origin; < 0: not yet known
    glm::vec3 reachMin{0.0f}, reachMax{0.0f};  // while pending: where its frame's origin may be (body frame)

    int layer = 0;
    bool isTrigger = false;
    bool enabled = true;
    uint64_t userValue = 0;
    std::vector<ColliderId> ignored;

    bool isMesh() const { return shape.type == ShapeType::Mesh; }
    // A compound child of its body, as opposed to a follower or a static object.
    bool ridesAsChild() const { return !body.isNone() && !isTrigger && !isMesh(); }
};

struct BodyRecord {
    std::unique_ptr<ReachCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderId> colliders;  // attached, in attach order
    std::vector<uint32_t> children;     // compound child index -> collider index
    Pose pose;                          // the owner's pivot
    glm::vec3 centreOfMass{0.0f};       // in the body frame

    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;
    uint64_t userValue = 0;
    glm::vec3 velocityForContacts{0.0f};  // dynamic: before the step; kinematic: the step's own
    int pendingColliders = 0;       // of its colliders, those whose pose waits
    bool boundsStale = false;       // a child moved inside a pose batch: its compound's bounds follow at the end
    bool worldBoundsStale = false;  // it moved inside a pose batch: its place in the broadphase follows then
    bool parked = false;            // set aside while its rigidbody is disabled (PhysicsWorld::parkBody)
    // A kinematic body's bounds as Bullet would have them (tight), and the larger box its broadphase leaf
    // was given (fat): it is given a new one only when the tight box leaves it (physics_world_bounds.cpp).
    bool fatBounds = false;
    btVector3 tightMin{0, 0, 0}, tightMax{0, 0, 0};
    btVector3 fatMin{0, 0, 0}, fatMax{0, 0, 0};
    // A kinematic body's spin as Bullet last worked it out from its turn between two steps, and the two
    // orientations and the step it came from (physics_world_kinematic.cpp).
    bool spinKnown = false;
    btMatrix3x3 spinFrom = btMatrix3x3::getIdentity(), spinTo = btMatrix3x3::getIdentity();
    btVector3 spin{0, 0, 0};
    btScalar spinStep = 0;
    // The inverse of toBt(pose), for the pose it was made from: the colliders moved on a body in one sync
    // share it. Keyed by the pose itself, so it is never stale.
    Pose inverseOf;
    btTransform inverse = btTransform::getIdentity();
    bool inverseKnown = false;
    const btTransform& inversePose() {
        if (!inverseKnown || pose.position != inverseOf.position || pose.rotation != inverseOf.rotation) {
            inverse = toBt(pose).inverse();
            inverseOf = pose;
            inverseKnown = true;
        }
        return inverse;
    }
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld::Impl* world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    const PhysicsWorld::Impl* world_;
};

// Bullet's narrow phase runs only for solid pairs; pairs with a trigger are tested by the world itself
// after the step (an overlap test needs no penetration depth, which is what makes Bullet's costly).
// Nor for a pair neither of which Bullet can move (a kinematic body against static scenery): its solver
// has nothing to do there, so the world tests those pairs itself too, and asks Bullet's narrow phase only
// where such a pair has just started touching (for the point and normal of the enter).
class FilteringDispatcher : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* configuration, const PhysicsWorld::Impl* world)
        : btCollisionDispatcher(configuration), world_(world) {}
    bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    bool measuringOnce = false;  // a one-off narrow phase of an immovable pair is running

private:
    const PhysicsWorld::Impl* world_;
};

// Bullet's world with one addition: between finding the step's pairs and testing them, the bodies paired
// with anything bring their waiting colliders up to date.
class PosingDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    PosingDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                        btCollisionConfiguration* configuration, PhysicsWorld::Impl* owner)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}
    void performDiscreteCollisionDetection() override;
    // As Bullet's own, with kinematic bodies' bounds refreshed through the owner (fat boxes).
    void updateAabbs() override;
    // As Bullet's own, with a kinematic body's spin reused while it keeps its turn (see the owner's).
    void saveKinematicState(btScalar timeStep) override;

private:
    PhysicsWorld::Impl* owner_;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Records are declared before the Bullet world so they outlive it: its destructor still walks them.
    SlotPool<ColliderRecord, ColliderId> colliders;
    SlotPool<BodyRecord, BodyId> bodies;

    btDefaultCollisionConfiguration configuration;
    FilteringDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter pairFilter;
    PosingDynamicsWorld world;

    LayerCollisionMatrix matrix;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    ContactTracker tracker;
    std::vector<ContactEvent> contacts;
    mutable btSphereShape castSphere{0.5f};
    std::vector<ColliderId> noColliders;
    bool batchingPoses = false;
    std::vector<BodyId> staleBounds;  // bodies whose compound bounds wait for the batch's end
    std::function<void(uint64_t)> resolver;
    size_t pendingColliders = 0;
    mutable std::vector<uint32_t> pendingBodies;  // scratch: the waiting bodies a query or a step reaches

    // --- waiting colliders (physics_world_pending.cpp) ---
    void dropPending(ColliderRecord& collider);
    void refreshReach(BodyRecord& body);
    // Brings the waiting colliders of the body at this index up to date (through the resolver).
    void resolveBody(uint32_t bodyIndex);
    void resolveCollider(ColliderId id) const;
    // The waiting bodies among the step's pairs, the bodies a ray's (or a swept box's) broadphase path
    // meets, the bodies whose bounds meet a box: each brought up to date before the real test.
    void resolvePairs();
    void resolveAlongRay(const btVector3& from, const btVector3& to, const btVector3& boxMin, const btVector3& boxMax) const;
    void resolveInBox(const btVector3& min, const btVector3& max) const;
    void resolveGathered() const;

    // --- broadphase bounds (physics_world_bounds.cpp) ---
    // Refreshes an object's bounds in the broadphase: Bullet's own update, except for a kinematic body,
    // whose leaf is given a fat box that changes only when its tight bounds leave it.
    void refreshBounds(btCollisionObject* object);
    // The bounds that hold everything an object may be hit on: the tight box for a fat-boxed body (true),
    // the proxy's own box otherwise (false).
    bool exactBounds(const btBroadphaseProxy* proxy, btVector3& min, btVector3& max) const;

    // --- kinematic velocities (physics_world_kinematic.cpp) ---
    // Bullet's velocities of a kinematic body from its last and its new transform.
    void saveKinematicState(btRigidBody& rigid, btScalar timeStep);

    // --- placement (physics_world_colliders.cpp) ---
    void buildShape(ColliderRecord& collider, const ShapeDesc& shape);
    // Takes the collider out of Bullet and puts it back as its current state says.
    void refreshCollider(ColliderId id);
    void rebuildBody(BodyId id);
    void applyBodyProperties(BodyRecord& body);
    void addBodyToWorld(BodyRecord& body);
    void moveFollowers(BodyRecord& body);
    void detachFromBody(ColliderId id);
    btTransform bodyTransform(const BodyRecord& body) const;  // the rigid body's (centre of mass) transform
    btTransform shapeTransform(const ColliderRecord& collider) const;  // the shape's world transform
    void cleanPair(const btCollisionObject* a, const btCollisionObject* b);
    const btCollisionObject* bulletObjectOf(const ColliderRecord& collider) const;

    // --- lookups shared by queries, the dispatcher and the contact gathering ---
    // The collider a Bullet object (and child index, for a body's compound) stands for; nullptr if none.
    const ColliderRecord* colliderOf(const btCollisionObject* object, int childIndex, uint32_t& index) const;
    bool isIgnored(ColliderId a, ColliderId b) const;
    bool objectsIgnored(const btCollisionObject* a, const btCollisionObject* b) const;
    // The object is a kinematic body's own or rides on one.
    bool movedByPose(const btCollisionObject* object) const;
    // Solid objects that Bullet moves neither of: one moved by pose, the other static.
    bool immovablePair(const btCollisionObject* a, const btCollisionObject* b) const;
    bool containsPoint(const ColliderRecord& collider, glm::vec3 point, float tolerance) const;
    glm::vec3 closestPoint(const ColliderRecord& collider, glm::vec3 point) const;
    bool overlapsSphere(const ColliderRecord& collider, glm::vec3 centre, float radius) const;
    void fillHit(PhysicsHit& hit, const ColliderRecord& collider, uint32_t index) const;

    // --- stepping (physics_world_step.cpp) ---
    void step(float dt);
    void gatherContacts();
    // Pairs the world tests itself: those with a trigger, and the immovable ones.
    void gatherOwnTouches();
    // The contact rules every reported pair obeys; false when the pair may not report.
    bool mayReport(const ColliderRecord& a, const ColliderRecord& b, ColliderId idA, ColliderId idB) const;
    void addTouch(const ColliderRecord& a, const ColliderRecord& b, ColliderId idA, ColliderId idB, glm::vec3 point,
                  glm::vec3 normal);
    bool collidersTouch(const ColliderRecord& a, const ColliderRecord& b, glm::vec3& point) const;
    // Where two solid colliders meet, from one pass of Bullet's own narrow phase for their shapes (so an
    // enter tells what a simulated pair's would): false when it finds no touching point.
    bool measureMeeting(const ColliderRecord& a, const ColliderRecord& b, glm::vec3& point, glm::vec3& normal);
    // collidersTouch for two solid colliders, quicker for two boxes (see the step).
    bool solidsTouch(const ColliderRecord& a, const ColliderRecord& b, glm::vec3& point) const;
    // A collider's shape and world transform as Bullet holds them.
    const btCollisionShape* bulletShapeOf(const ColliderRecord& collider, btTransform& transform) const;
};

}  // namespace sl
