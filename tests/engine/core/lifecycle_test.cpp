/*
 * Pins down the order in which a world runs component hooks (created, enabled, started, updated,
 * disabled, destroyed) and how activation, destruction, lookup and messages behave around it. Each
 * test drives a World by changing objects and stepping frames, then reads the result from
 * Recorder's counters and from the journal, which lists hooks in the order they ran. Changes to
 * activity run hooks at once, while starting, updating and the final removal need a frame. The
 * journal is shared by the tests, so the fixture empties it before each.
 */
#include <gtest/gtest.h>

#include "recorder.h"

namespace sl::test {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    World world;
};

TEST_F(Lifecycle, AddingToAnActiveObjectRunsCreatedThenEnabledAtOnceAndStartedNextFrame) {
    GameObject& go = world.createObject("A");
    auto* r = go.addComponent<Recorder>();
    r->label = "a";  // set after the hooks ran: the journal shows the default label
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.created", "r.enabled"}));
    EXPECT_FALSE(r->started());
    frames(world, 1);
    EXPECT_TRUE(r->started());
    // The update of this same frame writes no journal entry, so started is still the last line
    // although updates is already 1.
    EXPECT_EQ(journal().back(), "a.started");
    EXPECT_EQ(r->updates, 1);
}

TEST_F(Lifecycle, StartedRunsForAComponentWithoutAnUpdate) {
    // A plain subclass without a registered type, passed in ready-made; the object takes
    // ownership, and the returned pointer has to be cast back to reach the flag.
    struct NoUpdate : Component {
        bool started = false;
        void onStarted() override { started = true; }
    };
    GameObject& go = world.createObject("A");
    auto* c = static_cast<NoUpdate*>(go.addComponent(std::make_unique<NoUpdate>()));
    frames(world, 1);
    EXPECT_TRUE(c->started);
}

TEST_F(Lifecycle, InactiveObjectGetsCreatedOnlyWhenFirstActivated) {
    GameObject& go = world.createObject("A");
    go.setActive(false);
    auto* r = go.addComponent<Recorder>();
    EXPECT_TRUE(journal().empty());
    r->value = 7;  // another component writes to it while inactive
    go.setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.created", "r.enabled"}));
    // The created hook ran after the write and must not reset it.
    EXPECT_EQ(r->value, 7);
}

TEST_F(Lifecycle, DisablingAComponentRunsItsHookButKeepsUpdatesOff) {
    auto* r = world.createObject("A").addComponent<Recorder>();
    frames(world, 1);
    r->setEnabled(false);
    EXPECT_EQ(journal().back(), "r.disabled");
    // The three frames spent disabled add nothing, so the count stays at 1 and the single frame
    // after enabling makes it 2.
    frames(world, 3);
    EXPECT_EQ(r->updates, 1);
    r->setEnabled(true);
    EXPECT_EQ(journal().back(), "r.enabled");
    frames(world, 1);
    EXPECT_EQ(r->updates, 2);
    // Enabling again repeats the enabled hook, but started runs once in a component's life.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.started"), 1);
}

TEST_F(Lifecycle, EnablingOnAnInactiveObjectOnlyChangesTheFlag) {
    GameObject& go = world.createObject("A");
    auto* r = go.addComponent<Recorder>();
    go.setActive(false);
    journal().clear();
    r->setEnabled(false);
    r->setEnabled(true);
    EXPECT_TRUE(journal().empty());
    go.setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.enabled"}));  // created is not run again
}

