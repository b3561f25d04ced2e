#include "physics_scene.h"

namespace sl::test {
namespace {

// Pushes its body every fixed update, as game code would.
class Thruster : public Component {
    SL_COMPONENT(Thruster, Component)
public:
    glm::vec3 force{0, 0, 10};

protected:
    void onFixedUpdate() override { getComponent<Rigidbody>()->addForce(force); }
};
SL_DEFINE_COMPONENT(Thruster, Component) {}

TEST_F(PhysicsScene, ForcesAddedInAFixedUpdateActInTheStepAfterIt) {
    Rigidbody& rocket = ball("Rocket", {0, 0, 0});
    rocket.useGravity = false;
    rocket.mass = 2.0f;
    rocket.gameObject().addComponent<Thruster>();
    frames(30);  // 30 steps of 10 N on 2 kg: 5 m/s² for 0.6 s
    EXPECT_NEAR(rocket.velocity().z, 3.0f, 1e-3f);
    EXPECT_GT(rocket.transform().position().z, 0.5f);
}

TEST_F(PhysicsScene, VelocityAndPoseOfABody) {
    Rigidbody& puck = ball("Puck", {0, 1, 0});
    puck.useGravity = false;
    puck.drag = 0.0f;
    puck.setVelocity({2, 0, 0});
    frames(50);
    EXPECT_NEAR(puck.transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(puck.position().x, puck.transform().position().x, 1e-5f);
    EXPECT_NEAR(puck.worldCenterOfMass().x, puck.position().x, 1e-5f);

    // Placing it by code keeps its velocity.
    puck.transform().setPosition({10, 1, 0});
    frames(3);
    EXPECT_GT(puck.transform().position().x, 10.0f);
    EXPECT_NEAR(puck.velocity().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsScene, FrozenRotationAndTheAngularCap) {
    Rigidbody& spinner = ball("Spinner", {0, 0, 0});
    spinner.useGravity = false;
    spinner.maxAngularVelocity = 2.0f;
    spinner.addRelativeTorque({0, 500, 0}, ForceMode::Impulse);
    frames(2);
    EXPECT_NEAR(glm::length(spinner.angularVelocity()), 2.0f, 0.01f) << "capped, then slowed by its angular drag";

    Rigidbody& still = ball("Still", {5, 0, 0});
    still.useGravity = false;
    still.freezeRotation = true;
    still.addTorque({0, 500, 0}, ForceMode::Impulse);
    frames(2);
    EXPECT_EQ(still.angularVelocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsScene, ADisabledBodyDoesNothingAndReadsZero) {
    Rigidbody& crate = ball("Crate", {0, 5, 0});
    crate.setEnabled(false);
    crate.addForce({0, 100, 0}, ForceMode::Impulse);
    EXPECT_EQ(crate.velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(crate.isSleeping());
    frames(30);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 5.0f);
}

TEST_F(PhysicsScene, ASleepingBodyWakesWhenPushed) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& crate = ball("Crate", {0, 0.5f, 0});
    frames(240);
    EXPECT_TRUE(crate.isSleeping());
    crate.addForce({0, 5, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(crate.isSleeping());
    frames(10);
    EXPECT_GT(crate.transform().position().y, 0.6f);
}


// A pooled body (no colliders, as a thrown shell) is parked while its rigidbody is off and comes back
// as the same physics body, with nothing carried over.
TEST_F(PhysicsScene, AKeptBodyIsParkedWhileDisabledAndComesBackFresh) {
    GameObject& shell = object("Shell", {0, 5, 0});
    auto* body = shell.addComponent<Rigidbody>();
    body->keepBodyWhileDisabled(true);
    frames(10);
    ASSERT_LT(body->velocity().y, -1.0f);
    const BodyId id = body->physicsId();
    PhysicsWorld& physics = world.system<PhysicsSystem>().physics();
    const size_t bodies = physics.bodyCount();

    shell.setActive(false);
    EXPECT_FALSE(body->isInWorld());
    EXPECT_TRUE(body->hasParkedBody());
    EXPECT_TRUE(physics.isParked(id));
    EXPECT_EQ(physics.bodyCount(), bodies);  // still in Bullet: nothing to allocate when it returns
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));  // a disabled body reads zero
    body->addForce({0, 100, 0}, ForceMode::Impulse);  // and ignores calls
    frames(10);

    shell.transform().setPosition({3, 1, 0});
    shell.setActive(true);
    EXPECT_EQ(body->physicsId(), id);
    EXPECT_FALSE(physics.isParked(id));
    EXPECT_EQ(body->velocity(), glm::vec3(0.0f));
    EXPECT_NEAR(body->position().x, 3.0f, 1e-5f);
    frames(1);
    EXPECT_LT(body->velocity().y, 0.0f);  // falls again, from rest
    EXPECT_GT(body->velocity().y, -0.5f);
    EXPECT_NEAR(shell.transform().position().x, 3.0f, 1e-4f);
}

TEST_F(PhysicsScene, AKeptBodyIsDestroyedWithItsComponentOrWhenItCarriesColliders) {
    PhysicsWorld& physics = world.system<PhysicsSystem>().physics();
    const size_t before = physics.bodyCount();
    GameObject& shell = object("Shell", {0, 5, 0});
    auto* body = shell.addComponent<Rigidbody>();
    body->keepBodyWhileDisabled(true);
    shell.setActive(false);
    ASSERT_EQ(physics.bodyCount(), before + 1);
    world.destroy(shell);
    frames(1);
    EXPECT_EQ(physics.bodyCount(), before);

    // A rigidbody switched off under colliders that stay is destroyed as before (they become static);
    // switched on again, it carries them once more.
    Rigidbody& rock = ball("Rock", {0, 5, 0});
    rock.keepBodyWhileDisabled(true);
    ASSERT_EQ(physics.bodyCount(), before + 1);
    rock.setEnabled(false);
    EXPECT_FALSE(rock.hasParkedBody());
    EXPECT_EQ(physics.bodyCount(), before);
    rock.setEnabled(true);
    ASSERT_TRUE(rock.isInWorld());
    EXPECT_EQ(physics.bodyColliders(rock.physicsId()).size(), 1u);
    // With the object, its colliders go first: the bare body is parked, and carries them again after.
    rock.gameObject().setActive(false);
    EXPECT_TRUE(rock.hasParkedBody());
    rock.gameObject().setActive(true);
    ASSERT_TRUE(rock.isInWorld());
    EXPECT_EQ(physics.bodyColliders(rock.physicsId()).size(), 1u);
    frames(5);
    EXPECT_LT(rock.velocity().y, 0.0f);
    world.destroy(rock.gameObject());
    frames(1);

    // Turning the keeping off drops a parked body at once.
    GameObject& other = object("Other", {0, 5, 0});
    auto* kept = other.addComponent<Rigidbody>();
    kept->keepBodyWhileDisabled(true);
    other.setActive(false);
    ASSERT_TRUE(kept->hasParkedBody());
    kept->keepBodyWhileDisabled(false);
    EXPECT_FALSE(kept->hasParkedBody());
    other.setActive(true);
    EXPECT_TRUE(kept->isInWorld());
}

// A parked body is seen by no query, even where a query of every layer would meet it.
TEST_F(PhysicsScene, AParkedBodyLeavesNoTraceInTheStep) {
    GameObject& shell = object("Shell", {0, 5, 0});
    auto* body = shell.addComponent<Rigidbody>();
    body->keepBodyWhileDisabled(true);
    frames(5);
    shell.setActive(false);
    const glm::vec3 at = shell.transform().position();
    frames(50);
    EXPECT_EQ(shell.transform().position(), at);  // no gravity, no write-back while parked
    EXPECT_EQ(world.system<PhysicsSystem>().rigidbodyCount(), 0u);
}
}  // namespace
}  // namespace sl::test
