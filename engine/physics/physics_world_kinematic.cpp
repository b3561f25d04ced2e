// Kinematic bodies' velocities. Before each step Bullet works out a kinematic body's velocities from where
// it was and where it is now; the spin goes through a matrix inverse, a quaternion and an arc cosine. A
// walker on a straight leg keeps exactly the same orientation step after step, so the spin Bullet works
// out is the same number each time: it is kept with the two orientations it came from and reused while
// they stay the same to the bit. The velocity along the way is worked out as Bullet works it out.
#include <cstring>

#include "engine/physics/physics_world_impl.h"

namespace sl {
namespace {

bool sameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int row = 0; row < 3; ++row)
        if (std::memcmp(a[row].m_floats, b[row].m_floats, 3 * sizeof(btScalar)) != 0) return false;
    return true;
}

}  // namespace

void PosingDynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Bullet's own loop: every kinematic body that is not asleep.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* rigid = btRigidBody::upcast(m_collisionObjects[i]);
        if (rigid && rigid->getActivationState() != ISLAND_SLEEPING && rigid->isKinematicObject())
            owner_->saveKinematicState(*rigid, timeStep);
    }
}

void PhysicsWorld::Impl::saveKinematicState(btRigidBody& rigid, btScalar timeStep) {
    BodyRecord* body = nullptr;
    if (rigid.getUserIndex() < 0 && rigid.getUserIndex2() >= 0) body = bodies.at(uint32_t(rigid.getUserIndex2()));
    if (!body || body->rigid.get() != &rigid || rigid.getMotionState() || timeStep == btScalar(0)) {
        rigid.saveKinematicState(timeStep);
        return;
    }
    const btTransform& from = rigid.getInterpolationWorldTransform();
    const btTransform& to = rigid.getWorldTransform();
    if (body->spinKnown && timeStep == body->spinStep && sameBits(from.getBasis(), body->spinFrom) &&
        sameBits(to.getBasis(), body->spinTo)) {
        const btVector3 velocity = (to.getOrigin() - from.getOrigin()) / timeStep;
        rigid.setLinearVelocity(velocity);
        rigid.setAngularVelocity(body->spin);
        rigid.setInterpolationLinearVelocity(velocity);
        rigid.setInterpolationAngularVelocity(body->spin);
        rigid.setInterpolationWorldTransform(to);
        return;
    }
    body->spinFrom = from.getBasis();
    body->spinTo = to.getBasis();
    body->spinStep = timeStep;
    rigid.saveKinematicState(timeStep);
    body->spin = rigid.getAngularVelocity();
    body->spinKnown = true;
}

}  // namespace sl
