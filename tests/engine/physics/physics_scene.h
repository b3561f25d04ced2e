// Shared fixture for the physics component tests: a world, one-line helpers that put colliders and
// bodies on new objects, and a component that logs the contact hooks its object receives.
// Depends on: engine/core, engine/physics components, GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace sl::test {

// Logs "<own object>.<hook>:<other object>" for every contact hook, into a log shared by all of them.
class ContactLog : public Component {
    SL_COMPONENT(ContactLog, Component)
public:
    static std::vector<std::string>& lines();
    std::function<void(Collider& other)> whenTriggered;
    std::function<void(const Collision& collision)> whenCollided;
    Collision lastCollision;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
};

class PhysicsScene : public ::testing::Test {
protected:
    void SetUp() override { ContactLog::lines().clear(); }

    GameObject& object(const std::string& name, glm::vec3 position, GameObject* parent = nullptr) {
        GameObject& o = world.createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }
    BoxCollider& box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false,
                     int layer = 0) {
        GameObject& o = object(name, position);
        o.setLayer(layer);
        auto* c = o.addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return *c;
    }
    // An object with a sphere collider and a rigidbody.
    Rigidbody& ball(const std::string& name, glm::vec3 position, bool kinematic = false, float radius = 0.5f) {
        GameObject& o = object(name, position);
        o.addComponent<SphereCollider>()->radius = radius;
        auto* body = o.addComponent<Rigidbody>();
        body->isKinematic = kinematic;
        return *body;
    }
    ContactLog& log(GameObject& o) { return *o.addComponent<ContactLog>(); }
    // Frames of one fixed step each (0.02 s), so n frames are n physics steps.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(0.02);
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& l : ContactLog::lines()) n += l == line;
        return n;
    }

    World world;
};

}  // namespace sl::test
