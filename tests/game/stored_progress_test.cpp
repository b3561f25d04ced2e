/*
 * Checks the arithmetic of stored progress: totals that stop at their limits, and the count of
 * unlocked levels, which is read clamped and only moves forward. The totals are tested as plain
 * numbers, while the level tests write counts directly into a temporary preference store.
 */
#include "game/stored_progress.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/preferences.h"
#include "game/constants.h"

namespace {

TEST(StoredProgress, TotalsSaturateInsteadOfWrapping) {
    struct Case {
        int total, amount, expected;
    } cases[] = {
        {100, 50, 150},
        {INT_MAX - 10, 150, INT_MAX},  // a reward near the top
        {INT_MAX, INT_MAX, INT_MAX},
        {10, -50, 0},                  // never below nothing
        {INT_MIN, -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(StoredProgress::addToTotal(c.total, c.amount), c.expected) << c.total;
}

class StoredLevels : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sl_progress_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(sl::Preferences::store().open(dir.string()));
    }
    void TearDown() override {
        sl::Preferences::store().close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// A damaged count reads clamped, so winning the level it points at records progress again.
TEST_F(StoredLevels, TheStoredCountReadsClampedAndTheUnlockWorksFromIt) {
    struct Case {
        int stored, reads, afterWinningIt;
    } cases[] = {{-5, 0, 1}, {INT_MIN, 0, 1}, {3, 3, 4}, {14, 14, 15}, {15, 15, 15}, {20, 15, 15}, {INT_MAX, 15, 15}};
    auto& store = sl::Preferences::store();
    for (const Case& c : cases) {
        store.setInt(Constants::levelsUnlocked, c.stored);
        EXPECT_EQ(StoredProgress::levelsUnlocked(), c.reads) << c.stored;
        // Wins the level that the clamped count points at: a stored -5 reads as 0, and winning
        // level 0 stores 1. At 15 there is nothing further to unlock.
        StoredProgress::unlockAfter(StoredProgress::levelsUnlocked());
        EXPECT_EQ(store.getInt(Constants::levelsUnlocked), c.afterWinningIt) << c.stored;
    }
    store.setInt(Constants::levelsUnlocked, 5);
    StoredProgress::unlockAfter(2);  // an earlier level won again changes nothing
    EXPECT_EQ(store.getInt(Constants::levelsUnlocked), 5);
}

}  // namespace
