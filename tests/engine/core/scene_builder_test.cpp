/*
 * Checks how JSON scene documents become objects: what error a bad one gives, which paths may be
 * read, how prefabs merge and are cached, and which levels are built. A test writes files into the
 * fixture's temporary assets folder and calls load(), which builds Main.json in a new world and
 * returns the error line, or an empty string on success. load() also checks that a failed load
 * leaves no objects and runs no hooks. The parse count and the level selector belong to
 * SceneBuilder, not to a world, so they carry over between loads.
 */
#include "engine/core/scene_builder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "recorder.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

// A throwaway assets folder; the "outside" folder beside it holds what no document may reach.
class Builder : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::staticType();
        journal().clear();
        base = fs::temp_directory_path() / ("sl_builder_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name holds the process id and the test, so runs side by side do not collide; a
        // leftover folder under a reused id is cleared here.
        fs::remove_all(base);
        root = base / "assets";
        for (const char* d : {"scenes", "prefabs", "levels"}) fs::create_directories(root / d);
        fs::create_directories(base / "outside");
        // A valid scene document, so that reaching it would build an object that can be found,
        // instead of failing for some other reason.
        std::ofstream(base / "outside" / "secret.json") << R"({"objects": [{"name": "Secret"}]})";
        world = std::make_unique<World>(WorldConfig{root.string(), "", 1});
    }
    void TearDown() override {
        // The selector outlives the test and may refer to locals of its body. An ASSERT can leave
        // a test before its own reset, so it is cleared here as well.
        SceneBuilder::selectLevel({});
        world.reset();
        fs::remove_all(base);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next load. The subfolder must exist already.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    // Loads scenes/Main.json into a new world; "" when it loads, else the one error line.
    std::string load(const std::string& mainText) {
        write("scenes/Main.json", mainText);
        world = std::make_unique<World>(WorldConfig{root.string(), "", 1});
        // Cleared after the swap: the assignment destroys the old world, whose Recorders may
        // journal their end, and those lines would fail the empty check below.
        journal().clear();
        LogCapture capture;
        bool ok = world->loadSceneNow("Main");
        if (ok) return "";
        EXPECT_EQ(world->objectCount(), 0u);
        EXPECT_TRUE(journal().empty());
        EXPECT_EQ(capture.lines().size(), 1u);
        // The "?" keeps a failure without a log line from looking like success to the caller.
        return capture.lines().empty() ? "?" : capture.lines()[0];
    }

    fs::path base, root;
    std::unique_ptr<World> world;
};

