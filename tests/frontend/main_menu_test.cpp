/*
 * Checks when the main menu asks the player to rate the game and what each answer does. The tests
 * open the shipped menu scene through MenuFixture, press its buttons and then read the preference
 * store and the recorded address requests. The prompt depends on two stored values, a count of
 * openings and an answer, so a test that needs a certain state writes it before openMenu().
 */
#include <gtest/gtest.h>

#include "engine/core/preferences.h"
#include "frontend/game_manager.h"
#include "game/constants.h"
#include "menu_fixture.h"

namespace sl::test {
namespace {

class RatePrompt : public MenuFixture {
protected:
    // Opens the main menu `n` times the way a player does (into level selection and back), returning the
    // openings on which the prompt showed.
    std::vector<int> openings(int n) {
        std::vector<int> shownOn;
        openMenu();
        for (int i = 1; i <= n; ++i) {
            if (i > 1) {
                // EXPECT is used because ASSERT returns without a value and cannot stand in a
                // function that returns one.
                EXPECT_TRUE(tap(kMainMenu + "/Play"));
                EXPECT_TRUE(tap(kLevels + "/LevelBack"));
            }
            if (shown(kMainMenu + "/RateUsDialog")) {
                shownOn.push_back(i);
                // The prompt has to be closed before the next round, as it would take the press
                // meant for Play.
                EXPECT_TRUE(tap(kMainMenu + "/RateUsDialog/NotNow"));
            }
        }
        return shownOn;
    }
};

TEST_F(RatePrompt, ShowsOnTheThirdAndSixthOpeningWhileNotRated) {
    EXPECT_EQ(openings(7), (std::vector<int>{3, 6}));
    // Seven openings leave 8, so the count runs one ahead: it stands at 3 when the third opening
    // begins. That is why the tests below store 3 to get the prompt at once.
    EXPECT_EQ(Preferences::store().getInt(Constants::rateCount), 8);
    EXPECT_EQ(Preferences::store().getInt(Constants::rateUs), 0);  // "not now" asks again later
}

TEST_F(RatePrompt, NeverShowsOnceRated) {
    Preferences::store().setInt(Constants::rateUs, 1);
    EXPECT_TRUE(openings(7).empty());
    EXPECT_FALSE(Preferences::store().hasKey(Constants::rateCount));  // nothing is counted any more
}

TEST_F(RatePrompt, TheCountCarriesAcrossLaunches) {
    Preferences::store().setInt(Constants::rateCount, 3);
    openMenu();
    EXPECT_TRUE(shown(kMainMenu + "/RateUsDialog"));
}

TEST_F(RatePrompt, RateNowStoresTheAnswerAndOpensTheGamesStorePage) {
    Preferences::store().setInt(Constants::rateCount, 3);
    openMenu();
    ASSERT_TRUE(tap(kMainMenu + "/RateUsDialog/RateNow"));
    EXPECT_FALSE(shown(kMainMenu + "/RateUsDialog"));
    EXPECT_EQ(Preferences::store().getInt(Constants::rateUs), 1);
    EXPECT_EQ(AddressOpener::requests(), std::vector<std::string>{AddressBook::get().gameStorePage});
}

TEST_F(RatePrompt, NeverStoresTheAnswerAndOpensNothing) {
    Preferences::store().setInt(Constants::rateCount, 3);
    openMenu();
    ASSERT_TRUE(tap(kMainMenu + "/RateUsDialog/Never"));
    EXPECT_FALSE(shown(kMainMenu + "/RateUsDialog"));
    // Never stores the same 1 as RateNow; only the address request tells the two answers apart.
    EXPECT_EQ(Preferences::store().getInt(Constants::rateUs), 1);
    EXPECT_TRUE(AddressOpener::requests().empty());
}

TEST_F(RatePrompt, TheDialogKeepsTheMenuUnderItFromBeingPressed) {
    Preferences::store().setInt(Constants::rateCount, 3);
    openMenu();
    // tap() returns true because Play is active, not because Play took the press; the checks after
    // it show that the dialog did.
    ASSERT_TRUE(tap(kMainMenu + "/Play"));
    EXPECT_TRUE(shown(kMainMenu));
    EXPECT_FALSE(shown(kLevels));
}

TEST_F(RatePrompt, TheMenusPlayerModelShowsWithTheMenu) {
    openMenu();
    EXPECT_TRUE(shown("/LiveMenuEnv/MainPlayer"));
}

}  // namespace
}  // namespace sl::test
