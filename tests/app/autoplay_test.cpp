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

}  // namespace
}  // namespace sl::test
