// The first six missions played through the real binary on their own level documents: each is won with
// the first weapon through the player's inputs (start, zoom, aim at a head, fire), and each way its
// mechanics allow to lose is reached and reports its hint. Every run gets a fresh data folder, so the
// first level's tutorial runs each time (the fire button waits for the slider and 5 s there) and the
// totals start from zero. A last kill may end in a slow-motion sequence: the scripts leave generous
// time and the checks look at outcomes, not at exact times.
// Depends on: the sightline binary (SIGHTLINE_BINARY), the scripts of this folder, nlohmann-json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unistd.h>

#include "../app/run_process.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

struct LevelRun {
    int exitCode = -1;
    std::string output;
    nlohmann::json report;
};

LevelRun play(int level, const std::string& script) {
    const fs::path dir = fs::temp_directory_path() /
                         ("sl_levels_" + std::to_string(::getpid()) + "_" + std::to_string(level) + "_" + script);
    fs::remove_all(dir);
    fs::create_directories(dir);
    LevelRun run;
    const ProcessResult r = runSightline("--headless --level " + std::to_string(level) + " --script '" +
                                         SIGHTLINE_LEVEL_SCRIPTS + "/" + script + ".json' --report '" +
                                         (dir / "report.json").string() + "' --data-dir '" +
                                         (dir / "data").string() + "'");
    run.exitCode = r.exitCode;
    run.output = r.output;
    std::ifstream in(dir / "report.json");
    if (in) run.report = nlohmann::json::parse(in, nullptr, false);
    fs::remove_all(dir);
    return run;
}

// What the shots of a run met, in order ("hit Levels/Level03/Courier/Body/Head").
std::vector<std::string> hits(const nlohmann::json& report) {
    std::vector<std::string> out;
    for (const auto& e : report["timeline"]) {
        const std::string what = e["what"];
        if (what.rfind("hit ", 0) == 0) out.push_back(what);
    }
    return out;
}

TEST(LevelRuns, EachOfTheFirstSixMissionsIsWonWithTheFirstWeapon) {
    struct Case {
        int level;
        const char* script;
        int kills;  // the game data's kill target of the level
    } cases[] = {
        {0, "level00_win", 1}, {1, "level01_win", 2}, {2, "level02_win", 1},
        {3, "level03_win", 2}, {4, "level04_win", 4}, {5, "level05_win", 1},
    };
    for (const Case& k : cases) {
        const LevelRun run = play(k.level, k.script);
        ASSERT_EQ(run.exitCode, 0) << k.script << "\n" << run.output;
        ASSERT_TRUE(run.report.is_object()) << k.script;
        EXPECT_EQ(run.report["outcome"], "complete") << k.script;
        EXPECT_EQ(run.report["hint"], "") << k.script;
        EXPECT_EQ(run.report["killCount"], k.kills) << k.script;
        EXPECT_EQ(run.report["killTarget"], k.kills) << k.script;
        // Every shot was a head shot, and the win was paid into the stored totals.
        const std::vector<std::string> met = hits(run.report);
        EXPECT_EQ(met.size(), static_cast<size_t>(k.kills)) << k.script;
        for (const std::string& h : met) EXPECT_NE(h.find("/Head"), std::string::npos) << k.script << ": " << h;
        EXPECT_EQ(run.report["totals"]["kills"], k.kills) << k.script;
        EXPECT_GT(run.report["totals"]["coins"].get<int>(), 0) << k.script;
        EXPECT_GT(run.report["totals"]["xp"].get<int>(), 0) << k.script;
        EXPECT_EQ(run.output.find("not found"), std::string::npos) << k.script << "\n" << run.output;
    }
}

