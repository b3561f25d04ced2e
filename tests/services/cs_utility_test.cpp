// The hub's own operations: ads initialisation, the log switch, the timer rule, the test units.
#include "services_fixture.h"

#include "sdk/mobile_ads.h"
#include "sdk/quality_control.h"

namespace sl::test {
namespace {

// Exercises the hub's own operations around the start of the ads SDK. makeHub gives a hub whose
// start-up chain has still to run; initCSUtility starts the SDK, and the answer comes some frames
// later, when isSDKInitialized turns true. What was set before the call, or asked for before the
// answer, decides the result, so the order of the lines in each test matters. Where a test needs a
// second hub, CSUtility::resetForTests clears the first.
class Hub : public ServicesFixture {
protected:
    void init(CSUtility::BannerSize size = CSUtility::BannerSize::Banner,
              CSUtility::BannerPosition position = CSUtility::BannerPosition::Top, bool adaptive = false) {
        hub->initCSUtility(size, position, adaptive);
    }
};

TEST_F(Hub, InitialisationStartsOnceEvenWhenAskedAgainBeforeTheAnswer) {
    makeHub();
    init();
    init();  // the loading scene asks on every pass
    run(0.1);
    init();
    EXPECT_EQ(sdk::MobileAds::initializeCalls(), 1);
    runUntil([&] { return hub->isSDKInitialized(); });
    EXPECT_EQ(log->count("CustomUtilitiesSettings: Ads SDK Initialized"), 1);
    // The version line counts the calls and the initialised line counts the answers: three calls
    // give 3 and 1.
    EXPECT_EQ(log->count("SDK VERSION: 5.5"), 3);
}

TEST_F(Hub, ASecondInitialisationAfterTheAnswerWritesOnlyTheVersionAndTheBannerDefaults) {
    makeHub();
    CSUtility::finishStartUp(*world);
    init();
    runUntil([&] { return hub->isSDKInitialized(); });
    run(2);  // the first loads of the ad formats are done
    // Cleared so that the exact comparison below sees only what the second call causes; a late
    // line from the first loads would break it.
    log->clear();
    init(CSUtility::BannerSize::MediumRectangle, CSUtility::BannerPosition::BottomLeft, true);
    run(1);
    EXPECT_EQ(log->lines(), (std::vector<std::string>{"SDK VERSION: 5.5"}));
    EXPECT_EQ(sdk::MobileAds::initializeCalls(), 1);
    // The second call does not start the SDK again, yet its size, position and adaptive flag still
    // replace the banner defaults.
    EXPECT_EQ(hub->defaultBannerSize(), CSUtility::BannerSize::MediumRectangle);
    EXPECT_EQ(hub->defaultBannerPosition(), CSUtility::BannerPosition::BottomLeft);
    EXPECT_TRUE(hub->defaultBannerAdaptive());
}

TEST_F(Hub, WithLogsOffExactlyOneNoticeIsWritten) {
    makeHub(false);
    run(2);  // the whole start-up chain logs through the hub
    hub->log("anything");
    // The first count takes in any line with the hub's prefix, the second only the notice. Both
    // being 1 means that no other prefixed line slipped out.
    EXPECT_EQ(log->count("CustomUtilitiesSettings"), 1);
    EXPECT_EQ(log->count("CustomUtilitiesSettings: All Logs are Disabled"), 1);
}

TEST_F(Hub, NoInterstitialPassesTheTimerInTheFirstThirtySecondsWithoutAFetch) {
    makeHub();
    // Switched off before the first frame, so no fetch moves the last-shown time back and the
    // timer counts from the start: 29.9 s is refused, 30.1 s passes.
    hub->GetValuesFromFirebase = false;
    run(29.9);
    EXPECT_FALSE(hub->canShowInterBecauseOfTimeCheck());
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: LastAdShow Time: "));
    run(0.2);
    EXPECT_TRUE(hub->canShowInterBecauseOfTimeCheck());
}

TEST_F(Hub, ABannerAskedForBeforeInitialisationIsServedThenWithTheInitCallback) {
    makeHub();
    int callbacks = 0;
    hub->setSDKInitCallback([&] { ++callbacks; });
    // Too early to be served, so the request is only remembered. The SDK's answer then takes it
    // up, clears the flag and runs the callback once.
    hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true);
    EXPECT_TRUE(hub->bannerRequestedBeforeInit());
    init();
    runUntil([&] { return hub->isSDKInitialized(); });
    EXPECT_FALSE(hub->bannerRequestedBeforeInit());
    EXPECT_EQ(callbacks, 1);
}

// The callback belongs to the remembered banner and not to initialisation as such: without a
// waiting banner it stays unrun even though the SDK is ready.
TEST_F(Hub, TheInitCallbackDoesNotRunWithoutABannerAtInitialisation) {
    makeHub();
    int callbacks = 0;
    hub->setSDKInitCallback([&] { ++callbacks; });
    init();
    runUntil([&] { return hub->isSDKInitialized(); });
    EXPECT_EQ(callbacks, 0);
}

TEST_F(Hub, TestUnitsReplaceTheGamesOnlyWhenTestModeIsOnAtInitialisation) {
    makeHub();
    const std::string own = hub->InterestitialIdHigh;
    init();
    hub->EnableTestMode = true;  // a later change has no effect on the identifiers
    runUntil([&] { return hub->isSDKInitialized(); });
    EXPECT_EQ(hub->InterestitialIdHigh, own);

    CSUtility::resetForTests();
    makeHub();
    hub->EnableTestMode = true;
    init();
    // Checked straight after init, with no frame in between, as the identifiers are replaced
    // within the call itself and not on the SDK's answer.
    EXPECT_EQ(hub->InterestitialIdLow, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(hub->SimpleBannerIdMed, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(hub->BigBannerIdHigh, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(hub->RewardedVideoIdHigh, "ca-app-pub-3940256099942544/5224354917");
    EXPECT_EQ(hub->RewardedInterestitialIdMed, "ca-app-pub-3940256099942544/5354046379");
    EXPECT_EQ(hub->OpenAdIDLow, "ca-app-pub-3940256099942544/3419835294");
}

TEST_F(Hub, QualityControlIsCreatedAndStartedOnlyWhenSwitchedOn) {
    makeHub();
    init();
    EXPECT_EQ(sdk::QualityControl::starts(), 0);
    CSUtility::resetForTests();
    makeHub();
    // Must be on before init, the call that creates and starts quality control.
    hub->EnableQualityControl = true;
    init();
    EXPECT_EQ(sdk::QualityControl::creates(), 1);
    EXPECT_EQ(sdk::QualityControl::starts(), 1);
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: QC Started"));
}

TEST_F(Hub, TheSceneNameFollowsLoadsAndFocusChangesAreLogged) {
    makeHub();
    // The hub needs a frame to pick up the opening scene. For a later load the name is already
    // right when loadSceneNow returns.
    run(1.0 / 60);
    EXPECT_EQ(hub->currentActiveSceneName, "SplashScene");
    EXPECT_TRUE(hub->screenNeverSleeps());
    ASSERT_TRUE(world->loadSceneNow("LoadingScene"));
    EXPECT_EQ(hub->currentActiveSceneName, "LoadingScene");
    world->setApplicationFocus(false);
    world->setApplicationFocus(true);
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: The App is in Bckground"));
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: The App is No Longer in Bckground"));
}

}  // namespace
}  // namespace sl::test
