/*
 * Drives the gameplay manager through whole flows in the fixture's hand-built scene and checks
 * what comes out: which screens are active, the shared session state, the stored preferences and
 * the analytics log. A typical test builds a level by its zero-based index, steps one frame so the
 * level opens, then raises a static button event or calls the manager directly and steps 1/60 s
 * frames until a delay has run out. Each build replaces the world, but the preference store stays
 * open for the whole test, so a second build sees what the first one saved.
 */
#include "game/level_documents.h"
#include "gameplay_fixture.h"
#include "weapon/slider_controller.h"

namespace sl::test {
namespace {

using Gameplay = GameplayFixture;

TEST_F(Gameplay, CreationFillsTheObjectiveScreenAndStartActivatesTheLevelAndLogsIt) {
    // The objective screen is already filled here, before any frame has run, while the level
    // object waits for the first frame.
    build(2);
    EXPECT_TRUE(objective->gameObject().activeInHierarchy());
    EXPECT_EQ(objective->objectiveText->text, EconomyManager::objectiveText(2));
    EXPECT_EQ(objective->coinsText->text, std::to_string(EconomyManager::coins(2)));
    EXPECT_FALSE(gpm->_levelsArr[2]->activeSelf());
    frames(1);
    EXPECT_TRUE(gpm->_levelsArr[2]->activeSelf());
    EXPECT_EQ(script(), gpm->_levelsArr[2]->getComponent<LevelScript>());
    // Event names count levels from one, so index 2 is logged as 3.
    EXPECT_EQ(AnalyticsLog::events(), (std::vector<std::string>{"User_Started_3"}));
    frames(7);  // the HUD refresh after 0.1 s
    EXPECT_EQ(hud->killCountText->text, "0/" + std::to_string(EconomyManager::killCount(2)));
}

TEST_F(Gameplay, ObjectiveStartShowsTheHudAndStartsTheMusic) {
    build(0);
    frames(1);
    int started = 0;
    // The event is static and outlives the test, and the handler holds a reference to a local, so
    // it must be unsubscribed before the test returns.
    auto token = GamePlayManager::OnStartGamePlay.subscribe([&] { ++started; });
    GameObject other(*world, "NotStart");
    ObjectiveScreen::onOBJbuttonclick.raise(&other);  // another button of the screen: nothing
    EXPECT_EQ(started, 0);
    startLevel();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(objective->gameObject().activeSelf());
    EXPECT_FALSE(header->gameObject().activeSelf());
    EXPECT_TRUE(hud->gameObject().activeSelf());
    EXPECT_TRUE(sound->gamePlay->isPlaying());
    GamePlayManager::OnStartGamePlay.unsubscribe(token);
}

TEST_F(Gameplay, PauseStopsTimeAndResumeUnpausesTheMusic) {
    build(1);
    frames(1);
    startLevel();
    frames(30);
    GamePlayUIManager::OnPauseBtnEvent.raise();
    EXPECT_EQ(world->clock().timeScale(), 0);
    EXPECT_TRUE(pause->gameObject().activeSelf());
    EXPECT_EQ(pause->gpText->text, EconomyManager::objectiveText(1));
    EXPECT_FALSE(sound->gamePlay->isPlaying());
    EXPECT_EQ(AnalyticsLog::events().back(), "User_Clicked_GamePaused");
    EXPECT_TRUE(hub->bigBannerShown());
    // Frames still step while the time scale is 0, so the pause has to hold across them.
    frames(30);
    PauseScrene::onPausebuttonclick.raise(resumeButton);
    EXPECT_EQ(world->clock().timeScale(), 1);
    EXPECT_FALSE(pause->gameObject().activeSelf());
    EXPECT_TRUE(sound->gamePlay->isPlaying());
    EXPECT_FALSE(hub->bigBannerShown());
    frames(1);
    EXPECT_EQ(world->system<AudioSystem>().playCount("music_gameplay"), 1);  // resumed, not restarted
}

TEST_F(Gameplay, HomeFromPauseAddsTheKillsHomeFromTheEndScreenDoesNot) {
    build(1);
    frames(1);
    startLevel();
    script()->killCount = 1;
    PauseScrene::onPausebuttonclick.raise(homeButton);
    EXPECT_EQ(Preferences::store().getInt("Kills"), 1);
    EXPECT_EQ(SessionManager::loadingSceneIndex, Constants::SceneNameEnum::MenuScene);
    EXPECT_EQ(SessionManager::screenNo, 0);

    // The second half runs on the same store, where Kills is already 1: had the end screen's Home
    // added its kill too, the last check would read 2.
    build(1);
    frames(1);
    startLevel();
    script()->killCount = 1;
    LevelCompleteFail::OnLevelEndBtnEvent.raise(endHome);
    EXPECT_EQ(Preferences::store().getInt("Kills"), 1);  // unchanged
}

// One press of Next: the level it is pressed on, then the level, scene and menu screen number it
// must leave in the session state.
struct NextCase {
    int level;
    int expectLevel;
    Constants::SceneNameEnum expectScene;
    int expectScreen;
};

// The fixture has 15 levels, so index 14 is the last and must lead to 0, not 15. Index 3 still
// advances to 4 but goes by way of the menu, while index 0 is the ordinary case.
TEST_F(Gameplay, NextAfterTheFourthLevelGoesToTheMenuAndAfterTheLastWrapsToZero) {
    for (const NextCase& c : {NextCase{3, 4, Constants::SceneNameEnum::MenuScene, 0},
                              NextCase{0, 1, Constants::SceneNameEnum::GamePlayScene, 1},
                              NextCase{14, 0, Constants::SceneNameEnum::GamePlayScene, 1}}) {
        build(c.level);
        frames(1);
        // Has to follow the build, which clears the flag. Setting it here is what makes the last
        // check show that Next cleared it.
        SessionManager::LEVEL_END = true;
        LevelCompleteFail::OnLevelEndBtnEvent.raise(endNext);
        EXPECT_EQ(SessionManager::currentLevelNumber, c.expectLevel) << c.level;
        EXPECT_EQ(SessionManager::loadingSceneIndex, c.expectScene) << c.level;
        EXPECT_EQ(SessionManager::screenNo, c.expectScreen) << c.level;
        EXPECT_FALSE(SessionManager::LEVEL_END);
    }
}

// Next into a level that has no content yet goes to level selection instead, where its card says so.
TEST_F(Gameplay, NextIntoAPlaceholderLevelGoesToLevelSelection) {
    // This first build only supplies a world to ask about placeholders. The scan starts at 1 so
    // that the level before the one found exists and Next can be pressed on it.
    build(0, SIGHTLINE_PLACEHOLDER_LEVELS);
    int placeholder = -1;
    for (int i = 1; i < 15 && placeholder < 0; ++i)
        if (LevelDocuments::isPlaceholder(*world, i)) placeholder = i;
    // Stops the test here when nothing was found, as -1 would otherwise lead to building level -2.
    ASSERT_GT(placeholder, 0) << "the test levels hold no placeholder";
    build(placeholder - 1, SIGHTLINE_PLACEHOLDER_LEVELS);
    frames(1);
    SessionManager::LEVEL_END = true;
    LevelCompleteFail::OnLevelEndBtnEvent.raise(endNext);
    EXPECT_EQ(SessionManager::loadingSceneIndex, Constants::SceneNameEnum::MenuScene);
    EXPECT_EQ(SessionManager::screenNo, 1);
    EXPECT_FALSE(SessionManager::LEVEL_END);
}

TEST_F(Gameplay, ACompletionAfterAFailWithTheSameDelayDoesNothing) {
    build(0);
    frames(1);
    gpm->startLevelEnd(5, false);
    gpm->startLevelEnd(5, true);
    // 302 frames are just over the 5 s both ends share, so either one would have shown its screen
    // by now.
    frames(5 * 60 + 2);
    EXPECT_TRUE(fail->gameObject().activeSelf());
    EXPECT_FALSE(complete->gameObject().activeSelf());
    EXPECT_EQ(AnalyticsLog::events().back(), "User_Failed_1");
}

// The window is 5 - 1.5 = 3.5 s. A fail decided at 3 s is due at 4.5 s, ahead of the completion
// due at 5 s.
TEST_F(Gameplay, AShortFailDecidedWithin35SecondsOfALongCompletionShowsTheFailScreen) {
    build(0);
    frames(1);
    gpm->startLevelEnd(5, true);
    frames(3 * 60);  // 3 s later a fail is decided with its 1.5 s delay: it ends first
    gpm->startLevelEnd(1.5, false);
    // Runs to 6 s in total, past the completion's own due time, so the checks also show that it
    // did not come through late.
    frames(3 * 60);
    EXPECT_TRUE(fail->gameObject().activeSelf());
    EXPECT_FALSE(complete->gameObject().activeSelf());
    EXPECT_EQ(Preferences::store().getInt("Coins"), 0);  // no rewards for a failed level
}

TEST_F(Gameplay, CompletingALevelStoresItsRewardsAndUnlocksTheNextOnce) {
    Preferences::store().setInt("LevelsUnlocked", 2);
    build(2);
    frames(1);
    gpm->startLevelEnd(1.5, true);
    // 100 frames are 1.67 s, past the 1.5 s delay but short of the 2.5 s at which the level object
    // is hidden; the 60 further frames below pass that too.
    frames(100);
    EXPECT_EQ(complete->txt_coins->text, std::to_string(EconomyManager::coins(2)));
    EXPECT_EQ(Preferences::store().getInt("Coins"), EconomyManager::coins(2));
    EXPECT_EQ(Preferences::store().getInt("XP"), EconomyManager::xp(2));
    EXPECT_EQ(Preferences::store().getInt("Kills"), EconomyManager::killCount(2));
    EXPECT_EQ(Preferences::store().getInt("LevelsUnlocked"), 3);
    EXPECT_EQ(AnalyticsLog::events().back(), "User_Completed_3");
    frames(60);
    EXPECT_FALSE(gpm->_levelsArr[2]->activeSelf());  // hidden 1 s after the screen

    build(1);  // replaying an earlier level unlocks nothing
    frames(1);
    gpm->startLevelEnd(1.5, true);
    frames(100);
    EXPECT_EQ(Preferences::store().getInt("LevelsUnlocked"), 3);
}

TEST_F(Gameplay, TheZoomStepFollowsTheWeaponNumber) {
    build(0);
    auto* slider = world->createObject("Slider").addComponent<SliderController>();
    hud->_sliderController = slider;
    // The order of the cases matters: they share one slider, and weapon 5 has no step of its own,
    // so it reads 11 only because weapon 4 ran just before it.
    for (auto [weapon, expect] : {std::pair{1, 6}, std::pair{2, 7}, std::pair{3, 9}, std::pair{4, 11}, std::pair{5, 11}}) {
        SessionManager::currentSelectedGunIndex = weapon;
        gpm->SetGunAndItsSpecs();
        EXPECT_EQ(slider->sliderXFactorValue, expect) << "weapon " << weapon;  // 5 keeps the value it had
    }
}

// What the store's card says of a weapon's zoom is what its slider reaches at full zoom, at every upgrade.
TEST_F(Gameplay, TheStoresZoomOfEachWeaponIsTheSlidersTopFactor) {
    build(0);
    auto* slider = world->createObject("Slider").addComponent<SliderController>();
    hud->_sliderController = slider;
    for (int weapon = 1; weapon <= 4; ++weapon) {
        SessionManager::currentSelectedGunIndex = weapon;
        gpm->SetGunAndItsSpecs();
        // The selected gun number counts from one, the economy's weapon list from zero.
        const WeaponModel::Weapon* data = EconomyManager::weapon(weapon - 1);
        ASSERT_TRUE(data);
        for (const WeaponModel::Attributes& upgrade : data->weaponAtributes)
            EXPECT_EQ(upgrade.ZOOM(), static_cast<float>(slider->sliderXFactorValue)) << "weapon " << weapon;
    }
}

TEST_F(Gameplay, NightLevelsSetTheGreyAmbient) {
    // Index 3 is the one level the fixture marks as not being day.
    build(3);
    auto* settings = world->createObject("Look").addComponent<RenderSettings>();
    frames(1);
    gpm->LoadDayNightSettings();
    EXPECT_FLOAT_EQ(settings->ambientLight.r, 0.1323529f);
    EXPECT_FLOAT_EQ(settings->ambientLight.g, 0.1323529f);
}

// The scene holds levels 0 to 14, so 40 selects none. The current script stays null, and both the
// opening and the start from the objective screen must run without it.
TEST_F(Gameplay, ALevelIndexOutsideTheSceneIsSkippedNotACrash) {
    SessionManager::currentLevelNumber = 40;
    build(40);
    frames(5);
    EXPECT_EQ(script(), nullptr);
    startLevel();
    frames(5);
}

}  // namespace
}  // namespace sl::test
