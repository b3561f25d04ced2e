// Shared fixture for the physics tests: a world with helpers that place boxes, spheres and bodies in one
// line each, so a test reads as the scene it builds.
// Depends on: engine/physics/physics_world.h, GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/physics_world.h"

namespace sl::test {

// GoogleTest builds a new fixture for every test, so world and seen start afresh and no handle
// carries over between tests.
class PhysicsTest : public ::testing::Test {
protected:
    // Seconds per step: 50 steps make one simulated second.
    static constexpr float kStep = 0.02f;

    // Takes half extents: {1, 1, 0.5} gives a box of 2 by 2 by 1. No body is set in the
    // description, which makes the collider static.
    ColliderId staticBox(glm::vec3 position, glm::vec3 halfExtents, int layer = 0, bool trigger = false,
                         uint64_t userValue = 0) {
        ColliderDesc desc;
        desc.shape = ShapeDesc::box(halfExtents);
        desc.pose.position = position;
        desc.layer = layer;
        desc.isTrigger = trigger;
        desc.userValue = userValue;
        return world.createCollider(desc);
    }

    ColliderId staticSphere(glm::vec3 position, float radius, int layer = 0, bool trigger = false) {
        ColliderDesc desc;
        desc.shape = ShapeDesc::sphere(radius);
        desc.pose.position = position;
        desc.layer = layer;
        desc.isTrigger = trigger;
        return world.createCollider(desc);
    }

    // Makes a body without a shape; rays and contacts can meet it once attach has given it a
    // collider.
    BodyId body(glm::vec3 position, bool kinematic = false, float mass = 1.0f) {
        BodyDesc desc;
        desc.pose.position = position;
        desc.isKinematic = kinematic;
        desc.mass = mass;
        return world.createBody(desc);
    }

    // Collider poses are in world space, so the body must already stand in its place. The offset
    // is added along the world axes and is not turned by the body's rotation.
    ColliderId attach(BodyId body, const ShapeDesc& shape, int layer = 0, bool trigger = false,
                      glm::vec3 offset = glm::vec3(0.0f)) {
        ColliderDesc desc;
        desc.shape = shape;
        desc.pose.position = world.bodyPose(body).position + offset;
        desc.pose.rotation = world.bodyPose(body).rotation;
        desc.body = body;
        desc.layer = layer;
        desc.isTrigger = trigger;
        return world.createCollider(desc);
    }

    // A body with one sphere collider.
    BodyId ball(glm::vec3 position, float radius = 0.5f, bool kinematic = false, int layer = 0) {
        BodyId id = body(position, kinematic);
        attach(id, ShapeDesc::sphere(radius), layer);
        return id;
    }

    // Adds the events of each step to seen, which is not cleared between calls, so enters counts
    // over the whole test. Steps run directly on world are not recorded.
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.step(kStep);
            for (const ContactEvent& e : world.contacts()) seen.push_back(e);
        }
    }

    int enters(ContactKind kind, ColliderId a, ColliderId b) const {
        int n = 0;
        for (const ContactEvent& e : seen) {
            // An event may name the two colliders in either order.
            bool same = (e.colliderA == a && e.colliderB == b) || (e.colliderA == b && e.colliderB == a);
            if (same && e.kind == kind) ++n;
        }
        return n;
    }

    PhysicsWorld world;
    std::vector<ContactEvent> seen;  // every contact reported by steps()
};

}  // namespace sl::test
