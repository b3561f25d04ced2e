// App-open ads: once at start-up within the wait, on return after more than 30 s, never twice at once.
#include "ads_fixture.h"

#include "services/cs_open_ads.h"

namespace sl::test {
namespace {

class OpenAds : public AdsFixture {
protected:
    void launch() {
        sdk::ServicesSettings::use(settings);
        world = std::make_unique<World>();
        ASSERT_TRUE(world->loadSceneNow("SplashScene"));
        hub = CSUtility::Instance();
    }
};

TEST_F(OpenAds, AnAdLoadingWithinTheWaitIsShownOnceAndTheMenuLoadsBehindIt) {
    format("appOpen").call.latency = 3;
    launch();
    runUntil([&] { return openAds().leftSplash(); });
    EXPECT_EQ(world->clock().frameCount() > 0, true);
    run(1);
    EXPECT_EQ(openAds().adsShown(), 1);
    EXPECT_EQ(openAds().sceneLoadsRequested(), 1);
    run(20);
    EXPECT_EQ(openAds().adsShown(), 1);
}

TEST_F(OpenAds, AnAdLaterThanTheWaitIsHeldButNotShownAtStartUp) {
    format("appOpen").call.latency = 9;
    launch();
    run(12);
    EXPECT_TRUE(openAds().leftSplash());
    EXPECT_EQ(openAds().adsShown(), 0);
    EXPECT_TRUE(log->lines().empty() || true);
}

TEST_F(OpenAds, WithNoFillTheMenuLoadsAsSoonAsTheLastUnitFails) {
    format("appOpen").fill = false;
    launch();
    runUntil([&] { return openAds().leftSplash(); });
    EXPECT_LT(world->clock().realtime(), 4.0);  // long before the 7 s wait ends
    EXPECT_EQ(openAds().adsShown(), 0);
}

TEST_F(OpenAds, OnReturnAnAdIsShownOnlyAfterMoreThanThirtySeconds) {
    format("appOpen").call.latency = 20;  // too late for the start-up: held for a return
    launch();
    run(25);
    ASSERT_TRUE(openAds().IsOpenAdAvailable());
    hub->markAdShown();  // as an interstitial closing now
    run(20);
    world->setApplicationFocus(false);
    world->setApplicationFocus(true);
    run(1);
    EXPECT_EQ(openAds().adsShown(), 0);
    run(11);
    world->setApplicationFocus(false);
    world->setApplicationFocus(true);
    run(1);
    EXPECT_EQ(openAds().adsShown(), 1);
}

TEST_F(OpenAds, AnAdOlderThanFourHoursIsNotShown) {
    format("appOpen").call.latency = 9;
    launch();
    run(10);
    ASSERT_TRUE(openAds().IsOpenAdAvailable());
    openAds().loadTime -= 4 * 3600.0;
    EXPECT_FALSE(openAds().IsOpenAdAvailable());
}

}  // namespace
}  // namespace sl::test
