/*
 * Checks the command line mostly by running the real program and reading its exit code and output;
 * parseSize is also called directly. Good runs must exit 0 and bad input 2, with the output naming
 * what was wrong. The scene tests share one data folder path and remove it when they end.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "app/options.h"
#include "run_process.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

// The process id keeps parallel test processes apart, while repeated calls within one process give
// the same path, so a test can pass it to the program and later remove it.
std::string dataDir() {
    return (fs::temp_directory_path() / ("sl_app_" + std::to_string(::getpid()))).string();
}

TEST(Runner, HelpAndVersionExitZero) {
    ProcessResult help = runSightline("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
    ProcessResult version = runSightline("--version");
    EXPECT_EQ(version.exitCode, 0);
    // Searching backwards from position 0 can only match at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(version.output.rfind("sightline ", 0), 0u);
}

TEST(Runner, BadInputExitsTwoNamingIt) {
    for (const char* args : {"--no-such-option", "--seed banana", "--level 99"}) {
        ProcessResult r = runSightline(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_FALSE(r.output.empty()) << args;
    }
    ProcessResult r = runSightline("--no-such-option");
    EXPECT_NE(r.output.find("--no-such-option"), std::string::npos);
}

TEST(Runner, ASizeIsWidthByHeightWithinSaneBounds) {
    // The table fixes the edges: 16 is accepted and 8 is not, a capital X works, a leading space
    // or third number fails, and 99999999999 is too big for a 32-bit int.
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    } cases[] = {{"2400x1080", true, 2400, 1080}, {"1024X768", true, 1024, 768}, {"16x16", true, 16, 16},
                 {"1280", false, 0, 0},           {"x720", false, 0, 0},         {"1280x", false, 0, 0},
                 {"-5x720", false, 0, 0},         {"1280x720x3", false, 0, 0},   {"99999999999x1", false, 0, 0},
                 {"8x8", false, 0, 0},            {"20000x100", false, 0, 0},    {" 1280x720", false, 0, 0}};
    for (const Case& c : cases) {
        // 7 is no expected width, so finding it afterwards shows that a rejected text did not
        // write the output.
        int w = 7, h = 7;
        EXPECT_EQ(app::parseSize(c.text, w, h), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.width) << c.text;
            EXPECT_EQ(h, c.height) << c.text;
        } else {
            EXPECT_EQ(w, 7) << c.text;  // left alone
        }
    }
    ProcessResult r = runSightline("--size 12by7");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("--size"), std::string::npos) << r.output;
}

TEST(Runner, RunsASceneHeadlessForVirtualSeconds) {
    ProcessResult r = runSightline(std::string("--headless --scene Empty --seconds 30 --assets-dir '") +
                                   SIGHTLINE_APP_FIXTURES + "' --data-dir '" + dataDir() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // 30 virtual seconds at 60 frames a second make 1800 frames.
    EXPECT_NE(r.output.find("1800 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("3 objects"), std::string::npos) << r.output;  // the scene's two and the services hub
    // Reached even when a check above fails, because EXPECT does not end the test as ASSERT would.
    fs::remove_all(dataDir());
}

TEST(Runner, AnUnknownSceneIsBadInput) {
    ProcessResult r = runSightline(std::string("--headless --scene Nowhere --assets-dir '") + SIGHTLINE_APP_FIXTURES +
                                   "' --data-dir '" + dataDir() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Nowhere"), std::string::npos);
    fs::remove_all(dataDir());
}

}  // namespace
}  // namespace sl::test
