/*
 * Holds one rewarded video, shows it on request and settles each showing in the update. Loads step
 * through the units on failure, and a successful one is hooked by attach so that its events reach
 * this component on the main thread. Show, reward and close are tied together by shown_: an event
 * or reward whose ad is not the one in shown_ is dropped. The close starts the next load straight
 * away, while onUpdate later pays or discards the call-back and clears shown_.
 */
#include "services/cs_rewarded_video.h"

#include "engine/core/world.h"
#include "sdk/main_thread.h"
#include "services/cs_firebase.h"
#include "services/cs_utility.h"

SL_DEFINE_COMPONENT(CSRewardedVideo, sl::Component) {}

namespace {
void hubLog(const std::string& msg) {
    if (CSUtility* hub = CSUtility::Instance()) hub->log(msg);
}
}  // namespace

CSRewardedVideo* CSRewardedVideo::Instance() {
    if (CSRewardedVideo* c = instance_.get()) return c;
    sl::World* world = sl::World::current();
    if (!world) return nullptr;
    CSRewardedVideo* found = world->findObjectOfType<CSRewardedVideo>(true);
    if (found) instance_ = found;
    return found;
}

// Registers itself only when no instance is held, so a later component does not displace the
// first.
void CSRewardedVideo::onCreated() {
    if (!instance_) instance_ = this;
}

void CSRewardedVideo::loadRewardedVideoAds() {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    // Tested before the destroy below, so a call made during a load leaves the held ad as it is.
    if (loading_) return;
    // The pointer is not cleared, just the ad destroyed. Until the next load succeeds, a show
    // request therefore passes the null test and is decided by canShowAd.
    if (rewardedVideoAd) rewardedVideoAd->destroy();
    if (hub->UseTrippleIDs) {
        // A counter outside 1 to 3 would leave currentRewardVideoAdID at its previous unit; loaded
        // keeps it in range by returning from 4 to 1.
        if (currentRewardedAdID == 1) currentRewardVideoAdID = hub->RewardedVideoIdHigh;
        else if (currentRewardedAdID == 2) currentRewardVideoAdID = hub->RewardedVideoIdMed;
        else if (currentRewardedAdID == 3) currentRewardVideoAdID = hub->RewardedVideoIdLow;
    } else {
        currentRewardedAdID = 3;
        currentRewardVideoAdID = hub->RewardedVideoIdLow;
    }
    loading_ = true;
    const uint64_t generation = ++generation_;
    // Grows by one entry for each load started, in the order asked, fallbacks included.
    unitsRequested_.push_back(currentRewardVideoAdID);
    sl::Ref<CSRewardedVideo> self(this);
    sl::sdk::FullScreenAd::load(world(), sl::sdk::AdFormat::Rewarded, currentRewardVideoAdID, {},
                                [self, generation](std::shared_ptr<sl::sdk::FullScreenAd> ad,
                                                   std::optional<sl::sdk::LoadAdError> error) {
                                    sl::sdk::onMainThread([self, generation, ad, error] {
                                        if (CSRewardedVideo* c = self.get())
                                            c->loaded(generation, ad, error ? &error->message : nullptr);
                                    });
                                });
}

void CSRewardedVideo::loaded(uint64_t generation, std::shared_ptr<sl::sdk::FullScreenAd> ad, const std::string* error) {
    // An answer to a superseded request must not clear loading_, which now stands for the newer
    // one.
    if (generation != generation_) return;
    loading_ = false;
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    if (!ad) {
        hubLog(error ? "HandleRewardedAdFailedToLoad event received with message: " + *error
                     : std::string("HandleRewardedAdFailedToLoad event received"));
        if (hub->UseTrippleIDs) {
            hubLog("Starting Tripple Ads Configuration.");
            // With three units a failure at 1 asks for unit 2 and a failure at 2 for unit 3. A
            // failure at 3 gives 4, so the counter returns to 1, the event is logged and no
            // further load starts from here.
            ++currentRewardedAdID;
            if (currentRewardedAdID < 4) {
                loadRewardedVideoAds();
                hubLog("Loading RewardedVideoAd No." + std::to_string(currentRewardedAdID));
            } else {
                currentRewardedAdID = 1;
                hubLog("Tried 3 RewardedAds, None Available.");
                CSFirebase::Instance().logSimpleEvent("SDK_3_RewardedVideoFailtoLoad");
            }
        } else {
            hubLog("Tripple Ads Not Enabled. Discontinuing RewardedAds");
            CSFirebase::Instance().logSimpleEvent("SDK_RewardedVideoFailedtoLoad");
        }
    } else {
        rewardedVideoAd = ad;
        hubLog("HandleRewardedVideoAdLoaded event received");
        attach(ad);
    }
    // A close during a load leaves its reload here. When the failure branch has already asked for
    // the next unit, loading_ is true and the reload stays pending until that one answers.
    if (reloadAfterLoad_ && !loading_) {
        reloadAfterLoad_ = false;
        currentRewardedAdID = 1;
        loadRewardedVideoAds();
    }
}

