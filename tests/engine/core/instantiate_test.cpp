/*
 * Exercises World::instantiate from three sides: what the copy holds, when its hooks run, and that
 * it does not take over the original's progress through its lifecycle. The tests build objects in
 * the fixture's world, clone them and compare the clone with the original. Hook order is read from
 * the journal that Recorder writes to, which is shared between tests and therefore cleared before
 * each one.
 */
#include <gtest/gtest.h>

#include "recorder.h"

namespace sl::test {
namespace {

class Instantiate : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    World world;
};

TEST_F(Instantiate, CopiesChildrenComponentsAndCurrentValuesAndRemapsInnerReferences) {
    GameObject& outside = world.createObject("Outside");
    GameObject& original = world.createObject("Person");
    original.setLayer(15);
    GameObject& head = world.createObject("Head", &original);
    head.setTag("Head");
    auto* r = original.addComponent<Recorder>();
    r->value = 12;
    r->other = &head;                       // inside the copy: remapped
    r->peer = outside.addComponent<Recorder>();  // outside: stays
    auto* headRecorder = head.addComponent<Recorder>();
    headRecorder->peer = r;  // a component reference into the copy: remapped too

    // glm::quat takes w first, so this is the identity rotation: the copy is moved, not turned.
    GameObject* copy = world.instantiate(original, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, &original);
    EXPECT_EQ(copy->layer(), 15);
    auto* rc = copy->getComponent<Recorder>();
    EXPECT_EQ(rc->value, 12);
    GameObject* copyHead = copy->transform().find("Head") ? &copy->transform().find("Head")->gameObject() : nullptr;
    ASSERT_TRUE(copyHead);
    EXPECT_EQ(copyHead->tag(), "Head");
    EXPECT_EQ(rc->other.get(), copyHead);
    EXPECT_EQ(rc->peer.get(), outside.getComponent<Recorder>());
    EXPECT_EQ(copyHead->getComponent<Recorder>()->peer.get(), rc);
    EXPECT_FLOAT_EQ(copy->transform().position().x, 5.f);
}

TEST_F(Instantiate, AnActiveCopyRunsItsHooksAtOnceAnInactiveOneWaits) {
    GameObject& original = world.createObject("T");
    original.addComponent<Recorder>()->label = "t";
    original.setActive(false);
    // Adding the component and deactivating the object have already written entries; without this
    // the check for an empty journal would fail.
    journal().clear();
    GameObject* inactive = world.instantiate(original);
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(inactive->activeSelf());
    original.setActive(true);
    journal().clear();
    world.instantiate(original);
    // The entries carry "t", not the default label, so field values are copied before the copy's
    // created hook runs.
    EXPECT_EQ(journal(), (std::vector<std::string>{"t.created", "t.enabled"}));
}

TEST_F(Instantiate, CopyStartsFreshLifecycle) {
    GameObject& original = world.createObject("T");
    auto* r = original.addComponent<Recorder>();
    frames(world, 2);
    EXPECT_EQ(r->updates, 2);
    GameObject* copy = world.instantiate(original);
    auto* rc = copy->getComponent<Recorder>();
    // The original has already started and updated twice, but the copy must wait for its own first
    // frame.
    EXPECT_FALSE(rc->started());
    frames(world, 1);
    EXPECT_TRUE(rc->started());
}

}  // namespace
}  // namespace sl::test
