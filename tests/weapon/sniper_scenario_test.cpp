// An enemy sniper through the real game: the sightline binary plays the test level of
// tests/weapon/sniper_levels (one enemy sniper kneeling on a roof 36 m away, a kill target of one). Left
// alone, his laser sweeps in and locks on once its points have met (20 s after the start), and the level
// fails 4 s later with the sniper's hint; shot first, he dies with his laser and the level is won.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "../app/scripted_run.h"

namespace rigtest {
namespace {

using SniperRun = sl::test::ScriptedRun;

std::string here() { return std::string(SIGHTLINE_SOURCE_DIR) + "/tests/weapon"; }

SniperRun play(const std::string& script) {
    return sl::test::runScripted("sl_sniper_", "_" + script,
                                 "--headless --level 2 --levels-dir '" + here() + "/sniper_levels' --script '" + here() +
                                     "/scripts/" + script + ".json'");
}

double timeOf(const nlohmann::json& report, const std::string& what) {
    for (const auto& e : report["timeline"])
        if (e["what"] == what) return e["at"];
    return -1;
}

TEST(SniperScenario, HisLaserLocksOnAfterItsSweepAndTheLevelFailsFourSecondsLater) {
    const SniperRun run = play("sniper_waits");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    EXPECT_EQ(run.report["outcome"], "fail");
    EXPECT_EQ(run.report["hint"], "Watch out for the Sniper!");
    EXPECT_EQ(run.report["killCount"], 0);
    // The start was pressed at 0.5 s: no lock before the points have converged for 20 s.
    const double decided = run.report["decidedAt"];
    EXPECT_GE(decided, 20.5);
    EXPECT_LT(decided, 32.0);
    EXPECT_NEAR(double(run.report["endScreenAt"]) - decided, 4.0, 2.0 / 60);
    EXPECT_NEAR(timeOf(run.report, "endScreen") - timeOf(run.report, "decided"), 4.0, 2.0 / 60);
}

TEST(SniperScenario, KillingHimFirstRemovesHisLaserAndWins) {
    const SniperRun run = play("sniper_shot_first");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.report.is_object()) << run.output;
    EXPECT_EQ(run.report["outcome"], "complete");
    EXPECT_EQ(run.report["killCount"], 1);
    EXPECT_EQ(run.report["bulletTime"], true);  // his was the level's last required kill
    EXPECT_NE(run.report["hint"], "Watch out for the Sniper!");
}

TEST(SniperScenario, TheLevelsCastNamesHimASniper) {
    const sl::test::ProcessResult r =
        sl::test::runSightline("--headless --describe 2 --levels-dir '" + here() + "/sniper_levels'", false);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const nlohmann::json cast = nlohmann::json::parse(r.output, nullptr, false);
    ASSERT_TRUE(cast.is_object()) << r.output;
    ASSERT_EQ(cast["cast"].size(), 1u) << r.output;
    EXPECT_EQ(cast["cast"][0]["name"], "Sniper1");
    EXPECT_EQ(cast["cast"][0]["role"], "SNIPER");
}

}  // namespace
}  // namespace rigtest
