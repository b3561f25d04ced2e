// Review prompts: the hub's prompt at its level, the store's review flow at most once a run.
#include "services_fixture.h"

#include "sdk/review_service.h"
#include "sdk/service_journal.h"

namespace sl::test {
namespace {

// Follows a review from the hub's prompt to the store's flow. The prompt depends on the remote
// switch, the level and the stored review value; the flow needs a token that is requested ahead of
// time, once the ads SDK is initialised. ready brings all of this into place, and a launch uses
// the token up whether it succeeds or fails. An answer to the prompt is kept as the review value,
// which can block later prompts.
class Review : public ServicesFixture {
protected:
    // Review switched on remotely, the chain finished and the ads SDK initialised (which loads the flow).
    void ready() {
        // Set before makeHub so that the chain's fetch brings the switch in.
        setServerValue("SDKEnableInAppReview", "true");
        makeHub();
        CSUtility::finishStartUp(*world);
        hub->initCSUtility(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, false);
        // Waits for the token for a limited time and does not insist on it, because the test with
        // a failing request goes through here as well.
        runUntil([&] { return review().hasToken(); }, 2);
    }
    bool journalHas(const std::string& what) const {
        for (const auto& e : sdk::ServiceJournal::entries())
            if (e.what == what) return true;
        return false;
    }
};

TEST_F(Review, ThePromptShowsAtLevelFiveAndNotAtFour) {
    ready();
    // A bare object serves as the dialog. It is switched off first, so activeSelf tells whether
    // the hub turned it on.
    GameObject& prompt = world->createObject("RateUsDialog");
    prompt.setActive(false);
    hub->RateUsDialog = &prompt;
    hub->ShowRateUsDialog(4);
    EXPECT_FALSE(prompt.activeSelf());
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: Level Not Matched.Rating Dialog will not be shown."));
    hub->ShowRateUsDialog(5);
    EXPECT_TRUE(prompt.activeSelf());
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: Level Matched.Trying to Show Rating Dialog"));
}

TEST_F(Review, ThePromptIsNotShownWhenReviewIsOffOrAlreadyDone) {
    // Skips ready, so review is not switched on remotely and the first request ends at that check.
    makeHub();
    CSUtility::finishStartUp(*world);
    hub->ShowRateUsDialog(5);
    EXPECT_FALSE(hub->reviewPromptShown());
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: Review System is Disabled."));
    // Switched on directly to get past the first check; now the stored review value of 1 is what
    // refuses, although level 5 matches.
    review().EnableInAppReview = true;
    hub->setUserReviewValue(1);
    hub->ShowRateUsDialog(5);
    EXPECT_FALSE(hub->reviewPromptShown());
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: Cannot Show Review, Already done by User."));
}

TEST_F(Review, TheFlowIsLaunchedAtMostOnceARun) {
    ready();
    ASSERT_TRUE(review().hasToken());
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: inApp Review Result Found."));
    hub->openReviewDialogByGoogle();
    run(1);
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: inAppReviewDialog Showing"));
    // The first launch has used the token up, so this request ends at the line about the missing
    // info and the launch count stays at 1.
    hub->openReviewDialogByGoogle();
    run(1);
    EXPECT_EQ(sdk::ReviewManager::launches(), 1);
    EXPECT_EQ(log->count("Review Manager is Null or _playReviewInfo is Null because it has Failed or Shown once."), 1);
}

TEST_F(Review, AFailedRequestLeavesNoTokenAndAFailedLaunchForgetsIt) {
    settings.review.request.fails = true;
    settings.review.request.message = "PlayStoreNotFound";
    ready();
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: inAppReviewDialog Error While Loading.: PlayStoreNotFound"));
    hub->openReviewDialogByGoogle();
    run(0.5);
    EXPECT_EQ(log->count("because it has Failed or Shown once."), 1);

    CSUtility::resetForTests();
    settings = sdk::ServicesSettings::defaults();
    // Now the request succeeds and only the launch fails. The token is dropped all the same, so
    // the same one is not tried twice.
    settings.review.launch.fails = true;
    ready();
    hub->openReviewDialogByGoogle();
    run(1);
    EXPECT_TRUE(log->contains("CustomUtilitiesSettings: inAppReviewDialog Error While Showing..: ErrorUnknown"));
    EXPECT_FALSE(review().hasToken());
}

// Headless, the prompt is answered as the settings say: rate records the review and launches the flow.
TEST_F(Review, AHeadlessPromptIsAnsweredAsTheSettingsSay) {
    struct Case {
        sdk::ServicesSettings::Review::Prompt prompt;
        const char* entry;
        int reviewed;
        int launches;
    };
    // Never stores 1 just as Rate does, which blocks later prompts, but launches nothing. Later
    // stores 0, so the prompt can come again.
    const Case cases[] = {{sdk::ServicesSettings::Review::Prompt::Rate, "reviewPrompt rate", 1, 1},
                          {sdk::ServicesSettings::Review::Prompt::Later, "reviewPrompt later", 0, 0},
                          {sdk::ServicesSettings::Review::Prompt::Never, "reviewPrompt never", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        CSUtility::resetForTests();
        // Without this the 1 stored by the Rate case would still be there, and the prompt of the
        // next case would be refused as already done.
        Preferences::store().deleteAll();
        settings = sdk::ServicesSettings::defaults();
        settings.review.prompt = c.prompt;
        ready();
        GameObject& prompt = world->createObject("RateUsDialog");
        prompt.setActive(false);
        hub->RateUsDialog = &prompt;
        hub->ShowRateUsDialog(5);
        // Leaves time for the automatic answer to come, close the prompt and, for Rate, launch the
        // flow.
        run(2);
        EXPECT_TRUE(journalHas("reviewPrompt shown"));
        EXPECT_TRUE(journalHas(c.entry));
        EXPECT_FALSE(prompt.activeSelf());
        EXPECT_EQ(hub->getUserReviewValue(), c.reviewed);
        EXPECT_EQ(sdk::ReviewManager::launches(), c.launches);
    }
}

}  // namespace
}  // namespace sl::test
