// The front end through the game's own binary, as a player goes through it: only button presses (and
// the tutorial's slider and fire button), from the splash scene of a launch, with the store file seeded
// beforehand; then a second launch on the same data folder.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tests/app/run_process.h"

namespace {

using sl::test::ProcessResult;
using sl::test::runSightline;

namespace fs = std::filesystem;

struct Launch {
    int exitCode = -1;
    std::string output;
    nlohmann::json report;
};

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sl_scenario_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    Launch launch(const std::string& name, const nlohmann::json& script) {
        const fs::path scriptFile = dir / (name + ".json");
        const fs::path reportFile = dir / (name + "_report.json");
        std::ofstream(scriptFile) << script.dump();
        const ProcessResult process = runSightline("--headless --scene SplashScene --script '" + scriptFile.string() +
                                                   "' --report '" + reportFile.string() + "' --data-dir '" +
                                                   (dir / "data").string() + "'");
        Launch run;
        run.output = process.output;
        run.exitCode = process.exitCode;
        std::ifstream in(reportFile);
        if (in) run.report = nlohmann::json::parse(in, nullptr, false);
        return run;
    }
    static nlohmann::json press(const char* key, const char* value) { return {{"at", 0}, {"do", "press"}, {key, value}}; }

    // The scenes the run went through, in order.
    static std::vector<std::string> scenes(const nlohmann::json& report) {
        std::vector<std::string> out;
        for (const auto& e : report["timeline"]) {
            const std::string what = e["what"];
            if (what.rfind("scene ", 0) == 0) out.push_back(what.substr(6));
        }
        return out;
    }
    static double sceneAt(const nlohmann::json& report, const std::string& scene, int nth = 0) {
        for (const auto& e : report["timeline"])
            if (e["what"] == "scene " + scene && nth-- == 0) return e["at"];
        return -1;
    }

    fs::path dir;
};

TEST_F(Scenario, ALaunchPlaysTheTutorialBuysAndEquipsAndTheNextLaunchKeepsIt) {
    std::ofstream(dir / "data" / "prefs.json") << R"({"ints": {"Coins": 700}})";

    const nlohmann::json first = {
        {"steps", nlohmann::json::array({
            press("tag", "TAG_BTN_MMPLAY"), press("name", "LevelCard0"), press("tag", "TAG_BTN_LSPlAY"),
            {{"at", 0}, {"do", "start"}},
            {{"at", 0}, {"do", "zoom"}, {"value", 1.0}},
            // The tutorial lets the fire button work a few seconds after the zoom.
            {{"at", 30}, {"do", "fire"}},
            {{"at", 31}, {"do", "pause"}},
            press("tag", "TAG_BTN_PAUSE_HOME"),
            press("tag", "TAG_BTN_MMPLAY"), press("name", "LevelStore"), press("tag", "TAG_BTN_STORE_NEXT_WEPN"),
            press("name", "Buy"), press("name", "BuyYes"), press("name", "PurchasedOk"), press("name", "Equip"),
        })},
        {"until", 80}};
    const Launch one = launch("first", first);
    ASSERT_EQ(one.exitCode, 0) << one.output;
    ASSERT_TRUE(one.report.is_object()) << one.output;
    EXPECT_EQ(scenes(one.report), (std::vector<std::string>{"LoadingScene", "MenuScene", "LoadingScene", "GamePlayScene",
                                                             "LoadingScene", "MenuScene"}));
    // The splash movie plays once, before the first loading wait; the menu follows after 8 s more.
    const double movieAndWait = sceneAt(one.report, "MenuScene") - sceneAt(one.report, "LoadingScene");
    EXPECT_GT(movieAndWait, 8.0 + 2.0);
    const double levelWait = sceneAt(one.report, "GamePlayScene") - sceneAt(one.report, "LoadingScene", 1);
    EXPECT_NEAR(levelWait, 8.0, 0.1);
    const auto& prefs = one.report["prefs"];
    EXPECT_EQ(prefs["onetimegameplaytutorial"], 1);
    EXPECT_EQ(prefs["KEY_WEAPON_PURCHASED1"], 1);
    EXPECT_EQ(prefs["equiepdWeapon"], 1);
    EXPECT_EQ(prefs["Coins"], 700 - 600);
    EXPECT_EQ(one.report["totals"]["coins"], 100);

    // A new process on the same data: the third opening of the main menu offers the rate prompt first.
    const nlohmann::json second = {
        {"steps", nlohmann::json::array({
            press("name", "NotNow"), press("tag", "TAG_BTN_MMPLAY"), press("name", "LevelCard0"),
            press("tag", "TAG_BTN_LSPlAY"), {{"at", 0}, {"do", "start"}}, {{"at", 0}, {"do", "wait"}},
        })},
        {"until", 26}};
    const Launch two = launch("second", second);
    ASSERT_EQ(two.exitCode, 0) << two.output;
    EXPECT_EQ(scenes(two.report), (std::vector<std::string>{"LoadingScene", "MenuScene", "LoadingScene", "GamePlayScene"}));
    EXPECT_EQ(two.report["prefs"]["equiepdWeapon"], 1);
    EXPECT_EQ(two.report["prefs"]["Coins"], 100);
    EXPECT_FALSE(two.report["prefs"].contains("RateUs"));  // "not now" does not answer for good
    EXPECT_EQ(two.report["weapon"], 2);  // the second rifle is in the player's hands in the next level
}

}  // namespace
