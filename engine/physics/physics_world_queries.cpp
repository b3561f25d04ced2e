// Queries: ray casts (nearest, all), line casts, sphere casts and overlap spheres. Rays and sweeps go
// through Bullet's broadphase and narrow phase; the overlap sphere is a broadphase box query followed by
// our own exact point-to-shape distances, which are both cheaper and exact for the primitives.
// Nothing here allocates: callbacks live on the stack, lists go into the caller's vector.
#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/physics_world_impl.h"

namespace sl {
namespace {

// A ray starting this close to a collider's surface counts as starting inside it.
constexpr float kInsideTolerance = 1e-4f;

bool rejectsProxy(const btBroadphaseProxy* proxy, LayerMask mask, TriggerQuery triggers) {
    if ((LayerMask(proxy->m_collisionFilterGroup) & mask) == 0) return true;
    if (triggers == TriggerQuery::Ignore) {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return true;
    }
    return false;
}

bool rejectsCollider(const ColliderRecord& c, LayerMask mask, TriggerQuery triggers) {
    return (layerBit(c.layer) & mask) == 0 || (triggers == TriggerQuery::Ignore && c.isTrigger);
}

int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    // Bullet reports a compound child as part -1 with the child's index in the triangle slot.
    return info ? info->m_triangleIndex : -1;
}

// True when the ray from `from` along `along` enters the box only beyond `fraction` of its length (by more
// than a millimetre): nothing in the box can then be nearer than a hit already found. Bullet's broadphase
// walks every box the whole ray crosses; this spares the narrow phase for those behind the nearest hit so
// far.
bool entersBeyond(const btVector3& min, const btVector3& max, const btVector3& from, const btVector3& along,
                  btScalar length, btScalar fraction) {
    if (!(fraction < btScalar(1))) return false;
    btScalar entry = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar d = along[axis];
        if (d == btScalar(0)) continue;
        btScalar near = (min[axis] - from[axis]) / d;
        btScalar far = (max[axis] - from[axis]) / d;
        entry = std::max(entry, std::min(near, far));
    }
    return (entry - fraction) * length > btScalar(1e-3);
}

// True when nothing of the proxy's object can be hit by the ray beyond `fraction` (1: the whole ray is
// open): a fat-boxed body whose tight bounds the ray misses, or a box entered behind the nearest hit.
bool passesBy(const PhysicsWorld::Impl& world, const btBroadphaseProxy* proxy, const btVector3& from,
              const btVector3& to, btScalar length, btScalar fraction) {
    btVector3 min, max;
    if (world.exactBounds(proxy, min, max) && !segmentMeetsBox(from, to, min, max)) return true;
    return entersBeyond(min, max, from, to - from, length, fraction);
}

// A ray hit's world normal (unit length), point and distance along the ray from Bullet's local result.
void placeRayHit(PhysicsHit& hit, const btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace,
                 const btVector3& from, const btVector3& to, float length) {
    btVector3 normal = normalInWorldSpace
                           ? result.m_hitNormalLocal
                           : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    if (normal.length2() > 0) normal.normalize();
    hit.normal = toGlm(normal);
    hit.point = toGlm(from.lerp(to, result.m_hitFraction));
    hit.distance = result.m_hitFraction * length;
}

