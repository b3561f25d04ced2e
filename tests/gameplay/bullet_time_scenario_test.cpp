// The last kill of a level through the real game: the sightline binary plays the test level of
// tests/gameplay/levels (two marked targets and a passer-by built from the game's character prefabs, a
// kill target of two). The first shot kills one target the ordinary way; the second, a head shot on the
// other, is the last required kill and plays as bullet time. The report's timeline shows the sequence.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "../app/scripted_run.h"

namespace sl::test {
namespace {

nlohmann::json playLastKill(std::string& output, int& exitCode) {
    const std::string here = std::string(SIGHTLINE_SOURCE_DIR) + "/tests/gameplay";
    ScriptedRun run = runScripted("sl_bullet_time_", "",
                                  "--headless --level 1 --levels-dir '" + here + "/levels' --script '" + here +
                                      "/scripts/last_kill.json'");
    output = run.output;
    exitCode = run.exitCode;
    return run.report;
}

double timeOf(const nlohmann::json& report, const std::string& what) {
    for (const auto& e : report["timeline"])
        if (e["what"] == what) return e["at"];
    return -1;
}

TEST(BulletTimeScenario, TheLastKillPlaysAsBulletTimeAndTheLevelCompletes) {
    std::string output;
    int exitCode = -1;
    const nlohmann::json report = playLastKill(output, exitCode);
    ASSERT_EQ(exitCode, 0) << output;
    ASSERT_TRUE(report.is_object()) << output;
    EXPECT_EQ(report["outcome"], "complete");
    EXPECT_EQ(report["killCount"], 2);
    EXPECT_EQ(report["bulletTime"], true);
    EXPECT_EQ(report["timeScale"], 1.0);

    // The sequence in order: the granted shot, the slow phase 2.7 s of real time long, the end screen.
    std::vector<std::string> sequence;
    for (const auto& e : report["timeline"]) {
        const std::string what = e["what"];
        if (what == "shot" || what == "bulletTimeStart" || what == "slowMotionStart" || what == "slowMotionEnd" ||
            what == "decided" || what == "endScreen")
            sequence.push_back(what);
    }
    const std::vector<std::string> expected{"shot", "shot", "bulletTimeStart", "slowMotionStart", "decided",
                                            "slowMotionEnd", "endScreen"};
    EXPECT_EQ(sequence, expected);
    const double start = timeOf(report, "bulletTimeStart");
    const double slow = timeOf(report, "slowMotionStart");
    const double end = timeOf(report, "slowMotionEnd");
    EXPECT_GT(slow, start);
    EXPECT_NEAR(end - slow, 2.7, 1.5 / 60);
    EXPECT_GT(timeOf(report, "endScreen"), end);
    // The kill was the bullet's: the head shot was delivered on arrival.
    EXPECT_NE(output.find("Bullet => TargetHit () Head"), std::string::npos) << output;
}

}  // namespace
}  // namespace sl::test
