// --services FILE through the real binary: a scenario scripts the outside services, the report shows what
// they showed, and runs on worker-thread answers repeat byte for byte.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "run_process.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

class ServicesOption : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time, or one after
        // another, out of each other's folders.
        dir = fs::temp_directory_path() / ("sl_services_option_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Level 1 of the test levels with the pause script, a fresh data folder per report.
    ProcessResult play(const std::string& services, const std::string& reportName) {
        // Settings, report and data folder all carry the report name, so two plays within one test
        // share no files.
        const fs::path settings = dir / ("services_" + reportName);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the binary starts and reads it.
        std::ofstream(settings) << services;
        return runSightline("--headless --level 1 --levels-dir '" + std::string(SIGHTLINE_APP_FIXTURES) +
                            "/../levels' --script '" + std::string(SIGHTLINE_APP_FIXTURES) +
                            "/../scripts/pause.json' --report '" + (dir / reportName).string() + "' --data-dir '" +
                            (dir / ("data_" + reportName)).string() + "' --services '" + settings.string() + "'");
    }
    // A file that cannot be opened gives an empty string, on which json::parse then throws.
    std::string text(const std::string& name) {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(ServicesOption, AScriptedConsentIsInTheTimelineAndWorkerAnswersRepeatByteForByte) {
    const std::string services =
        R"({"callbackThread": "worker", "consent": {"required": true, "answer": "decline"},
            "remoteConfig": {"fetch": {"latency": 1.5}}})";
    ProcessResult first = play(services, "a.json");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ProcessResult second = play(services, "b.json");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // The whole text is compared, so any trace of worker thread timing in the report, even a
    // changed order of entries, would fail here.
    EXPECT_EQ(text("a.json"), text("b.json"));
    const nlohmann::json j = nlohmann::json::parse(text("a.json"));
    std::vector<std::string> whats;
    for (const auto& e : j["timeline"]) whats.push_back(e["what"]);
    EXPECT_NE(std::find(whats.begin(), whats.end(), "consentForm shown"), whats.end());
    EXPECT_NE(std::find(whats.begin(), whats.end(), "consentForm decline"), whats.end());
    // j is const, and indexing past the end of a const array is undefined, so the test must stop
    // here if there are no events.
    ASSERT_FALSE(j["events"].empty());
    EXPECT_EQ(j["events"][0], "User_Started_2");  // level index 1; the chain finished before the level opened
}

TEST_F(ServicesOption, EventsSwitchedOffRemotelyAreNotRecorded) {
    ProcessResult r = play(R"({"remoteConfig": {"values": {"SDKEnableFirebaseLogs": false}}})", "off.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(nlohmann::json::parse(text("off.json"))["events"].empty());
}

TEST_F(ServicesOption, AnUnreadableSettingsFileIsBadInput) {
    // Calls the binary directly because play() always writes the settings file, and this test
    // needs it absent.
    ProcessResult r = runSightline("--headless --scene SplashScene --seconds 1 --data-dir '" + (dir / "d").string() +
                                   "' --services '" + (dir / "missing.json").string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("cannot read the services settings"), std::string::npos) << r.output;
}

TEST_F(ServicesOption, ADamagedSettingsDocumentRunsOnItsDefaultsWithAMessage) {
    // Wrong in two ways: "required" holds a word, and the "adsInit" array and the outer object are
    // never closed, so the text is not valid JSON. The run must still exit with 0 and record its
    // usual first event.
    ProcessResult r = play(R"({"consent": {"required": "perhaps"}, "adsInit": [)", "damaged.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("services settings:"), std::string::npos) << r.output;
    EXPECT_EQ(nlohmann::json::parse(text("damaged.json"))["events"][0], "User_Started_2");
}

}  // namespace
}  // namespace sl::test
