#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/world.h"
#include "frontend/loading_scene.h"
#include "game/session_manager.h"

namespace {

namespace fs = std::filesystem;

class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        LoadingScene::staticType();
        root = fs::temp_directory_path() / ("sl_loading_" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
        std::ofstream(root / "scenes/LoadingScene.json")
            << R"({"objects": [{"name": "Loader", "components": [{"type": "LoadingScene"}]}]})";
        std::ofstream(root / "scenes/MenuScene.json") << R"({"objects": [{"name": "Menu"}]})";
        std::ofstream(root / "scenes/GamePlayScene.json") << R"({"objects": [{"name": "Game"}]})";
        world = std::make_unique<sl::World>(sl::WorldConfig{root.string(), "", 1});
        SessionManager::initialise();
    }
    void TearDown() override {
        world.reset();
        fs::remove_all(root);
        SessionManager::initialise();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(1.0 / 60);
    }
    fs::path root;
    std::unique_ptr<sl::World> world;
};

TEST_F(Loading, ResetsTimeThenLetsTheTargetInAfterEightSeconds) {
    world->clock().setTimeScale(0);  // left paused by the pause screen's home button
    world->clock().setFixedStep(0.08 * 0.02);
    SessionManager::loadingSceneIndex = Constants::SceneNameEnum::GamePlayScene;
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));
    frames(1);
    EXPECT_EQ(world->clock().timeScale(), 1);
    EXPECT_DOUBLE_EQ(world->clock().fixedStep(), sl::Clock::kDefaultFixedStep);
    frames(7 * 60);
    EXPECT_EQ(world->activeSceneName(), "LoadingScene");
    frames(62);
    EXPECT_EQ(world->activeSceneName(), "GamePlayScene");
}

TEST_F(Loading, AnIndexOutsideTheScenesLoadsTheMenu) {
    SessionManager::loadingSceneIndex = static_cast<Constants::SceneNameEnum>(7);
    EXPECT_EQ(LoadingScene::targetSceneName(), "MenuScene");
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));
    frames(9 * 60);
    EXPECT_EQ(world->activeSceneName(), "MenuScene");
}

}  // namespace
