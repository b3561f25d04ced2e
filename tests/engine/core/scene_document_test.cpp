/*
 * Writes small JSON scene, prefab and level documents into a temporary assets folder, loads them
 * through a World and checks what gets built. A load either yields the whole object tree, with
 * fields set and path references resolved, or fails with one log line and leaves the world as it
 * was. Recorder components append their hook calls to the shared journal(), from which the tests
 * read order, so it is cleared before each test. Tests whose documents name a component call its
 * staticType() before loading.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "engine/core/bound_event.h"
#include "engine/core/log.h"
#include "recorder.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

// A component with a document-bound event.
class EventCaller : public Component {
    SL_COMPONENT(EventCaller, Component)
public:
    BoundEvent onFire;
};
// The string is the JSON key: a document's "onFire" list on an EventCaller fills this member.
SL_DEFINE_COMPONENT(EventCaller, Component) { t.field("onFire", &EventCaller::onFire); }

// A throwaway assets folder with scenes/, prefabs/ and levels/.
class Documents : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        // Process id plus test name keeps runs in parallel out of each other's folder. A
        // parameterised test's name contains a slash, so its root lies one folder deeper;
        // create_directories makes the missing parents too.
        root = fs::temp_directory_path() / ("sl_docs_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* d : {"scenes", "prefabs", "levels", "test_levels"}) fs::create_directories(root / d);
        world = std::make_unique<World>(WorldConfig{root.string(), "", 1});
    }
    void TearDown() override {
        // The world goes before its assets folder, so the files are not removed from under a live
        // world.
        world.reset();
        fs::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // load follows. The subfolder must already exist, since opening the file does not create it.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

    fs::path root;
    std::unique_ptr<World> world;
};

// A refers to "/B" and "/B/Child", both listed after it, so references can only be resolved once
// the whole tree exists. The document also sets fields both directly in a component ("label") and
// inside a "fields" block ("value").
TEST_F(Documents, BuildsWholeBeforeAnyHookAndResolvesReferencesByPath) {
    Recorder::staticType();
    write("scenes/Main.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a", "other": "/B/Child", "peer": "/B"}]},
        {"name": "B", "position": [1, 2, 3], "rotation": [0, 90, 0], "layer": 15, "tag": "Head",
         "components": [{"type": "Recorder", "label": "b", "fields": {"value": 5}}],
         "children": [{"name": "Child", "active": false}]}
    ]})");
    ASSERT_TRUE(world->loadSceneNow("Main"));
    GameObject* a = world->find("A");
    ASSERT_TRUE(a);
    auto* ra = a->getComponent<Recorder>();
    // Hooks run object by object: A is created and enabled before B is created. Child has no
    // component and so leaves no entry.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.created", "a.enabled", "b.created", "b.enabled"}));
    EXPECT_EQ(ra->other.get(), world->findIncludingInactive("B/Child"));
    // The path names an object, but the field receives that object's Recorder.
    EXPECT_EQ(ra->peer->value, 5);
    GameObject* b = world->find("B");
    EXPECT_EQ(b->layer(), 15);
    EXPECT_EQ(b->tag(), "Head");
    EXPECT_NEAR(b->transform().eulerAngles().y, 90.f, 1e-3);
    EXPECT_FALSE(world->findIncludingInactive("B/Child")->activeSelf());
}

TEST_F(Documents, FieldsAreInPlaceBeforeTheFirstHookAndHooksNeverResetThem) {
    Recorder::staticType();
    // A's created hook reads B's document value and writes into C, which is inactive.
    write("scenes/Main.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "a", "peer": "/B", "other": "/C", "writeOnCreate": 77}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "b", "value": 9}]},
        {"name": "C", "active": false, "components": [{"type": "Recorder", "label": "c", "value": 1}]}
    ]})");
    ASSERT_TRUE(world->loadSceneNow("Main"));
    auto* a = world->find("A")->getComponent<Recorder>();
    // A's created hook runs before B's, yet it sees the document's 9 and not a default.
    EXPECT_EQ(a->peerValueAtCreate, 9);
    GameObject* c = world->findIncludingInactive("C");
    // C's value goes from 1 in the document to 77 by A's hook. Activation is the step that could
    // bring the 1 back if fields were applied again with C's own hooks.
    c->setActive(true);
    EXPECT_EQ(c->getComponent<Recorder>()->value, 77);
}

TEST_F(Documents, PrefabsWithOverridesAndRelativeReferences) {
    Recorder::staticType();
    write("prefabs/person.json", R"({"object": {"name": "Person", "layer": 15,
        "components": [{"type": "Recorder", "label": "person", "other": "Head"}],
        "children": [{"name": "Head", "tag": "Head", "position": [0, 1.7, 0]}]}})");
    // An instance's component entry merges into the prefab's component of the same type: Civ1's
    // Recorder takes value 3 and keeps the label "person". The "overrides" keys name children
    // within the instance.
    write("scenes/Main.json", R"({"objects": [
        {"prefab": "prefabs/person.json", "name": "Civ1", "position": [4, 0, 9],
         "components": [{"type": "Recorder", "value": 3}], "overrides": {"Head": {"layer": 30}}},
        {"prefab": "prefabs/person.json", "name": "Civ2"}
    ]})");
    ASSERT_TRUE(world->loadSceneNow("Main"));
    GameObject* civ1 = world->find("Civ1");
    GameObject* civ2 = world->find("Civ2");
    ASSERT_TRUE(civ1 && civ2);
    auto* r1 = civ1->getComponent<Recorder>();
    EXPECT_EQ(r1->value, 3);
    EXPECT_EQ(r1->label, "person");
    EXPECT_EQ(r1->other.get(), world->find("Civ1/Head"));  // relative to its own instance
    EXPECT_EQ(civ2->getComponent<Recorder>()->other.get(), world->find("Civ2/Head"));
    EXPECT_EQ(world->find("Civ1/Head")->layer(), 30);
    // The override touched Civ1's instance alone, and a child does not take over its parent's
    // layer: Person has 15, this Head stays at 0.
    EXPECT_EQ(world->find("Civ2/Head")->layer(), 0);
    EXPECT_NEAR(world->find("Civ1/Head")->transform().position().y, 1.7f, 1e-5);
}

TEST_F(Documents, IncludesComeFromTheLevelsFolderOrItsReplacement) {
    // The include path stays the same for both worlds below; only the world's configuration
    // decides which folder "levels/" stands for.
    write("scenes/Main.json", R"({"objects": [{"name": "Levels", "children": [{"include": "levels/level00.json"}]}]})");
    write("levels/level00.json", R"({"objects": [{"name": "Level0", "active": false}]})");
    write("test_levels/level00.json", R"({"placeholder": true, "objects": [{"name": "TestLevel0"}]})");
    ASSERT_TRUE(world->loadSceneNow("Main"));
    EXPECT_TRUE(world->findIncludingInactive("Levels/Level0"));
    // With test_levels given as the second setting, "levels/level00.json" is read from there, so
    // TestLevel0 appears under Levels in place of Level0.
    World other(WorldConfig{root.string(), (root / "test_levels").string(), 1});
    ASSERT_TRUE(other.loadSceneNow("Main"));
    EXPECT_TRUE(other.find("Levels/TestLevel0"));
}

TEST_F(Documents, BoundEventsCallTheirTargetsByName) {
    Recorder::staticType();
    EventCaller::staticType();
    // The three calls cover a number, no argument and an object reference. Only the first names
    // the component; for the others the method name has to be enough to find it on the target.
    write("scenes/Main.json", R"({"objects": [
        {"name": "Button", "components": [{"type": "EventCaller", "onFire": [
            {"target": "/Receiver", "component": "Recorder", "method": "setValue", "arg": 3},
            {"target": "/Receiver", "method": "ping"},
            {"target": "/Receiver", "method": "setOther", "arg": {"object": "/Button"}}]}]},
        {"name": "Receiver", "components": [{"type": "Recorder", "label": "rx"}]}
    ]})");
    ASSERT_TRUE(world->loadSceneNow("Main"));
    auto* caller = world->find("Button")->getComponent<EventCaller>();
    ASSERT_TRUE(caller);
    // Loading has already journaled the receiver's created and enabled hooks; without this they
    // would stand before the ping.
    journal().clear();
    caller->onFire.invoke();
    EXPECT_EQ(world->find("Receiver")->getComponent<Recorder>()->value, 3);
    // setValue and setOther write no journal entry, so their effect is checked on the fields
    // instead.
    EXPECT_EQ(journal(), (std::vector<std::string>{"rx.ping"}));
    EXPECT_EQ(world->find("Receiver")->getComponent<Recorder>()->other.get(), world->find("Button"));
}

// One broken document. The name becomes the test's suffix, so it must be unique and hold only
// letters, digits or underscores; mustMention is a substring looked for in the logged line.
struct BadCase {
    const char* name;
    const char* text;
    const char* mustMention;
};

class BadDocuments : public Documents, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadDocuments, FailWithOneClearLineAndBuildNothing) {
    Recorder::staticType();
    write("scenes/Bad.json", GetParam().text);
    // Must exist before the load, or the error line would be logged unseen.
    LogCapture capture;
    EXPECT_FALSE(world->loadSceneNow("Bad"));
    // Some cases fail late: "badReference" is valid JSON with a known type and field, and only
    // resolving "/Missing" stops it. Even then no object may remain.
    EXPECT_EQ(world->objectCount(), 0u);
    EXPECT_TRUE(journal().empty());
    // An assertion that ends the test, because the next line indexes the first entry.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find(GetParam().mustMention), std::string::npos) << capture.lines()[0];
}

// The misspelt keys "speeed" and "positon" are the point of their cases: with "position" spelt
// right, that document would load and its test would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDocuments,
    ::testing::Values(
        BadCase{"syntax", R"({"objects": [ {"name": "A" ]})", "not valid JSON"},
        BadCase{"unknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "Nope"},
        BadCase{"unknownField", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speeed": 1}]}]})",
                "speeed"},
        BadCase{"wrongKind", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "value": "x"}]}]})",
                "field value"},
        BadCase{"badReference",
                R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": "/Missing"}]}]})",
                "/Missing"},
        BadCase{"badLayer", R"({"objects": [{"name": "A", "layer": 40}]})", "layer"},
        BadCase{"unknownKey", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "positon"},
        BadCase{"missingPrefab", R"({"objects": [{"prefab": "prefabs/none.json"}]})", "none.json"},
        BadCase{"notAnObjectList", R"({"things": []})", "objects"}),
    [](const auto& info) { return std::string(info.param.name); });

// The broken document is cut off in the middle of its list. The load has to fail before the
// current scene is torn down, so both Kept and the active scene's name survive.
TEST_F(Documents, AFailedLoadKeepsTheCurrentScene) {
    write("scenes/Good.json", R"({"objects": [{"name": "Kept"}]})");
    write("scenes/Bad.json", R"({"objects": [)");
    ASSERT_TRUE(world->loadSceneNow("Good"));
    LogCapture capture;
    EXPECT_FALSE(world->loadSceneNow("Bad"));
    EXPECT_TRUE(world->find("Kept"));
    EXPECT_EQ(world->activeSceneName(), "Good");
}

}  // namespace
}  // namespace sl::test