TEST(LevelRuns, EveryWayToLoseAMissionIsReachable) {
    constexpr const char* kInnocent = "You KILLED an Innocent Bystander";
    constexpr const char* kPolice = "You cannot kill Police Officers!";
    constexpr const char* kWorkDone = "Too Slow. The Terrorist has Succeeded";
    struct Case {
        int level;
        const char* script;
        const char* hint;
        const char* hit;  // what the one shot met (no shot: nothing); null: checked elsewhere
    } cases[] = {
        {0, "level00_civilian", kInnocent, "hit Levels/Level00/Civilian1/Body/Head"},
        {0, "let_them_walk", kWorkDone, nullptr},
        {1, "level01_civilian", kInnocent, "hit Levels/Level01/Civilian2/Body/Head"},
        {1, "level01_police", kPolice, "hit Levels/Level01/Police1/Body/Head"},
        {1, "let_them_walk", kWorkDone, nullptr},
        {2, "level02_body", "You Failed the Mission, NO HEADSHOT. Traitor has survived",
         "hit Levels/Level02/Target/Body/Flesh"},
        {2, "level02_civilian", kInnocent, "hit Levels/Level02/Civilian3/Body/Head"},
        {2, "let_them_walk", kWorkDone, nullptr},
        {3, "let_them_walk", kWorkDone, nullptr},  // courier and buyer walk on to their exits
        {4, "let_them_walk", kWorkDone, nullptr},  // a prisoner reaches the gate
        {4, "level04_police", kPolice, "hit Levels/Level04/Police1/Body/Head"},
        {5, "level05_hostage", kInnocent, "hit Levels/Level05/Hostage/Body/Head"},
        {5, "level05_miss", "You wasted the Bullet!", nullptr},
    };
    for (const Case& k : cases) {
        const std::string label = std::to_string(k.level) + " " + k.script;
        const LevelRun run = play(k.level, k.script);
        ASSERT_EQ(run.exitCode, 0) << label << "\n" << run.output;
        ASSERT_TRUE(run.report.is_object()) << label;
        EXPECT_EQ(run.report["outcome"], "fail") << label;
        EXPECT_EQ(run.report["hint"], k.hint) << label;
        EXPECT_EQ(run.report["killCount"], 0) << label;
        EXPECT_EQ(run.report["totals"]["coins"], 0) << label;
        const std::vector<std::string> met = hits(run.report);
        if (std::string(k.script) == "let_them_walk") {
            EXPECT_TRUE(met.empty()) << label;
        }
        if (k.hit) {
            EXPECT_EQ(met, std::vector<std::string>{k.hit}) << label;
        }
    }
}

// The hostage level's wasted shot lands on the courtyard's walls or ground: nothing flies into open sky.
TEST(LevelRuns, AMissInTheHostageCourtyardEndsOnItsScenery) {
    const LevelRun run = play(5, "level05_miss");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> met = hits(run.report);
    ASSERT_EQ(met.size(), 1u);
    const std::set<std::string> scenery = {"hit Levels/Level05/Ground", "hit Levels/Level05/NorthWing",
                                           "hit Levels/Level05/WestWing", "hit Levels/Level05/EastWing",
                                           "hit Levels/Level05/Planter"};
    EXPECT_TRUE(scenery.count(met[0])) << met[0];
}

