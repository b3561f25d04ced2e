// The vehicles, explosives and drones through the real game: the sightline binary plays the small test
// levels of tests/gameplay/levels with the player's own inputs (start, the zoom slider, look drags that
// aim, the fire button). Level 6: a getaway car on a road, won by a tyre or lost by its escape. Level 9
// (a kill target of two): a jeep passing an explosive barrel - the barrel's blast sets the jeep's fuel off
// (one kill), then a head shot on the marked target is the last kill and plays as bullet time. Level 11
// (one kill): a drone flying at the player, shot down in bullet time or left to spot the player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <algorithm>
#include <unistd.h>
#include <vector>

#include "../app/scripted_run.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

using Played = ScriptedRun;

Played play(int level, const std::string& script) {
    const std::string here = std::string(SIGHTLINE_SOURCE_DIR) + "/tests/gameplay";
    return runScripted("sl_vehicles_", "_" + script,
                       "--headless --level " + std::to_string(level) + " --levels-dir '" + here + "/levels' --script '" +
                           here + "/scripts/" + script + ".json'");
}

// The shots and the level-end moments in order, each shot followed by what it hit.
std::vector<std::string> sequence(const nlohmann::json& report) {
    std::vector<std::string> out;
    for (const auto& e : report["timeline"]) {
        const std::string what = e["what"];
        if (what == "shot" || what.rfind("hit ", 0) == 0 || what == "bulletTimeStart" || what == "slowMotionStart" ||
            what == "slowMotionEnd" || what == "decided" || what == "endScreen")
            out.push_back(what);
    }
    return out;
}

double timeOf(const nlohmann::json& report, const std::string& what) {
    for (const auto& e : report["timeline"])
        if (e["what"] == what) return e["at"];
    return -1;
}

TEST(VehiclesScenario, EachMissionEndsAsItsPlayDecides) {
    struct Case {
        int level;
        const char* script;
        const char* outcome;
        const char* hint;
        int kills;
        std::vector<std::string> sequence;
    } cases[] = {
        {6, "car_tyre", "complete", "", 0,
         {"shot", "hit Levels/Level06/GetawayCar/TyreFrontRight", "decided", "endScreen"}},
        {6, "car_escape", "fail", "Too Slow. The Criminal has Escaped", 0, {"decided", "endScreen"}},
        {9, "convoy", "complete", "", 2,
         {"shot", "hit Levels/Level09/Barrel", "shot", "hit Levels/Level09/Target/Body/Head", "bulletTimeStart",
          "slowMotionStart", "decided", "slowMotionEnd", "endScreen"}},
        {11, "drone_shot", "complete", "", 1,
         {"shot", "hit Levels/Level11/Drone1", "bulletTimeStart", "slowMotionStart", "decided", "slowMotionEnd",
          "endScreen"}},
        {11, "drone_ignored", "fail", "The Drone has captured your location. You are DOOMED", 0, {"decided", "endScreen"}},
    };
    for (const Case& c : cases) {
        const Played run = play(c.level, c.script);
        ASSERT_EQ(run.exitCode, 0) << c.script << "\n" << run.output;
        ASSERT_TRUE(run.report.is_object()) << c.script << "\n" << run.output;
        EXPECT_EQ(run.report["outcome"], c.outcome) << c.script;
        EXPECT_EQ(run.report["hint"], c.hint) << c.script;
        EXPECT_EQ(run.report["killCount"], c.kills) << c.script;
        EXPECT_EQ(sequence(run.report), c.sequence) << c.script;
        EXPECT_EQ(run.report["timeScale"], 1.0) << c.script;
        const bool bulletTime = std::find(c.sequence.begin(), c.sequence.end(), "bulletTimeStart") != c.sequence.end();
        EXPECT_EQ(run.report["bulletTime"], bulletTime) << c.script;
        if (bulletTime) {
            EXPECT_NEAR(timeOf(run.report, "slowMotionEnd") - timeOf(run.report, "slowMotionStart"), 2.7, 1.5 / 60)
                << c.script;
        }
    }
}

TEST(VehiclesScenario, TheBarrelsBlastSetsTheJeepOffAndTheDroneIsDeliveredOnce) {
    const Played convoy = play(9, "convoy");
    EXPECT_NE(convoy.output.find("Collide with this GameObject:  Jeep"), std::string::npos) << convoy.output;
    const Played drone = play(11, "drone_shot");
    // The bullet delivers the drone's stored damage on arrival; its destruction is counted once.
    EXPECT_NE(drone.output.find("Bullet => TargetHit () Drone1"), std::string::npos) << drone.output;
    EXPECT_EQ(drone.report["killCount"], 1);
    EXPECT_EQ(drone.report["totals"]["kills"], 1);
}

TEST(VehiclesScenario, DescribeNamesTheTyresTheCarTheDroneAndTheExplosives) {
    const std::string here = std::string(SIGHTLINE_SOURCE_DIR) + "/tests/gameplay/levels";
    const fs::path data = fs::temp_directory_path() / ("sl_vehicles_describe_" + std::to_string(::getpid()));
    struct Case {
        int level;
        std::vector<std::pair<std::string, std::string>> cast;  // name, role, in creation order
    } cases[] = {
        {6, {{"GetawayCar", "VEHICLE"}, {"TyreFrontLeft", "TYRE"}, {"TyreFrontRight", "TYRE"},
             {"TyreRearLeft", "TYRE"}, {"TyreRearRight", "TYRE"}}},
        {9, {{"Jeep", "EXPLOSIVE"}, {"Barrel", "EXPLOSIVE"}, {"GasTank", "EXPLOSIVE"}, {"Target", "ENEMY"}}},
        {11, {{"Drone1", "DRONE"}}},
    };
    for (const Case& c : cases) {
        const ProcessResult r = runSightline("--headless --describe " + std::to_string(c.level) + " --levels-dir '" +
                                                 here + "' --data-dir '" + data.string() + "'",
                                             false);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const nlohmann::json j = nlohmann::json::parse(r.output, nullptr, false);
        ASSERT_TRUE(j.is_object()) << r.output;
        std::vector<std::pair<std::string, std::string>> cast;
        for (const auto& e : j["cast"]) cast.emplace_back(e["name"], e["role"]);
        EXPECT_EQ(cast, c.cast) << c.level;
    }
    fs::remove_all(data);
}

}  // namespace
}  // namespace sl::test
