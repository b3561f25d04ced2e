/*
 * Checks the preference store against the disk: values and defaults across a reopen, one write per
 * changed frame, and what happens when the file is damaged, unreadable or cannot be written. The
 * store is a single shared instance, so the fixture opens it on a folder of its own before each
 * test and closes it afterwards. Most tests arrange the folder while the store is closed, open it,
 * and then compare the values, the captured log lines and the files left behind. Stepping a World
 * hands changes to the background writer, and flush() must follow before the disk is examined.
 */
#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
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
        // The process id and the test name keep runs in parallel from sharing a folder.
        dir = fs::temp_directory_path() / ("sl_prefs_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        ASSERT_TRUE(prefs().open(dir.string()));
    }
    void TearDown() override {
        // Cleared before close(), which may still write: a hook set by a test can refer to that
        // test's local variables, and those are gone by now.
        prefs().afterTemporaryWritten = nullptr;
        prefs().close();
        fs::remove_all(dir);
    }
    static Preferences& prefs() { return Preferences::store(); }
    // Closing puts pending changes on disk, so values read after this come from the file and not
    // from memory.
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

TEST_F(PreferencesTest, AValueSetIsHandedOverAtTheEndOfItsFrameWithOneWrite) {
    World world;
    // Atomic because the hook runs on the writer's thread while the test reads the count on its
    // own.
    std::atomic<int> writes = 0;
    prefs().afterTemporaryWritten = [&] { ++writes; };
    prefs().setInt("A", 1);
    prefs().setInt("B", 2);
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    world.step(1.0 / 60);
    EXPECT_FALSE(prefs().hasUnsavedChanges());
    // The step only hands the values over, and hasUnsavedChanges() is already false at that point;
    // the count and the file are certain only after this wait.
    ASSERT_TRUE(prefs().flush());
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(fs::exists(dir / "prefs.json"));
    world.step(1.0 / 60);
    ASSERT_TRUE(prefs().flush());
    EXPECT_EQ(writes, 1);  // nothing changed: no write
}

TEST_F(PreferencesTest, AKillBetweenTheTemporaryFileAndTheRenameKeepsTheOldValues) {
    prefs().setInt("Coins", 100);
    ASSERT_TRUE(prefs().save());
    // The child gets its own copy of the store in memory but shares the folder. It leaves through
    // _exit on both paths, so it never runs the fixture's TearDown, which would delete the folder
    // under the parent.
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
    // Status 9 shows that the child died in the hook; 0 would mean that the save had run to its
    // end and the test had proved nothing.
    ASSERT_EQ(WEXITSTATUS(status), 9);
    reopen();
    EXPECT_EQ(prefs().getInt("Coins"), 100);
}

TEST_F(PreferencesTest, ADamagedFileIsMovedAsideWithOneLineAndDefaultsAreUsed) {
    prefs().close();
    // In turn: text cut off in the middle, a value of the wrong kind, valid JSON that is not an
    // object, and an empty file.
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
    // Four separate files also show that a later damaged file does not replace one set aside
    // earlier.
    EXPECT_EQ(aside, 4);  // every damaged file is kept for inspection
}

int filesNamed(const fs::path& dir, const std::string& fragment) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(fragment) != std::string::npos) ++n;
    return n;
}

// A value out of range for its kind reads as that key's default; the others are kept, the file is kept
// aside, one line says which.
TEST_F(PreferencesTest, OutOfRangeValuesReadAsTheirDefaultsAndTheRestIsKept) {
    // The limits are those of a 32-bit int and a float. 4294967396 is 2^32 + 100, which would
    // quietly become 100 if cut to 32 bits; 2147483648 and -2147483649 lie one step outside the
    // range. 1e39 fits a double but exceeds the largest float, about 3.4e38.
    struct Case {
        const char* name;
        std::string text;
        const char* refusedKey;
    } cases[] = {
        {"wrappingInt", R"({"ints": {"Coins": 4294967396, "Kept": 5}})", "ints.Coins"},
        {"justPastInt", R"({"ints": {"Coins": 2147483648, "Kept": 5}})", "ints.Coins"},
        {"negativePastInt", R"({"ints": {"Coins": -2147483649, "Kept": 5}})", "ints.Coins"},
        {"floatTooLarge", R"({"ints": {"Kept": 5}, "floats": {"Music": 1e39}})", "floats.Music"},
        {"fractionalInt", R"({"ints": {"Coins": 2.5, "Kept": 5}})", "ints.Coins"},
        {"wrongKind", R"({"ints": {"Coins": "lots", "Kept": 5}})", "ints.Coins"},
        {"nullFloat", R"({"ints": {"Kept": 5}, "floats": {"Music": null}})", "floats.Music"},
    };
    prefs().close();
    for (const Case& c : cases) {
        // A fresh folder for each case, so that exactly one file set aside can be expected below.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.json") << c.text;
        LogCapture capture;
        ASSERT_TRUE(prefs().open(dir.string())) << c.name;
        // Where a case leaves Coins or Music out, the default comes back as well, so the same
        // checks serve all cases.
        EXPECT_EQ(prefs().getInt("Coins", 7), 7) << c.name;
        EXPECT_EQ(prefs().getFloat("Music", 0.5f), 0.5f) << c.name;
        EXPECT_EQ(prefs().getInt("Kept"), 5) << c.name;
        ASSERT_EQ(capture.lines().size(), 1u) << c.name;
        EXPECT_NE(capture.lines()[0].find(c.refusedKey), std::string::npos) << capture.lines()[0];
        EXPECT_EQ(filesNamed(dir, "damaged"), 1) << c.name;  // the original, untouched, beside it
        prefs().close();
        // Written back without the bad value; the next start reads cleanly.
        LogCapture second;
        ASSERT_TRUE(prefs().open(dir.string()));
        // The message, with its [0], is evaluated only when the check fails, so an empty list is
        // not indexed.
        EXPECT_TRUE(second.lines().empty()) << c.name << ": " << second.lines()[0];
        EXPECT_EQ(prefs().getInt("Kept"), 5) << c.name;
        prefs().close();
    }
}