// Every kind of bad level document ends in one error naming the file, the object and the field.
TEST_F(Builder, EveryBadDocumentNamesItsFileObjectAndField) {
    write("prefabs/p.json", R"({"object": {"name": "P", "components": [{"type": "Recorder"}]}})");
    write("levels/bad.json", R"({"objects": [{"name": "L", "position": [0, 1e39, 0]}]})");
    write("levels/notobjects.json", R"({"things": []})");
    // Several numbers sit past a limit. 1e400 is too big for a double, while 1e39 fits a double
    // but not a float, whose largest value is about 3.4e38. 2147483648 is one more than a 32-bit
    // int holds. 4294967296 is 2 to the power 32 and would turn into a valid 0 if it were cut to
    // 32 bits before the range check.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> mentions;
    } cases[] = {
        {"hugeNumber", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         {"Main.json", "objects[0].position[0]", "out of range"}},
        {"floatRange", R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
         {"Main.json", "object 'A'", "position[1]"}},
        {"deepArrays", R"({"objects": [{"name": "A", "position": )" + std::string(100000, '['),
         {"Main.json", "nested deeper"}},
        {"nameKind", R"({"objects": [{"name": 5}]})", {"Main.json", "field name", "expected a string"}},
        {"tagKind", R"({"objects": [{"name": "A", "tag": []}]})", {"object 'A'", "field tag"}},
        {"layerRange", R"({"objects": [{"name": "A", "layer": 4294967296}]})", {"object 'A'", "field layer", "0 to 31"}},
        {"activeKind", R"({"objects": [{"name": "A", "active": "yes"}]})", {"object 'A'", "active"}},
        {"positionShape", R"({"objects": [{"name": "A", "position": [1, 2]}]})", {"object 'A'", "position"}},
        {"rotationKind", R"({"objects": [{"name": "A", "rotation": "up"}]})", {"object 'A'", "rotation"}},
        {"componentsKind", R"({"objects": [{"name": "A", "components": {}}]})", {"object 'A'", "components"}},
        {"componentType", R"({"objects": [{"name": "A", "components": [{"type": 3}]}]})", {"object 'A'", "\"type\""}},
        {"intField", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "value": 2147483648}]}]})",
         {"object 'A' component Recorder field value", "whole number"}},
        {"intFieldFraction", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "value": 1.5}]}]})",
         {"component Recorder field value"}},
        {"fieldsKind", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": 1}]}]})",
         {"component Recorder", "fields"}},
        {"enabledKind", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "enabled": "x"}]}]})",
         {"component Recorder enabled"}},
        {"childrenKind", R"({"objects": [{"name": "A", "children": 3}]})", {"object 'A'", "children"}},
        {"childKind", R"({"objects": [{"name": "A", "children": [3]}]})", {"object 'A'", "children"}},
        {"overridesKind", R"({"objects": [{"prefab": "prefabs/p.json", "overrides": []}]})", {"object 'P'", "overrides"}},
        {"overrideTarget", R"({"objects": [{"prefab": "prefabs/p.json", "overrides": {"Nope": {}}}]})",
         {"object 'P'", "overrides", "Nope"}},
        {"prefabKind", R"({"objects": [{"name": "A", "prefab": 7}]})", {"object 'A'", "field prefab"}},
        {"includeKind", R"({"objects": [{"include": ["x"]}]})", {"Main.json", "include"}},
        {"includeExtraKey", R"({"objects": [{"include": "levels/bad.json", "nmae": 1}]})", {"Main.json", "nmae"}},
        {"includedFileField", R"({"objects": [{"include": "levels/bad.json"}]})",
         {"levels/bad.json", "object 'L'", "position[1]"}},
        {"includedNotObjects", R"({"objects": [{"include": "levels/notobjects.json"}]})", {"notobjects.json", "objects"}},
        {"reference", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": "/Gone"}]}]})",
         {"object 'A' component Recorder field other", "/Gone"}},
        {"referenceIndex",
         R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "peer": {"path": ".", "index": 4294967296}}]}]})",
         {"component Recorder field peer.index"}},
    };
    for (const Case& c : cases) {
        std::string error = load(c.text);
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << c.name << ": " << error;
        // Keeps a message from quoting a whole document, such as the one with 100000 brackets.
        EXPECT_LT(error.size(), 400u) << c.name;
    }
}

TEST_F(Builder, IncludeAndPrefabPathsStayInsideTheAssetsFolder) {
    // The link itself lies in the assets folder and only its target is outside, so a check of the
    // path's text alone would let it through.
    fs::create_symlink(base / "outside" / "secret.json", root / "levels" / "link.json");
    for (const std::string& path :
         {std::string("../outside/secret.json"), std::string("levels/../../outside/secret.json"),
          (base / "outside" / "secret.json").string(), std::string("levels/link.json"), std::string("")}) {
        std::string include = load(R"({"objects": [{"include": ")" + path + R"("}]})");
        EXPECT_NE(include.find("Main.json: include field include"), std::string::npos) << include;
        // An include stands in place of an object and has no name to report, while a prefab
        // belongs to the named object A, so the two messages differ.
        std::string prefab = load(R"({"objects": [{"name": "A", "prefab": ")" + path + R"("}]})");
        EXPECT_NE(prefab.find("Main.json: object 'A' field prefab"), std::string::npos) << prefab;
        EXPECT_FALSE(world->findIncludingInactive("Secret"));
    }
    // A path inside the folder that only looks odd is fine.
    write("levels/ok.json", R"({"objects": [{"name": "Ok"}]})");
    EXPECT_EQ(load(R"({"objects": [{"include": "levels/./ok.json"}]})"), "");
    EXPECT_TRUE(world->find("Ok"));
}

