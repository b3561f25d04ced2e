// The real gameplay scene document, loaded headless and played through pointer events on a 1280x720
// screen, the way a finger does.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "characters/characters_types.h"
#include "engine/audio/audio_components.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/motion/motion_types.h"
#include "engine/physics/physics_components.h"
#include "engine/render_model/render_components.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "frontend/frontend_types.h"
#include "game/game_types.h"
#include "game/session_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/burst_tire.h"
#include "gameplay/gameplay_types.h"
#include "kit/fps_player.h"
#include "kit/kit_types.h"
#include "sdk/analytics_log.h"
#include "services/cs_utility.h"
#include "services/services_types.h"
#include "weapon/weapon_behavior.h"
#include "weapon/weapon_types.h"
#include "tests/gameplay/scene_test.h"

namespace {

using namespace sl;

// Loads the scene document into a fresh world for each test. Tests act through tap() where a
// button exists and raise the game's events directly for things such as a crash or a missed shot.
// Screens are checked with find(), which passes over inactive objects, so a hidden screen counts
// as not found.
class GameplayScene : public sl::test::SceneTest {
protected:
    GameplayScene() : sl::test::SceneTest("sl_scene") {}
    void SetUp() override {
        // All component types are registered before the world is made and a scene is loaded, so
        // the ones the document names are known by then.
        registerAudioComponents();
        registerUiTypes();
        registerRenderComponents();
        registerPhysicsComponents();
        registerMotionTypes();
        registerKitTypes();
        registerWeaponTypes();
        registerGameTypes();
        registerCharactersTypes();
        registerServicesTypes();
        registerGameplayTypes();
        registerFrontendTypes();
        sl::test::SceneTest::SetUp();
        world = std::make_unique<World>();
        world->createObject("Services").addComponent<CSUtility>();
        CSUtility::finishStartUp(*world);  // as a launch: the services are ready before the level opens
    }
    // Taps the visible, interactable button with that tag or name; false when there is none.
    bool tap(const char* tagOrName) {
        // Press and release use the same pointer id and fall in separate frames, so a tap always
        // advances the world by two frames. The click may load another scene, as Home does, so the
        // button must not be touched after those frames.
        auto& ui = world->system<UiSystem>();
        Button* b = ui.findButton(tagOrName);
        if (!b) return false;
        auto r = ui.screenRectOf(b->gameObject());
        glm::vec2 centre = r.min + r.size * 0.5f;
        ui.pointerDown(7, centre);
        frames(1);
        ui.pointerUp(7, centre);
        frames(1);
        return true;
    }
    // Counts belong to the world's audio system, so a new world starts them again from zero.
    int plays(const char* clip) { return world->system<AudioSystem>().playCount(clip); }
    // Loads level `level` and starts it from its objective screen, the music playing.
    GamePlayManager* startLevel(int level) {
        // Gives null when the scene does not load or the start button cannot be tapped, so callers
        // assert on the result before going on.
        SessionManager::currentLevelNumber = level;
        if (!world->loadSceneNow("GamePlayScene")) return nullptr;
        frames(2);
        if (!tap("TAG_BTN_OBJECTIVE_START")) return nullptr;
        frames(2);
        return GamePlayManager::GPM.get();
    }
};

TEST_F(GameplayScene, LoadsCleanlyStartsFromTheObjectiveAndPausesThroughTheHud) {
    SessionManager::currentLevelNumber = 1;
    // Capturing begins before the load so that messages from the load itself are checked as well.
    LogCapture log;
    ASSERT_TRUE(world->loadSceneNow("GamePlayScene"));
    frames(10);
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
    GamePlayManager* gpm = GamePlayManager::GPM.get();
    ASSERT_TRUE(gpm);
    EXPECT_TRUE(world->find("/Objective"));
    EXPECT_FALSE(world->find("/HUD"));
    EXPECT_TRUE(world->find("Levels/Level01"));
    EXPECT_FALSE(world->find("Levels/Level00"));
    EXPECT_EQ(AnalyticsLog::events(), (std::vector<std::string>{"User_Started_2"}));

    ASSERT_TRUE(tap("TAG_BTN_OBJECTIVE_START"));
    EXPECT_FALSE(world->find("/Objective"));
    ASSERT_TRUE(world->find("/HUD"));
    frames(30);
    EXPECT_EQ(world->find("HUD/Ammo")->getComponent<Text>()->text, "5/5");

    // The resume tap below works while the time scale is 0, so pointer input must not depend on
    // scaled time.
    ASSERT_TRUE(tap("Pause"));
    EXPECT_EQ(world->clock().timeScale(), 0);
    EXPECT_TRUE(world->find("/Pause"));
    ASSERT_TRUE(tap("TAG_BTN_PAUSE_RESUME"));
    EXPECT_EQ(world->clock().timeScale(), 1);
    EXPECT_FALSE(world->find("/Pause"));
}

TEST_F(GameplayScene, TheEquippedWeaponIsTheOneInHand) {
    SessionManager::currentSelectedGunIndex = 2;
    ASSERT_TRUE(world->loadSceneNow("GamePlayScene"));
    frames(5);
    // Looked up with inactive objects included, so a weapon that is present but not in hand fails
    // the active check instead of coming back as null.
    GameObject* ranger = world->findIncludingInactive("PlayerRigMain/LookRig/Breath/MainCamera/WeaponPivot/Weapons/Ranger");
    ASSERT_TRUE(ranger);
    EXPECT_TRUE(ranger->activeSelf());
    EXPECT_FALSE(world->findIncludingInactive("PlayerRigMain/LookRig/Breath/MainCamera/WeaponPivot/Weapons/Scout")->activeSelf());
}

TEST_F(GameplayScene, TheFirstLevelsTutorialHoldsThePauseButtonUntilTheFirstShot) {
    ASSERT_TRUE(world->loadSceneNow("GamePlayScene"));
    frames(2);
    ASSERT_TRUE(tap("TAG_BTN_OBJECTIVE_START"));
    EXPECT_TRUE(world->find("Tutorial/Zoom"));
    // The false result is the check itself: the button cannot be found for tapping while the
    // tutorial's zoom step is up. Tests that need to pause pick a later level for this reason.
    EXPECT_FALSE(tap("Pause"));
}

TEST_F(GameplayScene, HomeFromPauseGoesThroughTheLoadingSceneToTheMenu) {
    SessionManager::currentLevelNumber = 2;
    ASSERT_TRUE(world->loadSceneNow("GamePlayScene"));
    frames(2);
    ASSERT_TRUE(tap("TAG_BTN_OBJECTIVE_START"));
    ASSERT_TRUE(tap("Pause"));
    ASSERT_TRUE(tap("TAG_BTN_PAUSE_HOME"));
    // The loading scene is already active when the tap returns, so the switch happens within its
    // two frames.
    EXPECT_EQ(world->activeSceneName(), "LoadingScene");
    frames(2);
    EXPECT_EQ(world->clock().timeScale(), 1);  // the loading scene sets time going again
}

// The level-end sounds: each screen starts its own once, and both deaths of the player break the glass.
TEST_F(GameplayScene, EachLevelEndScreenStartsItsSoundOnce) {
    ASSERT_TRUE(startLevel(2));
    BurstTire::OnEnemyCarAccident.raise();  // the getaway car crashed: won
    // The end is delayed: nothing may sound by 4 s, and the screen must be up by 6 s. The 3 s
    // after that would expose a second start of the sound.
    frames(4 * 60);
    EXPECT_EQ(plays("level_complete"), 0);  // not before the screen shows
    frames(2 * 60);
    ASSERT_TRUE(world->find("/LevelComplete"));
    frames(3 * 60);
    EXPECT_EQ(plays("level_complete"), 1);
    EXPECT_EQ(plays("level_fail"), 0);
}

TEST_F(GameplayScene, ThePlayersDeathsBreakTheGlassAndTheFailScreenPlaysItsSound) {
    // Both deaths are member functions of the same shape, so one table runs them through identical
    // checks.
    struct Case {
        const char* what;
        void (GamePlayManager::*death)();
    } cases[] = {{"shot by the sniper", &GamePlayManager::OnPlayerDeath_Sniper},
                 {"killed", &GamePlayManager::OnPlayerDeath_AK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case brings the play counts back to zero, which the exact counts below
        // rely on. The level-end flag is static and survives the old world, so it is cleared by
        // hand.
        world = std::make_unique<World>();
        world->createObject("Services").addComponent<CSUtility>();
        SessionManager::LEVEL_END = false;
        GamePlayManager* gpm = startLevel(2);
        ASSERT_TRUE(gpm);
        (gpm->*c.death)();
        // One frame separates the two sounds: the glass breaks at once, while the fail sound waits
        // for its screen about 4 s later.
        frames(1);
        EXPECT_EQ(plays("glass_break"), 1);
        EXPECT_EQ(plays("level_fail"), 0);
        frames(4 * 60 + 5);
        ASSERT_TRUE(world->find("/LevelFail"));
        frames(2 * 60);
        EXPECT_EQ(plays("glass_break"), 1);
        EXPECT_EQ(plays("level_fail"), 1);
        EXPECT_EQ(plays("level_complete"), 0);
    }
}

// The first missed shot sounds the alarm over paused music, which resumes once the alarm has played out.
TEST_F(GameplayScene, TheFirstMissedShotSoundsTheAlarmAndTheMusicResumesAfterIt) {
    ASSERT_TRUE(startLevel(2));
    AudioSource* music = world->find("/Sound/GamePlayMusic")->getComponent<AudioSource>();
    AudioSource* alarm = world->find("/Sound/Alert")->getComponent<AudioSource>();
    ASSERT_TRUE(music->isPlaying());
    const double length = alarm->clipLength();
    ASSERT_GT(length, 1.0);  // a real alarm, not a click
    WeaponBehavior::OnFirstShotMissed.raise();
    frames(1);
    EXPECT_EQ(plays("alarm"), 1);
    EXPECT_FALSE(music->isPlaying());
    // Brackets the alarm's end. For a 3 s clip this waits about 2.9 s, when the music must still
    // be silent; the 12 frames after it add 0.2 s and pass the end, when it must be back.
    frames(static_cast<int>((length - 0.1) * 60));
    EXPECT_FALSE(music->isPlaying());
    frames(12);
    EXPECT_TRUE(music->isPlaying());
    // A first miss alone must not have ended the level by then.
    EXPECT_FALSE(world->find("/LevelFail"));
}

TEST_F(GameplayScene, TheHudShowsTheCrosshairAndHoldsTheHitMarkerWiredToThePlayerWithItsSound) {
    ASSERT_TRUE(world->loadSceneNow("GamePlayScene"));
    frames(2);
    ASSERT_TRUE(tap("TAG_BTN_OBJECTIVE_START"));
    frames(2);
    EXPECT_TRUE(world->find("HUD/Crosshair"));
    EXPECT_FALSE(world->find("HUD/Headshot"));
    // The marker starts out inactive, so the plain lookup would not return it.
    GameObject* marker = world->findIncludingInactive("HUD/HitMarker");
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->activeSelf());
    auto* player = world->find("PlayerRigMain/Player")->getComponent<FPSPlayer>();
    ASSERT_TRUE(player);
    // Compares identity, not just presence: the player must refer to this very object in the HUD,
    // or a hit would switch on something else.
    EXPECT_EQ(player->hitMarker.get(), marker);
    ASSERT_TRUE(player->hitMarkerSnd);
    EXPECT_TRUE(player->getComponent<AudioSource>());  // the marker's sound has a source to play on
    // A landed shot shows the marker for a moment.
    player->UpdateHitTime();
    frames(1);
    EXPECT_TRUE(marker->activeSelf());
    // Half a second more, by which time the marker must have hidden itself again.
    frames(30);
    EXPECT_FALSE(marker->activeSelf());
}

}  // namespace
