// The runner through the real binary: exit codes, reports, determinism, and aiming through the look area.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "run_process.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

// Starts the real binary as a child process and judges it from outside, by its exit code, its
// output and the JSON report it writes. The fixture gives each test a folder of its own; play()
// turns a script into a command line, and text(), report() and has() read back what the run left.
// The tests tell three endings apart: 0 for a run that went through, 2 for input or a set-up that
// was refused, and 3 for a script step that could not be carried out.
class RunnerScripts : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep folders apart, both between tests of
        // one process and between test processes running side by side.
        dir = fs::temp_directory_path() / ("sl_runner_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays the test level (index 1, from tests/app/levels) with a script; the report lands in `report`.
    ProcessResult play(const std::string& script, const std::string& reportName = "report.json",
                       const std::string& extra = "") {
        std::string path = script;
        // A script starting with '{' is the JSON itself and is written to a file first; anything
        // else is a file name in the scripts folder. The string must not be empty, since front()
        // reads its first character.
        if (script.front() == '{') {
            path = (dir / ("inline_" + reportName)).string();
            // The stream is a temporary, so the file is flushed and closed by the end of this
            // statement, before the child process opens it.
            std::ofstream(path) << script;
        } else {
            path = std::string(SIGHTLINE_APP_FIXTURES) + "/../scripts/" + script;
        }
        // The data folder is named after the report, so a second play() in the same test under
        // another report name starts from a fresh install and not from what the first run saved.
        return runSightline("--headless --level 1 --levels-dir '" + std::string(SIGHTLINE_APP_FIXTURES) +
                            "/../levels' --script '" + path + "' --report '" + (dir / reportName).string() +
                            "' --data-dir '" + (dir / ("data_" + reportName)).string() + "' " + extra);
    }
    // A file that cannot be opened reads as an empty string; report() then throws a parse error,
    // which fails the test.
    std::string text(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    nlohmann::json report(const std::string& name = "report.json") { return nlohmann::json::parse(text(name)); }
    // Compares the whole "what" text of each entry, so a longer text that merely contains the
    // wanted one does not count.
    static bool has(const nlohmann::json& timeline, const std::string& what) {
        for (const auto& e : timeline)
            if (e["what"] == what) return true;
        return false;
    }
    fs::path dir;
};

TEST_F(RunnerScripts, APausedRunReportsTimeStoppedAndTheEventsSoFar) {
    ProcessResult r = play("pause.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json j = report();
    EXPECT_EQ(j["level"], 1);
    EXPECT_EQ(j["outcome"], "undecided");
    EXPECT_EQ(j["hint"], "");
    EXPECT_EQ(j["timeScale"], 0.0);
    EXPECT_TRUE(j["decidedAt"].is_null());
    // The braces build a JSON array of two strings, so exactly these events must be there, in this
    // order.
    EXPECT_EQ(j["events"], (nlohmann::json{"User_Started_2", "User_Clicked_GamePaused"}));
    EXPECT_TRUE(has(j["timeline"], "scene GamePlayScene"));
    EXPECT_TRUE(has(j["timeline"], "shot"));
    EXPECT_EQ(j["killTarget"], 2);
    EXPECT_EQ(j["prefs"]["Sound"], 0.8);
    EXPECT_EQ(j["weapon"], 1);  // the first rifle on a fresh install
    for (const char* key : {"level", "outcome", "hint", "killCount", "killTarget", "decidedAt", "endScreenAt",
                            "bulletTime", "timeline", "timeScale", "totals", "levelsUnlocked", "events", "prefs"})
        EXPECT_TRUE(j.contains(key)) << key;
}

TEST_F(RunnerScripts, AimBringsTheCrosshairOntoTheHeadAndTheShotMeetsIt) {
    ProcessResult r = play("aim_head.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The timeline names what was hit by its full path, so a shot that met another part of the
    // target does not pass.
    EXPECT_TRUE(has(report()["timeline"], "hit Levels/Level01/Target/Head")) << text("report.json");
}

TEST_F(RunnerScripts, AnAimTheViewLimitsCannotReachExitsThree) {
    ProcessResult r = play("aim_unreachable.json");
    // The script itself is well formed, so this is 3 and not the 2 of refused input; the output
    // must give both the reason and the target's name.
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.output.find("outside the view limits"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Behind"), std::string::npos) << r.output;
}

TEST_F(RunnerScripts, APressWhoseButtonNeverAppearsExitsThree) {
    ProcessResult r = play("press_missing.json");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.output.find("TAG_BTN_LVLEND_NEXT"), std::string::npos) << r.output;
}

TEST_F(RunnerScripts, BadInputExitsTwoNamingIt) {
    // An unknown step, an unknown role and a missing file are each refused, and the output must
    // repeat the offending word so that the script's writer can find it.
    ProcessResult step = play(R"({"steps": [{"do": "dance"}]})");
    EXPECT_EQ(step.exitCode, 2);
    EXPECT_NE(step.output.find("dance"), std::string::npos) << step.output;
    ProcessResult selector = play(R"({"steps": [{"do": "aim", "target": {"role": "DRAGON"}}]})");
    EXPECT_EQ(selector.exitCode, 2);
    EXPECT_NE(selector.output.find("DRAGON"), std::string::npos) << selector.output;
    ProcessResult missing = play("no_such_script.json");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.output.find("no_such_script.json"), std::string::npos) << missing.output;
    // Scripts that used to abort the process, hang it or fill its memory end with exit 2 at once.
    const std::pair<std::string, const char*> hostile[] = {
        {R"({"steps": [], "until": 1e400})", "number out of range"},
        {R"({"steps": [], "until": 1e308})", "until"},
        {R"({"steps": [{"do": "look", "dx": 1e10}]})", "dx"},
        {R"({"steps": [{"do": "look", "dx": 1e39}]})", "dx"},
        {R"({"steps": [{"do": 5}]})", "must be the name of a step"},
        {R"({"steps": [{"do": "aim", "target": {"role": "ENEMY", "index": 4294967296}}]})", "index"},
        {R"({"steps": [{"do": "aim", "target": {"role": ")" + std::string(10 << 20, 'R') + R"("}}]})", "role"},
        {R"({"steps": [{"do": "aim", "target": )" + std::string(100000, '[') + "}]}", "nested deeper"},
    };
    // The numbers in the table pass different limits: 1e400 does not fit a double, 1e308 does but
    // is refused as a time, 1e39 is beyond the largest float (about 3.4e38), and 4294967296 is
    // 2^32, one more than 32 bits hold.
    int n = 0;
    for (const auto& [text, mention] : hostile) {
        // Counting up before use gives hostile1.json, hostile2.json and so on, so each case has
        // its own script file and data folder.
        ProcessResult r = play(text, "hostile" + std::to_string(++n) + ".json");
        // Only the first 300 characters are printed, which keeps a failure readable even if the
        // output repeats the ten-megabyte role.
        EXPECT_EQ(r.exitCode, 2) << mention << ": " << r.output.substr(0, 300);
        EXPECT_NE(r.output.find(mention), std::string::npos) << r.output.substr(0, 300);
        EXPECT_LT(r.output.size(), 2000u) << mention;  // never the whole of a huge value
    }
}

// A level document that used to abort the process, overflow its stack or read any file on the machine
// ends the run with exit 2 and a line naming the file and the place.
TEST_F(RunnerScripts, AHostileLevelDocumentExitsTwoNamingTheFileAndThePlace) {
    // Left open inside the children array: each case adds what goes there and then closes the
    // brackets itself, which makes a faulty first child children[0] in the expected message.
    const std::string level = R"({"objects": [{"name": "Level01", "children": [)";
    const std::pair<std::string, const char*> cases[] = {
        {level + R"({"name": "A", "position": [1e400, 0, 0]}]}]})", "children[0].position[0]: number out of range"},
        {level + R"({"name": "A", "position": [0, 1e39, 0]}]}]})", "object 'Levels/Level01/A' field position[1]"},
        {level + R"({"include": "../../../../../../etc/passwd"}]}]})", "must stay inside the assets folder"},
        {level + R"({"name": "A", "prefab": "/etc/passwd"}]}]})", "field prefab"},
        {level + R"({"name": "A", "layer": 2147483648}]}]})", "field layer"},
        {level + std::string(100000, '[') + "]}]}", "nested deeper"},
    };
    int n = 0;
    for (const auto& [text, mention] : cases) {
        // Each case gets a levels folder holding only its own level01.json, so no earlier document
        // can be picked up; the data folder is shared.
        const fs::path levels = dir / ("levels" + std::to_string(++n));
        fs::create_directories(levels);
        std::ofstream(levels / "level01.json") << text;
        ProcessResult r = runSightline("--headless --level 1 --seconds 1 --levels-dir '" + levels.string() +
                                       "' --data-dir '" + (dir / "data").string() + "'");
        EXPECT_EQ(r.exitCode, 2) << mention << ": " << r.output.substr(0, 400);
        EXPECT_NE(r.output.find("level01.json"), std::string::npos) << r.output.substr(0, 400);
        EXPECT_NE(r.output.find(mention), std::string::npos) << r.output.substr(0, 400);
    }
}

TEST_F(RunnerScripts, TheSameSeedAndScriptGiveTheSameReportByteForByte) {
    // The different report names also give the two runs separate data folders. With a shared one,
    // the second run would start from the preferences the first had saved.
    ASSERT_EQ(play("aim_head.json", "a.json").exitCode, 0);
    ASSERT_EQ(play("aim_head.json", "b.json").exitCode, 0);
    EXPECT_EQ(text("a.json"), text("b.json"));
    // Two reports that were never written would both read as empty and compare equal, so one of
    // them must have content.
    EXPECT_FALSE(text("a.json").empty());
}

TEST_F(RunnerScripts, DescribeListsTheCastWithRolesAndPositions) {
    // The final false leaves stderr out: the output is parsed as one JSON document, and a log line
    // mixed into it would break the parse.
    ProcessResult r = runSightline("--headless --describe 1 --levels-dir '" + std::string(SIGHTLINE_APP_FIXTURES) +
                                   "/../levels' --data-dir '" + (dir / "data").string() + "'",
                                   false);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json j = nlohmann::json::parse(r.output);
    // An ASSERT, because the entries are indexed below.
    ASSERT_EQ(j["cast"].size(), 2u);
    EXPECT_EQ(j["cast"][0]["name"], "Target");
    EXPECT_EQ(j["cast"][0]["role"], "ENEMY");
    EXPECT_EQ(j["cast"][0]["layer"], 15);
    EXPECT_EQ(j["cast"][0]["position"], (nlohmann::json{6.0, 0.0, 30.0}));
    EXPECT_EQ(j["cast"][1]["role"], "CIVILIANMALE");
}

TEST_F(RunnerScripts, AScreenshotOfAScopedViewAfterAScript) {
    const std::string shot = (dir / "scoped.png").string();
    ProcessResult r = runSightline("--screenshot '" + shot + "' --level 1 --levels-dir '" +
                                   std::string(SIGHTLINE_APP_FIXTURES) + "/../levels' --script '" +
                                   std::string(SIGHTLINE_APP_FIXTURES) + "/../scripts/aim_head.json' --at 3 --data-dir '" +
                                   (dir / "data").string() + "'");
    // Without a GL context there is no picture to judge, so the test is skipped and not failed.
    if (r.exitCode == 1) GTEST_SKIP() << "no offscreen GL context here: " << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));
    // A low bound that rules out an empty file; the pixels are not looked at here.
    EXPECT_GT(fs::file_size(shot), 1000u);
}

