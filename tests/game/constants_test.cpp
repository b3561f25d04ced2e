/*
 * Checks the fixed texts and identifiers in Constants, and the two classes that turn the stored
 * weapon choice and upgrade indices into game state. The stored-state tests share a fixture that
 * opens the process-wide preference store in a temporary folder and deletes it afterwards.
 * SessionManager keeps static fields that do not follow the store, so initialise() has to run
 * again after every change.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/preferences.h"
#include "game/constants.h"
#include "game/player_pref_manager.h"
#include "game/session_manager.h"

namespace {

TEST(Constants, HintTextsByCause) {
    EXPECT_EQ(Constants::LevelFailHintTexts(1), "You Failed the Mission, NO HEADSHOT. Traitor has survived");
    EXPECT_EQ(Constants::LevelFailHintTexts(5), Constants::LevelFailHintTexts(4));
    EXPECT_EQ(Constants::LevelFailHintTexts(10), "Too Slow. The Terrorist has Succeeded");
    // A cause without a text, whether too high or negative, gives an empty string.
    EXPECT_EQ(Constants::LevelFailHintTexts(13), "");
    EXPECT_EQ(Constants::LevelFailHintTexts(-1), "");
}

TEST(Constants, TagsEqualTheirNamesAndScenesTheirMembers) {
    EXPECT_EQ(Constants::TAG_BTN_LSPlAY, "TAG_BTN_LSPlAY");
    EXPECT_EQ(Constants::KEY_EQUIPED_WEAPON, "equiepdWeapon");
    EXPECT_EQ(Constants::sceneName(Constants::SceneNameEnum::GamePlayScene), "GamePlayScene");
    EXPECT_EQ(Constants::sceneName(static_cast<Constants::SceneNameEnum>(9)), "");
    EXPECT_EQ(Constants::GetAchievementID(static_cast<Constants::AchievementID>(8)), "");
    EXPECT_FALSE(Constants::GetAchievementID(Constants::AchievementID::FirstKill).empty());
}

class StoredState : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sl_game_" + std::to_string(::getpid()));
        sl::Preferences::store().open(dir.string());
    }
    void TearDown() override {
        sl::Preferences::store().close();
        std::filesystem::remove_all(dir);
        // The session fields are static and outlive the fixture, so they are computed again once
        // this test's store is closed.
        SessionManager::initialise();
    }
    std::filesystem::path dir;
};

TEST_F(StoredState, TheEquippedWeaponStartsTheSessionOneBased) {
    SessionManager::initialise();
    EXPECT_EQ(SessionManager::currentSelectedGunIndex, 1);
    // The store counts weapons from 0 and the session from 1, so a stored 2 becomes 3.
    sl::Preferences::store().setInt("equiepdWeapon", 2);
    SessionManager::initialise();
    EXPECT_EQ(SessionManager::currentSelectedGunIndex, 3);
    EXPECT_EQ(SessionManager::loadingSceneIndex, Constants::SceneNameEnum::MenuScene);
    // Adding one would turn 4 into 5 and -1 into 0; these values fall back to weapon 1 instead.
    for (int damaged : {4, 99, -1}) {
        sl::Preferences::store().setInt("equiepdWeapon", damaged);
        SessionManager::initialise();
        EXPECT_EQ(SessionManager::currentSelectedGunIndex, 1) << damaged;  // a weapon the rig does not have
    }
}

TEST_F(StoredState, UpgradeIndexPerWeapon) {
    EXPECT_EQ(PlayerPrefManager::getUpdateIndexOfWeapon(2), 0);
    PlayerPrefManager::saveUpdateIndexOfWeapon(2);
    EXPECT_EQ(sl::Preferences::store().getInt("KEY_UPGRADE_INDEX_WEAPON2"), 1);
    EXPECT_EQ(PlayerPrefManager::getUpdateIndexOfWeapon(2), 1);
    EXPECT_EQ(PlayerPrefManager::getUpdateIndexOfWeapon(1), 0);
}

}  // namespace