// The cast as the describe run lists it: stable names, roles, the head-shot-only flag, and those who join
// the level later (prisoner templates, a gang in its car, a bomb) marked as such.
TEST(LevelRuns, DescribeListsEachLevelsCastByName) {
    struct Member {
        std::string name, role;
        bool later = false;
        bool operator==(const Member& o) const { return name == o.name && role == o.role && later == o.later; }
    };
    const std::vector<Member> tyres = {{"TyreFrontLeft", "TYRE"}, {"TyreFrontRight", "TYRE"},
                                       {"TyreRearLeft", "TYRE"}, {"TyreRearRight", "TYRE"}};
    auto car = [&](const std::string& name, std::vector<Member> rest) {
        std::vector<Member> out = {{name, "VEHICLE"}};
        out.insert(out.end(), tyres.begin(), tyres.end());
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    const std::vector<std::vector<Member>> expected = {
        {{"Target", "ENEMY"}, {"Civilian1", "CIVILIANFEMALE"}, {"Civilian2", "CIVILIANMALE"},
         {"Civilian3", "CIVILIANMALE"}},
        {{"Target", "ENEMY"}, {"Target2", "ENEMY"}, {"Police1", "POLICE"}, {"Civilian1", "CIVILIANFEMALE"},
         {"Civilian2", "CIVILIANMALE"}, {"Civilian3", "CIVILIANMALE"}, {"Civilian4", "CIVILIANFEMALE"},
         {"Civilian5", "CIVILIANFEMALE"}},
        {{"Target", "ENEMY"}, {"Civilian1", "CIVILIANMALE"}, {"Civilian2", "CIVILIANFEMALE"},
         {"Civilian3", "CIVILIANFEMALE"}},
        {{"Courier", "ENEMY"}, {"Buyer", "ENEMY"}},
        // The prisoners are templates until the breakout starts.
        {{"Police1", "POLICE"}, {"PrisonerA", "ENEMY", true}, {"PrisonerB", "ENEMY", true}},
        {{"Hostage", "HOSTAGE"}, {"HostageTaker", "ENEMY"}, {"Guard1", "GUARD"}, {"Guard2", "GUARD"}},
        car("GetawayCar", {{"Civilian1", "CIVILIANFEMALE"}, {"Civilian2", "CIVILIANMALE"}}),
        {{"Guard1", "GUARD"}, {"Guard2", "GUARD"}, {"Guard3", "GUARD"}},
        {{"Drone1", "DRONE"}, {"Drone2", "DRONE"}, {"Drone3", "DRONE"}},
        {{"Barrel1", "EXPLOSIVE"}, {"Barrel2", "EXPLOSIVE"}, {"GasTank", "EXPLOSIVE"}, {"Jeep1", "EXPLOSIVE"},
         {"Jeep2", "EXPLOSIVE"}, {"Jeep3", "EXPLOSIVE"}},
        {{"Sniper1", "SNIPER"}, {"Sniper2", "SNIPER"}},
        car("TargetCar", {{"FuelTank", "EXPLOSIVE"}, {"Target", "ENEMY"}, {"Civilian1", "CIVILIANFEMALE"},
                          {"Civilian2", "CIVILIANMALE"}}),
        car("GetawayCar", {{"Runner", "ENEMY"}, {"Police1", "POLICE"}, {"Civilian1", "CIVILIANMALE"},
                           {"Civilian2", "CIVILIANFEMALE"}}),
        // The gang shows when the car stops.
        car("GangCar", {{"Police1", "POLICE"}, {"Police2", "POLICE"}, {"Gang1", "ENEMY", true},
                        {"Gang2", "ENEMY", true}, {"Gang3", "ENEMY", true}}),
        // The bomber's bomb appears when a body shot sets it off.
        {{"Bomber", "ENEMY"}, {"Sniper1", "SNIPER"}, {"Guard1", "GUARD"}, {"Guard2", "GUARD"},
         {"Bomb", "EXPLOSIVE", true}},
    };
    for (int level = 0; level < static_cast<int>(expected.size()); ++level) {
        const ProcessResult r = runSightline("--headless --describe " + std::to_string(level), false);
        ASSERT_EQ(r.exitCode, 0) << level;
        const nlohmann::json d = nlohmann::json::parse(r.output.substr(r.output.find('{')), nullptr, false);
        ASSERT_TRUE(d.is_object()) << level << "\n" << r.output;
        std::vector<Member> cast;
        for (const auto& c : d["cast"]) {
            cast.push_back({c["name"], c["role"], c["later"]});
            const bool headshotOnly = (level == 2 && c["name"] == "Target") || (level == 14 && c["name"] == "Bomber");
            EXPECT_EQ(c["headshotOnly"].get<bool>(), headshotOnly) << level << " " << c["name"];
        }
        ASSERT_EQ(cast.size(), expected[static_cast<size_t>(level)].size()) << level << "\n" << r.output;
        for (size_t i = 0; i < cast.size(); ++i)
            EXPECT_TRUE(cast[i] == expected[static_cast<size_t>(level)][i])
                << level << ": " << cast[i].name << " " << cast[i].role << " later " << cast[i].later;
    }
}

}  // namespace
}  // namespace sl::test
