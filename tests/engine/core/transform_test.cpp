// World poses are cached and rebuilt after a change anywhere above: a moved, turned or scaled parent, a
// new parent, a grandparent moved after the child was read.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"

namespace sl::test {
namespace {

void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformCache : public ::testing::Test {
protected:
    TransformCache()
        : root(world.createObject("root")), mid(world.createObject("mid", &root)),
          leaf(world.createObject("leaf", &mid)) {
        mid.transform().setLocalPosition({0, 0, 1});
        leaf.transform().setLocalPosition({1, 0, 0});
    }
    World world;
    GameObject& root;
    GameObject& mid;
    GameObject& leaf;
};

TEST_F(TransformCache, AChangeAboveReachesEveryDescendantAlreadyRead) {
    expectNear(leaf.transform().position(), {1, 0, 1});
    root.transform().setLocalPosition({10, 0, 0});
    expectNear(leaf.transform().position(), {11, 0, 1});
    expectNear(mid.transform().position(), {10, 0, 1});
    root.transform().setLocalEulerAngles({0, 90, 0});  // +X turns to -Z
    expectNear(leaf.transform().position(), {11, 0, -1});
    expectNear(leaf.transform().forward(), {1, 0, 0});
    root.transform().setLocalScale(glm::vec3(2.f));
    expectNear(leaf.transform().position(), {12, 0, -2});
    expectNear(leaf.transform().lossyScale(), glm::vec3(2.f));
    // The middle one read first, then the root moved: the leaf still follows.
    mid.transform().position();
    root.transform().setPosition({0, 5, 0});
    expectNear(leaf.transform().position(), {2, 5, -2});
    expectNear(leaf.transform().transformPoint({0, 1, 0}), {2, 7, -2});
}

TEST_F(TransformCache, TheInverseFollowsAMoveHereOrAboveAndPlacesChildrenRight) {
    // Read once, so there is an inverse to go stale.
    expectNear(mid.transform().inverseTransformPoint({0, 0, 1}), {0, 0, 0});
    root.transform().setLocalPosition({0, 2, 0});
    expectNear(mid.transform().inverseTransformPoint({0, 2, 1}), {0, 0, 0});
    mid.transform().setLocalEulerAngles({0, 90, 0});
    expectNear(mid.transform().inverseTransformPoint({0, 2, 0}), {1, 0, 0});  // -Z of the turned parent is its +X
    // A child placed in world space through its parent's inverse, after each kind of change above.
    leaf.transform().setPosition({3, 2, 1});
    expectNear(leaf.transform().position(), {3, 2, 1});
    root.transform().setLocalScale(glm::vec3(2.f));
    leaf.transform().setPosition({3, 2, 1});
    expectNear(leaf.transform().position(), {3, 2, 1});
    mid.transform().setLocalPosition({0, 0, 5});
    leaf.transform().setPosition({-1, 0, 4});
    expectNear(leaf.transform().position(), {-1, 0, 4});
}

TEST_F(TransformCache, ReparentingKeepsOrDropsTheWorldPoseAndFollowsTheNewParent) {
    GameObject& other = world.createObject("other");
    other.transform().setPosition({0, 3, 0});
    expectNear(leaf.transform().position(), {1, 0, 1});
    leaf.transform().setParent(&other.transform());
    expectNear(leaf.transform().position(), {1, 0, 1});
    other.transform().setPosition({0, 4, 0});
    expectNear(leaf.transform().position(), {1, 1, 1});
    root.transform().setPosition({50, 0, 0});  // the old parent's chain no longer moves it
    expectNear(leaf.transform().position(), {1, 1, 1});
    leaf.transform().setParent(&mid.transform(), false);
    expectNear(leaf.transform().position(), {51, -3, 2});
    leaf.transform().setParent(nullptr, false);
    expectNear(leaf.transform().position(), {1, -3, 1});
}

TEST_F(TransformCache, ACopyStandsWhereItsOriginalStood) {
    root.transform().setPosition({0, 0, 7});
    expectNear(leaf.transform().position(), {1, 0, 8});
    GameObject* copy = world.instantiate(mid);
    expectNear(copy->transform().position(), {0, 0, 8});
    expectNear(copy->transform().child(0)->position(), {1, 0, 8});
    GameObject* placed = world.instantiate(mid, {0, 2, 0}, glm::quat(1, 0, 0, 0));
    expectNear(placed->transform().child(0)->position(), {1, 2, 0});
}

}  // namespace
}  // namespace sl::test