class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const PhysicsWorld::Impl& world, glm::vec3 origin, btVector3 from, btVector3 to, float length,
                 LayerMask mask, TriggerQuery triggers, std::vector<PhysicsHit>* all)
        : world_(world), origin_(origin), from_(from), to_(to), length_(length), mask_(mask), triggers_(triggers),
          all_(all) {
        // Meshes are one-sided for rays, so a ray from inside a closed mesh leaves it unreported.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (rejectsProxy(proxy, mask_, triggers_)) return false;
        return !passesBy(world_, proxy, from_, to_, length_, all_ ? btScalar(1) : m_closestHitFraction);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        uint32_t index = 0;
        const ColliderRecord* c = world_.colliderOf(result.m_collisionObject, childIndexOf(result.m_localShapeInfo), index);
        if (!c || rejectsCollider(*c, mask_, triggers_)) return m_closestHitFraction;
        if (world_.containsPoint(*c, origin_, kInsideTolerance)) return m_closestHitFraction;

        PhysicsHit& hit = all_ ? all_->emplace_back() : nearest;
        world_.fillHit(hit, *c, index);
        placeRayHit(hit, result, normalInWorldSpace, from_, to_, length_);
        if (all_) return m_closestHitFraction;  // keep the whole ray
        m_collisionObject = result.m_collisionObject;
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    PhysicsHit nearest;

private:
    const PhysicsWorld::Impl& world_;
    glm::vec3 origin_;
    btVector3 from_, to_;
    float length_;
    LayerMask mask_;
    TriggerQuery triggers_;
    std::vector<PhysicsHit>* all_;
};

// Keeps the hit that raycastAll's list would start with: per collider its nearest hit, then the nearest
// collider, the smaller key on equal distances. Bullet only reports hits nearer than the closest fraction
// so far; that bound is kept a little above the best one so that hits at an equal distance still come
// through and the key decides between them.
class FirstHitCollector : public btCollisionWorld::RayResultCallback {
public:
    FirstHitCollector(const PhysicsWorld::Impl& world, glm::vec3 origin, btVector3 from, btVector3 to, float length,
                      LayerMask mask, TriggerQuery triggers, PhysicsWorld::HitFilter accept)
        : world_(world), origin_(origin), from_(from), to_(to), length_(length), mask_(mask), triggers_(triggers),
          accept_(accept) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;  // as the all-hits query
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !rejectsProxy(proxy, mask_, triggers_) &&
               !passesBy(world_, proxy, from_, to_, length_, found ? m_closestHitFraction : btScalar(1));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        uint32_t index = 0;
        const ColliderRecord* c = world_.colliderOf(result.m_collisionObject, childIndexOf(result.m_localShapeInfo), index);
        if (!c || rejectsCollider(*c, mask_, triggers_)) return m_closestHitFraction;
        const float distance = result.m_hitFraction * length_;
        if (found && distance > best.distance) return m_closestHitFraction;
        world_.fillHit(candidate_, *c, index);
        if (found && distance == best.distance && candidate_.collider.key() >= best.collider.key())
            return m_closestHitFraction;
        if (world_.containsPoint(*c, origin_, kInsideTolerance)) return m_closestHitFraction;
        if (accept_.accepts && !accept_.accepts(accept_.context, candidate_)) return m_closestHitFraction;

        placeRayHit(candidate_, result, normalInWorldSpace, from_, to_, length_);
        best = candidate_;
        found = true;
        m_collisionObject = result.m_collisionObject;
        // Anything this much nearer or less is still worth hearing about (ties included).
        m_closestHitFraction = std::min(btScalar(1), result.m_hitFraction * btScalar(1.0001) + btScalar(1e-7));
        return m_closestHitFraction;
    }

    PhysicsHit best;
    bool found = false;

private:
    const PhysicsWorld::Impl& world_;
    glm::vec3 origin_;
    btVector3 from_, to_;
    float length_;
    LayerMask mask_;
    TriggerQuery triggers_;
    PhysicsWorld::HitFilter accept_;
    PhysicsHit candidate_;
};