// Set-ups that cannot give an honest run stop at once with exit 2 and a line naming the fault, and leave
// the saved progress as it was.
TEST_F(RunnerScripts, ABadSetUpExitsTwoNamingItAndKeepsTheSavedProgress) {
    const std::string assets = std::string(SIGHTLINE_APP_FIXTURES) + "/../../../assets";
    const std::string levels = std::string(SIGHTLINE_APP_FIXTURES) + "/../levels";
    const fs::path saved = dir / "saved";
    const std::string savedProgress = R"({"ints": {"Coins": 1234, "LevelsUnlocked": 3}})";
    const fs::path emptyGameData = dir / "assets_without_data";
    fs::copy(assets, emptyGameData, fs::copy_options::recursive);
    // The whole assets folder is copied and then just this file emptied, so the game data is the
    // only thing that differs from a working set-up.
    std::ofstream(emptyGameData / "GameData.json", std::ios::trunc) << "";
    std::ofstream(dir / "a_file") << "x";
    struct Case {
        const char* name;
        // Runs after the saved folder has been rebuilt and before the binary starts, so a case can
        // spoil that folder in its own way.
        std::function<void()> prepare;
        std::string arguments;
        const char* mustMention;
    } cases[] = {
        {"levelsDirIsAFile", [] {}, "--headless --level 1 --levels-dir '" + (dir / "a_file").string() + "'", "--levels-dir"},
        {"levelsDirMissing", [] {}, "--headless --level 1 --levels-dir '" + (dir / "nowhere").string() + "'", "nowhere"},
        {"assetsDirMissing", [] {}, "--headless --autoplay --levels 0-0 --assets-dir '" + (dir / "nowhere").string() + "'",
         "--assets-dir"},
        {"emptyGameData", [] {}, "--headless --level 1 --assets-dir '" + emptyGameData.string() + "'", "game data"},
        {"unwritableDataFolder", [&] { fs::create_directories(saved / "prefs.json.tmp" / "x"); },
         "--headless --level 1 --levels-dir '" + levels + "' --seconds 1", "cannot write to the data folder"},
        {"unreadablePrefs", [&] {
             // A folder takes the place of prefs.json, so the path exists but cannot be read as a
             // file. Unlike removed permissions, this also stops a test run as root.
             fs::remove(saved / "prefs.json");
             fs::create_directories(saved / "prefs.json" / "x");
         },
         "--headless --level 1 --levels-dir '" + levels + "' --seconds 1", "cannot read"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because prepare may have left folders here that would make the
        // next case fail for the wrong reason.
        fs::remove_all(saved);
        fs::create_directories(saved);
        std::ofstream(saved / "prefs.json") << savedProgress;
        c.prepare();
        ProcessResult r = runSightline(c.arguments + " --data-dir '" + saved.string() + "'");
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find(c.mustMention), std::string::npos) << c.name << ": " << r.output;
        // In the unreadablePrefs case this path is a folder, so there is nothing to compare. Where
        // it is still a file, it must hold the 1234 coins written before the run.
        if (fs::is_regular_file(saved / "prefs.json")) {
            std::ifstream in(saved / "prefs.json");
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(nlohmann::json::parse(text.str())["ints"]["Coins"], 1234) << c.name;
        }
    }
}

}  // namespace
}  // namespace sl::test
