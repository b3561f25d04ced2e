// A kinematic body's velocities are Bullet's own, to the bit, whether its turn stays the same from step
// to step (when the spin worked out the step before is reused) or changes.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/physics_world.h"

namespace sl {
namespace {

btTransform bulletPose(const Pose& pose) {
    const glm::quat& q = pose.rotation;
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w).normalized(), btVector3(pose.position.x, pose.position.y, pose.position.z));
}

TEST(KinematicVelocities, AreBulletsOwnOnStraightLegsTurnsAndStops) {
    constexpr float kStep = 0.02f;
    // A walk: a straight leg, a turn a few degrees a step, a straight leg the new way, a stop, a jump back
    // to the first heading, and a turn to and fro.
    std::vector<Pose> walk;
    glm::vec3 at(1.0f, 0.5f, 2.0f);
    float heading = 0.3f;
    auto go = [&](int steps, float turn, float speed) {
        for (int i = 0; i < steps; ++i) {
            heading += turn;
            const glm::quat q = glm::angleAxis(heading, glm::vec3(0, 1, 0));
            at += q * glm::vec3(0, 0, speed * kStep);
            walk.push_back(Pose{at, q});
        }
    };
    go(6, 0.0f, 1.4f);
    go(5, 0.08f, 1.4f);
    go(6, 0.0f, 1.4f);
    go(3, 0.0f, 0.0f);
    heading = 0.3f;
    go(4, 0.0f, 1.4f);
    for (float turn : {0.05f, -0.05f, 0.05f, -0.05f}) go(1, turn, 1.4f);
    go(3, 0.0f, 2.5f);

    PhysicsWorld world;
    BodyDesc desc;
    desc.pose = Pose{glm::vec3(1.0f, 0.5f, 2.0f), glm::angleAxis(0.3f, glm::vec3(0, 1, 0))};
    desc.isKinematic = true;
    const BodyId body = world.createBody(desc);
    ColliderDesc ball;
    ball.shape = ShapeDesc::sphere(0.3f);
    ball.pose = desc.pose;
    ball.body = body;
    world.createCollider(ball);

    // Bullet's own: a lone kinematic body given the same transforms.
    btSphereShape shape(0.3f);
    btRigidBody reference(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape));
    reference.setCollisionFlags(reference.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    reference.setWorldTransform(bulletPose(desc.pose));
    reference.setInterpolationWorldTransform(bulletPose(desc.pose));

    for (size_t i = 0; i < walk.size(); ++i) {
        SCOPED_TRACE(i);
        world.setBodyPose(body, walk[i]);
        world.step(kStep);
        reference.setWorldTransform(bulletPose(walk[i]));
        reference.saveKinematicState(kStep);
        const btVector3& velocity = reference.getLinearVelocity();
        const btVector3& spin = reference.getAngularVelocity();
        EXPECT_EQ(world.velocity(body), glm::vec3(velocity.x(), velocity.y(), velocity.z()));
        EXPECT_EQ(world.angularVelocity(body), glm::vec3(spin.x(), spin.y(), spin.z()));
    }
}

}  // namespace
}  // namespace sl
