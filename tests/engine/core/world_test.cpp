// The frame's per-hook lists: a component gets the update, late update and fixed update hooks its class
// overrides, in creation order, also when hooks enable, disable, add and destroy components mid-frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/core/world_system.h"
#include "recorder.h"

namespace sl::test {
namespace {

class HookLists : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    Recorder* make(const char* name) {
        auto* r = world.createObject(name).addComponent<Recorder>();
        r->label = name;
        r->whenUpdated = [this](Recorder& self) { order.push_back(self.label); };
        return r;
    }
    World world;
    std::vector<std::string> order;
};

TEST_F(HookLists, ReEnabledAndReactivatedComponentsKeepTheirPlaceInCreationOrder) {
    Recorder* a = make("a");
    Recorder* b = make("b");
    Recorder* c = make("c");
    frames(world, 1);
    b->setEnabled(false);
    a->gameObject().setActive(false);
    frames(world, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "c"}));
    order.clear();
    c->setEnabled(false);
    c->setEnabled(true);
    b->setEnabled(true);
    a->gameObject().setActive(true);
    frames(world, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(HookLists, ChangesMadeDuringTheUpdatesApplyToTheRestOfThatFrame) {
    Recorder* a = make("a");
    Recorder* b = make("b");
    Recorder* c = make("c");
    Recorder* d = make("d");
    Recorder* e = make("e");
    frames(world, 1);
    order.clear();
    b->setEnabled(false);
    Recorder* added = nullptr;
    // c, while it runs: brings b back (already passed: its turn comes next frame), disables d (not reached
    // yet: skipped), destroys e (skipped from now on) and adds a component (started next frame, last).
    c->whenUpdated = [&](Recorder& self) {
        order.push_back(self.label);
        if (added) return;
        b->setEnabled(true);
        d->setEnabled(false);
        world.destroy(e->gameObject());
        added = make("f");
    };
    frames(world, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
    order.clear();
    d->setEnabled(true);
    frames(world, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "f"}));
    EXPECT_EQ(a->lateUpdates, 3);
}

TEST_F(HookLists, AComponentEnabledLaterInTheFrameThanItsTurnStillRunsWhenItComesAfter) {
    Recorder* a = make("a");
    Recorder* b = make("b");
    frames(world, 1);
    order.clear();
    b->setEnabled(false);
    a->whenUpdated = [&](Recorder& self) {
        order.push_back(self.label);
        b->setEnabled(true);  // b comes after a: it is updated in this very frame, as before
    };
    frames(world, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
}

// A class declares which hooks it overrides through its type; one that adds an update without a type of
// its own (a plain subclass) must still be updated, however it was added.
class LateOnly : public Component {
    SL_COMPONENT(LateOnly, Component)
public:
    int lates = 0;

protected:
    void onLateUpdate() override { ++lates; }
};
SL_DEFINE_COMPONENT(LateOnly, Component) {}

class PlainSubclass : public LateOnly {
public:
    int updates = 0, fixed = 0;

protected:
    void onUpdate() override { ++updates; }
    void onFixedUpdate() override { ++fixed; }
};

TEST_F(HookLists, EachHookReachesTheClassesThatOverrideIt) {
    GameObject& go = world.createObject("o");
    auto* late = go.addComponent<LateOnly>();
    auto* sub = go.addComponent<PlainSubclass>();
    auto* subByPointer = static_cast<PlainSubclass*>(go.addComponent(std::make_unique<PlainSubclass>()));
    auto* byType = static_cast<LateOnly*>(go.addComponent(LateOnly::staticType()));
    EXPECT_EQ(late->frameHooks(), kHookLateUpdate);
    frames(world, 3);  // 50 ms: two physics steps of 20 ms
    EXPECT_EQ(late->lates, 3);
    EXPECT_EQ(byType->lates, 3);
    for (PlainSubclass* s : {sub, subByPointer}) {
        EXPECT_EQ(s->updates, 3);
        EXPECT_EQ(s->lates, 3);
        EXPECT_EQ(s->fixed, 2);
    }
    // A copy (its fields copied too) keeps what its class overrides.
    GameObject* copy = world.instantiate(go);
    frames(world, 1);
    EXPECT_EQ(copy->getComponent<LateOnly>()->lates, 4);
}

// A system that another system registers with must outlive it: the world lets systems go in the reverse
// order of their making, so the later one can still unregister from the earlier one.
std::vector<std::string> systemsGone;
struct Registry : WorldSystem {
    explicit Registry(World&) {}
    ~Registry() override { systemsGone.push_back("registry"); }
    int members = 0;
};
struct Member : WorldSystem {
    explicit Member(World& world) : world_(world) { ++world.system<Registry>().members; }
    ~Member() override {
        systemsGone.push_back("member");
        if (Registry* registry = world_.findSystem<Registry>()) --registry->members;
    }
    World& world_;
};

TEST(WorldSystems, GoInTheReverseOrderOfTheirMaking) {
    systemsGone.clear();
    {
        World world;
        world.system<Member>();  // makes the registry first, inside its own making
        ASSERT_EQ(world.findSystem<Registry>()->members, 1);
    }
    EXPECT_EQ(systemsGone, (std::vector<std::string>{"member", "registry"}));
}

}  // namespace
}  // namespace sl::test
