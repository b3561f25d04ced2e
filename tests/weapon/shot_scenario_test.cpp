// Shots through the real game: the sightline binary plays a small hostage level (tests/weapon/levels: a
// hostage level, so a wasted shot fails it) with scripted characters built from primitives ("Head" and
// "Flesh" colliders on layer 15) whose die events are bound to the gameplay manager as in the real
// levels. Each script aims through the player's own inputs and fires once or twice; the report says what
// the shot met, whether the kill was counted and how the level ended.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "../app/scripted_run.h"

namespace rigtest {
namespace {

struct GameRun : sl::test::ScriptedRun {
    // The timeline's entries that are not script steps, in order.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& e : report["timeline"]) {
            const std::string what = e["what"];
            if (what.rfind("step ", 0) != 0 && what.rfind("scene ", 0) != 0) out.push_back(what);
        }
        return out;
    }
};

GameRun play(const std::string& script) {
    const std::string here = std::string(SIGHTLINE_SOURCE_DIR) + "/tests/weapon";
    return {sl::test::runScripted("sl_shot_", "_" + script,
                                  "--headless --level 1 --levels-dir '" + here + "/levels' --script '" + here +
                                      "/scripts/" + script + ".json'")};
}

TEST(ShotScenario, ShotsAtCharactersAndSceneryEndTheLevelAsTheRulesSay) {
    struct Case {
        const char* script;
        std::vector<std::string> events;  // shots and what they met, the decision, the end screen
        int kills;
        const char* outcome;
        const char* hint;
        bool bulletTime = false;  // granted only for the level's last required kill
    } cases[] = {
        {"head_shot", {"shot", "hit Levels/Level01/Target/Head"}, 1, "undecided", ""},
        {"both_targets",
         {"shot", "hit Levels/Level01/Target/Body", "shot", "hit Levels/Level01/Accomplice/Head", "bulletTimeStart",
          "slowMotionStart", "decided", "slowMotionEnd", "endScreen"},
         2, "complete", "", true},
        {"traitor_head", {"shot", "hit Levels/Level01/Traitor/Head"}, 1, "undecided", ""},
        {"traitor_body", {"shot", "hit Levels/Level01/Traitor/Body", "decided", "endScreen"}, 0, "fail",
         "You Failed the Mission, NO HEADSHOT. Traitor has survived"},
        {"bystander", {"shot", "hit Levels/Level01/Bystander/Body", "decided", "endScreen"}, 0, "fail",
         "You KILLED an Innocent Bystander"},
        {"miss", {"shot", "hit Levels/Level01/Ground", "decided", "endScreen"}, 0, "fail", "You wasted the Bullet!"},
    };
    for (const Case& k : cases) {
        const GameRun run = play(k.script);
        ASSERT_EQ(run.exitCode, 0) << k.script << "\n" << run.output;
        ASSERT_TRUE(run.report.is_object()) << k.script;
        EXPECT_EQ(run.events(), k.events) << k.script;
        EXPECT_EQ(run.report["killCount"], k.kills) << k.script;
        EXPECT_EQ(run.report["outcome"], k.outcome) << k.script;
        EXPECT_EQ(run.report["hint"], k.hint) << k.script;
        // Declined, the weapon damaged directly; granted, the bullet delivered the last kill.
        EXPECT_EQ(run.report["bulletTime"], k.bulletTime) << k.script;
        // The die events found their handler (a missing one would be logged).
        EXPECT_EQ(run.output.find("MissionCharacterDamage_onDie not found"), std::string::npos) << k.script;
    }
}

TEST(ShotScenario, AWastedShotFailsAHostageLevelAfterOneAndAHalfSeconds) {
    const GameRun run = play("miss");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const double decided = run.report["decidedAt"];
    const double shown = run.report["endScreenAt"];
    EXPECT_NEAR(shown - decided, 1.5, 0.02);
}

}  // namespace
}  // namespace rigtest