TEST_F(Builder, PrefabsOfPrefabsOfPrefabsKeepEveryLevelAndReportAnUnknownComponent) {
    // a, b and c build on each other, and the scene's D on c. Layer 3, the label and the child
    // Head come from a, value 2 and Head's tag from b, Hat from c, and Head's layer 9 from the
    // scene.
    write("prefabs/a.json", R"({"object": {"name": "A", "layer": 3, "components": [{"type": "Recorder", "label": "a", "value": 1}],
        "children": [{"name": "Head"}]}})");
    write("prefabs/b.json", R"({"object": {"prefab": "prefabs/a.json", "name": "B", "components": [{"type": "Recorder", "value": 2}],
        "overrides": {"Head": {"tag": "Head"}}}})");
    write("prefabs/c.json", R"({"object": {"prefab": "prefabs/b.json", "name": "C", "children": [{"name": "Hat"}]}})");
    EXPECT_EQ(load(R"({"objects": [{"prefab": "prefabs/c.json", "name": "D", "overrides": {"Head": {"layer": 9}}}]})"), "");
    GameObject* d = world->find("D");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->layer(), 3);
    auto* r = d->getComponent<Recorder>();
    ASSERT_TRUE(r);
    // b repeats the Recorder with only a value: that changes one field of the inherited component,
    // so the label from a stays.
    EXPECT_EQ(r->label, "a");
    EXPECT_EQ(r->value, 2);
    ASSERT_TRUE(world->find("D/Head"));
    EXPECT_EQ(world->find("D/Head")->tag(), "Head");
    EXPECT_EQ(world->find("D/Head")->layer(), 9);
    EXPECT_TRUE(world->find("D/Hat"));

    write("prefabs/a.json", R"({"object": {"name": "A", "components": [{"type": "NoSuchThing"}]}})");
    std::string error = load(R"({"objects": [{"prefab": "prefabs/c.json", "name": "D"}]})");
    // The error names the file that holds the bad type, three prefabs down, but the object by the
    // name the scene gave it.
    EXPECT_NE(error.find("prefabs/a.json: object 'D': unknown component type \"NoSuchThing\""), std::string::npos)
        << error;
}

TEST_F(Builder, PrefabCyclesAndFanOutsStopWithAnErrorInsteadOfRunningForEver) {
    write("prefabs/loop.json", R"({"object": {"name": "L", "children": [{"prefab": "prefabs/loop.json"}]}})");
    EXPECT_NE(load(R"({"objects": [{"prefab": "prefabs/loop.json"}]})").find("nested deeper"), std::string::npos);
    // Ten children of ten children ... nine levels down: a billion objects.
    for (int level = 0; level < 9; ++level) {
        // f0 to f9 nest only ten deep, which the depth limit lets pass, so the object count has to
        // stop the build.
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? "," : "") + R"({"prefab": "prefabs/f)" + std::to_string(level + 1) + R"(.json"})";
        write("prefabs/f" + std::to_string(level) + ".json", R"({"object": {"name": "F", "children": [)" + children + "]}}");
    }
    write("prefabs/f9.json", R"({"object": {"name": "Leaf"}})");
    std::string error = load(R"({"objects": [{"prefab": "prefabs/f0.json"}]})");
    EXPECT_NE(error.find("more than 100000 objects"), std::string::npos) << error;
}

