// A monkey plays the whole game from its splash: random presses, drags and releases with up to three
// fingers, on the buttons it sees or anywhere, for many virtual minutes. Every few minutes it must find
// its way back to the menu through the game's own buttons; the saved progress must stay readable.
// SIGHTLINE_MONKEY_MINUTES sets the length (default 20 virtual minutes).
#include <array>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <unistd.h>

#include "app/runner/game_modules.h"
#include "app/runner/launch.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tree.h"

namespace sl::test {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;

class Monkey {
public:
    Monkey(World& world, uint32_t seed) : world_(world), ui_(world.system<UiSystem>()), random_(seed) {}

    // One random act of a finger: press (on a button it sees, or anywhere), move or lift.
    void act() {
        const int finger = pick(0, 2);
        ++steps;
        if (down_[finger]) {
            // Mostly a tap (lifted where it went down), else a drag or a lift somewhere else.
            const int what = pick(0, 9);
            if (what < 6) ui_.pointerUp(finger + 1, at_[finger]);
            else if (what < 9) ui_.pointerMove(finger + 1, at_[finger] = anywhere());
            else ui_.pointerUp(finger + 1, anywhere());
            down_[finger] = what >= 6 && what < 9;
            return;
        }
        std::vector<Button*> buttons = visibleButtons();
        const glm::vec2 at = !buttons.empty() && pick(0, 99) < 60
                                 ? ui_.screenRectOf(buttons[static_cast<size_t>(pick(0, static_cast<int>(buttons.size()) - 1))]->gameObject()).center()
                                 : anywhere();
        ui_.pointerDown(finger + 1, at);
        down_[finger] = true;
        at_[finger] = at;
    }
    void liftAll() {
        for (int f = 0; f < 3; ++f)
            if (down_[f]) {
                ui_.pointerUp(f + 1, anywhere());
                down_[f] = false;
            }
    }
    // Through the game's own way out of wherever it is; false when the menu does not come.
    bool goHome(std::string& where) {
        liftAll();
        const char* const wayOut[] = {"TAG_BTN_PAUSE_HOME", "TAG_BTN_LVLEND_HOME", "TAG_BTN_ABOUTUS_BACK",
                                      "TAG_BTN_STBACK",     "TAG_BTN_LSBACK",      "Pause",
                                      "TAG_BTN_OBJECTIVE_START", "NotNow"};
        for (double waited = 0; waited < 180; waited += kFrame) {
            if (world_.activeSceneName() == "MenuScene") return true;
            if (static_cast<int>(waited / kFrame) % 30 == 0)
                for (const char* name : wayOut)
                    if (Button* b = ui_.findButton(name)) {
                        const glm::vec2 at = ui_.screenRectOf(b->gameObject()).center();
                        ui_.pointerDown(9, at);
                        world_.step(kFrame);
                        ui_.pointerUp(9, at);
                        break;
                    }
            world_.step(kFrame);
        }
        where = world_.activeSceneName() + ", buttons:";
        for (Button* b : visibleButtons()) where += " " + b->gameObject().name();
        return false;
    }

    int steps = 0;

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    glm::vec2 anywhere() {
        const glm::vec2 size = ui_.screenSize();
        return {std::uniform_real_distribution<float>(0.f, size.x)(random_),
                std::uniform_real_distribution<float>(0.f, size.y)(random_)};
    }
    std::vector<Button*> visibleButtons() const {
        std::vector<Button*> out;
        for (Canvas* canvas : ui_.canvasesInDrawOrder())
            ui::walk(*canvas, [&](GameObject& object, const UiLayout&) {
                if (Button* b = object.getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable)
                    out.push_back(b);
            });
        return out;
    }

    World& world_;
    UiSystem& ui_;
    std::mt19937 random_;
    std::array<bool, 3> down_{};
    std::array<glm::vec2, 3> at_{};
};

TEST(MonkeyPlay, RandomTouchesThroughEverySceneAlwaysFindTheWayBackToTheMenu) {
    const char* env = std::getenv("SIGHTLINE_MONKEY_MINUTES");
    const double minutes = env ? std::atof(env) : 20.0;
    const fs::path dir = fs::temp_directory_path() / ("sl_monkey_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(Preferences::store().open(dir.string()));
    app::registerGameModules();
    LogCapture log;  // the game's own lines stay out of the test output
    std::set<std::string> scenes;
    int homecomings = 0, steps = 0, levelsEntered = 0;
    {
        World world;
        app::startUp(world, dir.string());
        ASSERT_TRUE(world.loadSceneNow("SplashScene"));
        scenes.insert(world.activeSceneName());
        Monkey monkey(world, 7);
        std::mt19937 pause(11);
        double nextAct = 0, nextHome = 150;
        while (world.clock().realtime() < minutes * 60) {
            const double now = world.clock().realtime();
            if (now >= nextAct) {
                monkey.act();
                nextAct = now + std::uniform_real_distribution<double>(0.05, 0.8)(pause);
            }
            const std::string before = world.activeSceneName();
            world.step(kFrame);
            if (world.activeSceneName() == "GamePlayScene" && before != "GamePlayScene") ++levelsEntered;
            scenes.insert(world.activeSceneName());
            if (world.clock().realtime() >= nextHome) {
                std::string where;
                ASSERT_TRUE(monkey.goHome(where)) << "no way back to the menu after " << world.clock().realtime()
                                                  << " s, in " << where;
                ++homecomings;
                nextHome = world.clock().realtime() + 150;
            }
        }
        steps = monkey.steps;
    }
    Preferences::store().close();
    std::cout << "[ monkey ] " << steps << " random touches over " << minutes << " virtual minutes, " << homecomings
              << " ways home, " << levelsEntered << " levels entered, scenes:";
    for (const std::string& s : scenes) std::cout << " " << s;
    std::cout << "\n";
    for (const char* scene : {"SplashScene", "LoadingScene", "MenuScene", "GamePlayScene"})
        EXPECT_TRUE(scenes.count(scene)) << scene << " never reached";
    // The store it leaves opens cleanly.
    LogCapture reopen;
    ASSERT_TRUE(Preferences::store().open(dir.string()));
    EXPECT_TRUE(reopen.lines().empty()) << reopen.lines()[0];
    Preferences::store().close();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sl::test
