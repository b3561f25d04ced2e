// Rewarded videos: paid once per completed showing, nothing for an early close, the failure call-back for
// an expired ad; the menu's FREE COINS through a tap.
#include "ads_fixture.h"

#include "engine/core/game_object.h"
#include "frontend/game_manager.h"

namespace sl::test {
namespace {

// Requests rewarded videos, directly from the hub and through the menu, and counts the callbacks
// and coins that follow. adsReady gets an ad loaded, showRewardedVideoAds takes a reward and a
// failure callback, and the frames run next carry the ad to its close. The outcome depends on how
// the format was set up beforehand: watched, closed early, expired or without fill.
class RewardedVideo : public AdsFixture {};

TEST_F(RewardedVideo, ACompletedShowingPaysOnceInEitherOrderOfRewardAndClose) {
    for (bool rewardAfterClose : {false, true}) {
        SCOPED_TRACE(rewardAfterClose ? "reward after close" : "reward before close");
        freshInstall();
        // The reward can arrive on either side of the close, so the close alone cannot settle
        // whether to pay; both orders must end in exactly one payment.
        format("rewarded").rewardAfterClose = rewardAfterClose;
        adsReady();
        int paid = 0, failed = 0;
        hub->showRewardedVideoAds([&] { ++paid; }, [&] { ++failed; });
        hub->showRewardedVideoAds([&] { ++paid; }, [&] { ++failed; });  // a second press while it is up
        run(8);
        EXPECT_EQ(paid, 1);
        EXPECT_EQ(failed, 0);
        EXPECT_FALSE(hub->AdShowingAtTheMoment);
    }
}

TEST_F(RewardedVideo, AnEarlyCloseRunsNothingAndTheNextShowingStartsClean) {
    format("rewarded").watchedToEnd = false;
    adsReady();
    int paid = 0;
    hub->showRewardedVideoAds([&] { ++paid; }, nullptr);
    run(8);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: Rewarded Video Ad is not completed or callback is Null."));
    // The next showing is watched: it pays its own call-back once, never the earlier one.
    settings.ads.formats["rewarded"].watchedToEnd = true;
    // Hands the edited settings over again, as adsReady has already run with the old ones. The 2 s
    // after it give the next ad time to be ready.
    sdk::ServicesSettings::use(settings);
    run(2);
    int second = 0;
    hub->showRewardedVideoAds([&] { ++second; }, nullptr);
    run(8);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(RewardedVideo, AnExpiredAdRunsTheFailureNextFrameAndTheLoadResumes) {
    format("rewarded").expiresAfter = 60;
    adsReady();
    run(61);
    int paid = 0, failed = 0;
    const size_t loadsBefore = rewarded().unitsRequested().size();
    hub->showRewardedVideoAds([&] { ++paid; }, [&] { ++failed; });
    // The failure is not reported from inside the request: the counter is still 0 here and reaches
    // 1 a frame later.
    EXPECT_EQ(failed, 0);
    run(1.0 / 60);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(rewarded().unitsRequested().size(), loadsBefore + 1);
    // loadsBefore is a count, so index loadsBefore - 1 is the last unit asked before the request.
    // Its equality with the newest entry means that the same unit is loaded again, not the next
    // one of the fallback. It relies on at least one earlier load.
    EXPECT_EQ(rewarded().unitsRequested().back(), rewarded().unitsRequested()[loadsBefore - 1]);
    run(1);
    EXPECT_TRUE(hub->isRewardedVideoAvailable());
    EXPECT_EQ(paid, 0);
}

TEST_F(RewardedVideo, NoAdOrNoSdkRunsNoCallback) {
    format("rewarded").fill = false;
    adsReady();
    int any = 0;
    // Both callbacks raise the same counter, so 0 rules out either. A missing ad is thus treated
    // differently from an expired one, which does run the failure callback.
    hub->showRewardedVideoAds([&] { ++any; }, [&] { ++any; });
    run(2);
    EXPECT_EQ(any, 0);
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: Rewarded Ad is Null or SDK Not Initialized, Returning."));
    EXPECT_EQ(events("SDK_RewardedVideoFailedtoLoad"), 1);
}

TEST_F(RewardedVideo, AfterThreeFailedUnitsOneEventAndTheFirstUnitAgain) {
    format("rewarded").fill = false;
    setServerValue("SDKUseTrippleIDs", "true");
    adsReady(3);
    EXPECT_EQ(events("SDK_3_RewardedVideoFailtoLoad"), 1);
    EXPECT_EQ(rewarded().currentRewardedAdID, 1);
    // Going back to unit 1 only resets the position: the count stays at 3, so no fourth load has
    // followed in the time run here.
    EXPECT_EQ(rewarded().unitsRequested().size(), 3u);
}

TEST_F(RewardedVideo, FreeCoinsPaysFiftyOncePerCompletedShowing) {
    adsReady();
    SessionManager::isFirstLaunch = false;
    ASSERT_TRUE(world->loadSceneNow("MenuScene"));
    run(0.5);
    // Presses and releases at the button's centre with a frame after each, so the whole path from
    // the pointer to the payment is used. A failed ASSERT in here leaves only the lambda, not the
    // test.
    auto tap = [&] {
        GameObject* button = world->find("/Screens/MainMenu/FreeCoins");
        ASSERT_NE(button, nullptr);
        UiSystem& ui = world->system<UiSystem>();
        const glm::vec2 centre = ui.screenRectOf(*button).center();
        ui.pointerDown(3, centre);
        run(1.0 / 60);
        ui.pointerUp(3, centre);
        run(1.0 / 60);
    };
    const int before = Preferences::store().getInt("Coins");
    tap();
    run(8);
    EXPECT_EQ(Preferences::store().getInt("Coins"), before + 50);
    run(1);
    tap();
    run(8);
    EXPECT_EQ(Preferences::store().getInt("Coins"), before + 100);
    EXPECT_EQ(rewarded().rewardsPaid(), 2);
}

TEST_F(RewardedVideo, AScreenGoneBeforeTheCloseIsSkipped) {
    adsReady();
    SessionManager::isFirstLaunch = false;
    ASSERT_TRUE(world->loadSceneNow("MenuScene"));
    run(0.5);
    const int before = Preferences::store().getInt("Coins");
    world->find("/GameManager")->getComponent<GameManager>()->WatchVideoAd();
    run(1);
    // Replaces the scene while the ad is still up, so the close finds the manager that asked for
    // the reward destroyed. The payment must then be dropped: the coins stay as they were.
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));  // the menu and its manager are gone
    run(8);
    EXPECT_EQ(Preferences::store().getInt("Coins"), before);
}

}  // namespace
}  // namespace sl::test
