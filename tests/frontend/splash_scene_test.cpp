#include <gtest/gtest.h>

#include "app/runner/game_modules.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "frontend/intro.h"
#include "game/session_manager.h"
#include "services/cs_utility.h"

namespace sl::test {
namespace {

class Splash : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerGameModules();
        SessionManager::initialise();
        world = std::make_unique<World>();
    }
    void TearDown() override {
        world.reset();
        SessionManager::initialise();
    }
    int hubs() const {
        std::vector<CSUtility*> found;
        world->findObjectsOfType<CSUtility>(found, true);
        return static_cast<int>(found.size());
    }
    // Frames until the hub has left the splash and the next scene is in (at most the watchdog's limit).
    void runUntilLeft(CSUtility* hub) {
        for (int i = 0; i < 60 * 16 && world->activeSceneName() == "SplashScene"; ++i) world->step(1.0 / 60);
        (void)hub;
    }
    std::unique_ptr<World> world;
};

// With no start-up advertisement to wait for, the hub leaves the splash for the loading scene (which then
// plays the movie and opens the menu) as soon as its start-up chain has ended.
TEST_F(Splash, TheSplashsOwnHubLeavesForTheLoadingScene) {
    ASSERT_TRUE(world->loadSceneNow("SplashScene"));
    CSUtility* hub = CSUtility::Instance();
    ASSERT_NE(hub, nullptr);
    runUntilLeft(hub);
    EXPECT_TRUE(hub->leftSplash());
    EXPECT_EQ(world->activeSceneName(), "LoadingScene");
    EXPECT_EQ(CSUtility::Instance(), hub);  // kept across the load
    EXPECT_EQ(hubs(), 1);
}

// The runner makes its hub before the first scene, as a launch does: the splash's own hub is then the
// second, stays quiet and goes with the splash.
TEST_F(Splash, AHubMadeBeforeTheSplashRunsTheStartUpAlone) {
    CSUtility* first = world->createObject("CSUtility").addComponent<CSUtility>();
    LogCapture log;
    ASSERT_TRUE(world->loadSceneNow("SplashScene"));
    EXPECT_EQ(hubs(), 2);
    runUntilLeft(first);
    EXPECT_TRUE(first->leftSplash());
    EXPECT_EQ(world->activeSceneName(), "LoadingScene");
    EXPECT_EQ(hubs(), 1);
    EXPECT_EQ(log.count("CustomUtilitiesSettings: All Logs are Disabled"), 1);
}

TEST_F(Splash, AHubStartingInAnotherSceneStays) {
    CSUtility* hub = world->createObject("CSUtility").addComponent<CSUtility>();
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));
    world->step(1.0 / 60);
    EXPECT_FALSE(hub->leftSplash());
}

TEST_F(Splash, TheSplashHoldsItsIntroCard) {
    ASSERT_TRUE(world->loadSceneNow("SplashScene"));
    auto* intro = world->findObjectOfType<Intro>();
    ASSERT_NE(intro, nullptr);
    EXPECT_FLOAT_EQ(intro->duration, 4.f);
    EXPECT_NE(Intro::findDescendant(intro->gameObject(), "FadeBlack"), nullptr);
    EXPECT_NE(Intro::findDescendant(intro->gameObject(), "Intro1"), nullptr);
    EXPECT_NE(Intro::findDescendant(intro->gameObject(), "Intro2"), nullptr);
}

}  // namespace
}  // namespace sl::test
