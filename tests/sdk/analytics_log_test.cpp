// The analytics file in the data folder: one line per event, in order, kept across a change of folder and
// across the file being removed or replaced while the game runs (nothing goes to a file that is gone).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "sdk/analytics_log.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnalyticsLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("sl_analytics_" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "a");
        fs::create_directories(base / "b");
        AnalyticsLog::clear();
    }
    void TearDown() override {
        AnalyticsLog::setDirectory("");
        AnalyticsLog::clear();
        fs::remove_all(base);
    }
    fs::path base;
};

TEST_F(AnalyticsLogFile, EveryEventIsALineInTheFileOfTheFolderSetWhenItHappened) {
    AnalyticsLog::setDirectory((base / "a").string());
    AnalyticsLog::record("User_Started_1");
    AnalyticsLog::record("two\nlines");
    EXPECT_EQ(readAll(base / "a" / "analytics.log"), "User_Started_1\ntwo lines\n");  // readable at once
    AnalyticsLog::setDirectory((base / "b").string());
    AnalyticsLog::record("User_Completed_1");
    EXPECT_EQ(readAll(base / "b" / "analytics.log"), "User_Completed_1\n");
    EXPECT_EQ(readAll(base / "a" / "analytics.log"), "User_Started_1\ntwo lines\n");
    AnalyticsLog::setDirectory("");
    AnalyticsLog::record("memory only");
    EXPECT_EQ(AnalyticsLog::events().size(), 4u);
    EXPECT_EQ(readAll(base / "b" / "analytics.log"), "User_Completed_1\n");
}

TEST_F(AnalyticsLogFile, AFileRemovedOrReplacedWhileRunningIsWrittenAgainNotLost) {
    AnalyticsLog::setDirectory((base / "a").string());
    AnalyticsLog::record("first");
    fs::remove(base / "a" / "analytics.log");
    AnalyticsLog::record("after removal");
    EXPECT_EQ(readAll(base / "a" / "analytics.log"), "after removal\n");
    {
        std::ofstream replaced(base / "a" / "analytics.log.new");
        replaced << "kept\n";
    }
    fs::rename(base / "a" / "analytics.log.new", base / "a" / "analytics.log");
    AnalyticsLog::record("after replacement");
    EXPECT_EQ(readAll(base / "a" / "analytics.log"), "kept\nafter replacement\n");
    // The folder itself removed and made again (a test's fresh data folder).
    fs::remove_all(base / "a");
    fs::create_directories(base / "a");
    AnalyticsLog::record("fresh folder");
    EXPECT_EQ(readAll(base / "a" / "analytics.log"), "fresh folder\n");
}

}  // namespace
