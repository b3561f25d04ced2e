// The world as a whole: Bullet's set-up, the pair filters, world settings and the lookups that queries,
// contacts and the dispatcher share. Colliders, bodies, queries and the step have their own sources.
#include "engine/physics/physics_world_impl.h"

#include <algorithm>

namespace sl {

// --- filters -----------------------------------------------------------------------------------------

// Runs when two bounding boxes start to overlap. Pairs of two static colliders never get this far in a
// plain Bullet world, but our layer groups replace Bullet's static group, so that rule lives here; so
// do "never with yourself" and the layer matrix. Two solid objects that both move only by their poses
// (kinematic bodies) are not paired either: neither can push the other, and an animated character's
// overlapping limbs would otherwise cost a deep-penetration test every step. A trigger still pairs.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    int bodyA = a->getUserIndex2(), bodyB = b->getUserIndex2();
    if (bodyA < 0 && bodyB < 0) return false;
    if (bodyA == bodyB) return false;
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0 ||
        (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) {
        return false;
    }
    bool anyTrigger = (a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    return anyTrigger || !(world_->movedByPose(a) && world_->movedByPose(b));
}

// Runs for every paired couple of objects every step, before the narrow phase.
bool FilteringDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
    if ((body0->getCollisionFlags() | body1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    if (!measuringOnce && world_->immovablePair(body0, body1)) return false;
    if (!btCollisionDispatcher::needsCollision(body0, body1)) return false;
    return !world_->objectsIgnored(body0, body1);
}

// --- construction ------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl()
    : dispatcher(&configuration, this), pairFilter(this), world(&dispatcher, &broadphase, &solver, &configuration, this) {
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    world.setGravity(toBt(gravity));
    // Static colliders sleep and only refresh their bounds when moved; active objects refresh each step.
    world.setForceUpdateAllAabbs(false);
    // Room for the waiting bodies a step's pairs reach, so the first step that pairs them (a level's first
    // alert sets its people running) does not grow the list mid-frame.
    pendingBodies.reserve(512);
    tracker.beginStep();
}

PhysicsWorld::Impl::~Impl() {
    // Take everything out while the records still exist; the Bullet world goes next.
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* object = world.getCollisionObjectArray()[i];
        if (btRigidBody* rigid = btRigidBody::upcast(object)) {
            world.removeRigidBody(rigid);
        } else {
            world.removeCollisionObject(object);
        }
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

// --- world settings ----------------------------------------------------------------------------------

void PhysicsWorld::setGravity(glm::vec3 gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(toBt(gravity));  // bodies that opted out keep their zero gravity
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setLayerCollisionMatrix(const LayerCollisionMatrix& matrix) {
    Impl& w = *impl_;
    if (matrix == w.matrix) return;
    w.matrix = matrix;
    // Static proxies only need their masks rewritten: the pairs that exist all involve a body, and
    // putting every body (and follower) back makes the broadphase pair them afresh under the new rule.
    w.colliders.forEach([&](ColliderId, ColliderRecord& c) {
        if (c.inWorld && c.body.isNone()) c.object->getBroadphaseHandle()->m_collisionFilterMask = int(w.matrix.row(c.layer));
    });
    w.colliders.forEach([&](ColliderId id, ColliderRecord& c) {
        if (c.inWorld && !c.body.isNone()) w.refreshCollider(id);
    });
    w.bodies.forEach([&](BodyId, BodyRecord& b) {
        w.world.removeRigidBody(b.rigid.get());
        w.addBodyToWorld(b);
    });
}

void PhysicsWorld::setLayersCollide(int layerA, int layerB, bool collide) {
    LayerCollisionMatrix matrix = impl_->matrix;
    matrix.set(layerA, layerB, collide);
    setLayerCollisionMatrix(matrix);
}

const LayerCollisionMatrix& PhysicsWorld::layerCollisionMatrix() const { return impl_->matrix; }

void PhysicsWorld::step(float dt) { impl_->step(dt); }
const std::vector<ContactEvent>& PhysicsWorld::contacts() const { return impl_->contacts; }

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
btDiscreteDynamicsWorld* PhysicsWorld::bulletWorld() { return &impl_->world; }

// --- shared lookups ----------------------------------------------------------------------------------

const ColliderRecord* PhysicsWorld::Impl::colliderOf(const btCollisionObject* object, int childIndex,
                                                     uint32_t& index) const {
    if (object->getUserIndex() >= 0) {
        index = uint32_t(object->getUserIndex());
        return colliders.at(index);
    }
    const BodyRecord* body = bodies.at(uint32_t(object->getUserIndex2()));
    if (!body || childIndex < 0 || size_t(childIndex) >= body->children.size()) return nullptr;
    index = body->children[size_t(childIndex)];
    return colliders.at(index);
}

bool PhysicsWorld::Impl::movedByPose(const btCollisionObject* object) const {
    int body = object->getUserIndex2();
    if (body < 0) return false;
    const BodyRecord* record = bodies.at(uint32_t(body));
    return record && record->isKinematic;
}

bool PhysicsWorld::Impl::immovablePair(const btCollisionObject* a, const btCollisionObject* b) const {
    const bool aStatic = a->getUserIndex2() < 0, bStatic = b->getUserIndex2() < 0;
    return (aStatic && movedByPose(b)) || (bStatic && movedByPose(a));
}

bool PhysicsWorld::Impl::isIgnored(ColliderId a, ColliderId b) const {
    const ColliderRecord* c = colliders.get(a);
    return c && std::find(c->ignored.begin(), c->ignored.end(), b) != c->ignored.end();
}

// True when every collider of one object ignores every collider of the other.
bool PhysicsWorld::Impl::objectsIgnored(const btCollisionObject* a, const btCollisionObject* b) const {
    auto forEachCollider = [&](const btCollisionObject* object, auto&& fn) {
        if (object->getUserIndex() >= 0) return fn(colliders.idAt(uint32_t(object->getUserIndex())));
        const BodyRecord* body = bodies.at(uint32_t(object->getUserIndex2()));
        if (!body || body->children.empty()) return false;
        for (uint32_t child : body->children) {
            if (!fn(colliders.idAt(child))) return false;
        }
        return true;
    };
    auto hasIgnores = [&](ColliderId id) {
        const ColliderRecord* c = colliders.get(id);
        return c && !c->ignored.empty();
    };
    if (!forEachCollider(a, hasIgnores) || !forEachCollider(b, hasIgnores)) return false;
    return forEachCollider(a, [&](ColliderId ca) {
        return forEachCollider(b, [&](ColliderId cb) { return isIgnored(ca, cb); });
    });
}

bool PhysicsWorld::Impl::containsPoint(const ColliderRecord& collider, glm::vec3 point, float tolerance) const {
    if (collider.isMesh()) return false;
    glm::vec3 local = toGlm(shapeTransform(collider).invXform(toBt(point)));
    return primitiveContains(collider.primitive, local, tolerance);
}

glm::vec3 PhysicsWorld::Impl::closestPoint(const ColliderRecord& collider, glm::vec3 point) const {
    btTransform transform = shapeTransform(collider);
    if (collider.isMesh()) {
        btVector3 min, max;
        collider.bulletShape->getAabb(transform, min, max);
        return glm::clamp(point, toGlm(min), toGlm(max));
    }
    glm::vec3 local = toGlm(transform.invXform(toBt(point)));
    return toGlm(transform(toBt(closestPointOnPrimitive(collider.primitive, local))));
}

void PhysicsWorld::Impl::fillHit(PhysicsHit& hit, const ColliderRecord& collider, uint32_t index) const {
    hit.collider = colliders.idAt(index);
    hit.userValue = collider.userValue;
    hit.layer = collider.layer;
    hit.body = collider.body;
    hit.isTrigger = collider.isTrigger;
}

}  // namespace sl
