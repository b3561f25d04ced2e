#include <gtest/gtest.h>

#include "engine/core/bound_event.h"
#include "engine/core/event.h"
#include "recorder.h"

namespace sl::test {
namespace {

// Raises another bound event from inside a raise.
class Relay : public Component {
    SL_COMPONENT(Relay, Component)
public:
    BoundEvent* next = nullptr;
    BoundEvent* growDuringRaise = nullptr;  // gets one more binding while it is being raised
    void pass() {
        if (growDuringRaise) growDuringRaise->addBinding({ObjectRef(&gameObject()), "", "pass", {}});
        growDuringRaise = nullptr;
        if (next) next->invoke();
    }
};
SL_DEFINE_COMPONENT(Relay, Component) { t.method("pass", &Relay::pass); }

struct Hub {
    static inline Event<int> onScore;
    static inline Delegate<bool(int)> askPermission;
};

class Listener : public Component {
public:
    std::vector<int>* seen = nullptr;
    int id = 0;
    bool answer = false;
    Listener* unsubscribeOther = nullptr;
    bool unsubscribeSelf = false;

    void onScore(int v) {
        seen->push_back(id * 100 + v);
        if (unsubscribeSelf) Hub::onScore.unsubscribe(this, &Listener::onScore);
        if (unsubscribeOther) Hub::onScore.unsubscribe(unsubscribeOther, &Listener::onScore);
    }
    bool permit(int) { return answer; }

protected:
    void onEnabled() override { Hub::onScore.subscribe(this, &Listener::onScore); }
    void onDisabled() override { Hub::onScore.unsubscribe(this, &Listener::onScore); }
};

class Events : public ::testing::Test {
protected:
    void TearDown() override {
        Hub::onScore.clear();
        Hub::askPermission.clear();
    }
    Listener& make(int id) {
        auto* l = static_cast<Listener*>(world.createObject("L").addComponent(std::make_unique<Listener>()));
        l->seen = &seen;
        l->id = id;
        return *l;
    }
    World world;
    std::vector<int> seen;
};

TEST_F(Events, SubscribeWhenEnabledUnsubscribeWhenDisabled) {
    Listener& a = make(1);
    EXPECT_TRUE(Hub::onScore.hasSubscribers());
    a.setEnabled(false);
    EXPECT_FALSE(Hub::onScore.hasSubscribers());
}

TEST_F(Events, RaiseCallsInSubscriptionOrder) {
    make(1);
    make(2);
    Hub::onScore.raise(5);
    EXPECT_EQ(seen, (std::vector<int>{105, 205}));
}

TEST_F(Events, AHandlerMayUnsubscribeItselfOrALaterOneDuringARaise) {
    Listener& a = make(1);
    Listener& b = make(2);
    Listener& c = make(3);
    a.unsubscribeSelf = true;
    b.unsubscribeOther = &c;
    Hub::onScore.raise(1);
    // c was subscribed when the raise began but removed before its turn: it is skipped.
    EXPECT_EQ(seen, (std::vector<int>{101, 201}));
    seen.clear();
    Hub::onScore.raise(2);
    EXPECT_EQ(seen, (std::vector<int>{202}));
}

TEST_F(Events, HandlersSubscribedDuringARaiseWaitForTheNextOne) {
    make(1);
    Hub::onScore.subscribe([this](int v) {
        if (v == 1) make(9);
    });
    Hub::onScore.raise(1);
    EXPECT_EQ(seen, (std::vector<int>{101}));
    seen.clear();
    Hub::onScore.raise(2);
    EXPECT_EQ(seen, (std::vector<int>{102, 902}));
}

TEST_F(Events, DestroyedOwnersAreSkippedEvenWithoutUnsubscribing) {
    Listener& a = make(1);
    make(2);
    world.destroy(a.gameObject());  // disabled hook only runs at the end of the frame
    Hub::onScore.raise(3);
    EXPECT_EQ(seen, (std::vector<int>{203}));
}

TEST_F(Events, DisabledComponentsStillGetCalledIfSubscribed) {
    Listener& a = make(1);
    Hub::onScore.subscribe(&a, &Listener::onScore);  // a second subscription kept past disabling
    a.setEnabled(false);
    Hub::onScore.raise(4);
    EXPECT_EQ(seen, (std::vector<int>{104}));
}

TEST_F(Events, DelegateReturnsTheLastHandlersAnswer) {
    EXPECT_FALSE(Hub::askPermission.invoke(1));  // none: the default answer
    Listener& yes = make(1);
    yes.answer = true;
    Listener& no = make(2);
    Hub::askPermission.subscribe(&yes, &Listener::permit);
    Hub::askPermission.subscribe(&no, &Listener::permit);
    EXPECT_FALSE(Hub::askPermission.invoke(1));
    Hub::askPermission.unsubscribe(&no, &Listener::permit);
    EXPECT_TRUE(Hub::askPermission.invoke(1));
}

TEST_F(Events, BoundEventCallsTargetsInBindingOrderAndSkipsGoneOnes) {
    journal().clear();
    GameObject& a = world.createObject("A");
    a.addComponent<Recorder>()->label = "a";
    GameObject& b = world.createObject("B");
    b.addComponent<Recorder>()->label = "b";
    GameObject& c = world.createObject("C");
    c.addComponent<Recorder>()->label = "c";
    BoundEvent e;
    e.addBinding({ObjectRef(&b), "Recorder", "ping", {}});
    e.addBinding({ObjectRef(&a), "", "ping", {}});
    e.addBinding({ObjectRef(&c), "", "setValue", 42});
    world.destroy(a);
    journal().clear();
    e.invoke();
    EXPECT_EQ(journal(), (std::vector<std::string>{"b.ping"}));
    EXPECT_EQ(c.getComponent<Recorder>()->value, 42);
}

// Raises nested five deep, each level's handler raising the next before its own later binding runs, and
// one level's bindings growing while it is raised: every level calls exactly the bindings it had when its
// raise began, in order, and the grown one is called from the next raise on.
TEST_F(Events, NestedBoundEventRaisesEachCallTheBindingsTheyBeganWith) {
    constexpr int kDepth = 5;
    BoundEvent events[kDepth];
    for (int level = 0; level < kDepth; ++level) {
        GameObject& relayObject = world.createObject("Relay" + std::to_string(level));
        Relay* relay = relayObject.addComponent<Relay>();
        relay->next = level + 1 < kDepth ? &events[level + 1] : nullptr;
        GameObject& after = world.createObject("After" + std::to_string(level));
        after.addComponent<Recorder>()->label = "level" + std::to_string(level);
        events[level].addBinding({ObjectRef(&relayObject), "Relay", "pass", {}});
        events[level].addBinding({ObjectRef(&after), "Recorder", "ping", {}});
        if (level == 2) relay->growDuringRaise = &events[level];
    }
    journal().clear();
    events[0].invoke();
    EXPECT_EQ(journal(), (std::vector<std::string>{"level4.ping", "level3.ping", "level2.ping", "level1.ping", "level0.ping"}));
    EXPECT_EQ(events[2].bindings().size(), 3u);
    journal().clear();
    events[2].invoke();  // its third binding passes on to level 3 once more
    EXPECT_EQ(journal(), (std::vector<std::string>{"level4.ping", "level3.ping", "level2.ping", "level4.ping", "level3.ping"}));
}

}  // namespace
}  // namespace sl::test
