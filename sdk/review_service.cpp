/*
 * Answers review requests with a numbered token or an error code, and launches with a code alone,
 * as the review settings stand at the moment of the call. Answers travel through the world's
 * ServiceDispatcher, so done runs in a later beginFrame and not inside the call. A launch that
 * succeeds is counted and journalled at once, before its answer.
 */
#include "sdk/review_service.h"

#include "engine/core/world.h"
#include "sdk/consent.h"
#include "sdk/service_dialog.h"
#include "sdk/service_dispatcher.h"
#include "sdk/service_journal.h"
#include "sdk/services_settings.h"

namespace sl::sdk {

namespace {
int g_launches = 0;
int g_nextInfo = 1;

// The message matters only when fails is set; text other than the exact word PlayStoreNotFound,
// even empty text, gives ErrorUnknown.
ReviewErrorCode codeOf(const CallSettings& call) {
    if (!call.fails) return ReviewErrorCode::NoError;
    return call.message == "PlayStoreNotFound" ? ReviewErrorCode::PlayStoreNotFound : ReviewErrorCode::ErrorUnknown;
}
}  // namespace

const char* reviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
        case ReviewErrorCode::ErrorUnknown: break;
    }
    return "ErrorUnknown";
}

void ReviewManager::requestReviewFlow(World& world,
                                      std::function<void(std::shared_ptr<ReviewInfo>, ReviewErrorCode)> done) {
    const CallSettings& call = ServicesSettings::current().review.request;
    const ReviewErrorCode code = codeOf(call);
    // Taken at the call, so a failed request uses up a number too: success, failure, success give
    // ids 1 and 3.
    const int id = g_nextInfo++;
    ServiceDispatcher::of(world).schedule(call, nullptr, [done = std::move(done), code, id] {
        if (!done) return;
        if (code == ReviewErrorCode::NoError) done(std::make_shared<ReviewInfo>(ReviewInfo{id}), code);
        else done(nullptr, code);
    });
}

void ReviewManager::launchReviewFlow(World& world, std::shared_ptr<ReviewInfo> info,
                                     std::function<void(ReviewErrorCode)> done) {
    const CallSettings& call = ServicesSettings::current().review.launch;
    // A null token fails whatever the settings say; the id inside a token is not checked.
    const ReviewErrorCode code = info ? codeOf(call) : ReviewErrorCode::ErrorUnknown;
    if (code == ReviewErrorCode::NoError) {
        ++g_launches;
        ServiceJournal::record(world.clock().realtime(), "reviewFlow launched");
        if (ServiceDialogs::interactive()) {
            World* w = &world;
            // Either button leads to NoError, as the index is ignored. The zero latency puts done
            // in a later beginFrame, outside the button's click.
            ServiceDialog::open(world, "Enjoying the game?", "Tap a star to rate it on the store.", {"Submit", "Not now"},
                                [w, done = std::move(done)](int) {
                                    ServiceDispatcher::of(*w).schedule(0.0, CallbackThread::Main, nullptr, [done] {
                                        if (done) done(ReviewErrorCode::NoError);
                                    });
                                });
            return;
        }
    }
    ServiceDispatcher::of(world).schedule(call, nullptr, [done = std::move(done), code] {
        if (done) done(code);
    });
}

int ReviewManager::launches() { return g_launches; }
void ReviewManager::reset() {
    g_launches = 0;
    g_nextInfo = 1;
}

}  // namespace sl::sdk
