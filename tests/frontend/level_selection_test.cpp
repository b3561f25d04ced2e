/*
 * Follows the level selection from the stored unlock count to the started level. LevelProgress
 * clamps the count, LevelDocuments lowers it to a level that has content, and that level becomes
 * the highlighted card and SessionManager::currentLevelNumber. A tap on an open card changes that
 * number and the detail panel, and play either warns about the weapon or goes to the loading scene
 * with it. Preferences and the equipped weapon are set before the screen opens. The strip slides
 * for about a second, so checks of its resting place run the world that long first.
 */
#include <gtest/gtest.h>

#include "engine/core/preferences.h"
#include "engine/motion/animation.h"
#include "engine/ui/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/level_progress.h"
#include "frontend/level_selection.h"
#include "frontend/level_selection_card_placement.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/level_documents.h"
#include "game/session_manager.h"
#include "menu_fixture.h"

namespace sl::test {
namespace {

// Judges the cards by what shows on them, not by the stored count, so the tests see what a player
// sees.
class Levels : public MenuFixture {
protected:
    // Setting the screen number first makes the menu open straight on the level selection. The
    // unlock count is left to the test, which must store it before this call.
    void openLevels() {
        SessionManager::screenNo = 1;
        openMenu();
    }
    std::string card(int i) const { return kStrip + "/LevelCard" + std::to_string(i); }
    // A placeholder level's card counts as locked too, because its COMING SOON label sits under
    // the same Lock object.
    bool locked(int i) const { return shown(card(i) + "/Lock"); }
    bool highlighted(int i) const { return shown(card(i) + "/Highlight"); }
    glm::vec2 stripAt() const { return component<RectTransform>(kStrip)->anchoredPosition; }
    // The Stop objects mark the strip's resting places: once a slide is over, the strip's
    // anchoredPosition equals that of one of them exactly.
    glm::vec2 stop(int i) const {
        return component<RectTransform>("/Screens/LevelSelection/Viewport/Stop" + std::to_string(i))->anchoredPosition;
    }
    std::vector<int> openCards() const {
        std::vector<int> open;
        for (int i = 0; i < 15; ++i)
            if (!locked(i)) open.push_back(i);
        return open;
    }
    // Returns a list and not a single index, so that a second highlighted card, or none, fails the
    // comparison.
    std::vector<int> highlightedCards() const {
        std::vector<int> out;
        for (int i = 0; i < 15; ++i)
            if (highlighted(i)) out.push_back(i);
        return out;
    }
};

TEST_F(Levels, AFreshInstallOpensOnlyTheFirstLevel) {
    openLevels();
    runSeconds(1.2);
    EXPECT_EQ(openCards(), std::vector<int>{0});
    EXPECT_EQ(highlightedCards(), std::vector<int>{0});
    EXPECT_EQ(stripAt(), stop(0));
    EXPECT_EQ(SessionManager::currentLevelNumber, 0);
    EXPECT_TRUE(component<Button>(kLevels + "/LevelInfo/LevelPlay")->interactable);
    EXPECT_EQ(component<Text>(kLevels + "/LevelInfo/Coins")->text, std::to_string(EconomyManager::coins(0)));
    EXPECT_EQ(component<Text>(kLevels + "/LevelInfo/XP")->text, std::to_string(EconomyManager::xp(0)));
}

TEST_F(Levels, FiveUnlockedOpensSixCardsAndSlidesToTheSecondStop) {
    // The stored value is the index of the newest open level, not a count: 5 opens cards 0 to 5.
    Preferences::store().setInt(Constants::levelsUnlocked, 5);
    openLevels();
    EXPECT_EQ(openCards(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(highlightedCards(), std::vector<int>{5});
    EXPECT_TRUE(component<Animation>(card(5) + "/Highlight")->isPlaying());
    EXPECT_EQ(SessionManager::currentLevelNumber, 5);
    // On its way after half a second, exactly on the stop after about one.
    runSeconds(0.5);
    EXPECT_NE(stripAt(), stop(1));
    // Later stops lie further left, so a strip on its way to stop 1 is already below stop 0 in x.
    EXPECT_LT(stripAt().x, stop(0).x);
    runSeconds(0.55);
    EXPECT_EQ(stripAt(), stop(1));
}

TEST_F(Levels, ChoosingAPlayableCardShowsItsDetails) {
    Preferences::store().setInt(Constants::levelsUnlocked, 5);
    openLevels();
    ASSERT_TRUE(tap(card(3)));
    EXPECT_EQ(SessionManager::currentLevelNumber, 3);
    // Missions are numbered from 1, so card 3 reads "MISSION 4".
    EXPECT_EQ(component<Text>(kLevels + "/LevelInfo/MissionNumber")->text, "MISSION 4");
    EXPECT_EQ(component<Text>(kLevels + "/LevelInfo/Objective")->text, EconomyManager::objectiveText(3));
    const int recommended = EconomyManager::recommendedWeapon(3);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(shown(kLevels + "/LevelInfo/Recommended/Weapon" + std::to_string(n)), n == recommended) << n;
    // The newest card keeps its highlight.
    EXPECT_EQ(highlightedCards(), std::vector<int>{5});
}

TEST_F(Levels, ALockedCardOnlyShowsTheLockedPopup) {
    openLevels();
    ASSERT_TRUE(tap(card(2)));
    EXPECT_TRUE(shown(kLevels + "/LevelLocked"));
    EXPECT_EQ(SessionManager::currentLevelNumber, 0);
    ASSERT_TRUE(tap(kLevels + "/LevelLocked/LockedOk"));
    EXPECT_FALSE(shown(kLevels + "/LevelLocked"));
}

// After the last level is won the store holds 15, one past the last card; a damaged store anything.
// Every reader clamps it to the levels that exist.
TEST_F(Levels, AStoredValuePastTheLastLevelOrDamagedIsClamped) {
    // Levels run from 0 to 14, so 15 and 99 both become 14 and -3 becomes 0. The float 7 also
    // reads as 0: a value of the wrong type is dropped, not converted.
    struct Case {
        const char* what;
        int stored;
        bool asFloat;
        int unlocked;
    } cases[] = {{"after the last win", 15, false, 14}, {"far past", 99, false, 14},
                 {"negative", -3, false, 0}, {"not an integer", 7, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asFloat) Preferences::store().setFloat(Constants::levelsUnlocked, static_cast<float>(c.stored));
        else Preferences::store().setInt(Constants::levelsUnlocked, c.stored);
        EXPECT_EQ(LevelProgress::levelsUnlocked(), c.unlocked);
        openLevels();
        runSeconds(1.2);
        // Levels without content stay closed whatever is stored; the newest one with content is chosen.
        const int newest = LevelDocuments::lastPlayableUpTo(*world, c.unlocked);
        // Cards open from 0 up to the newest playable one, hence one more than its index.
        EXPECT_EQ(static_cast<int>(openCards().size()), newest + 1);
        EXPECT_EQ(highlightedCards(), std::vector<int>{newest});
        EXPECT_EQ(SessionManager::currentLevelNumber, newest);
        // The slide follows the clamped count and not the newest playable level: with 14 unlocked
        // the strip goes to stop 3 even if the content ends earlier.
        EXPECT_EQ(stripAt(), stop(LevelSelectionCardPlacement::stopForLevel(c.unlocked)));
        EXPECT_TRUE(component<Button>(kLevels + "/LevelInfo/LevelPlay")->interactable);
    }
}

// A level whose document is still a placeholder can never end: its card says so and opens nothing, even
// when the store says it is unlocked.
TEST_F(Levels, APlaceholderLevelsCardIsComingSoonAndOpensNothing) {
    // Has to be set before openLevels, so that the menu's world reads the same level documents as
    // the probe below.
    levelsDir = SIGHTLINE_PLACEHOLDER_LEVELS;
    int placeholder = -1;
    {
        // A throwaway world used just to find the first placeholder. The block ends its life
        // before the menu's own world is built.
        World probe(WorldConfig{"", levelsDir, 1});
        for (int i = 0; i < 15 && placeholder < 0; ++i)
            if (LevelDocuments::isPlaceholder(probe, i)) placeholder = i;
    }
    // Rejects 0 as well as "none found", because the checks below need a playable level at
    // placeholder - 1.
    ASSERT_GT(placeholder, 0) << "the test levels hold no placeholder";
    Preferences::store().setInt(Constants::levelsUnlocked, placeholder);
    openLevels();
    EXPECT_TRUE(locked(placeholder));
    EXPECT_EQ(component<Text>(card(placeholder) + "/Lock/Label")->text, "COMING SOON");
    // The search stopped at the first placeholder, so card 0 has content and keeps the ordinary
    // wording.
    EXPECT_EQ(component<Text>(card(0) + "/Lock/Label")->text, "LOCKED");
    EXPECT_EQ(highlightedCards(), std::vector<int>{placeholder - 1});
    EXPECT_EQ(SessionManager::currentLevelNumber, placeholder - 1);

    ASSERT_TRUE(tap(card(placeholder)));
    EXPECT_FALSE(shown(kLevels + "/LevelLocked"));
    EXPECT_EQ(SessionManager::currentLevelNumber, placeholder - 1);
    // The choice stays on level placeholder - 1, whose mission number is one higher: with a
    // placeholder at 4, level 3 is chosen and reads "MISSION 4".
    EXPECT_EQ(component<Text>(kLevels + "/LevelInfo/MissionNumber")->text, "MISSION " + std::to_string(placeholder));
    // Every later placeholder card reads the same, locked or not.
    for (int i = placeholder; i < 15; ++i) {
        // Levels with content may follow the first placeholder, so each one is asked.
        if (LevelDocuments::isPlaceholder(*world, i)) {
            EXPECT_EQ(component<Text>(card(i) + "/Lock/Label")->text, "COMING SOON") << i;
        }
    }
}

// Escape backs out of the top-most layer only: first the dialog, then the screen.
TEST_F(Levels, EscapeClosesTheDialogFirstThenGoesBack) {
    openLevels();
    ASSERT_TRUE(tap(card(2)));
    ASSERT_TRUE(shown(kLevels + "/LevelLocked"));
    // Holds the key for one frame and releases it, so that the second call is a new press and not
    // the same one still held.
    auto escape = [this] {
        world->system<Input>().keyDown(Key::Escape);
        run(1);
        world->system<Input>().keyUp(Key::Escape);
        run(2);
    };
    escape();
    EXPECT_FALSE(shown(kLevels + "/LevelLocked"));
    EXPECT_TRUE(shown(kLevels));
    escape();
    EXPECT_FALSE(shown(kLevels));
    EXPECT_TRUE(shown(kMainMenu));
}

TEST_F(Levels, TheStopOfEachLevel) {
    // Four levels share a stop, which makes it level / 4; the last stop has only levels 12 to 14.
    const int expected[15] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3};
    for (int level = 0; level < 15; ++level) EXPECT_EQ(LevelSelectionCardPlacement::stopForLevel(level), expected[level]);
    // Outside 0 to 14 there is no stop and the answer is -1, so the 15 stored after the last win
    // must be clamped before it is used here.
    EXPECT_EQ(LevelSelectionCardPlacement::stopForLevel(15), -1);
    EXPECT_EQ(LevelSelectionCardPlacement::stopForLevel(-1), -1);
}

TEST_F(Levels, TheArrowsPageBetweenTheStops) {
    Preferences::store().setInt(Constants::levelsUnlocked, 14);
    openLevels();
    runSeconds(1.2);
    EXPECT_EQ(stripAt(), stop(3));
    // Stop 3 is the last one: the button can still be pressed, but the strip must neither move on
    // nor wrap round to the first.
    ASSERT_TRUE(tap(kLevels + "/NextPage"));
    runSeconds(1.2);
    EXPECT_EQ(stripAt(), stop(3));
    ASSERT_TRUE(tap(kLevels + "/PrevPage"));
    runSeconds(1.2);
    EXPECT_EQ(stripAt(), stop(2));
}

// Weapon 1 equipped, a level that recommends weapon 2: play shows the popup and starts nothing; the
// popup's store button opens the store, its play-anyway button starts the level.
TEST_F(Levels, AWeakerWeaponThanRecommendedShowsTheWarning) {
    // The tables are needed here before the menu opens, to look up a level that recommends weapon
    // 2.
    ASSERT_TRUE(EconomyManager::loadGameEconomy());
    int level = -1;
    for (int i = 0; i < 15 && level < 0; ++i)
        if (EconomyManager::recommendedWeapon(i) == 2) level = i;
    ASSERT_GE(level, 0);
    Preferences::store().setInt(Constants::levelsUnlocked, level);
    SessionManager::currentSelectedGunIndex = 1;
    openLevels();
    // Fails early if the level found has no content, since the screen would then choose an earlier
    // one, perhaps with another recommended weapon.
    ASSERT_EQ(SessionManager::currentLevelNumber, level);
    ASSERT_TRUE(tap(kLevels + "/LevelInfo/LevelPlay"));
    EXPECT_TRUE(shown(kLevels + "/RecommendedGun"));
    EXPECT_EQ(world->activeSceneName(), "MenuScene");

    ASSERT_TRUE(tap(kLevels + "/RecommendedGun/RecommendedStore"));
    EXPECT_EQ(SessionManager::screenNo, 2);
    EXPECT_TRUE(shown(kStore));
    EXPECT_FALSE(shown(kLevels + "/RecommendedGun"));

    // Opens the level selection afresh for the other button. Weapon 1 is still equipped and the
    // unlock count still stored, so play brings up the same popup.
    SessionManager::screenNo = 1;
    openMenu();
    ASSERT_TRUE(tap(kLevels + "/LevelInfo/LevelPlay"));
    ASSERT_TRUE(tap(kLevels + "/RecommendedGun/PlayAnyway"));
    EXPECT_EQ(world->activeSceneName(), "LoadingScene");
    EXPECT_EQ(SessionManager::loadingSceneIndex, Constants::SceneNameEnum::GamePlayScene);
    EXPECT_EQ(SessionManager::currentLevelNumber, level);
}

TEST_F(Levels, TheRecommendedWeaponOrBetterStartsTheLevel) {
    Preferences::store().setInt(Constants::levelsUnlocked, 3);
    // An equal weapon is enough: 2 against a recommended 2 goes straight to the loading scene.
    SessionManager::currentSelectedGunIndex = 2;
    openLevels();
    // Guards the test's own premise: if the economy data recommended another weapon for level 3,
    // the tap below would prove something else.
    ASSERT_EQ(EconomyManager::recommendedWeapon(3), 2);
    ASSERT_TRUE(tap(kLevels + "/LevelInfo/LevelPlay"));
    EXPECT_EQ(world->activeSceneName(), "LoadingScene");
    EXPECT_EQ(SessionManager::currentLevelNumber, 3);
}

TEST_F(Levels, ThePromotionIconsOpenThePromotedGames) {
    openLevels();
    ASSERT_TRUE(tap(kLevels + "/PromoIcon1"));
    ASSERT_TRUE(tap(kLevels + "/PromoIcon2"));
    // Icon 1 must open the first promoted game and icon 2 the second, and the list may hold no
    // others.
    EXPECT_EQ(AddressOpener::requests(), AddressBook::get().promotedGames);
}

}  // namespace
}  // namespace sl::test
