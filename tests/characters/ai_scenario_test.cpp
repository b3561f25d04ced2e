// Armed guards in the real game: the sightline binary plays the small test levels of
// tests/characters/combat_levels (guards from the game's prefab on a baked navigation mesh, the player on
// a roof) through the player's own inputs. A shot heard by a guard who stands with his back turned brings
// him round to fire until the player dies; shooting every guard twice (the first hit of the first rifle
// leaves him standing, and gets no bullet time) completes the level; in a hostage level killing the guard
// while the hostage is held fails it with the rescue-first hint.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "../app/run_process.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

class GuardRuns : public ::testing::Test {
protected:
    void SetUp() override {
        binary = SIGHTLINE_BINARY;
        if (!fs::exists(binary)) GTEST_SKIP() << "the sightline binary is not built: " << binary;
        dir = fs::temp_directory_path() / ("sl_guards_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    nlohmann::json play(int level, const std::string& script) {
        const std::string here = std::string(SIGHTLINE_SOURCE_DIR) + "/tests/characters";
        const ProcessResult r = runSightline("--headless --level " + std::to_string(level) + " --levels-dir '" + here +
                                             "/combat_levels' --script '" + here + "/combat_scripts/" + script +
                                             "' --report '" + (dir / "report.json").string() + "' --data-dir '" +
                                             (dir / "data").string() + "'");
        output += r.output;
        EXPECT_EQ(r.exitCode, 0) << output;
        std::ifstream in(dir / "report.json");
        return in ? nlohmann::json::parse(in) : nlohmann::json{};
    }
    static double timeOf(const nlohmann::json& report, const std::string& what) {
        for (const auto& e : report["timeline"])
            if (e["what"] == what) return e["at"];
        return -1;
    }
    static std::vector<std::string> hits(const nlohmann::json& report) {
        std::vector<std::string> out;
        for (const auto& e : report["timeline"]) {
            const std::string what = e["what"];
            if (what.rfind("hit ", 0) == 0) out.push_back(what.substr(4));
        }
        return out;
    }

    fs::path binary;
    fs::path dir;
    std::string output;
};

TEST_F(GuardRuns, AGuardHearsTheShotTurnsAndFiresUntilThePlayerDies) {
    const nlohmann::json report = play(6, "guards_fire_back.json");
    ASSERT_TRUE(report.is_object()) << output;
    EXPECT_EQ(hits(report), std::vector<std::string>{"Levels/Level06/Wall"});  // the one shot missed
    EXPECT_EQ(report["outcome"], "fail");
    EXPECT_EQ(report["hint"], "Game Over. Improve your skills");
    EXPECT_EQ(report["killCount"], 0);
    // Deaf to the player 25 m behind him until the shot alerts the level 2 s after it.
    EXPECT_GT(report["decidedAt"].get<double>(), 1.55 + 2.0);
    EXPECT_EQ(report["bulletTime"], false);
}

TEST_F(GuardRuns, TheFirstHitOnTheLastGuardGetsNoBulletTimeTheSecondKillsHimInBulletTime) {
    const nlohmann::json report = play(6, "two_hits_on_the_last_guard.json");
    ASSERT_TRUE(report.is_object()) << output;
    EXPECT_EQ(hits(report), (std::vector<std::string>{"Levels/Level06/Guard/Head", "Levels/Level06/Guard/Head"}));
    // The weapon still fired its second shot: the first hit left the rifle in the player's hands.
    std::vector<double> shots;
    for (const auto& e : report["timeline"])
        if (e["what"] == "shot") shots.push_back(e["at"]);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_DOUBLE_EQ(timeOf(report, "bulletTimeStart"), shots[1]);
    EXPECT_EQ(report["outcome"], "complete");
    EXPECT_EQ(report["killCount"], 1);
    EXPECT_EQ(report["bulletTime"], true);
    EXPECT_EQ(report["timeScale"], 1.0);
}

TEST_F(GuardRuns, KillingEveryGuardCompletesTheLevel) {
    const nlohmann::json report = play(7, "kill_the_guards.json");
    ASSERT_TRUE(report.is_object()) << output;
    EXPECT_EQ(report["outcome"], "complete");
    EXPECT_EQ(report["killCount"], 3);
    // Two head hits each: the rifle's 100 against a guard's 150.
    EXPECT_EQ(hits(report).size(), 6u);
    EXPECT_EQ(report["bulletTime"], true);
}

TEST_F(GuardRuns, InAHostageLevelKillingTheGuardWhileTheHostageIsHeldFailsIt) {
    const nlohmann::json report = play(5, "hostage_guard.json");
    ASSERT_TRUE(report.is_object()) << output;
    EXPECT_EQ(hits(report), (std::vector<std::string>{"Levels/Level05/Guard/Head", "Levels/Level05/Guard/Head"}));
    EXPECT_EQ(report["outcome"], "fail");
    EXPECT_EQ(report["hint"], "Rescue The Hostage First!");
    // The fail screen 1.5 s of game time after the kill (slowed by the bullet time's 0.08 for 2.7 s).
    const double decided = report["decidedAt"], shown = report["endScreenAt"];
    EXPECT_GE(shown - decided, 1.5);
    EXPECT_LE(shown - decided, 1.5 + 2.7 + 0.1);
}

}  // namespace
}  // namespace sl::test
