// The built-in player wins every authored level, one after another in one process, on a fresh install:
// the proof, on every build, that each mission can be won.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "../app/run_process.h"

namespace sl::test {
namespace {

TEST(AutoplayLevels, WinsEveryAuthoredLevelFromAFreshInstall) {
    const auto data = std::filesystem::temp_directory_path() / ("sl_autoplay_levels_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    ProcessResult r = runSightline("--headless --autoplay --data-dir '" + data.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (int level = 0; level <= 14; ++level)
        EXPECT_NE(r.output.find("level " + std::to_string(level) + ": complete"), std::string::npos) << r.output;
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace sl::test