TEST_F(Lifecycle, ActivationIsHierarchical) {
    GameObject& parent = world.createObject("P");
    GameObject& child = world.createObject("C", &parent);
    auto* r = child.addComponent<Recorder>();
    // Two states are kept apart here: the child's own flag stays true, while its state in the
    // hierarchy follows the parent.
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(r->isActiveAndEnabled());
    child.setActive(false);
    parent.setActive(true);
    EXPECT_FALSE(child.activeInHierarchy());  // its own flag still holds it
    child.setActive(true);
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(Lifecycle, ObjectActivatedInsideAnotherEnabledHook) {
    GameObject& a = world.createObject("A");
    GameObject& b = world.createObject("B");
    b.setActive(false);
    auto* rb = b.addComponent<Recorder>();
    rb->label = "b";
    a.setActive(false);
    auto* ra = a.addComponent<Recorder>();
    ra->label = "a";
    // The hook captures a handle by value; unlike a plain pointer, it reads as none once its
    // object is destroyed.
    ObjectRef bRef(&b);
    ra->whenEnabled = [bRef](Recorder&) { bRef->setActive(true); };
    a.setActive(true);
    // The hooks of b run nested inside the activation of a, after a.enabled has been logged. Both
    // components must still be picked up for starting in the next frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.created", "a.enabled", "b.created", "b.enabled"}));
    frames(world, 1);
    EXPECT_TRUE(ra->started());
    EXPECT_TRUE(rb->started());
}

TEST_F(Lifecycle, DeactivatingAnObjectFromItsOwnEnabledHook) {
    GameObject& a = world.createObject("A");
    a.setActive(false);
    auto* first = a.addComponent<Recorder>();
    first->label = "first";
    auto* second = a.addComponent<Recorder>();
    second->label = "second";
    // The object is switched off halfway through its own activation. The first component was
    // enabled and so gets its disabled hook; the second has not been reached and must get no hook
    // at all, not even created.
    first->whenEnabled = [](Recorder& r) { r.gameObject().setActive(false); };
    a.setActive(true);
    EXPECT_FALSE(a.activeInHierarchy());
    EXPECT_FALSE(second->isActiveAndEnabled());
    EXPECT_EQ(journal(), (std::vector<std::string>{"first.created", "first.enabled", "first.disabled"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesReadNoneAtOnce) {
    GameObject& go = world.createObject("A");
    GameObject& child = world.createObject("B", &go);
    auto* r = go.addComponent<Recorder>();
    int updates = 0;
    // Counted outside the component, because r no longer exists when the count is checked.
    r->whenUpdated = [&updates](Recorder&) { ++updates; };
    child.addComponent<Recorder>()->label = "child";
    frames(world, 1);
    ObjectRef ref(&go);
    Ref<Recorder> handle(r);
    ObjectRef childRef(&child);
    journal().clear();
    world.destroy(go);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(journal().empty());  // nothing yet
    frames(world, 1);
    EXPECT_EQ(updates, 1);  // no update in the frame of the destroy request
    // Disabled hooks run for the whole tree before the first destroyed hook, parent before child
    // in both passes, so a disabled hook can still rely on the rest of the tree being there.
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.disabled", "child.disabled", "r.destroyed", "child.destroyed"}));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Lifecycle, DestroyAfterADelayCountsScaledTime) {
    GameObject& go = world.createObject("A");
    ObjectRef ref(&go);
    world.destroy(go, 1.0);
    world.clock().setTimeScale(0);
    // With a time scale of 0 these frames add nothing to the delay, however many there are.
    frames(world, 120);
    EXPECT_TRUE(ref);
    world.clock().setTimeScale(1);
    // With frames of 1/60 s the delay of 1.0 is not over after 59 and is over after 61. The
    // sixtieth is not checked, as rounding in the summed times could tip it either way.
    frames(world, 59);
    EXPECT_TRUE(ref);
    frames(world, 2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheRest) {
    GameObject& go = world.createObject("A");
    auto* a = go.addComponent<Recorder>();
    a->label = "a";
    auto* b = go.addComponent<Recorder>();
    b->label = "b";
    world.destroy(*a);
    // The destroyed component is skipped by lookups before any frame has run; the size of the list
    // is checked only after the frame that removes it.
    EXPECT_EQ(go.getComponent<Recorder>(), b);
    frames(world, 1);
    EXPECT_EQ(go.components().size(), 1u);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.destroyed"), 1);
}

TEST_F(Lifecycle, UpdatesRunInCreationOrder) {
    std::vector<std::string> order;
    for (const char* name : {"x", "y", "z"}) {
        auto* r = world.createObject(name).addComponent<Recorder>();
        r->label = name;
        r->whenUpdated = [&order](Recorder& self) { order.push_back(self.label); };
    }
    frames(world, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(Lifecycle, FindByNameTagTypeAndPath) {
    GameObject& root = world.createObject("Level");
    GameObject& spawn = world.createObject("Spawn", &root);
    spawn.setTag("Respawn");
    spawn.addComponent<Recorder>();
    GameObject& hidden = world.createObject("Hidden", &root);
    hidden.setActive(false);
    EXPECT_EQ(world.find("Spawn"), &spawn);
    EXPECT_EQ(world.find("Level/Spawn"), &spawn);
    EXPECT_EQ(world.find("/Level/Spawn"), &spawn);
    // The plain find passes over inactive objects; findIncludingInactive below is the way to reach
    // them.
    EXPECT_EQ(world.find("Hidden"), nullptr);
    world.createObject("Spawn").setTag("RootSpawn");  // a root of the same name
    EXPECT_EQ(world.find("/Spawn")->tag(), "RootSpawn");  // "/Name" is the root, not the first anywhere
    EXPECT_EQ(world.findIncludingInactive("Level/Hidden"), &hidden);
    EXPECT_EQ(world.findWithTag("Respawn"), &spawn);
    EXPECT_EQ(world.findObjectOfType<Recorder>(), spawn.getComponent<Recorder>());
    // The root has no Recorder, so the search has to go down to the child.
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), spawn.getComponent<Recorder>());
    // The search upwards begins with the object itself, as its parent has no Recorder to offer.
    EXPECT_EQ(spawn.getComponentInParent<Recorder>(), spawn.getComponent<Recorder>());
}

TEST_F(Lifecycle, SendMessageCallsEveryComponentWithTheMethod) {
    GameObject& go = world.createObject("A");
    go.addComponent<Recorder>()->label = "a";
    go.addComponent<Recorder>()->label = "b";
    journal().clear();
    // The result is the number of components that had the method, so an unknown name gives 0 and
    // is not an error.
    EXPECT_EQ(go.sendMessage("ping"), 2);
    EXPECT_EQ(go.sendMessage("noSuchMethod"), 0);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.ping", "b.ping"}));
    go.sendMessage("setValue", 4.0f);  // a float argument for an int parameter converts
    EXPECT_EQ(go.getComponent<Recorder>()->value, 4);
}

}  // namespace
}  // namespace sl::test
