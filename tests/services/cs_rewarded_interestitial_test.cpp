// Rewarded interstitials: completed or not-completed after the close, and "cannot be shown" as a failure.
#include "ads_fixture.h"

namespace sl::test {
namespace {

// Shows rewarded interstitials and checks which one of three callbacks runs: completed after a
// full watch, not-completed after an early close, or failed when the ad cannot be shown. The
// format's settings are changed before ready, which loads the ad.
class RewardedInterstitial : public AdsFixture {
protected:
    // Turns the format on before initCSUtility starts the ads, then runs 3 s so that an ad has
    // loaded by the time a test asks for it.
    void ready() {
        makeHub();
        hub->EnableRewardedInterestitial = true;
        CSUtility::finishStartUp(*world);
        hub->initCSUtility(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, false);
        run(3);
    }
};

TEST_F(RewardedInterstitial, TheCompletedOrTheNotCompletedCallbackRunsOnce) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        freshInstall();
        format("rewardedInterstitial").watchedToEnd = watched;
        ready();
        int completed = 0, notCompleted = 0, failed = 0;
        hub->showRewardedIntertitial([&] { ++completed; }, [&] { ++notCompleted; }, [&] { ++failed; });
        run(8);
        EXPECT_EQ(completed, watched ? 1 : 0);
        EXPECT_EQ(notCompleted, watched ? 0 : 1);
        EXPECT_EQ(failed, 0);
    }
}

TEST_F(RewardedInterstitial, AnAdThatCannotBeShownIsAFailure) {
    format("rewardedInterstitial").canShow = false;
    ready();
    int completed = 0, failed = 0;
    // The not-completed callback may be null here, because an ad that never opens ends in the
    // failure callback alone.
    hub->showRewardedIntertitial([&] { ++completed; }, nullptr, [&] { ++failed; });
    run(1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(sdk::FullScreenAd::onScreen(), 0);
}

}  // namespace
}  // namespace sl::test