TEST_F(PreferencesTest, ANonFiniteFloatIsNeverStoredSoTheFileStaysReadable) {
    prefs().setInt("Coins", 300);
    prefs().setFloat("Music", 0.5f);
    LogCapture capture;
    // JSON has no way to write infinity or NaN. The refused set leaves the earlier 0.5 in place,
    // and a key without an earlier value does not come into being.
    prefs().setFloat("Music", std::numeric_limits<float>::infinity());
    prefs().setFloat("Sound", std::nanf(""));
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(prefs().getFloat("Music"), 0.5f);
    EXPECT_FALSE(prefs().hasKey("Sound"));
    reopen();
    EXPECT_EQ(prefs().getInt("Coins"), 300);
    EXPECT_EQ(filesNamed(dir, "damaged"), 0);
}

TEST_F(PreferencesTest, AFileThatExistsButCannotBeReadStopsTheOpenAndIsNotTouched) {
    prefs().close();
    // A folder under the file's name fails to read even for root, whom permission bits would not
    // stop.
    fs::create_directories(dir / "prefs.json" / "inside");  // there, but not a file that reads
    LogCapture capture;
    EXPECT_FALSE(prefs().open(dir.string()));
    EXPECT_NE(prefs().openError().find("cannot read"), std::string::npos) << prefs().openError();
    EXPECT_NE(prefs().openError().find("not starting"), std::string::npos);
    EXPECT_EQ(capture.lines().size(), 1u);
    prefs().setInt("Coins", 1);
    EXPECT_TRUE(prefs().save());  // in memory only: nothing is written over it
    EXPECT_TRUE(fs::is_directory(dir / "prefs.json" / "inside"));
    EXPECT_EQ(filesNamed(dir, "damaged"), 0);
    fs::remove_all(dir / "prefs.json");
    ASSERT_TRUE(prefs().open(dir.string()));
}

TEST_F(PreferencesTest, AnUnwritableFolderIsReportedOnceAtOpenAndTheSavedFileKept) {
    prefs().setInt("Coins", 300);
    ASSERT_TRUE(prefs().save());
    prefs().close();
    // Writes go to this name first and are renamed afterwards, so a folder here blocks them; the
    // entry inside keeps a plain remove from clearing it away.
    fs::create_directories(dir / "prefs.json.tmp" / "blocker");  // every write of the store fails
    LogCapture capture;
    // Unlike an unreadable file, this does not stop the open: the values can be read, and the
    // trouble is reported through writeProblem().
    ASSERT_TRUE(prefs().open(dir.string()));
    EXPECT_NE(prefs().writeProblem().find("cannot write to the data folder"), std::string::npos);
    EXPECT_EQ(prefs().getInt("Coins"), 300);
    World world;
    for (int frame = 0; frame < 100; ++frame) {
        prefs().setInt("Coins", 300 + frame);
        world.step(1.0 / 60);
    }
    EXPECT_EQ(capture.lines().size(), 1u);  // once at open, not once a frame
    prefs().close();
    fs::remove_all(dir / "prefs.json.tmp");
    ASSERT_TRUE(prefs().open(dir.string()));
    // Memory had reached 399 by the last frame, so 300 can only come from the untouched file.
    EXPECT_EQ(prefs().getInt("Coins"), 300);  // the last saved progress is still there
    EXPECT_TRUE(prefs().writeProblem().empty());
}

}  // namespace
}  // namespace sl
