#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sl_prefs_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        ASSERT_TRUE(prefs().open(dir.string()));
    }
    void TearDown() override {
        prefs().afterTemporaryWritten = nullptr;
        prefs().close();
        fs::remove_all(dir);
    }
    static Preferences& prefs() { return Preferences::store(); }
    void reopen() {
        prefs().close();
        ASSERT_TRUE(prefs().open(dir.string()));
    }
    fs::path dir;
};

TEST_F(PreferencesTest, TypedValuesWithDefaultsSurviveAReopen) {
    EXPECT_EQ(prefs().getInt("Coins", 5), 5);
    EXPECT_FALSE(prefs().hasKey("Coins"));
    prefs().setInt("Coins", 300);
    prefs().setFloat("MusicVolume", 0.25f);
    prefs().setString("Name", "a \"quoted\" name");
    reopen();
    EXPECT_EQ(prefs().getInt("Coins"), 300);
    EXPECT_FLOAT_EQ(prefs().getFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(prefs().getString("Name"), "a \"quoted\" name");
    EXPECT_EQ(prefs().getFloat("Coins", -1.f), -1.f);  // another type reads as the default
    prefs().deleteKey("Coins");
    reopen();
    EXPECT_FALSE(prefs().hasKey("Coins"));
}

TEST_F(PreferencesTest, AValueSetIsOnDiskByTheEndOfItsFrameWithOneWrite) {
    World world;
    int writes = 0;
    prefs().afterTemporaryWritten = [&] { ++writes; };
    prefs().setInt("A", 1);
    prefs().setInt("B", 2);
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    world.step(1.0 / 60);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(fs::exists(dir / "prefs.json"));
    world.step(1.0 / 60);
    EXPECT_EQ(writes, 1);  // nothing changed: no write
}

TEST_F(PreferencesTest, AKillBetweenTheTemporaryFileAndTheRenameKeepsTheOldValues) {
    prefs().setInt("Coins", 100);
    ASSERT_TRUE(prefs().save());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prefs().afterTemporaryWritten = [] { _exit(9); };  // dies before the rename
        prefs().setInt("Coins", 999);
        prefs().save();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    reopen();
    EXPECT_EQ(prefs().getInt("Coins"), 100);
}

TEST_F(PreferencesTest, ADamagedFileIsMovedAsideWithOneLineAndDefaultsAreUsed) {
    prefs().close();
    for (const char* damaged : {"{\"ints\": {\"Coins\": 1", "{\"ints\": {\"Coins\": \"lots\"}}", "[1, 2]", ""}) {
        std::ofstream(dir / "prefs.json") << damaged;
        LogCapture capture;
        ASSERT_TRUE(prefs().open(dir.string()));
        EXPECT_EQ(prefs().getInt("Coins", 7), 7) << damaged;
        EXPECT_EQ(capture.lines().size(), 1u) << damaged;
        prefs().close();
    }
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find("damaged") != std::string::npos) ++aside;
    EXPECT_EQ(aside, 4);  // every damaged file is kept for inspection
}

}  // namespace
}  // namespace sl