class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const PhysicsWorld::Impl& world, glm::vec3 origin, float radius, float length, LayerMask mask,
                   TriggerQuery triggers)
        : world_(world), origin_(origin), radius_(radius), length_(length), mask_(mask), triggers_(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return !rejectsProxy(proxy, mask_, triggers_); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        uint32_t index = 0;
        const ColliderRecord* c = world_.colliderOf(result.m_hitCollisionObject, childIndexOf(result.m_localShapeInfo), index);
        if (!c || rejectsCollider(*c, mask_, triggers_)) return m_closestHitFraction;
        // What the sphere already touches where it starts is not something it runs into.
        if (result.m_hitFraction <= 0) return m_closestHitFraction;
        if (!c->isMesh() && world_.overlapsSphere(*c, origin_, radius_)) return m_closestHitFraction;

        world_.fillHit(hit, *c, index);
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.length2() > 0) normal.normalize();
        hit.normal = toGlm(normal);
        hit.point = toGlm(result.m_hitPointLocal);  // world space, despite the name
        hit.distance = result.m_hitFraction * length_;
        found = true;
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    PhysicsHit hit;
    bool found = false;

private:
    const PhysicsWorld::Impl& world_;
    glm::vec3 origin_;
    float radius_;
    float length_;
    LayerMask mask_;
    TriggerQuery triggers_;
};

class MeshSphereTest : public btTriangleCallback {
public:
    MeshSphereTest(glm::vec3 centre, float radius) : centre_(centre), radiusSquared_(radius * radius) {}
    void processTriangle(btVector3* triangle, int, int) override {
        if (touches) return;
        glm::vec3 nearest = closestPointOnTriangle(centre_, toGlm(triangle[0]), toGlm(triangle[1]), toGlm(triangle[2]));
        glm::vec3 d = nearest - centre_;
        touches = glm::dot(d, d) <= radiusSquared_;
    }
    bool touches = false;

private:
    glm::vec3 centre_;
    float radiusSquared_;
};

class OverlapCollector : public btBroadphaseAabbCallback {
public:
    OverlapCollector(const PhysicsWorld::Impl& world, glm::vec3 centre, float radius, LayerMask mask,
                     TriggerQuery triggers, std::vector<ColliderId>& out)
        : world_(world), centre_(centre), radius_(radius), mask_(mask), triggers_(triggers), out_(out) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (rejectsProxy(proxy, mask_, triggers_)) return true;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() >= 0) {
            test(uint32_t(object->getUserIndex()));
        } else if (const BodyRecord* body = world_.bodies.at(uint32_t(object->getUserIndex2()))) {
            for (uint32_t child : body->children) test(child);
        }
        return true;
    }

private:
    void test(uint32_t index) {
        const ColliderRecord* c = world_.colliders.at(index);
        if (!c || rejectsCollider(*c, mask_, triggers_)) return;
        if (world_.overlapsSphere(*c, centre_, radius_)) out_.push_back(world_.colliders.idAt(index));
    }

    const PhysicsWorld::Impl& world_;
    glm::vec3 centre_;
    float radius_;
    LayerMask mask_;
    TriggerQuery triggers_;
    std::vector<ColliderId>& out_;
};

// Normalises the direction and cuts the length; false when there is no ray to cast.
bool prepareRay(glm::vec3& direction, float& maxDistance) {
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.0f)) return false;
    direction /= length;
    maxDistance = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

}  // namespace

bool PhysicsWorld::Impl::overlapsSphere(const ColliderRecord& c, glm::vec3 centre, float radius) const {
    btTransform transform = shapeTransform(c);
    glm::vec3 local = toGlm(transform.invXform(toBt(centre)));
    if (!c.isMesh()) {
        glm::vec3 d = closestPointOnPrimitive(c.primitive, local) - local;
        return glm::dot(d, d) <= radius * radius;
    }
    auto* mesh = dynamic_cast<btBvhTriangleMeshShape*>(c.bulletShape.get());
    if (!mesh) return false;
    MeshSphereTest test(local, radius);
    btVector3 extent(radius, radius, radius);
    mesh->processAllTriangles(&test, toBt(local) - extent, toBt(local) + extent);
    return test.touches;
}

