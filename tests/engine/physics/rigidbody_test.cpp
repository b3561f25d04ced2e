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

}  // namespace
}  // namespace sl::test
