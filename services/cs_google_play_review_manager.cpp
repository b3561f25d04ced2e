/*
 * Runs the store review in two steps and reports each through the hub's log. A first routine asks
 * the review service for a token and keeps it beside the client that was asked; a second passes
 * the token to that client to launch the dialog. Each routine shares a small answer record with
 * the service's callback and looks at it once per frame until it is filled. loadData must
 * therefore have finished before ShowRateUsDialog can launch anything.
 */
#include "services/cs_google_play_review_manager.h"

#include "engine/core/world.h"
#include "sdk/main_thread.h"
#include "services/cs_utility.h"

SL_DEFINE_COMPONENT(CSGooglePlayReviewManager, sl::Component) {
    t.field("EnableInAppReview", &CSGooglePlayReviewManager::EnableInAppReview);
}

namespace {
void hubLog(const std::string& msg) {
    if (CSUtility* hub = CSUtility::Instance()) hub->log(msg);
}

// An answer of the review service, handed to the main thread; the routine waits for it.
struct ReviewAnswer {
    // Written last, after the result, so a routine that sees true also sees the final code and
    // info.
    bool arrived = false;
    std::shared_ptr<sl::sdk::ReviewInfo> info;
    sl::sdk::ReviewErrorCode code = sl::sdk::ReviewErrorCode::NoError;
};
}  // namespace

// The world is searched only while no component is registered, and a find is kept. Callers must
// expect null when there is no current world or no such component.
CSGooglePlayReviewManager* CSGooglePlayReviewManager::Instance() {
    if (CSGooglePlayReviewManager* c = instance_.get()) return c;
    sl::World* world = sl::World::current();
    if (!world) return nullptr;
    CSGooglePlayReviewManager* found = world->findObjectOfType<CSGooglePlayReviewManager>(true);
    if (found) instance_ = found;
    return found;
}

void CSGooglePlayReviewManager::onCreated() {
    if (!instance_) instance_ = this;
}

void CSGooglePlayReviewManager::loadData() {
    if (!EnableInAppReview) return;
    hubLog("inApp Review.LoadDataCallStart");
    startRoutine("loadRoutine", loadRoutine());
}

sl::Routine CSGooglePlayReviewManager::loadRoutine() {
    if (!EnableInAppReview) {
        hubLog("Cannot Show inApp Review its Disabled.");
        hubLog("inApp Review.LoadDataCallEnd.");
        co_return;
    }
    _reviewManager = std::make_shared<sl::sdk::ReviewManager>();
    auto answer = std::make_shared<ReviewAnswer>();
    // The callback holds its own share of the answer, so a reply that comes after the routine has
    // ended still has somewhere to write.
    _reviewManager->requestReviewFlow(world(), [answer](std::shared_ptr<sl::sdk::ReviewInfo> info,
                                                        sl::sdk::ReviewErrorCode code) {
        sl::sdk::onMainThread([answer, info, code] {
            answer->info = info;
            answer->code = code;
            answer->arrived = true;
        });
    });
    while (!answer->arrived) co_await sl::nextFrame();
    // NoError without an info object also counts as a failure, since a launch would have no token
    // to pass.
    if (answer->code != sl::sdk::ReviewErrorCode::NoError || !answer->info) {
        hubLog(std::string("inAppReviewDialog Error While Loading.: ") + sl::sdk::reviewErrorName(answer->code));
        co_return;
    }
    _playReviewInfo = answer->info;
    hubLog("inApp Review Result Found.");
    hubLog("inApp Review.LoadDataCallEnd.");
}

void CSGooglePlayReviewManager::ShowRateUsDialog() {
    if (!EnableInAppReview) {
        hubLog("Cannot Show inApp Review its Disabled.");
        return;
    }
    // After a launch the client remains but the token is gone, so requests are refused here until
    // loadData has fetched another.
    if (!_reviewManager || !_playReviewInfo) {
        hubLog("inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null because it has Failed or Shown once.");
        return;
    }
    startRoutine("launchRoutine", launchRoutine());
}

sl::Routine CSGooglePlayReviewManager::launchRoutine() {
    hubLog("inAppReviewDialog: Tyring to launch Review Dialog.");
    // The token is used once: forgotten now, so a second request in the same run finds none.
    std::shared_ptr<sl::sdk::ReviewInfo> info = std::move(_playReviewInfo);
    _playReviewInfo = nullptr;
    auto answer = std::make_shared<ReviewAnswer>();
    _reviewManager->launchReviewFlow(world(), info, [answer](sl::sdk::ReviewErrorCode code) {
        sl::sdk::onMainThread([answer, code] {
            answer->code = code;
            answer->arrived = true;
        });
    });
    while (!answer->arrived) co_await sl::nextFrame();
    if (answer->code != sl::sdk::ReviewErrorCode::NoError)
        hubLog(std::string("inAppReviewDialog Error While Showing..: ") + sl::sdk::reviewErrorName(answer->code));
    else
        hubLog("inAppReviewDialog Showing");
}