TEST_F(Builder, APrefabIsParsedOnceForAllItsInstancesAndAgainWhenItChanges) {
    write("prefabs/p.json", R"({"object": {"name": "P", "components": [{"type": "Recorder", "value": 1}]}})");
    // The count is a running total, so the test compares differences. They cover the prefab alone:
    // loading Main.json does not add to them.
    size_t before = SceneBuilder::filesParsed();
    EXPECT_EQ(load(R"({"objects": [{"prefab": "prefabs/p.json", "name": "A"}, {"prefab": "prefabs/p.json", "name": "B"},
        {"prefab": "prefabs/p.json", "name": "C", "components": [{"type": "Recorder", "value": 3}]}]})"), "");
    EXPECT_EQ(SceneBuilder::filesParsed() - before, 1u);
    EXPECT_EQ(world->find("A")->getComponent<Recorder>()->value, 1);
    EXPECT_EQ(world->find("C")->getComponent<Recorder>()->value, 3);
    ASSERT_TRUE(world->loadSceneNow("Main"));
    EXPECT_EQ(SceneBuilder::filesParsed() - before, 1u);  // the next load uses the cache too

    // Writing 22 and not 2 makes the file one byte longer, so the change shows in its size even if
    // both writes get the same timestamp.
    write("prefabs/p.json", R"({"object": {"name": "P", "components": [{"type": "Recorder", "value": 22}]}})");
    ASSERT_TRUE(world->loadSceneNow("Main"));
    EXPECT_EQ(SceneBuilder::filesParsed() - before, 2u);
    EXPECT_EQ(world->find("A")->getComponent<Recorder>()->value, 22);
}

TEST_F(Builder, OnlyTheSelectedLevelIsBuiltAndTheOthersStayEmptySlots) {
    for (int n = 0; n < 3; ++n)
        write("levels/level0" + std::to_string(n) + ".json",
              R"({"objects": [{"name": "Level0)" + std::to_string(n) + R"(", "children": [{"name": "Spawn"}]}]})");
    // Manager comes before Levels, so its reference names an object that stands later in the
    // document and can be resolved only once that object exists.
    const std::string scene = R"({"objects": [
        {"name": "Manager", "components": [{"type": "Recorder", "other": "/Levels/Level01/Spawn"}]},
        {"name": "Levels", "children": [
            {"include": "levels/level00.json", "level": 0, "root": "Level00"},
            {"include": "levels/level01.json", "level": 1, "root": "Level01"},
            {"include": "levels/level02.json", "level": 2, "root": "Level02"}]}]})";
    int current = 1;
    // The lambda holds current by reference and is asked again on a later load, so changing the
    // variable is enough to switch levels.
    SceneBuilder::selectLevel([&] { return current; });
    ASSERT_EQ(load(scene), "");
    EXPECT_TRUE(world->find("Levels/Level01/Spawn"));
    // Inactive objects are searched too, which tells a level that was not built from one that is
    // only switched off.
    EXPECT_FALSE(world->findIncludingInactive("Levels/Level00"));
    EXPECT_FALSE(world->findIncludingInactive("Levels/Level02"));
    auto* r = world->find("Manager")->getComponent<Recorder>();
    EXPECT_EQ(r->other.get(), world->find("Levels/Level01/Spawn"));

    current = 0;
    ASSERT_TRUE(world->loadSceneNow("Main"));
    EXPECT_TRUE(world->find("Levels/Level00"));
    EXPECT_FALSE(world->find("Manager")->getComponent<Recorder>()->other.get());  // an empty slot, not an error

    // A reference that is wrong for the level being built is still an error.
    current = 1;
    // load() makes a new world, yet the selector still applies. Level01 is built here, so the
    // misspelt Spwan cannot pass as an empty slot.
    std::string error = load(R"({"objects": [
        {"name": "Manager", "components": [{"type": "Recorder", "other": "/Levels/Level01/Spwan"}]},
        {"name": "Levels", "children": [{"include": "levels/level01.json", "level": 1, "root": "Level01"}]}]})");
    EXPECT_NE(error.find("/Levels/Level01/Spwan"), std::string::npos) << error;

    SceneBuilder::selectLevel({});  // no selector: every level is built
    ASSERT_EQ(load(scene), "");
    EXPECT_TRUE(world->find("Levels/Level00") && world->find("Levels/Level02"));
}

}  // namespace
}  // namespace sl::test
