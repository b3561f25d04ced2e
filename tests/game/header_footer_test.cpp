/*
 * Checks that the header bar shows the stored coins and XP, writes new totals to the preference
 * store, and gives way to the bar of the next scene. Each test has its own store folder and its
 * own world, and the store outlives the world. That lets a test replace the world to imitate a
 * scene change while the totals stay stored.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "game/header_footer.h"

namespace {

class HeaderFooterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name too: under node every process has the same pid.
        dir = std::filesystem::temp_directory_path() /
              ("sl_header_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        sl::Preferences::store().open(dir.string());
    }
    void TearDown() override {
        // The world goes first, so that its components are destroyed while the store is still
        // open.
        world.reset();
        sl::Preferences::store().close();
        std::filesystem::remove_all(dir);
    }
    HeaderFooter* makeBar() {
        sl::GameObject& go = world->createObject("Header");
        // The object stays inactive until both texts are set, because the bar fills them as soon
        // as it becomes active.
        go.setActive(false);
        auto* bar = go.addComponent<HeaderFooter>();
        bar->coinsText = world->createObject("Coins", &go).addComponent<sl::Text>();
        bar->xpText = world->createObject("XP", &go).addComponent<sl::Text>();
        go.setActive(true);
        return bar;
    }
    std::filesystem::path dir;
    std::unique_ptr<sl::World> world = std::make_unique<sl::World>();
};

TEST_F(HeaderFooterTest, AFirstInstallShowsZeroAndStoresTheTotalsAtOnce) {
    HeaderFooter* bar = makeBar();
    EXPECT_EQ(bar->coinsText->text, "0");
    EXPECT_EQ(bar->xpText->text, "0");
    for (const char* key : {"Coins", "XP", "Kills"}) EXPECT_TRUE(sl::Preferences::store().hasKey(key)) << key;
    EXPECT_FALSE(sl::Preferences::store().hasUnsavedChanges());  // saved, not waiting for the frame
}

TEST_F(HeaderFooterTest, SettersStoreAndShowKillsShowNothing) {
    HeaderFooter* bar = makeBar();
    // The same name reads without an argument and stores with one: 0 + 150 is written and shown.
    bar->TotalCoins(bar->TotalCoins() + 150);
    bar->TotalKills(7);
    EXPECT_EQ(bar->coinsText->text, "150");
    EXPECT_EQ(bar->xpText->text, "0");
    EXPECT_EQ(sl::Preferences::store().getInt("Coins"), 150);
    EXPECT_EQ(sl::Preferences::store().getInt("Kills"), 7);
}

TEST_F(HeaderFooterTest, TheNextScenesBarTakesOverAndReadsTheStore) {
    makeBar()->TotalCoins(40);
    // The first bar is gone with its world, so the 40 can reach the second one only through the
    // store.
    world.reset();
    world = std::make_unique<sl::World>();
    HeaderFooter* next = makeBar();
    EXPECT_EQ(HeaderFooter::Instance.get(), next);
    EXPECT_EQ(next->coinsText->text, "40");
}

}  // namespace
