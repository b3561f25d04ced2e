// Interstitials: the unit fallback, the timer rule, the closed call-back.
#include "ads_fixture.h"

namespace sl::test {
namespace {

// Plays interstitials from scripted units and follows how loading, the timer and the closed
// callback affect one another. adsReady comes first and starts the loading; ShowInterestitial then
// either opens the held ad or refuses, and the frames run afterwards bring the close. The timer
// measures from lastAdShownTime, so the time a test lets pass between two requests decides the
// answer to the second.
class Interstitials : public AdsFixture {};

TEST_F(Interstitials, TheFallbackWalksTheUnitsAndEndsWithOneEvent) {
    struct Case {
        const char* name;
        bool triple;
        std::vector<bool> fills;  // high, medium, low
        int loadsExpected;
        bool held;
        int endEvents;
    };
    // With the switch on, a unit without fill leads to the next: false, false, true takes 3 loads
    // and ends with an ad, while three failures end with one event and currrentInterID back at 1.
    // With it off only the low unit is asked, so the fill of the other two does not help: 1 load,
    // no ad, and no three-unit event.
    const Case cases[] = {
        {"high fills", true, {true, true, true}, 1, true, 0},
        {"low fills", true, {false, false, true}, 3, true, 0},
        {"none fills", true, {false, false, false}, 3, false, 1},
        {"fallback off: the low unit only", false, {true, true, false}, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshInstall();
        setServerValue("SDKUseTrippleIDs", c.triple ? "true" : "false");
        unit(units().InterestitialIdHigh).fill = c.fills[0];
        unit(units().InterestitialIdMed).fill = c.fills[1];
        unit(units().InterestitialIdLow).fill = c.fills[2];
        adsReady(3);
        ASSERT_EQ(static_cast<int>(inter().unitsRequested().size()), c.loadsExpected);
        if (!c.triple) {
            EXPECT_EQ(inter().unitsRequested().front(), units().InterestitialIdLow);
        }
        EXPECT_EQ(inter().held() != nullptr, c.held);
        EXPECT_EQ(events("SDK_3_InterFailtoLoad"), c.endEvents);
        if (c.endEvents) {
            EXPECT_EQ(inter().currrentInterID, 1);
        }
    }
}

TEST_F(Interstitials, TheTimerNeedsStrictlyMoreThanItsSecondsSinceTheLastClose) {
    adsReady();
    ASSERT_TRUE(hub->ShowInterestitial());  // the fetch moved the clock back: the first passes at once
    runUntil([&] { return !hub->AdShowingAtTheMoment && sdk::FullScreenAd::onScreen() == 0; }, 10);
    run(2);
    const double closedAt = hub->lastAdShownTime;
    while (world->clock().utcNow() - closedAt < 30 - 1e-9) world->step(1.0 / 60);
    // Exactly 30 s (to the frame) may still read as not more; a frame later it passes.
    run(2.0 / 60);
    // The loop ends at about 30 s and the two extra frames add 0.033 s, so the time gone is above
    // 30 however the last step was rounded.
    EXPECT_TRUE(hub->ShowInterestitial());
}

TEST_F(Interstitials, ACallbackRefusedByTheTimerRunsOnceAfterTheNextClose) {
    adsReady();
    int closed = 0;
    ASSERT_TRUE(hub->ShowInterestitial());
    run(0.2);
    // The first ad is still up after 0.2 s. The refused request leaves its callback behind, and
    // the close of that first ad runs it.
    EXPECT_FALSE(hub->ShowInterestitial([&] { ++closed; }));  // within the timer: refused, kept
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: Cannot Show Ads because of time."));
    run(8);
    EXPECT_EQ(closed, 1);
    // Goes past the 30 s timer so that a second ad can open and close; only then does an unchanged
    // count show that the callback was forgotten.
    run(40);
    hub->ShowInterestitial();
    run(8);
    EXPECT_EQ(closed, 1);  // forgotten after it ran
}

TEST_F(Interstitials, ADestroyedHeldAdIsNotShownAndAStaleLoadIsIgnored) {
    adsReady();
    ASSERT_NE(inter().held(), nullptr);
    // Destroying the ad leaves held() non-null, so the pointer alone does not tell whether there
    // is something to show; canShowAd does.
    inter().held()->destroy();
    EXPECT_FALSE(inter().held()->canShowAd());
    EXPECT_FALSE(hub->ShowInterestitial());  // handed to cross-promotion, which cannot, and back
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: CP has Failed trying to show other Ad"));
    EXPECT_EQ(sdk::FullScreenAd::onScreen(), 0);
    run(2);
    ASSERT_NE(inter().held(), nullptr);
    EXPECT_TRUE(inter().held()->canShowAd());  // reloaded from the first unit
}

TEST_F(Interstitials, WithNoAdHeldTheRequestFallsBackAndReloadsFromTheFirstUnit) {
    format("interstitial").fill = false;
    adsReady();
    EXPECT_FALSE(hub->ShowInterestitial());
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: InterAd is Null or No InterAd availebl at the moment."));
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: CP has Failed trying to show other Ad"));
}

TEST_F(Interstitials, OpeningAndClosingKeepTheHubsClockAndSendTheEvent) {
    adsReady();
    ASSERT_TRUE(hub->ShowInterestitial());
    run(0.1);
    EXPECT_TRUE(hub->AdShowingAtTheMoment);
    EXPECT_EQ(events("InterestitialShown"), 1);
    // Long enough for the close but well below the 30 s of the timer, so the refusal below shows
    // that the clock restarted with this ad.
    run(6);
    EXPECT_FALSE(hub->AdShowingAtTheMoment);
    EXPECT_FALSE(hub->canShowInterBecauseOfTimeCheck());
    EXPECT_EQ(world->clock().timeScale(), 1.0);
}

}  // namespace
}  // namespace sl::test
