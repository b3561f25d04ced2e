/*
 * Runs the loading scene in a throwaway asset folder and checks when it lets the next scene in.
 * The fixture writes tiny scene documents, builds a world over them and steps it at 60 frames a
 * second, so each wait is a number of frames. SessionManager carries the input: the index of the
 * target scene and the first-launch flag, which decides whether a splash movie comes before the
 * eight-second wait. Both are static, so a test sets them before loading the scene, and the
 * fixture resets them before and after.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "frontend/loading_scene.h"
#include "game/session_manager.h"
#include "sdk/full_screen_movie.h"
#include "services/cs_utility.h"

namespace {

namespace fs = std::filesystem;

class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        LoadingScene::staticType();
        // The process id keeps test processes running side by side out of each other's folders;
        // tests within one process reuse the name, so TearDown must remove it.
        root = fs::temp_directory_path() / ("sl_loading_" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
        // Each stream is a temporary that closes at the end of its statement, so the documents are
        // complete on disk before the world is built over the folder.
        std::ofstream(root / "scenes/LoadingScene.json")
            << R"({"objects": [{"name": "Loader", "components": [{"type": "LoadingScene"}]}]})";
        std::ofstream(root / "scenes/MenuScene.json") << R"({"objects": [{"name": "Menu"}]})";
        std::ofstream(root / "scenes/GamePlayScene.json") << R"({"objects": [{"name": "Game"}]})";
        world = std::make_unique<sl::World>(sl::WorldConfig{root.string(), "", 1});
        SessionManager::initialise();
        SessionManager::isFirstLaunch = false;  // a scene change after the launch's first: no splash movie
    }
    void TearDown() override {
        // The world goes first, so its objects are destroyed while the folder and the session
        // state they ran with still exist.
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

// The target must be absent after 1 + 420 frames (about 7.02 s) and present after 62 more (483
// frames, 8.05 s), which pins the wait between the two. It also shows that the wait runs although
// the clock was stopped on entry.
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
    // The index is cast because no named scene is wanted here; it is checked both by the name
    // lookup and by really loading.
    SessionManager::loadingSceneIndex = static_cast<Constants::SceneNameEnum>(7);
    EXPECT_EQ(LoadingScene::targetSceneName(), "MenuScene");
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));
    frames(9 * 60);
    EXPECT_EQ(world->activeSceneName(), "MenuScene");
}

// The shipped splash movie's length, read from its own sequence.
double splashSeconds() {
    sl::FullScreenMovie::Sequence sequence;
    std::string error;
    auto text = sl::Resources::loadText(sl::FullScreenMovie::sequenceName("StudioSplash.mp4"));
    // A missing or unreadable sequence gives -1, which the caller's check for more than one second
    // turns into a failure.
    if (!text || !sl::FullScreenMovie::parseSequence(*text, sequence, error)) return -1;
    return sequence.duration;
}

TEST_F(Loading, TheFirstLaunchPlaysTheMovieThenWaitsThenOpensTheMenu) {
    const double movie = splashSeconds();
    ASSERT_GT(movie, 1.0);
    SessionManager::isFirstLaunch = true;
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));
    frames(1);
    auto* loader = world->findObjectOfType<LoadingScene>();
    ASSERT_NE(loader->movie(), nullptr);
    EXPECT_FALSE(SessionManager::isFirstLaunch);
    EXPECT_EQ(loader->sceneLoad(), nullptr);  // the movie holds the loading
    // The length is cut to whole frames and two are added to get past the end: a 2.5 s movie would
    // give 152 frames.
    frames(static_cast<int>(movie * 60) + 2);
    EXPECT_EQ(loader->movie(), nullptr);
    ASSERT_NE(loader->sceneLoad(), nullptr);
    // The wait counts from the end of the movie, so a full seven seconds more must still leave the
    // loading scene active. The loader pointer is not used after this, since the scene change
    // takes the object away.
    frames(7 * 60);
    EXPECT_EQ(world->activeSceneName(), "LoadingScene");
    frames(62);
    EXPECT_EQ(world->activeSceneName(), "MenuScene");
}

TEST_F(Loading, ATouchCancelsTheMovieAndTheWaitBeginsThen) {
    SessionManager::isFirstLaunch = true;
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));
    // Half a second in, the movie is still running, so its end below comes from the touch.
    frames(30);
    auto* loader = world->findObjectOfType<LoadingScene>();
    ASSERT_NE(loader->movie(), nullptr);
    auto& ui = world->system<sl::UiSystem>();
    // Press and release each get a frame of their own, so the interface sees them as two separate
    // events.
    ui.pointerDown(0, {640, 360});
    frames(1);
    ui.pointerUp(0, {640, 360});
    frames(1);
    EXPECT_EQ(loader->movie(), nullptr);
    EXPECT_EQ(world->findIncludingInactive("FullScreenMovie"), nullptr);
    ASSERT_NE(loader->sceneLoad(), nullptr);
    frames(8 * 60 + 2);
    EXPECT_EQ(world->activeSceneName(), "MenuScene");
}

TEST_F(Loading, ALevelStartPlaysNoMovie) {
    SessionManager::loadingSceneIndex = Constants::SceneNameEnum::GamePlayScene;
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));
    frames(1);
    auto* loader = world->findObjectOfType<LoadingScene>();
    EXPECT_EQ(loader->movie(), nullptr);
    EXPECT_EQ(world->findIncludingInactive("FullScreenMovie"), nullptr);
    EXPECT_NE(loader->sceneLoad(), nullptr);
}

TEST_F(Loading, AsksTheHubToStartAdvertisingWhileTheSdkIsNotInitialised) {
    auto* hub = world->createObject("Hub").addComponent<CSUtility>();
    // The capture starts after the hub is made, so it holds only what loading the scene logs. No
    // frame is stepped: the request is made during the load itself.
    sl::LogCapture log;
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));
    EXPECT_EQ(hub->initRequests(), 1);
    EXPECT_EQ(hub->defaultBannerSize(), CSUtility::BannerSize::Banner);
    EXPECT_EQ(hub->defaultBannerPosition(), CSUtility::BannerPosition::Top);
    EXPECT_FALSE(hub->defaultBannerAdaptive());
    EXPECT_TRUE(log.contains("SDK VERSION: 5.5"));
}

}  // namespace
