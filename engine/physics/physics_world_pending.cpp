// Colliders whose pose waits: an animated character's bone colliders stay where they were while nothing
// could meet them, inside a box (per collider, in its body's frame) that their body's broadphase bounds
// hold. Whatever could meet one first has it brought up to date: the step's pairs, a query's broadphase
// path, a read of the collider. The broadphase is only walked here, never changed during a walk: the
// bodies found are gathered first and brought up to date after.
#include <algorithm>
#include <limits>

#include "engine/physics/physics_world_impl.h"

namespace sl {
namespace {

// A body's own Bullet object (not a collider's): (-1, body index).
int waitingBodyIndex(const btCollisionObject* object, const PhysicsWorld::Impl& world) {
    if (object->getUserIndex() >= 0 || object->getUserIndex2() < 0) return -1;
    const BodyRecord* body = world.bodies.at(uint32_t(object->getUserIndex2()));
    return body && body->pendingColliders > 0 ? object->getUserIndex2() : -1;
}

// Notes the body behind a broadphase proxy when it has colliders waiting and `meets` says its bounds may
// be met (a fat-boxed leaf reaches past them); always goes on with the walk.
template <class Meets>
bool gatherIfWaiting(const btBroadphaseProxy* proxy, const PhysicsWorld::Impl& world, Meets&& meets) {
    const int index = waitingBodyIndex(static_cast<const btCollisionObject*>(proxy->m_clientObject), world);
    if (index < 0) return true;
    btVector3 min, max;
    world.exactBounds(proxy, min, max);
    if (meets(min, max)) world.pendingBodies.push_back(uint32_t(index));
    return true;
}

class PendingRayGatherer : public btBroadphaseRayCallback {
public:
    // The box [boxMin, boxMax] swept from `from` to `to` (a point for a ray).
    PendingRayGatherer(const PhysicsWorld::Impl& world, const btVector3& from, const btVector3& to,
                       const btVector3& boxMin, const btVector3& boxMax)
        : world_(world), from_(from), to_(to), boxMin_(boxMin), boxMax_(boxMax) {
        btVector3 direction = to - from;
        btScalar length = direction.length();
        direction = length > 0 ? direction / length : btVector3(1, 0, 0);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0;
        }
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        return gatherIfWaiting(proxy, world_, [&](const btVector3& min, const btVector3& max) {
            return segmentMeetsBox(from_, to_, min - boxMax_, max - boxMin_);
        });
    }

private:
    const PhysicsWorld::Impl& world_;
    btVector3 from_, to_, boxMin_, boxMax_;
};

class PendingBoxGatherer : public btBroadphaseAabbCallback {
public:
    PendingBoxGatherer(const PhysicsWorld::Impl& world, const btVector3& min, const btVector3& max)
        : world_(world), min_(min), max_(max) {}
    bool process(const btBroadphaseProxy* proxy) override {
        return gatherIfWaiting(proxy, world_, [&](const btVector3& min, const btVector3& max) {
            return TestAabbAgainstAabb2(min, max, min_, max_);
        });
    }

private:
    const PhysicsWorld::Impl& world_;
    btVector3 min_, max_;
};

// How far a collider's shape reaches from its frame's origin, whichever way it is turned (worked out once
// per shape): a sphere its radius, a capsule half its segment and its radius, a box its half diagonal.
btScalar shapeReach(const ColliderRecord& c) {
    if (c.shapeReach < 0.0f) {
        const PrimitiveShape& p = c.primitive;
        float reach = p.type == ShapeType::Sphere    ? p.radius
                      : p.type == ShapeType::Capsule ? p.halfSegment + p.radius
                                                     : glm::length(p.halfExtents);
        // Bullet's own margin around a box lies inside its extents; the others' is their radius.
        const_cast<ColliderRecord&>(c).shapeReach = reach + glm::length(c.shape.centre);
    }
    return c.shapeReach;
}

}  // namespace

void PosingDynamicsWorld::performDiscreteCollisionDetection() {
    // As Bullet's own, with the waiting bodies that were paired brought up to date before the pairs are
    // tested: their bounds already hold wherever their colliders go, so the pairs stand.
    updateAabbs();
    computeOverlappingPairs();
    owner_->resolvePairs();
    if (btDispatcher* dispatcher = getDispatcher())
        dispatcher->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(),
                                              dispatcher);
}

void PhysicsWorld::Impl::dropPending(ColliderRecord& c) {
    if (!c.posePending) return;
    c.posePending = false;
    --pendingColliders;
    if (BodyRecord* body = bodies.get(c.body)) {
        --body->pendingColliders;
        refreshReach(*body);
    }
}

void PhysicsWorld::Impl::refreshReach(BodyRecord& body) {
    if (!body.compound) return;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    bool any = false;
    for (ColliderId id : body.colliders) {
        const ColliderRecord* c = colliders.get(id);
        if (!c || !c->posePending) continue;
        const btScalar r = shapeReach(*c);
        lo.setMin(toBt(c->reachMin) - btVector3(r, r, r));
        hi.setMax(toBt(c->reachMax) + btVector3(r, r, r));
        any = true;
    }
    body.compound->hasReach = any;
    if (any) {
        // The compound's frame sits at the centre of mass.
        body.compound->reachMin = lo - toBt(body.centreOfMass);
        body.compound->reachMax = hi - toBt(body.centreOfMass);
    }
}

