// Banners: served after initialisation, the unit fallback, and a hidden banner staying hidden.
#include "ads_fixture.h"

namespace sl::test {
namespace {

// Drives the simple and big banners through the hub and compares the flags kept by CSBanners with
// the views the SDK has on screen. Fills and latencies are set per unit or per format before
// adsReady(), so each test decides which load fails and when its answer arrives relative to a
// hide.
class Banners : public AdsFixture {
protected:
    int visible() const { return static_cast<int>(sdk::BannerView::visible().size()); }
};

TEST_F(Banners, ABannerAskedForBeforeInitialisationIsServedThen) {
    makeHub();
    CSUtility::finishStartUp(*world);
    hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true);
    hub->showBigBanner(CSUtility::BannerPosition::BottomRight);  // dropped: the big banner is not remembered
    // The request is only noted here; it is served once initCSUtility() has finished.
    EXPECT_TRUE(banners().bannerCalledBeforeInit);
    hub->initCSUtility(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, false);
    run(2);
    EXPECT_TRUE(banners().bannerBeingShown);
    EXPECT_FALSE(banners().BigbannerBeingShown);
    EXPECT_EQ(visible(), 1);
}

TEST_F(Banners, ABannerHiddenBeforeItLoadedStaysHidden) {
    adsReady();
    hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true);
    // The hide comes before the load has answered, so a load that succeeds during the next two
    // seconds must not bring the banner up.
    hub->hideBanner();
    run(2);
    EXPECT_EQ(visible(), 0);
    EXPECT_FALSE(banners().bannerBeingShown);
}

TEST_F(Banners, ALateFailureOfAnOldViewDoesNotShowItAgain) {
    setServerValue("SDKUseTrippleIDs", "true");
    unit(units().SimpleBannerIdHigh).fill = false;
    // The failure is due about a second after the request and the hide comes at 0.2, so it arrives
    // for a view that is already gone.
    unit(units().SimpleBannerIdHigh).call.latency = 1.0;
    adsReady();
    hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true);
    run(0.2);
    hub->hideBanner();  // the high unit's failure is still on its way
    run(3);
    EXPECT_EQ(visible(), 0);
    // Still 1, and no second banner in the log: the late failure did not start the fallback.
    EXPECT_EQ(banners().currentBannerID, 1);
    EXPECT_FALSE(log->contains("Showing Banner No.2"));
}

TEST_F(Banners, TheFallbackRetriesAdaptiveAndEndsWithItsEvent) {
    setServerValue("SDKUseTrippleIDs", "true");
    unit(units().SimpleBannerIdHigh).fill = false;
    adsReady();
    hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true);
    run(2);
    ASSERT_NE(banners().simpleView(), nullptr);
    EXPECT_EQ(banners().simpleView()->unit(), units().SimpleBannerIdMed);
    EXPECT_TRUE(banners().simpleView()->size().adaptive);  // the retry does not override adaptive banners
    EXPECT_EQ(visible(), 1);

    // A second launch without the server value set above, so there is no fallback.
    freshInstall();
    format("banner").fill = false;
    adsReady();
    hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true);
    run(2);
    EXPECT_EQ(events("SDK_BannerFailedtoLoad"), 1);  // fallback off: the low unit only, once
    EXPECT_EQ(visible(), 0);
}

TEST_F(Banners, HidingThenShowingStartsFromTheHighUnit) {
    setServerValue("SDKUseTrippleIDs", "true");
    unit(units().SimpleBannerIdHigh).fill = false;
    adsReady();
    hub->ShowBanner(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, true);
    run(2);
    // 2 is the medium unit, reached after the high one had no fill. Hiding sets it back to 1, so
    // the next showing tries the high unit first.
    EXPECT_EQ(banners().currentBannerID, 2);
    hub->hideBanner();
    EXPECT_EQ(banners().currentBannerID, 1);
}

}  // namespace
}  // namespace sl::test
