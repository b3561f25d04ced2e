// The background writer behind the preference store: the frame hands a snapshot over and goes on, the
// newest snapshot wins, a kill mid-write keeps the old file, and closing or losing focus waits for the disk.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/preference_writer.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"

namespace sl {
namespace {

namespace fs = std::filesystem;

class PreferenceWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sl_writer_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        ASSERT_TRUE(prefs().open(dir.string()));
    }
    void TearDown() override {
        prefs().flush();
        prefs().afterTemporaryWritten = nullptr;
        prefs().close();
        fs::remove_all(dir);
    }
    static Preferences& prefs() { return Preferences::store(); }
    // The file as it is on disk now, read past the store.
    std::string onDisk() const {
        std::ifstream in(dir / "prefs.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path dir;
};

// A write the test holds back: the writer's thread waits in it until release() (or 10 s, so a frame that
// does wait for the disk fails the test instead of hanging it).
struct HeldWrite {
    std::promise<void> released;
    std::shared_future<void> gate = released.get_future().share();
    std::atomic<int> entered = 0;
    std::function<void()> hook() {
        return [this, gate = gate] {
            ++entered;
            gate.wait_for(std::chrono::seconds(10));
        };
    }
    void release() { released.set_value(); }
};

TEST_F(PreferenceWriterTest, TheFrameHandsTheWriteOverAndDoesNotWaitForTheDisk) {
    World world;
    HeldWrite held;
    prefs().afterTemporaryWritten = held.hook();
    prefs().setInt("Coins", 100);
    world.step(1.0 / 60);
    // Back from the frame while the write is held before its rename (a frame that waited for it would
    // come back only after the rename).
    EXPECT_FALSE(prefs().hasUnsavedChanges());
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    held.release();
    ASSERT_TRUE(prefs().flush());
    EXPECT_EQ(held.entered, 1);
    EXPECT_NE(onDisk().find("\"Coins\": 100"), std::string::npos) << onDisk();
}

TEST_F(PreferenceWriterTest, SnapshotsHandedOverDuringAWriteMergeAndTheLastOneWins) {
    HeldWrite held;
    prefs().afterTemporaryWritten = held.hook();
    prefs().setInt("Coins", 1);
    prefs().saveIfChanged();
    while (held.entered == 0) std::this_thread::yield();  // the first write is under way
    for (int coins = 2; coins <= 5; ++coins) {
        prefs().setInt("Coins", coins);
        prefs().saveIfChanged();
    }
    held.release();
    ASSERT_TRUE(prefs().flush());
    EXPECT_EQ(held.entered, 2);  // the first write and the newest snapshot, not one per hand-over
    EXPECT_NE(onDisk().find("\"Coins\": 5"), std::string::npos) << onDisk();
    // A synchronous save after background ones is never overtaken by them.
    prefs().afterTemporaryWritten = nullptr;
    prefs().setInt("Coins", 6);
    prefs().saveIfChanged();
    prefs().setInt("Coins", 7);
    ASSERT_TRUE(prefs().save());
    EXPECT_NE(onDisk().find("\"Coins\": 7"), std::string::npos) << onDisk();
}

TEST_F(PreferenceWriterTest, AKillDuringABackgroundWriteLeavesTheOldFileWhole) {
    prefs().setInt("Coins", 100);
    ASSERT_TRUE(prefs().save());
    const std::string old = onDisk();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prefs().afterTemporaryWritten = [] { _exit(9); };  // dies on the writer's thread before the rename
        prefs().setInt("Coins", 999);
        prefs().setString("Note", std::string(5000, 'x'));
        prefs().saveIfChanged();
        prefs().flush();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(onDisk(), old);
    prefs().close();
    ASSERT_TRUE(prefs().open(dir.string()));
    EXPECT_EQ(prefs().getInt("Coins"), 100);
    EXPECT_FALSE(prefs().hasKey("Note"));
}

// Each way the application can stop or be stopped waits for the write handed over just before.
TEST_F(PreferenceWriterTest, QuittingAndLosingFocusPutTheLastSnapshotOnDisk) {
    const auto slowDisk = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    prefs().afterTemporaryWritten = slowDisk;
    {
        World world;
        prefs().setInt("Coins", 1);
        world.step(1.0 / 60);
        world.setApplicationFocus(false);
        EXPECT_NE(onDisk().find("\"Coins\": 1"), std::string::npos) << "focus lost: " << onDisk();
        prefs().setInt("Coins", 2);  // stored while paused, with no frame after it
        world.setApplicationFocus(false);
        EXPECT_NE(onDisk().find("\"Coins\": 2"), std::string::npos) << "stored on pause: " << onDisk();
    }
    prefs().setInt("Coins", 3);
    prefs().saveIfChanged();
    prefs().close();
    EXPECT_NE(onDisk().find("\"Coins\": 3"), std::string::npos) << "closed: " << onDisk();
    ASSERT_TRUE(prefs().open(dir.string()));
    EXPECT_EQ(prefs().getInt("Coins"), 3);
}

TEST_F(PreferenceWriterTest, ABackgroundWriteThatFailsIsLoggedOnceAndTriedAgainUntilItWorks) {
    World world;
    prefs().setInt("Coins", 1);
    ASSERT_TRUE(prefs().save());
    fs::create_directories(dir / "prefs.json.tmp" / "blocker");  // the folder stops taking the store's writes
    LogCapture capture;
    int failures = 0;
    for (int frame = 0; frame < 20; ++frame) {
        prefs().setInt("Coins", 10 + frame);
        world.step(1.0 / 60);
        if (!prefs().flush()) ++failures;
    }
    EXPECT_EQ(failures, 20);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("cannot write"), std::string::npos) << capture.lines()[0];
    EXPECT_NE(onDisk().find("\"Coins\": 1\n"), std::string::npos);  // the saved file is left alone
    EXPECT_TRUE(prefs().hasUnsavedChanges());
    fs::remove_all(dir / "prefs.json.tmp");
    world.step(1.0 / 60);  // the next frame hands the values over again, with no new set
    ASSERT_TRUE(prefs().flush());
    EXPECT_NE(onDisk().find("\"Coins\": 29"), std::string::npos) << onDisk();
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(PreferenceWriterOnItsOwn, WritesEverySnapshotItIsGivenBeforeItGoes) {
    const fs::path dir = fs::temp_directory_path() / ("sl_writer_alone_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.json").string();
    {
        PreferenceWriter writer;
        writer.submit({path, dir.string(), "{\"first\": 1}", nullptr});
        writer.submit({path, dir.string(), "{\"last\": 2}", nullptr});
    }  // destroyed at once: the thread finishes the queued snapshot first
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"last\": 2}");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sl
