// World poses are cached and rebuilt after a change anywhere above: a moved, turned or scaled parent, a
// new parent, a grandparent moved after the child was read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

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


// A pose worked out only when asked: the source counts its poses and puts its transform a step further on
// each time, so a reader that saw a stale value, or a pose made twice, shows.
class CountingSource : public PoseSource {
public:
    Transform* posed = nullptr;
    int poses = 0;
    glm::vec3 next{0.0f};
    void invalidate(glm::vec3 to) {
        next = to;
        markPoseStale();
        posed->poseInvalidated();
    }

protected:
    void pose() override {
        ++poses;
        posed->setLocalPosition(next);
    }
};

class PosedOnDemand : public TransformCache {
protected:
    PosedOnDemand() : child(world.createObject("child", &leaf)) {
        source.posed = &leaf.transform();
        leaf.transform().setPoseSource(&source);
        child.transform().setLocalPosition({0, 1, 0});
    }
    GameObject& child;
    CountingSource source;
};

TEST_F(PosedOnDemand, EveryReadOfThePosedTransformOrBelowItSeesThePendingPoseMadeOnce) {
    // Each way of reading, on the posed transform and on a child whose world pose hangs on it, and where
    // it should find the posed transform's origin (its parent "mid" stands 1 m along z).
    struct Read {
        const char* what;
        std::function<glm::vec3()> read;
        glm::vec3 parentOffset;
    };
    const std::vector<Read> reads = {
        {"localPosition", [&] { return leaf.transform().localPosition(); }, {0, 0, 0}},
        {"position", [&] { return leaf.transform().position(); }, {0, 0, 1}},
        {"localToWorld", [&] { return glm::vec3(leaf.transform().localToWorld()[3]); }, {0, 0, 1}},
        {"child position", [&] { return child.transform().position() - glm::vec3(0, 1, 0); }, {0, 0, 1}},
        {"child localToWorld", [&] { return glm::vec3(child.transform().localToWorld()[3]) - glm::vec3(0, 1, 0); }, {0, 0, 1}},
        {"inverse", [&] { return -glm::vec3(leaf.transform().worldToLocal()[3]); }, {0, 0, 1}},
    };
    leaf.transform().position();  // the caches filled before the pose goes stale
    child.transform().position();
    for (size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(reads[i].what);
        const glm::vec3 to(float(i + 2), 0, 0);
        source.invalidate(to);
        const int before = source.poses;
        expectNear(reads[i].read(), to + reads[i].parentOffset);
        EXPECT_EQ(source.poses, before + 1);
        reads[i].read();
        EXPECT_EQ(source.poses, before + 1) << "a fresh pose is not made again";
    }
}

TEST_F(PosedOnDemand, NothingIsPosedUntilReadAndAWriteAfterTheStalePoseWins) {
    source.invalidate({5, 0, 0});
    source.invalidate({6, 0, 0});
    mid.transform().setLocalPosition({0, 0, 2});  // a parent moving does not pose its child
    EXPECT_EQ(source.poses, 0);
    EXPECT_TRUE(leaf.transform().posePending());
    // A write lands on top of the pose it would otherwise be overwritten by, as when the pose was made at once.
    leaf.transform().setLocalPosition({9, 9, 9});
    EXPECT_EQ(source.poses, 1);
    EXPECT_FALSE(leaf.transform().posePending());
    expectNear(leaf.transform().localPosition(), {9, 9, 9});
    expectNear(leaf.transform().position(), {9, 9, 11});
}

TEST_F(PosedOnDemand, ACopyOfAPosedObjectStandsWhereThePendingPosePutsIt) {
    source.invalidate({4, 0, 0});
    GameObject* copy = world.instantiate(leaf);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(source.poses, 1);
    expectNear(copy->transform().position(), leaf.transform().position());
    EXPECT_EQ(copy->transform().poseSource(), nullptr);
}

TEST_F(TransformCache, AWorldTurnLandsOnTheBitsOfTurningTheWorldRotationWhetherTheCacheIsFreshOrStale) {
    // rotate in world space reads the rotation without rebuilding its own world matrix: the rotation read so
    // and the turn must be what rotation() and setRotation(turn * rotation()) give, under a turned parent
    // and a plain root alike.
    root.transform().setLocalEulerAngles({10, 35, -20});
    mid.transform().setLocalEulerAngles({0, 12.5f, 3});
    leaf.transform().setLocalEulerAngles({-7, 0, 44});
    const glm::vec3 turns[] = {{0, 3.25f, 0}, {12, -40, 0.5f}, {0, 0, 0}};
    for (GameObject* object : {&leaf, &mid, &root})
        for (bool readFirst : {false, true})
            for (const glm::vec3& turn : turns) {
                Transform& t = object->transform();
                root.transform().setLocalPosition(root.transform().localPosition() + glm::vec3(0.5f, 0, 0));
                if (readFirst) t.position();  // a fresh cache instead of a stale one
                const glm::quat start = t.localRotation();
                const glm::quat uncached = t.rotationWithoutCaching();
                const glm::quat cached = t.rotation();
                EXPECT_EQ(std::memcmp(&uncached, &cached, sizeof cached), 0) << object->name();
                t.setRotation(quatFromEuler(turn) * t.rotation());
                const glm::quat expected = t.localRotation();
                t.setNormalizedLocalRotation(start);
                if (readFirst) t.position();
                t.rotate(turn, true);
                const glm::quat got = t.localRotation();
                EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
                    << object->name() << " read first " << readFirst << " turn " << turn.y;
                const glm::quat world = t.parent() ? t.parent()->rotation() * got : got;
                expectNear(t.forward(), world * glm::vec3(0, 0, 1));  // the cached world pose follows the turn
            }
}

TEST(EulerTurn, TheRollAloneIsTheFullConversionsZToTheBitGimbalLockIncluded) {
    const glm::vec3 cases[] = {{0, 0, 0},     {0, 0, 17.5f}, {0, 0, -3},   {12, 200, -40}, {-89.99f, 10, 5},
                               {90, 30, 20}, {-90, 0, 45},  {270, 15, 1}, {45, 45, 359.9f}, {1e-3f, 0, 180}};
    for (const glm::vec3& d : cases) {
        const glm::quat q = quatFromEuler(d);
        const float full = eulerFromQuat(q).z;
        const float roll = rollFromQuat(q);
        EXPECT_EQ(std::memcmp(&roll, &full, sizeof full), 0)
            << d.x << " " << d.y << " " << d.z << ": " << roll << " vs " << full;
    }
}

TEST(EulerTurn, AboutOneAxisConvertsAsTheFullProductDoesToTheBit) {
    // quatFromEuler skips the sine and cosine of zero angles: the result must be the product of the three
    // axis turns as glm makes them.
    const glm::vec3 cases[] = {{0, 0, 1.5f},  {-0.f, 0, -1.5f}, {0, -0.f, 0},    {-0.f, -0.f, -0.f},
                               {85, 0, 0},    {0, 270, -0.f},   {10, 200, -5},   {-0.f, 33, 0},
                               {1e-30f, 0, 0}, {360, -0.f, 720}};
    for (const glm::vec3& d : cases) {
        const glm::vec3 r = glm::radians(d);
        const glm::quat full = glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                                              glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                                              glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
        const glm::quat got = quatFromEuler(d);
        EXPECT_EQ(std::memcmp(&got, &full, sizeof full), 0) << d.x << " " << d.y << " " << d.z;
    }
}

}  // namespace
}  // namespace sl::test
