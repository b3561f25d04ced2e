/*
 * Drives the menu scene through taps on its buttons and direct calls to GameManager's handlers,
 * then reads back which screens and strips show, what is left in SessionManager and what the hub
 * and the address opener were asked for. A test that needs a starting screen or a coin balance
 * writes it to SessionManager or Preferences before openMenu, because the menu takes them up as it
 * opens. From there each tap works on the state the one before it left, so the order of steps
 * within a test matters.
 */
#include <gtest/gtest.h>

#include "engine/core/preferences.h"
#include "engine/ui/text.h"
#include "frontend/game_manager.h"
#include "frontend/level_selection.h"
#include "frontend/main_menu.h"
#include "frontend/store.h"
#include "game/constants.h"
#include "game/header_footer.h"
#include "game/session_manager.h"
#include "menu_fixture.h"

namespace sl::test {
namespace {

using ScreenManager = MenuFixture;

// The kind goes in twice, once in the plural for the parent: strip("Header", 2) gives
// "/Strips/Headers/HeaderStrip2".
std::string strip(const char* kind, int n) {
    return std::string("/Strips/") + kind + "s/" + kind + "Strip" + std::to_string(n);
}

// The menu scene is rebuilt with every return from a level: it reopens the screen left in the shared
// state, with that screen's strips and no other.
TEST_F(ScreenManager, ReturningFromALevelReopensTheStoredScreen) {
    struct Case {
        int screenNo;
        const char* shownScreen;
    } cases[] = {{0, "/Screens/MainMenu"}, {1, "/Screens/LevelSelection"}, {2, "/Screens/Store"}, {3, "/Screens/AboutUs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenNo);
        SessionManager::screenNo = c.screenNo;
        openMenu();
        EXPECT_TRUE(shown(c.shownScreen));
        // Runs one past the highest screen number in the table, so strip 4 has to stay hidden in
        // every case.
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(shown(strip("Header", n)), n == c.screenNo) << "header " << n;
            EXPECT_EQ(shown(strip("Footer", n)), n == c.screenNo) << "footer " << n;
        }
        // Screen 3 is left out because About opens over the main menu instead of replacing it.
        if (c.screenNo == 1 || c.screenNo == 2) {
            EXPECT_FALSE(shown(kMainMenu));
        }
        if (c.screenNo == 1) {
            EXPECT_FALSE(shown("/LiveMenuEnv"));
        }
    }
}

TEST_F(ScreenManager, TheMenuOpensWithTheMusicTheBannerAndTimeRunning) {
    openMenu();
    EXPECT_TRUE(hub->bannerShown());
    EXPECT_FALSE(hub->bigBannerShown());
    EXPECT_EQ(world->clock().timeScale(), 1);
    // The weapon tables have to be filled by the time the menu is open.
    EXPECT_FALSE(EconomyManager::_weaponsEconomyModels.empty());
    EXPECT_TRUE(shown("/LiveMenu"));
    EXPECT_TRUE(shown("/Screens/CamoPanel"));
}

TEST_F(ScreenManager, MainMenuToLevelsClearsTheStripsButStoreBackKeepsThem) {
    openMenu();
    ASSERT_TRUE(tap(kMainMenu + "/Play"));
    EXPECT_TRUE(shown(kLevels));
    EXPECT_FALSE(shown(strip("Header", 0)));
    EXPECT_TRUE(shown(strip("Header", 1)));

    ASSERT_TRUE(tap(kLevels + "/LevelStore"));
    EXPECT_TRUE(shown(kStore));
    EXPECT_FALSE(shown(kLevels));
    EXPECT_TRUE(shown("/GunRoom"));
    EXPECT_TRUE(shown(strip("Footer", 2)));
    // Footer 1 is down at this point, so finding it up after StoreBack shows that the way back
    // turned it on again.
    EXPECT_FALSE(shown(strip("Footer", 1)));

    ASSERT_TRUE(tap(kStore + "/StoreBack"));
    EXPECT_TRUE(shown(kLevels));
    EXPECT_FALSE(shown(kStore));
    EXPECT_TRUE(component<GameManager>("/GameManager")->backButton);
    // Coming back from the store leaves the strips that show and adds the level selection's.
    EXPECT_TRUE(shown(strip("Footer", 2)));
    EXPECT_TRUE(shown(strip("Footer", 1)));

    ASSERT_TRUE(tap(kLevels + "/LevelBack"));
    EXPECT_TRUE(shown(kMainMenu));
    EXPECT_TRUE(shown("/LiveMenuEnv"));
    // LevelBack also resets the stored screen, so a menu rebuilt after this opens on the main
    // menu.
    EXPECT_EQ(SessionManager::screenNo, 0);
}

TEST_F(ScreenManager, AboutOpensOverTheMenuAndGoesBack) {
    openMenu();
    ASSERT_TRUE(tap(kMainMenu + "/About"));
    EXPECT_TRUE(shown(kAbout));
    EXPECT_EQ(SessionManager::screenNo, 3);
    ASSERT_TRUE(tap(kAbout + "/AboutBack"));
    EXPECT_FALSE(shown(kAbout));
    EXPECT_EQ(SessionManager::screenNo, 0);
}

TEST_F(ScreenManager, AboutLinksOpenTheMakersPages) {
    openMenu();
    ASSERT_TRUE(tap(kMainMenu + "/About"));
    for (const char* name : {"FACEBOOK", "INSTAGRAM", "YOUTUBE", "DISCORD", "PrivacyPolicy", "MoreGames"})
        ASSERT_TRUE(tap(kAbout + "/" + name)) << name;
    const Addresses& a = AddressBook::get();
    // Listed in the order of the taps above. The whole list is compared, so a missing, repeated or
    // extra request fails as well as a wrong address.
    const std::vector<std::string> expected = {a.socialPages[0], a.socialPages[1], a.socialPages[2], a.socialPages[3],
                                               a.privacyPolicy, a.developerStorePage};
    EXPECT_EQ(AddressOpener::requests(), expected);
}

// Both play buttons start the level through the loading scene; only the store's asks for an interstitial
// first.
TEST_F(ScreenManager, PlayGoesThroughTheLoadingSceneAndOnlyTheStoresAsksForAnInterstitial) {
    struct Case {
        int screenNo;
        std::string button;
        int interstitials;
    } cases[] = {{1, kLevels + "/LevelInfo/LevelPlay", 0}, {2, kStore + "/StorePlay", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SessionManager::screenNo = c.screenNo;
        // Put back to the menu for each case; otherwise the second case could pass on the
        // GamePlayScene left by the first.
        SessionManager::loadingSceneIndex = Constants::SceneNameEnum::MenuScene;
        openMenu();
        // Taken after the menu has opened, so only requests caused by the tap itself are counted.
        const int before = hub->interstitialRequests();
        ASSERT_TRUE(tap(c.button));
        EXPECT_EQ(hub->interstitialRequests() - before, c.interstitials);
        EXPECT_EQ(SessionManager::loadingSceneIndex, Constants::SceneNameEnum::GamePlayScene);
        // The loading scene is the active one, while loadingSceneIndex above holds the scene to be
        // played after it.
        EXPECT_EQ(world->activeSceneName(), "LoadingScene");
    }
}

TEST_F(ScreenManager, TheVideoRewardAddsFiftyCoinsThroughTheHeader) {
    Preferences::store().setInt(Constants::coins, 120);
    openMenu();
    auto* manager = component<GameManager>("/GameManager");
    // Calls the reward handler directly, with no video involved. The 120 stored coins become 170,
    // and the store, the header's total and the header's text must all agree.
    manager->RewardForComplete();
    EXPECT_EQ(Preferences::store().getInt(Constants::coins), 170);
    EXPECT_EQ(HeaderFooter::Instance->TotalCoins(), 170);
    EXPECT_EQ(component<Text>("/Header/Coins")->text, "170");
}

TEST_F(ScreenManager, FreeCoinsAsksTheHubForARewardedVideoAndNothingElse) {
    Preferences::store().setInt(Constants::coins, 120);
    openMenu();
    ASSERT_TRUE(tap(kMainMenu + "/FreeCoins"));
    EXPECT_EQ(hub->rewardedRequests(), 1);
    EXPECT_EQ(Preferences::store().getInt(Constants::coins), 120);  // no video is ever ready here
}

TEST_F(ScreenManager, ScreenNumbersAndIndicesOutsideTheTablesChangeNothing) {
    openMenu();
    auto* manager = component<GameManager>("/GameManager");
    // No screen has number 7: ShowScreen must leave the main menu and its strips as they were
    // instead of hiding them first.
    SessionManager::screenNo = 7;
    manager->ShowScreen();
    EXPECT_TRUE(shown(kMainMenu));
    EXPECT_TRUE(shown(strip("Header", 0)));
    // Back to a valid screen, so that the calls below test the button index alone.
    SessionManager::screenNo = 0;
    // Each index lies outside its handler's table, the store's below zero and the others above the
    // end. A handler has to ignore it: no screen changes and no scene loads.
    manager->MainMenu_onMMbuttonclick(5);
    manager->LevelSelection_onLSbuttonclick(9);
    manager->Store_onSTbuttonclick(-1);
    manager->AboutUS_onAUbuttonclick(3);
    EXPECT_TRUE(shown(kMainMenu));
    EXPECT_EQ(world->activeSceneName(), "MenuScene");
}

}  // namespace
}  // namespace sl::test