void CSRewardedVideo::attach(const std::shared_ptr<sl::sdk::FullScreenAd>& ad) {
    sl::Ref<CSRewardedVideo> self(this);
    // Kept as a bare address and never dereferenced. Capturing the shared pointer in the ad's own
    // events would form a cycle that keeps the ad alive.
    const sl::sdk::FullScreenAd* key = ad.get();
    // Wraps an action so that it hops to the main thread and then checks that component, hub and
    // showing still exist and that the showing is of this ad.
    auto on = [self, key](std::function<void(CSRewardedVideo&, CSUtility&)> act) {
        return [self, key, act] {
            sl::sdk::onMainThread([self, key, act] {
                CSRewardedVideo* c = self.get();
                CSUtility* hub = CSUtility::Instance();
                if (!c || !hub || !c->shown_ || c->shown_.get() != key) return;
                act(*c, *hub);
            });
        };
    };
    ad->events.opened = on([](CSRewardedVideo&, CSUtility& hub) {
        hubLog("HandleRewardedAdOpening event received");
        hub.markAdShown();
        hub.AdShowingAtTheMoment = true;
        CSFirebase::Instance().logSimpleEvent("RewardedVideoShown");
    });
    // The load started here destroys the held ad, normally the one just closed, but shown_ still
    // points to it, so its address keeps matching for a late reward. Marking the timer again makes
    // the pause between ads run from the close.
    ad->events.closed = on([](CSRewardedVideo& c, CSUtility& hub) {
        hubLog("HandleRewardedVideoAdClosed event received");
        hub.markAdShown();
        c.currentRewardedAdID = 1;
        if (c.loading_) c.reloadAfterLoad_ = true;
        else c.loadRewardedVideoAds();
        hub.AdShowingAtTheMoment = false;
        // Handled in the update; a reward of this showing may still arrive until then (either order).
        c.rewardedVideoAdClosed = true;
    });
    ad->events.impression = on([](CSRewardedVideo&, CSUtility&) {
        hubLog("HandleRewardedVideoAdImpressionRecorded event received");
    });
    ad->events.clicked = on([](CSRewardedVideo&, CSUtility&) {
        hubLog("HandleRewardedVideoAdClicked event received");
        CSFirebase::Instance().logSimpleEvent("RewardedVideoClicked");
    });
    ad->events.failedToShow = [self, key](sl::sdk::AdError e) {
        sl::sdk::onMainThread([self, key, message = e.message] {
            CSRewardedVideo* c = self.get();
            if (!c || !c->shown_ || c->shown_.get() != key) return;
            hubLog("HandleRewardedAdFailedToShow event received with message: " + message);
            // Ends the showing without a close: onUpdate pays nothing for it, and the next request
            // is no longer stopped by shown_.
            c->shown_ = nullptr;
            c->rewardedVideoAdisCompleted = false;
        });
    };
    ad->events.paid = [](sl::sdk::AdValue v) {
        sl::sdk::onMainThread([v] {
            // The value is in millionths of the currency unit, so 1500000 in the log stands for
            // 1.5.
            hubLog("HandleRewardedAdPaid event received (currency: " + v.currencyCode +
                   ", value: " + std::to_string(v.valueMicros));
        });
    };
}

bool CSRewardedVideo::isRewardedVideoAdAvailable() const { return rewardedVideoAd && rewardedVideoAd->canShowAd(); }

void CSRewardedVideo::showRewardedVideoAds(std::function<void()> completed, std::function<void()> failed) {
    CSUtility* hub = CSUtility::Instance();
    if (!hub || !hub->AdsSDKInitialized) {
        hubLog("SDK is not Initialized. Make sure you have called init function.");
        return;
    }
    if (!rewardedVideoAd) {
        hubLog("Rewarded Ad is Null or SDK Not Initialized, Returning.");
        return;
    }
    // It also has to come before the canShowAd test: that branch reloads, and a load destroys the
    // held ad, which can be the one on screen.
    if (shown_) return;  // one showing at a time: a second press while it is up does nothing
    if (!rewardedVideoAd->canShowAd()) {
        // The flag goes up only together with a call-back to run; with an empty one the request
        // just starts a reload.
        if (failed) {
            mrewardedFailedCallback = std::move(failed);
            rewardedVideoAdHasFailed = true;
        }
        loadRewardedVideoAds();
        return;
    }
    // A new showing: nothing earned or closed before it counts for it.
    rewardedVideoAdisCompleted = false;
    rewardedVideoAdClosed = false;
    shown_ = rewardedVideoAd;
    rewardedVideoAdCallbackAction = std::move(completed);
    sl::Ref<CSRewardedVideo> self(this);
    const sl::sdk::FullScreenAd* key = shown_.get();
    shown_->show([self, key](sl::sdk::Reward) {
        sl::sdk::onMainThread([self, key] {
            CSRewardedVideo* c = self.get();
            // The reward only raises a flag. Payment waits for the close, so a player who has
            // earned the reward but is still watching is not paid yet.
            if (c && c->shown_ && c->shown_.get() == key) c->rewardedVideoAdisCompleted = true;
        });
    });
}

void CSRewardedVideo::onUpdate() {
    if (rewardedVideoAdClosed) {
        // Counts closes with or without a reward. rewardsPaid_ rises at most once per close
        // handled, which keeps it from exceeding this number.
        ++showingsCompleted_;
        shown_ = nullptr;  // the showing is over: a reward arriving later belongs to nothing
        if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
            rewardedVideoAdisCompleted = false;
            rewardedVideoAdClosed = false;
            // Moved out and the member cleared before the call, because the call-back may request
            // another video and store a new action there.
            std::function<void()> callback = std::move(rewardedVideoAdCallbackAction);
            rewardedVideoAdCallbackAction = nullptr;
            ++rewardsPaid_;
            callback();
        } else {
            rewardedVideoAdClosed = false;
            rewardedVideoAdisCompleted = false;
            rewardedVideoAdCallbackAction = nullptr;  // an early close pays nothing, now or later
            hubLog("Rewarded Video Ad is not completed or callback is Null.");
        }
        // One outcome per update: a failure flagged at the same time is handled on the next frame.
        return;
    }
    if (rewardedVideoAdHasFailed) {
        rewardedVideoAdHasFailed = false;
        std::function<void()> callback = std::move(mrewardedFailedCallback);
        mrewardedFailedCallback = nullptr;
        if (callback) callback();
    }
}