void PhysicsWorld::Impl::resolveBody(uint32_t bodyIndex) {
    const BodyRecord* body = bodies.at(bodyIndex);
    if (!body || body->pendingColliders == 0) return;
    const BodyId bodyId = bodies.idAt(bodyIndex);
    // The resolver may change the body's colliders (a reshape rebuilds it): look everything up again.
    for (size_t i = 0;; ++i) {
        body = bodies.get(bodyId);
        if (!body || body->pendingColliders == 0 || i >= body->colliders.size()) break;
        resolveCollider(body->colliders[i]);
    }
}

void PhysicsWorld::Impl::resolveCollider(ColliderId id) const {
    // Logically const: a query sees the colliders where they are, whenever their pose was worked out.
    auto& self = const_cast<PhysicsWorld::Impl&>(*this);
    const ColliderRecord* c = colliders.get(id);
    if (!c || !c->posePending) return;
    if (self.resolver) self.resolver(c->userValue);
    // One the resolver left alone stops waiting where it is.
    if (ColliderRecord* left = self.colliders.get(id); left && left->posePending) self.dropPending(*left);
}

void PhysicsWorld::Impl::resolveGathered() const {
    auto& self = const_cast<PhysicsWorld::Impl&>(*this);
    // Each body once, however many paths met it; the list is scratch, so take it before resolving.
    std::sort(self.pendingBodies.begin(), self.pendingBodies.end());
    self.pendingBodies.erase(std::unique(self.pendingBodies.begin(), self.pendingBodies.end()), self.pendingBodies.end());
    for (size_t i = 0; i < self.pendingBodies.size(); ++i) self.resolveBody(self.pendingBodies[i]);
    self.pendingBodies.clear();
}

void PhysicsWorld::Impl::resolvePairs() {
    if (pendingColliders == 0) return;
    pendingBodies.clear();
    const btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphaseProxy* proxies[2] = {pairs[i].m_pProxy0, pairs[i].m_pProxy1};
        int waiting[2];
        for (int side = 0; side < 2; ++side)
            waiting[side] = waitingBodyIndex(static_cast<const btCollisionObject*>(proxies[side]->m_clientObject), *this);
        if (waiting[0] < 0 && waiting[1] < 0) continue;
        // A fat-boxed leaf pairs before its body's bounds meet the other's: nothing can touch until they do.
        btVector3 min0, max0, min1, max1;
        const bool tight0 = exactBounds(proxies[0], min0, max0), tight1 = exactBounds(proxies[1], min1, max1);
        if ((tight0 || tight1) && !TestAabbAgainstAabb2(min0, max0, min1, max1)) continue;
        for (int side = 0; side < 2; ++side)
            if (waiting[side] >= 0) pendingBodies.push_back(uint32_t(waiting[side]));
    }
    resolveGathered();
}

void PhysicsWorld::Impl::resolveAlongRay(const btVector3& from, const btVector3& to, const btVector3& boxMin,
                                         const btVector3& boxMax) const {
    if (pendingColliders == 0) return;
    pendingBodies.clear();
    PendingRayGatherer gatherer(*this, from, to, boxMin, boxMax);
    const_cast<btDbvtBroadphase&>(broadphase).rayTest(from, to, gatherer, boxMin, boxMax);
    resolveGathered();
}

void PhysicsWorld::Impl::resolveInBox(const btVector3& min, const btVector3& max) const {
    if (pendingColliders == 0) return;
    pendingBodies.clear();
    PendingBoxGatherer gatherer(*this, min, max);
    const_cast<btDbvtBroadphase&>(broadphase).aabbTest(min, max, gatherer);
    resolveGathered();
}

// --- public interface --------------------------------------------------------------------------------

bool PhysicsWorld::setColliderPosePending(ColliderId id, glm::vec3 reachMin, glm::vec3 reachMax) {
    Impl& w = *impl_;
    ColliderRecord* c = w.colliders.get(id);
    if (!c || !c->enabled || !c->ridesAsChild() || c->childIndex < 0) return false;
    BodyRecord* body = w.bodies.get(c->body);
    if (!body) return false;
    if (c->posePending && c->reachMin == reachMin && c->reachMax == reachMax) return true;
    if (!c->posePending) {
        c->posePending = true;
        ++w.pendingColliders;
        ++body->pendingColliders;
    }
    c->reachMin = reachMin;
    c->reachMax = reachMax;
    w.refreshReach(*body);
    // Its place in the broadphase grows now (or at the batch's end).
    if (w.batchingPoses) {
        if (!body->boundsStale && !body->worldBoundsStale) w.staleBounds.push_back(c->body);
        body->worldBoundsStale = true;
    } else {
        w.refreshBounds(body->rigid.get());
    }
    return true;
}

bool PhysicsWorld::colliderPosePending(ColliderId id) const {
    const ColliderRecord* c = impl_->colliders.get(id);
    return c && c->posePending;
}

size_t PhysicsWorld::pendingColliderCount() const { return impl_->pendingColliders; }

void PhysicsWorld::setPendingPoseResolver(std::function<void(uint64_t)> resolver) { impl_->resolver = std::move(resolver); }

}  // namespace sl
