// A gameplay scene built in code for the gameplay manager's tests: the manager first, its screens, the
// HUD, the sound manager, the services hub and three level objects, wired the way the scene document
// wires them, all built before any hook runs (the objects are activated at the end).
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/render_model/render_settings.h"
#include "engine/ui/text.h"
#include "game/economy_manager.h"
#include "game/header_footer.h"
#include "game/session_manager.h"
#include "game/sound_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/game_play_ui_manager.h"
#include "gameplay/level_complete_fail.h"
#include "gameplay/level_script.h"
#include "gameplay/objective_screen.h"
#include "gameplay/pause_screne.h"
#include "sdk/analytics_log.h"
#include "services/cs_utility.h"

namespace sl::test {

class GameplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("sl_gameplay_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        Preferences::store().open(dataDir.string());
        SessionManager::initialise();
        AnalyticsLog::clear();
        ASSERT_TRUE(EconomyManager::loadGameEconomy());
    }
    void TearDown() override {
        world.reset();
        Preferences::store().close();
        std::filesystem::remove_all(dataDir);
        SessionManager::initialise();
    }

    Text* text(GameObject& parent, const char* name) {
        return world->createObject(name, &parent).addComponent<Text>();
    }
    GameObject& button(GameObject& parent, const char* name, const std::string& tag) {
        GameObject& b = world->createObject(name, &parent);
        b.setTag(tag);
        return b;
    }

    // Builds the scene for level `level` (the shared state's current level).
    // `levelsDir`: level documents that replace the stock ones (test levels).
    void build(int level, const std::string& levelsDir = "") {
        SessionManager::currentLevelNumber = level;
        SessionManager::LEVEL_END = false;  // as every way out of a level leaves it
        world = std::make_unique<World>(WorldConfig{"", levelsDir, 1});
        world->system<AudioSystem>();
        // The services hub lives on its own persistent object, as the start-up makes it.
        hub = world->createObject("Hub").addComponent<CSUtility>();
        CSUtility::finishStartUp(*world);  // as a launch: the services are ready before the level opens
        // Everything else hangs under one inactive root so no hook runs before the wiring is done.
        GameObject& root = world->createObject("Scene");
        root.setActive(false);
        GameObject& managerObject = world->createObject("GamePlayManager", &root);
        gpm = managerObject.addComponent<GamePlayManager>();


        GameObject& soundObject = world->createObject("Sound", &root);
        sound = soundObject.addComponent<SoundManager>();
        auto* music = world->createObject("Music", &soundObject).addComponent<AudioSource>();
        music->playOnAwake = false;
        music->clip = AudioClips::get("music_gameplay");
        sound->gamePlay = music;

        GameObject& hudObject = world->createObject("HUD", &root);
        hudObject.setActive(false);
        hud = hudObject.addComponent<GamePlayUIManager>();
        hud->clipText = text(hudObject, "Ammo");
        hud->killCountText = text(hudObject, "Kills");
        hud->zoomFactorText = text(hudObject, "Zoom");
        gpm->_gamePlayUIManager = hud;

        GameObject& objectiveObject = world->createObject("Objective", &root);
        objectiveObject.setActive(false);
        objective = objectiveObject.addComponent<ObjectiveScreen>();
        objective->objectiveText = text(objectiveObject, "Text");
        objective->coinsText = text(objectiveObject, "Coins");
        objective->xpText = text(objectiveObject, "XP");
        startButton = &button(objectiveObject, "Start", Constants::TAG_BTN_OBJECTIVE_START);
        gpm->_objectiveScript = objective;

        GameObject& headerObject = world->createObject("Header", &root);
        headerObject.setActive(false);
        header = headerObject.addComponent<HeaderFooter>();
        gpm->_headerFooterScript = header;

        GameObject& pauseObject = world->createObject("Pause", &root);
        pauseObject.setActive(false);
        pause = pauseObject.addComponent<PauseScrene>();
        pause->gpText = text(pauseObject, "Text");
        resumeButton = &button(pauseObject, "Resume", Constants::TAG_BTN_PAUSE_RESUME);
        homeButton = &button(pauseObject, "Home", Constants::TAG_BTN_PAUSE_HOME);
        restartButton = &button(pauseObject, "Restart", Constants::TAG_BTN_PAUSE_RESTART);
        gpm->_pauseScript = pause;

        for (auto [name, screen] : {std::pair{"Complete", &complete}, std::pair{"Fail", &fail}}) {
            GameObject& o = world->createObject(name, &root);
            o.setActive(false);
            *screen = o.addComponent<LevelCompleteFail>();
            (*screen)->txt_xp = text(o, "XP");
            (*screen)->txt_coins = text(o, "Coins");
            (*screen)->txt_failHint = text(o, "Hint");
            (*screen)->Reward_button = &button(o, "Double", "Untagged");
        }
        gpm->_levelCompleteScript = complete;
        gpm->_levelFailScript = fail;
        endNext = &button(root, "Next", Constants::TAG_BTN_LVLEND_NEXT);
        endHome = &button(root, "EndHome", Constants::TAG_BTN_LVLEND_HOME);
        endRetry = &button(root, "Retry", Constants::TAG_BTN_LVLEND_RETRY);

        for (int i = 0; i < 15; ++i) {
            GameObject& levelObject = world->createObject("Level" + std::to_string(i), &root);
            levelObject.setActive(false);
            auto* script = levelObject.addComponent<LevelScript>();
            script->isDay = i != 3;
            gpm->_levelsArr.push_back(&levelObject);
        }
        root.setActive(true);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(1.0 / 60);
    }
    LevelScript* script() { return gpm->_currentLevelScript.get(); }
    // The start button's click, as its bound event delivers it.
    void startLevel() { objective->buttonClick(startButton); }

    std::filesystem::path dataDir;
    std::unique_ptr<World> world;
    GamePlayManager* gpm = nullptr;
    CSUtility* hub = nullptr;
    SoundManager* sound = nullptr;
    GamePlayUIManager* hud = nullptr;
    ObjectiveScreen* objective = nullptr;
    HeaderFooter* header = nullptr;
    PauseScrene* pause = nullptr;
    LevelCompleteFail* complete = nullptr;
    LevelCompleteFail* fail = nullptr;
    GameObject *startButton = nullptr, *resumeButton = nullptr, *homeButton = nullptr, *restartButton = nullptr;
    GameObject *endNext = nullptr, *endHome = nullptr, *endRetry = nullptr;
};

}  // namespace sl::test
