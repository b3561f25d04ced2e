// The level-end screens with real ads: the interstitial a second after the screen (by the timer rule) and
// DOUBLE REWARD paying exactly once per completed rewarded showing.
#include "ads_fixture.h"

#include "game/economy_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/level_complete_fail.h"

namespace sl::test {
namespace {

class LevelEndAds : public AdsFixture {
protected:
    void completeLevel() {
        ASSERT_TRUE(EconomyManager::loadGameEconomy());
        SessionManager::currentLevelNumber = 0;
        SessionManager::LEVEL_END = false;
        ASSERT_TRUE(world->loadSceneNow("GamePlayScene"));
        run(0.5);
        ASSERT_NE(GamePlayManager::GPM.get(), nullptr);
        GamePlayManager::GPM->startLevelEnd(1.5, true);
        run(3.5);  // the screen, then its interstitial a second later
    }
};

TEST_F(LevelEndAds, TheInterstitialFollowsTheScreenAndDoubleRewardPaysOnce) {
    adsReady();
    completeLevel();
    EXPECT_EQ(events("InterestitialShown"), 1);
    run(6);
    LevelCompleteFail* screen = GamePlayManager::GPM->_levelCompleteScript.get();
    ASSERT_NE(screen, nullptr);
    const int coins = Preferences::store().getInt("Coins");
    screen->GetDoubleReward();
    screen->GetDoubleReward();  // pressed again while the ad is up
    run(8);
    EXPECT_EQ(Preferences::store().getInt("Coins"), coins + EconomyManager::coins(0));
    EXPECT_FALSE(screen->Reward_button->activeSelf());
    run(8);
    EXPECT_EQ(Preferences::store().getInt("Coins"), coins + EconomyManager::coins(0));
}

TEST_F(LevelEndAds, AnEarlyCloseOfTheDoubleRewardPaysNothingAndKeepsTheButton) {
    format("rewarded").watchedToEnd = false;
    adsReady();
    completeLevel();
    run(6);
    LevelCompleteFail* screen = GamePlayManager::GPM->_levelCompleteScript.get();
    ASSERT_NE(screen, nullptr);
    const int coins = Preferences::store().getInt("Coins");
    screen->GetDoubleReward();
    run(8);
    EXPECT_EQ(Preferences::store().getInt("Coins"), coins);
    EXPECT_TRUE(screen->Reward_button->activeSelf());
}

}  // namespace
}  // namespace sl::test
