/*
 * Checks which level documents count as playable and how the last playable level up to a given one
 * is found. Each test writes its documents into a temporary assets folder and then makes a world
 * that reads from there. Levels for which nothing is written serve as the missing documents.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/world.h"
#include "game/level_documents.h"

namespace {

// Level documents written into a levels folder of the test's own, which replaces those of the assets.
class LevelDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sl_level_docs_" + std::to_string(::getpid()));
        // Documents left from another test would make levels exist that this one expects to be
        // missing.
        std::filesystem::remove_all(dir / "assets");
        std::filesystem::create_directories(dir / "assets" / "levels");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void write(int level, const std::string& text) {
        char name[32];
        // The number is padded to two digits, so level 4 becomes level04.json.
        std::snprintf(name, sizeof name, "level%02d.json", level);
        std::ofstream(dir / "assets" / "levels" / name) << text;
    }
    sl::World world() { return sl::World(sl::WorldConfig{(dir / "assets").string(), "", 1}); }
    std::filesystem::path dir;
};

TEST_F(LevelDocumentsTest, OnlyADocumentWithContentIsPlayable) {
    // The position in the table is the level number. Only a flag that is really true marks a
    // placeholder: the text "yes" does not, while a document that is missing or cannot be parsed
    // as an object does.
    struct Case {
        const char* what;
        const char* text;  // nullptr: no document at all
        bool placeholder;
    } cases[] = {
        {"authored", R"({"objects": [{"name": "Level00"}]})", false},
        {"marked false", R"({"placeholder": false, "objects": []})", false},
        {"marked", R"({"placeholder": true, "objects": []})", true},
        {"missing", nullptr, true},
        {"damaged", R"({"placeholder": fal)", true},
        {"not an object", "[1, 2]", true},
        {"a flag of another type", R"({"placeholder": "yes", "objects": []})", false},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        if (cases[i].text) write(i, cases[i].text);
    sl::World w = world();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
        EXPECT_EQ(LevelDocuments::isPlaceholder(w, i), cases[i].placeholder) << cases[i].what;
    EXPECT_TRUE(LevelDocuments::isPlaceholder(w, -1));
}

TEST_F(LevelDocumentsTest, TheLastPlayableUpToALevelSkipsPlaceholders) {
    write(0, R"({"objects": []})");
    write(1, R"({"objects": []})");
    write(2, R"({"placeholder": true, "objects": []})");
    write(4, R"({"objects": []})");
    sl::World w = world();
    EXPECT_EQ(LevelDocuments::lastPlayableUpTo(w, 1), 1);
    // Level 3 has no document and level 2 is marked, so the search goes down to 1. With nothing at
    // or below the given level the answer is -1.
    EXPECT_EQ(LevelDocuments::lastPlayableUpTo(w, 3), 1);
    EXPECT_EQ(LevelDocuments::lastPlayableUpTo(w, 5), 4);
    EXPECT_EQ(LevelDocuments::lastPlayableUpTo(w, -1), -1);
}

}  // namespace
