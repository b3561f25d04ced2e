/*
 * Checks how a World swaps scenes: loadScene only records a request, and the swap comes at the end
 * of the frame, with the old scene torn down before the new one's hooks run. Tests drive time with
 * frames(), at 60 frames per second, and read the order of events from the shared journal() or
 * from a local log that Loader components write to. loadSceneNow swaps at once and sets up the
 * starting scene.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "recorder.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

class Loader : public Component {
public:
    // Borrowed from the test, which must keep the vector alive while the component can run. Null
    // turns off the update entries, but never() does not check it, so set it along with
    // tryRoutineWhenDestroyed.
    std::vector<std::string>* log = nullptr;
    bool tryRoutineWhenDestroyed = false;
    Routine never() {
        log->push_back("teardown-routine-ran");
        co_return;
    }

protected:
    void onUpdate() override {
        if (log) log->push_back("update:" + gameObject().name());
    }
    void onDisabled() override {
        // Tearing a scene down disables its components, so this starts a routine in the middle of
        // the teardown.
        if (tryRoutineWhenDestroyed) startRoutine(never());
    }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        Recorder::staticType();
        root = fs::temp_directory_path() / ("sl_scenes_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root / "scenes");
        write("scenes/One.json", R"({"objects": [{"name": "One", "components": [{"type": "Recorder", "label": "one"}]}]})");
        write("scenes/Two.json", R"({"objects": [{"name": "Two", "components": [{"type": "Recorder", "label": "two"}]}]})");
        // Three has no component, so loading it adds nothing to the journal.
        write("scenes/Three.json", R"({"objects": [{"name": "Three"}]})");
        world = std::make_unique<World>(WorldConfig{root.string(), "", 1});
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(root);
    }
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

    fs::path root;
    std::unique_ptr<World> world;
};

TEST_F(Scenes, OldSceneIsTornDownWholeBeforeTheNewOnesHooksAndTheNotificationFollows) {
    ASSERT_TRUE(world->loadSceneNow("One"));
    frames(*world, 1);
    // Subscribed after One was loaded, so Two's load is the first one it reports.
    world->sceneLoaded.subscribe([](const std::string& name) { journal().push_back("loaded:" + name); });
    journal().clear();
    world->loadScene("Two");
    EXPECT_TRUE(world->find("One"));  // not before the end of the frame
    frames(*world, 1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"one.disabled", "one.destroyed", "two.created", "two.enabled",
                                                   "loaded:Two"}));
    EXPECT_FALSE(world->find("One"));
    EXPECT_EQ(world->activeSceneName(), "Two");
}

TEST_F(Scenes, ALoadRequestedMidFrameLetsTheRestOfTheFrameRun) {
    ASSERT_TRUE(world->loadSceneNow("Three"));
    std::vector<std::string> log;
    for (const char* name : {"First", "Second"}) {
        // addComponent takes ownership and returns a base pointer, hence the cast back to set the
        // log.
        auto* l = static_cast<Loader*>(world->createObject(name).addComponent(std::make_unique<Loader>()));
        l->log = &log;
    }
    frames(*world, 1);
    log.clear();
    auto* first = world->find("First")->getComponent<Loader>();
    struct Requester : Component {
        // world() here is the component's own accessor, not the fixture's member. It would ask
        // again at each update, but the swap destroys it at the end of its first frame.
        void onUpdate() override { world().loadScene("One"); }
    };
    // The request comes from an object updated before Second: Second still updates in that frame.
    first->gameObject().addComponent(std::make_unique<Requester>());
    frames(*world, 1);  // the requester starts, updates and asks for the load in this frame
    EXPECT_EQ(log, (std::vector<std::string>{"update:First", "update:Second"}));
    EXPECT_EQ(world->activeSceneName(), "One");
    log.clear();
    frames(*world, 1);
    EXPECT_TRUE(log.empty());  // both were torn down at the end of the frame before
}

TEST_F(Scenes, PersistentObjectsAndTheirRoutinesSurviveLoads) {
    ASSERT_TRUE(world->loadSceneNow("One"));
    GameObject& hub = world->createObject("Hub");
    world->keepAcrossLoads(hub);
    auto* r = hub.addComponent<Recorder>();
    // Due after 0.5 s, while the load happens at the end of the first frame, so the call is still
    // pending when the scenes change.
    r->invoke("ping", 0.5);
    world->loadScene("Two");
    // 40 frames are about 0.67 s, enough to pass the 0.5 s delay.
    frames(*world, 40);
    EXPECT_TRUE(world->find("Hub"));
    // Exactly one: the load neither drops the pending call nor repeats it. "r" is the label a
    // Recorder has when none is set.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "r.ping"), 1);
}

TEST_F(Scenes, RoutinesStartedDuringTearDownAreDropped) {
    ASSERT_TRUE(world->loadSceneNow("One"));
    std::vector<std::string> log;
    auto* l = static_cast<Loader*>(world->createObject("L").addComponent(std::make_unique<Loader>()));
    l->tryRoutineWhenDestroyed = true;
    l->log = &log;
    world->loadScene("Two");
    // The swap takes the first frame; the other two give a wrongly kept routine the chance to run
    // and show itself in the log.
    frames(*world, 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "teardown-routine-ran"), 0);
}

TEST_F(Scenes, BackgroundLoadHeldUntilActivationIsAllowed) {
    ASSERT_TRUE(world->loadSceneNow("One"));
    auto load = world->loadSceneAsync("Two");
    load->allowActivation = false;
    frames(*world, 30);
    EXPECT_FALSE(load->isDone());
    // While activation is held back, progress stops at 0.9 and the old scene stays active, however
    // many frames pass.
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_EQ(world->activeSceneName(), "One");
    load->allowActivation = true;
    frames(*world, 1);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(world->activeSceneName(), "Two");
}

TEST_F(Scenes, OfTwoLoadsRequestedInOneFrameTheLastWins) {
    ASSERT_TRUE(world->loadSceneNow("One"));
    world->loadScene("Two");
    // Replaces the pending request for Two, so a single swap, to Three, is made at the end of the
    // frame.
    world->loadScene("Three");
    frames(*world, 1);
    EXPECT_EQ(world->activeSceneName(), "Three");
    EXPECT_FALSE(world->find("Two"));
}

TEST_F(Scenes, TimeSinceLevelLoadRestartsAtEachLoad) {
    ASSERT_TRUE(world->loadSceneNow("One"));
    frames(*world, 60);
    EXPECT_NEAR(world->clock().timeSinceLevelLoad(), 1.0, 1e-6);
    world->loadScene("Two");
    frames(*world, 1);
    // The swap comes after the frame's time has been added, so the level time reads 0 and not
    // 1/60, while the total time keeps all 61 frames.
    EXPECT_NEAR(world->clock().timeSinceLevelLoad(), 0.0, 1e-6);
    EXPECT_NEAR(world->clock().time(), 61.0 / 60.0, 1e-6);
}

}  // namespace
}  // namespace sl::test
