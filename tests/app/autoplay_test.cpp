// The autoplay player through the real binary: it wins a level through the player's inputs, and a level
// made unwinnable on purpose makes it fail with a clear line.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_process.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

class Autoplay : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sl_autoplay_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    ProcessResult autoplay(const std::string& levelsDir) {
        return runSightline("--headless --autoplay --levels 2-2 --levels-dir '" + std::string(SIGHTLINE_APP_FIXTURES) +
                            "/../" + levelsDir + "' --data-dir '" + (dir / "data").string() + "' --report '" +
                            (dir / "autoplay.json").string() + "'");
    }
    fs::path dir;
};

TEST_F(Autoplay, WinsALevelThroughThePlayersInputsAndReportsIt) {
    ProcessResult r = autoplay("autoplay_levels");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("level 2: complete"), std::string::npos) << r.output;
    std::ifstream in(dir / "autoplay.json");
    nlohmann::json j = nlohmann::json::parse(in);
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0]["level"], 2);
    EXPECT_EQ(j[0]["outcome"], "complete");
    EXPECT_EQ(j[0]["kills"], 1);
    // The levels before the first one played were opened first, and the win opened the next.
    std::ifstream prefs(dir / "data" / "prefs.json");
    nlohmann::json p = nlohmann::json::parse(prefs);
    EXPECT_EQ(p["ints"]["LevelsUnlocked"], 3);
}

TEST_F(Autoplay, ShootsATyreAJeepsFuelAndADroneWhereTheLevelNeedsThem) {
    // Each a one-kill level: a getaway car (a tyre wins, no kill), a jeep passing a plain barrel and a gas
    // tank (the jeep's own fuel is shot, the barrels are left alone), a drone flying in.
    struct Case {
        const char* levels;
        int kills;
    } cases[] = {{"autoplay_vehicles/car", 0}, {"autoplay_vehicles/jeep", 1}, {"autoplay_vehicles/drone", 1}};
    for (const Case& c : cases) {
        fs::remove_all(dir);
        ProcessResult r = autoplay(c.levels);
        ASSERT_EQ(r.exitCode, 0) << c.levels << "\n" << r.output;
        std::ifstream in(dir / "autoplay.json");
        nlohmann::json j = nlohmann::json::parse(in);
        ASSERT_EQ(j.size(), 1u) << c.levels;
        EXPECT_EQ(j[0]["outcome"], "complete") << c.levels;
        EXPECT_EQ(j[0]["kills"], c.kills) << c.levels;
    }
}

TEST_F(Autoplay, ALevelWithItsTargetOutOfEveryViewLimitFailsWithAClearLine) {
    ProcessResult r = autoplay("unwinnable_levels");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("cannot win: Target (Head) is outside the view limits"), std::string::npos) << r.output;
}

// A front end that never moves on (a splash scene that goes nowhere) ends the run with a clear line and
// exit 1 once nothing has changed for the player's patience, instead of spinning for ever.
TEST_F(Autoplay, AFrontEndThatMakesNoProgressEndsWithAClearLine) {
    const std::string fixtures = SIGHTLINE_APP_FIXTURES;
    ProcessResult r = runSightline("--headless --autoplay --levels 1-1 --assets-dir '" + fixtures + "/stuck' --levels-dir '" +
                                   fixtures + "/../levels' --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("autoplay stopped: no progress in scene \"SplashScene\" for 30 s"), std::string::npos)
        << r.output;
}

// Each authored level alone on a fresh data folder: the levels before it are opened first, the player finds
// its card, gets past the recommended-weapon prompt when the weapon cannot be had yet, and wins.
class AutoplayOneLevel : public Autoplay, public ::testing::WithParamInterface<int> {};

TEST_P(AutoplayOneLevel, WinsItAloneOnAFreshDataFolder) {
    const int level = GetParam();
    const std::string range = std::to_string(level) + "-" + std::to_string(level);
    ProcessResult r = runSightline("--headless --autoplay --levels " + range + " --data-dir '" + (dir / "data").string() +
                                   "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("level " + std::to_string(level) + ": complete"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoplayOneLevel, ::testing::Values(0, 1, 2, 3, 4, 5));

// Progress stored further on: level selection opens on the strip's page of the newest level (or clamps a
// value past the last level), and the player pages back to the card it wants.
struct StoredProgress {
    int levelsUnlocked;
    int level;
};

class AutoplayWithProgress : public Autoplay, public ::testing::WithParamInterface<StoredProgress> {};

TEST_P(AutoplayWithProgress, PagesToTheCardItWantsAndWins) {
    const StoredProgress p = GetParam();
    fs::create_directories(dir / "data");
    {
        std::ofstream prefs(dir / "data" / "prefs.json");
        prefs << nlohmann::json{{"ints", {{"LevelsUnlocked", p.levelsUnlocked}}}, {"floats", nlohmann::json::object()},
                                {"strings", nlohmann::json::object()}}
                     .dump();
    }
    const std::string level = std::to_string(p.level);
    ProcessResult r = runSightline("--headless --autoplay --levels " + level + "-" + level + " --data-dir '" +
                                   (dir / "data").string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("level " + level + ": complete"), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Stored, AutoplayWithProgress,
                         ::testing::Values(StoredProgress{8, 0}, StoredProgress{14, 5}, StoredProgress{15, 2}));

}  // namespace
}  // namespace sl::test
