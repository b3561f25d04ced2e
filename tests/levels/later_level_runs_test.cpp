// Chapters two to four (and the hostage courtyard's guards) played through the real binary on their own level documents: each mission with
// vehicles, explosives, drones, armed guards or enemy snipers is won through the player's inputs, and each
// way its mechanics allow to lose is reached and reports its hint. One table: level, script, expected
// outcome and hint, and what one of the run's shots must have met (a path fragment), when that matters.
// Every run gets a fresh data folder, so it plays with the first weapon.
// Depends on: the sightline binary (SIGHTLINE_BINARY), the scripts of this folder, nlohmann-json.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "../app/run_process.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

nlohmann::json play(int level, const std::string& script, std::string& output) {
    const fs::path dir = fs::temp_directory_path() /
                         ("sl_later_" + std::to_string(::getpid()) + "_" + std::to_string(level) + "_" + script);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const ProcessResult r = runSightline("--headless --level " + std::to_string(level) + " --script '" +
                                         SIGHTLINE_LEVEL_SCRIPTS + "/" + script + ".json' --report '" +
                                         (dir / "report.json").string() + "' --data-dir '" +
                                         (dir / "data").string() + "'");
    output = r.output;
    nlohmann::json report;
    if (r.exitCode == 0)
        if (std::ifstream in(dir / "report.json"); in) report = nlohmann::json::parse(in, nullptr, false);
    fs::remove_all(dir);
    return report;
}

bool anyHitContains(const nlohmann::json& report, const std::string& fragment) {
    for (const auto& e : report["timeline"]) {
        const std::string what = e["what"];
        if (what.rfind("hit ", 0) == 0 && what.find(fragment) != std::string::npos) return true;
    }
    return false;
}

constexpr const char* kInnocent = "You KILLED an Innocent Bystander";
constexpr const char* kPolice = "You cannot kill Police Officers!";
constexpr const char* kCarEscaped = "Too Slow. The Criminal has Escaped";
constexpr const char* kPlayerDeath = "Game Over. Improve your skills";

struct Case {
    int level;
    const char* script;
    const char* outcome;
    const char* hint;
    const char* hit;  // a fragment of what some shot met; null: not checked
};

const Case kCases[] = {
    // The hostage courtyard's guards: killing one while the hostage is held fails the mission.
    {5, "level05_guard", "fail", "Rescue The Hostage First!", "Guard1/Head"},
    {6, "level06_win", "complete", "", "GetawayCar/Tyre"},
    {6, "let_them_walk", "fail", kCarEscaped, nullptr},
    {6, "level06_civilian", "fail", kInnocent, "Civilian1/Body/Head"},
    {7, "level07_win", "complete", "", "Guard3/Head"},
    {7, "level07_wasted_shot", "fail", kPlayerDeath, "Depot"},  // the guards hear it and fire back
    {8, "level08_win", "complete", "", "Drone1"},
    {8, "let_them_walk", "fail", "The Drone has captured your location. You are DOOMED", nullptr},
    {9, "level09_win", "complete", "", "GasTank"},  // the barrels and the fuel tank blow up passing jeeps
    {9, "let_them_walk", "fail", kCarEscaped, nullptr},  // the last jeep of the convoy gets away
    {10, "level10_win", "complete", "", "Sniper2/Body/Head"},
    {10, "let_them_walk", "fail", "Watch out for the Sniper!", nullptr},  // a laser locks on
    {11, "level11_win", "complete", "", "TargetCar/Tyre"},  // the crash is the accident
    // The fuel blows up by the cafe: the driver's death is no accident, the bystanders it catches do not count.
    {11, "level11_fuel", "fail", "You failed to make it look like an Accident", "TargetCar/FuelTank"},
    {11, "level11_civilian", "fail", kInnocent, "Civilian2/Body/Head"},
    {11, "let_them_walk", "fail", kCarEscaped, nullptr},
    {12, "level12_win", "complete", "", "GetawayCar/Runner/Body/Head"},  // the tyre, then the runner
    {12, "level12_runner_escapes", "fail", kCarEscaped, "GetawayCar/Tyre"},  // he reaches the alley
    {12, "level12_police", "fail", kPolice, "Police1/Body/Head"},
    {12, "let_them_walk", "fail", kCarEscaped, nullptr},  // the car drives off
    {13, "level13_win", "complete", "", "GangCar/Gang/Gang3/Body/Head"},  // the gang gets out of the stopped car
    {13, "level13_gang_escapes", "fail", kCarEscaped, "GangCar/TyreFrontRight"},  // alerted, they run off
    {13, "level13_police", "fail", kPolice, "Police2/Body/Head"},
    {13, "let_them_walk", "fail", kCarEscaped, nullptr},
    {14, "level14_win", "complete", "", "Guard2/Head"},  // the sniper, the bomber's head, two hits per guard
    {14, "level14_bomber_body", "fail", "You Failed the Mission, NO HEADSHOT. Traitor has survived",
     "Bomber/Body/Flesh"},
    {14, "level14_bomber_escapes", "fail", kCarEscaped, "Sniper1/Body/Head"},  // alerted, he reaches the pad
    {14, "level14_guards_fire_back", "fail", kPlayerDeath, "Bomber/Body/Head"},
    {14, "let_them_walk", "fail", "Watch out for the Sniper!", nullptr},
};

TEST(LaterLevelRuns, EachMissionIsWonAndEachWayToLoseIsReached) {
    for (const Case& k : kCases) {
        const std::string label = std::to_string(k.level) + " " + k.script;
        std::string output;
        const nlohmann::json report = play(k.level, k.script, output);
        ASSERT_TRUE(report.is_object()) << label << "\n" << output;
        EXPECT_EQ(report["outcome"], k.outcome) << label;
        EXPECT_EQ(report["hint"], k.hint) << label;
        if (std::string(k.outcome) == "complete") {
            EXPECT_GT(report["totals"]["coins"].get<int>(), 0) << label;
        } else {
            EXPECT_EQ(report["totals"]["coins"], 0) << label;
        }
        if (k.hit) {
            EXPECT_TRUE(anyHitContains(report, k.hit)) << label << ": no shot met " << k.hit;
        }
        EXPECT_EQ(output.find("not found"), std::string::npos) << label << "\n" << output;
    }
}

}  // namespace
}  // namespace sl::test