bool PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, PhysicsHit& hit, LayerMask mask,
                           TriggerQuery triggers) const {
    if (!prepareRay(direction, maxDistance)) return false;
    btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
    impl_->resolveAlongRay(from, to, btVector3(0, 0, 0), btVector3(0, 0, 0));
    RayCollector collector(*impl_, origin, from, to, maxDistance, mask, triggers, nullptr);
    impl_->world.rayTest(from, to, collector);
    if (!collector.hasHit()) return false;
    hit = collector.nearest;
    return true;
}

void PhysicsWorld::raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, std::vector<PhysicsHit>& hits,
                              LayerMask mask, TriggerQuery triggers) const {
    hits.clear();
    if (!prepareRay(direction, maxDistance)) return;
    btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
    impl_->resolveAlongRay(from, to, btVector3(0, 0, 0), btVector3(0, 0, 0));
    RayCollector collector(*impl_, origin, from, to, maxDistance, mask, triggers, &hits);
    impl_->world.rayTest(from, to, collector);
    // A mesh reports every triangle it is hit on: keep each collider's nearest hit only.
    std::sort(hits.begin(), hits.end(), [](const PhysicsHit& a, const PhysicsHit& b) {
        return a.collider.key() != b.collider.key() ? a.collider.key() < b.collider.key() : a.distance < b.distance;
    });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const PhysicsHit& a, const PhysicsHit& b) { return a.collider == b.collider; }),
               hits.end());
    std::sort(hits.begin(), hits.end(), [](const PhysicsHit& a, const PhysicsHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider.key() < b.collider.key();
    });
}

bool PhysicsWorld::raycastFirst(glm::vec3 origin, glm::vec3 direction, float maxDistance, PhysicsHit& hit,
                                LayerMask mask, TriggerQuery triggers, HitFilter accept) const {
    if (!prepareRay(direction, maxDistance)) return false;
    btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
    impl_->resolveAlongRay(from, to, btVector3(0, 0, 0), btVector3(0, 0, 0));
    FirstHitCollector collector(*impl_, origin, from, to, maxDistance, mask, triggers, accept);
    impl_->world.rayTest(from, to, collector);
    if (!collector.found) return false;
    hit = collector.best;
    return true;
}

bool PhysicsWorld::linecast(glm::vec3 from, glm::vec3 to, PhysicsHit& hit, LayerMask mask, TriggerQuery triggers) const {
    return raycast(from, to - from, glm::length(to - from), hit, mask, triggers);
}

bool PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance, PhysicsHit& hit,
                              LayerMask mask, TriggerQuery triggers) const {
    if (!prepareRay(direction, maxDistance) || !(radius > 0.0f)) return false;
    impl_->castSphere.setUnscaledRadius(radius);
    btTransform from(btQuaternion::getIdentity(), toBt(origin));
    btTransform to(btQuaternion::getIdentity(), toBt(origin + direction * maxDistance));
    // The sphere's box, a little larger than Bullet's own for the sweep, swept along the way.
    const btScalar reach = radius * btScalar(1.01) + btScalar(0.05);
    impl_->resolveAlongRay(from.getOrigin(), to.getOrigin(), btVector3(-reach, -reach, -reach), btVector3(reach, reach, reach));
    SweepCollector collector(*impl_, origin, radius, maxDistance, mask, triggers);
    impl_->world.convexSweepTest(&impl_->castSphere, from, to, collector);
    if (!collector.found) return false;
    hit = collector.hit;
    return true;
}

void PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, std::vector<ColliderId>& colliders, LayerMask mask,
                                 TriggerQuery triggers) const {
    colliders.clear();
    if (!(radius >= 0.0f)) return;
    btVector3 extent(radius, radius, radius);
    impl_->resolveInBox(toBt(centre) - extent, toBt(centre) + extent);
    OverlapCollector collector(*impl_, centre, radius, mask, triggers, colliders);
    impl_->broadphase.aabbTest(toBt(centre) - extent, toBt(centre) + extent, collector);
}

}  // namespace sl
