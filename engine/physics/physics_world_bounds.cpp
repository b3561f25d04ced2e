// Broadphase bounds of kinematic bodies. A walker moves a few centimetres a step, and Bullet would move its
// leaf in the broadphase tree (and look for new pairs) every other step. Here its leaf is given a fat box,
// its tight bounds grown by a margin and stretched the way it moves, and a new one only once the tight
// bounds leave it: the broadphase then over-reports candidates near it, and every test after it (the
// narrow phase, our own touch tests, the rays' and the waiting colliders' checks) goes by the tight bounds
// or the shapes themselves.
#include <algorithm>

#include "engine/physics/physics_world_impl.h"

namespace sl {
namespace {

// How far a kinematic body's leaf reaches past its tight bounds: a margin all round, and ahead of it as far
// as this many more steps like its last one would take it (at most kAheadMost), so a walker's leaf moves
// about once a second, and a box turned or reversed is replaced at once.
constexpr btScalar kFatMargin = btScalar(0.05);
constexpr btScalar kAheadSteps = btScalar(24);
constexpr btScalar kAheadMost = btScalar(1);

bool boxHolds(const btVector3& outerMin, const btVector3& outerMax, const btVector3& innerMin, const btVector3& innerMax) {
    return outerMin.x() <= innerMin.x() && outerMin.y() <= innerMin.y() && outerMin.z() <= innerMin.z() &&
           innerMax.x() <= outerMax.x() && innerMax.y() <= outerMax.y() && innerMax.z() <= outerMax.z();
}

// Moves a dynamic-set leaf to the current stage's list, as the broadphase's own update does.
void keepMoving(btDbvtBroadphase& broadphase, btDbvtProxy* leaf) {
    btDbvtProxy*& from = broadphase.m_stageRoots[leaf->stage];
    if (leaf->links[0]) {
        leaf->links[0]->links[1] = leaf->links[1];
    } else {
        from = leaf->links[1];
    }
    if (leaf->links[1]) leaf->links[1]->links[0] = leaf->links[0];
    btDbvtProxy*& to = broadphase.m_stageRoots[broadphase.m_stageCurrent];
    leaf->links[0] = nullptr;
    leaf->links[1] = to;
    if (to) to->links[0] = leaf;
    to = leaf;
    leaf->stage = broadphase.m_stageCurrent;
}

}  // namespace

void PosingDynamicsWorld::updateAabbs() {
    // Bullet's own loop: the active objects (kinematic bodies always are), or all when asked to.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (m_forceUpdateAllAabbs || object->isActive()) owner_->refreshBounds(object);
    }
}

void PhysicsWorld::Impl::refreshBounds(btCollisionObject* object) {
    BodyRecord* body = nullptr;
    if (object->getUserIndex() < 0 && object->getUserIndex2() >= 0) body = bodies.at(uint32_t(object->getUserIndex2()));
    if (body && body->rigid.get() != object) body = nullptr;
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (!body || !body->isKinematic || !proxy) {
        if (body) body->fatBounds = false;
        world.updateSingleAabb(object);
        return;
    }
    // The box Bullet's own update would give it: the shape's bounds and the contact threshold around them.
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    if (!((hi - lo).length2() < btScalar(1e12))) {
        // Bullet's own update warns about (and deactivates) such a body.
        body->fatBounds = false;
        world.updateSingleAabb(object);
        return;
    }
    const btVector3 moved = body->fatBounds ? lo - body->tightMin : btVector3(0, 0, 0);
    body->tightMin = lo;
    body->tightMax = hi;
    auto* leaf = static_cast<btDbvtProxy*>(proxy);
    const bool holds = body->fatBounds && boxHolds(body->fatMin, body->fatMax, lo, hi);
    if (holds && leaf->stage != btDbvtBroadphase::STAGECOUNT) {
        // The same fat box again: all Bullet's update would do is keep the leaf among the moving ones
        // (the current stage's list), so that it is not retired to the resting tree.
        keepMoving(broadphase, leaf);
        return;
    }
    if (!holds) {
        // Some margin all round, and more ahead: as far as some more steps like the last one go.
        const btVector3 margin(kFatMargin, kFatMargin, kFatMargin);
        body->fatMin = lo - margin;
        body->fatMax = hi + margin;
        for (int axis = 0; axis < 3; ++axis) {
            const btScalar ahead = std::min(kAheadSteps * moved[axis], kAheadMost);
            const btScalar behind = std::max(kAheadSteps * moved[axis], -kAheadMost);
            if (ahead > 0) body->fatMax[axis] += ahead;
            if (behind < 0) body->fatMin[axis] += behind;
        }
        body->fatBounds = true;
    }
    broadphase.setAabb(proxy, body->fatMin, body->fatMax, &dispatcher);
}

bool PhysicsWorld::Impl::exactBounds(const btBroadphaseProxy* proxy, btVector3& min, btVector3& max) const {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() < 0 && object->getUserIndex2() >= 0) {
        const BodyRecord* body = bodies.at(uint32_t(object->getUserIndex2()));
        if (body && body->fatBounds && body->isKinematic && body->rigid.get() == object) {
            min = body->tightMin;
            max = body->tightMax;
            return true;
        }
    }
    min = proxy->m_aabbMin;
    max = proxy->m_aabbMax;
    return false;
}

}  // namespace sl
