// A target left alone walks its path to the end; one that heard a shot runs for it. Either way the level
// fails with the escape hint, through the real binary on small test levels (tests/characters/levels: a
// walking target in level 1, the courier's exchange in level 3, prisoners in level 4).
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "../app/run_process.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

class EscapeRuns : public ::testing::Test {
protected:
    void SetUp() override {
        binary = SIGHTLINE_BINARY;
        if (!fs::exists(binary)) GTEST_SKIP() << "the sightline binary is not built: " << binary;
        dir = fs::temp_directory_path() / ("sl_escape_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    nlohmann::json play(const std::string& script, int level = 1) {
        const std::string here = std::string(SIGHTLINE_SOURCE_DIR) + "/tests/characters";
        const ProcessResult r = runSightline("--headless --level " + std::to_string(level) + " --levels-dir '" + here +
                                             "/levels' --script '" + here + "/scripts/" + script + "' --report '" +
                                             (dir / "report.json").string() + "' --data-dir '" + (dir / "data").string() +
                                             "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dir / "report.json");
        return in ? nlohmann::json::parse(in) : nlohmann::json{};
    }

    fs::path binary;
    fs::path dir;
};

TEST_F(EscapeRuns, AnUnalertedTargetFinishingItsWalkHasDoneItsWork) {
    const nlohmann::json r = play("let_him_walk.json");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["outcome"], "fail");
    EXPECT_EQ(r["hint"], "Too Slow. The Terrorist has Succeeded");
    // Idle 2 s from the start at 0.5, then 20 m at 1.4 m/s.
    EXPECT_NEAR(r["decidedAt"].get<double>(), 0.5 + 2 + 20 / 1.4, 0.1);
}

TEST_F(EscapeRuns, ATargetThatHeardAShotRunsAndEscapes) {
    const nlohmann::json r = play("shot_in_the_wall.json");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["outcome"], "fail");
    EXPECT_EQ(r["hint"], "Too Slow. The Criminal has Escaped");
    // Walking from 2.5 s, alerted at 4 s (2 s after the shot), running from 5 s at 4 m/s.
    EXPECT_NEAR(r["decidedAt"].get<double>(), 5 + (20 - 1.5 * 1.4) / 4, 0.1);
}

TEST_F(EscapeRuns, APrisonerLeftToRunReachesTheGate) {
    const nlohmann::json r = play("let_him_walk.json", 4);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["outcome"], "fail");
    EXPECT_EQ(r["hint"], "Too Slow. The Terrorist has Succeeded");  // he ran from the start, unalerted
    // The first prisoner appears 5 s after the start at 0.5 and runs 20 m at 4 m/s.
    EXPECT_NEAR(r["decidedAt"].get<double>(), 0.5 + 5 + 20 / 4.0, 0.1);
}

// The shot reaches the character through its die event: it counts, and the dead do not walk on to escape.
TEST_F(EscapeRuns, AHeadShotTargetIsCountedAndNeverEscapes) {
    const nlohmann::json r = play("head_shot.json");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["killCount"], 1);
    EXPECT_EQ(r["outcome"], "undecided");  // the level wants two
    EXPECT_EQ(r["hint"], "");
}

// The courier walks 4 m at 1.4 m/s to the exchange, stands 3 + 2 s, and walks the last 8 m.
TEST_F(EscapeRuns, TheCourierStopsForTheExchangeAndWalksOnToHisExit) {
    const nlohmann::json r = play("let_him_walk.json", 3);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["hint"], "Too Slow. The Terrorist has Succeeded");
    EXPECT_NEAR(r["decidedAt"].get<double>(), 0.5 + 4 / 1.4 + 5 + 8 / 1.4, 0.1);
}

// Alerted during the stop (2 s after the shot at 2), he breaks off and runs the last 8 m after 1 s.
TEST_F(EscapeRuns, AShotDuringTheExchangeSendsTheCourierRunning) {
    const nlohmann::json r = play("shot_in_the_wall.json", 3);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["hint"], "Too Slow. The Criminal has Escaped");
    EXPECT_NEAR(r["decidedAt"].get<double>(), 4 + 1 + 8 / 4.0, 0.1);
}

}  // namespace
}  // namespace sl::test
