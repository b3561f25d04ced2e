// The menu scene as the game ships it (assets/scenes/MenuScene.json), loaded into a fresh world with the
// services hub made first, as a launch makes it, over a temporary preference store. Tests reach its
// objects by path and press its buttons the way a finger does (down and up over the button's rect), so the
// scene document's wiring is what is tested.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/runner/game_modules.h"
#include "engine/audio/audio_system.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/economy_manager.h"
#include "game/session_manager.h"
#include "sdk/address_book.h"
#include "sdk/address_opener.h"
#include "sdk/analytics_log.h"
#include "services/cs_utility.h"

namespace sl::test {

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerGameModules();
        dataDir = std::filesystem::temp_directory_path() /
                  ("sl_menu_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        Preferences::store().open(dataDir.string());
        SessionManager::initialise();
        SessionManager::isFirstLaunch = false;  // the menu opens after the launch's splash movie
        AnalyticsLog::clear();
        AddressOpener::clear();
        AddressBook::reset();
    }
    void TearDown() override {
        world.reset();
        Preferences::store().close();
        std::filesystem::remove_all(dataDir);
        SessionManager::initialise();
    }

    // Builds a world with the hub and loads the menu scene; `frames` frames then run (the first starts the
    // screen manager).
    void openMenu(int frames = 2) {
        world = std::make_unique<World>(WorldConfig{"", levelsDir, 1});
        world->system<AudioSystem>();
        hub = world->createObject("CSUtility").addComponent<CSUtility>();
        ASSERT_TRUE(world->loadSceneNow("MenuScene"));
        run(frames);
    }
    std::string levelsDir;  // level documents that replace the stock ones (test levels)
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world->step(1.0 / 60);
    }
    void runSeconds(double seconds) { run(static_cast<int>(seconds * 60 + 0.5)); }

    GameObject* at(const std::string& path) const { return world->findIncludingInactive(path); }
    bool shown(const std::string& path) const {
        GameObject* o = at(path);
        return o && o->activeInHierarchy();
    }
    template <class T>
    T* component(const std::string& path) const {
        GameObject* o = at(path);
        return o ? o->getComponent<T>() : nullptr;
    }

    // A finger's tap on the centre of the element: down in one frame, up in the next. False when the
    // element is not on the screen.
    bool tap(const std::string& path) {
        GameObject* o = at(path);
        if (!o || !o->activeInHierarchy()) return false;
        UiSystem& ui = world->system<UiSystem>();
        const glm::vec2 centre = ui.screenRectOf(*o).center();
        ui.pointerDown(7, centre);
        run(1);
        ui.pointerUp(7, centre);
        run(1);
        return true;
    }

    std::filesystem::path dataDir;
    std::unique_ptr<World> world;
    CSUtility* hub = nullptr;
};

// Paths into the menu scene.
inline const std::string kMainMenu = "/Screens/MainMenu";
inline const std::string kLevels = "/Screens/LevelSelection";
inline const std::string kStore = "/Screens/Store";
inline const std::string kAbout = "/Screens/AboutUs";
inline const std::string kStrip = "/Screens/LevelSelection/Viewport/Strip";

}  // namespace sl::test
