/*
 * Keeps a rewarded interstitial loaded and pays out what a showing earned. An answer to a load
 * comes back through the main-thread queue to loaded, which either holds the ad and hooks its
 * events or tries the next unit. A show request moves the held ad into shown_ as well, and events
 * count only while that pointer matches their ad. The reward and the close merely set flags;
 * onUpdate reads them together, releases shown_ and runs the caller's call-back, so game code runs
 * in the update and not inside an SDK event.
 */
#include "services/cs_rewarded_interestitial.h"

#include "engine/core/world.h"
#include "sdk/main_thread.h"
#include "services/cs_firebase.h"
#include "services/cs_utility.h"

SL_DEFINE_COMPONENT(CSRewardedInterestitial, sl::Component) {}

namespace {
void hubLog(const std::string& msg) {
    if (CSUtility* hub = CSUtility::Instance()) hub->log(msg);
}
}  // namespace

// Returns null when there is no current world or the search finds nothing, so callers test the
// result. A found component is cached for the next call.
CSRewardedInterestitial* CSRewardedInterestitial::Instance() {
    if (CSRewardedInterestitial* c = instance_.get()) return c;
    sl::World* world = sl::World::current();
    if (!world) return nullptr;
    CSRewardedInterestitial* found = world->findObjectOfType<CSRewardedInterestitial>(true);
    if (found) instance_ = found;
    return found;
}

void CSRewardedInterestitial::onCreated() {
    if (!instance_) instance_ = this;
}

void CSRewardedInterestitial::loadRewardedInterestitial() {
    CSUtility* hub = CSUtility::Instance();
    if (!hub || loading_) return;
    std::string unit;
    // Without the three-unit set-up the counter is forced to 3, the low unit, whatever it held
    // before. With it, 1, 2 and 3 pick high, medium and low, and another value leaves before
    // loading_ is set, so no load is left pending.
    if (!hub->UseTrippleIDs) {
        currentRewardedInterID = 3;
        unit = hub->RewardedInterestitialIdLow;
    } else if (currentRewardedInterID == 1) {
        unit = hub->RewardedInterestitialIdHigh;
    } else if (currentRewardedInterID == 2) {
        unit = hub->RewardedInterestitialIdMed;
    } else if (currentRewardedInterID == 3) {
        unit = hub->RewardedInterestitialIdLow;
    } else {
        return;
    }
    loading_ = true;
    // The number travels with the request. An answer carrying an older number than generation_ is
    // dropped in loaded.
    const uint64_t generation = ++generation_;
    sl::Ref<CSRewardedInterestitial> self(this);
    sl::sdk::FullScreenAd::load(world(), sl::sdk::AdFormat::RewardedInterstitial, unit, {},
                                [self, generation](std::shared_ptr<sl::sdk::FullScreenAd> ad,
                                                   std::optional<sl::sdk::LoadAdError> error) {
                                    // The component may be gone when the answer is handled, hence
                                    // the test on the Ref. The message pointer refers to this
                                    // lambda's own copy of the error, so loaded must not keep it
                                    // after returning.
                                    sl::sdk::onMainThread([self, generation, ad, error] {
                                        if (CSRewardedInterestitial* c = self.get())
                                            c->loaded(generation, ad, error ? &error->message : nullptr);
                                    });
                                });
}

void CSRewardedInterestitial::loaded(uint64_t generation, std::shared_ptr<sl::sdk::FullScreenAd> ad,
                                     const std::string* error) {
    // Leaves before touching loading_, because that flag belongs to the newer request.
    if (generation != generation_) return;
    // Must be cleared before the retry below, since loadRewardedInterestitial returns at once
    // while it is set.
    loading_ = false;
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    if (!ad) {
        hubLog("Error in Loading adLoadCallback: " + (error ? *error : std::string()));
        if (hub->UseTrippleIDs) {
            // Walks down the units: a failure at 1 makes it 2 and asks for the medium unit, a
            // failure at 2 asks for the low one, and a failure at 3 gives 4, which resets the
            // counter to 1 and ends the chain until something asks again.
            ++currentRewardedInterID;
            if (currentRewardedInterID < 4) {
                loadRewardedInterestitial();
                hubLog("Showing RewardedInter No." + std::to_string(currentRewardedInterID));
            } else {
                currentRewardedInterID = 1;
                hubLog("Tried 3 RewardedInters, None Available.");
            }
        } else {
            currentRewardedInterID = 1;
            hubLog("Halting Tripple Rewarded Inters: Its disabled.");
        }
    } else {
        rewardedInterstitialAd = ad;
        attach(ad);
    }
    // Serves a reload that a close had to postpone. If the failure branch has just started the
    // next unit, loading_ is true again and the request waits for that answer too.
    if (reloadAfterLoad_ && !loading_) {
        reloadAfterLoad_ = false;
        currentRewardedInterID = 1;
        loadRewardedInterestitial();
    }
}

// Hooks the events of a freshly loaded ad. The lambdas capture the raw address, used just for
// comparison: a shared pointer stored in the ad's own events would make the ad own itself and
// never be freed.
void CSRewardedInterestitial::attach(const std::shared_ptr<sl::sdk::FullScreenAd>& ad) {
    sl::Ref<CSRewardedInterestitial> self(this);
    const sl::sdk::FullScreenAd* key = ad.get();
    auto on = [self, key](std::function<void(CSRewardedInterestitial&, CSUtility&)> act) {
        return [self, key, act] {
            sl::sdk::onMainThread([self, key, act] {
                CSRewardedInterestitial* c = self.get();
                CSUtility* hub = CSUtility::Instance();
                // Checked on the main thread, at the moment of acting, because the showing may
                // have ended between the event and its turn in the queue.
                if (!c || !hub || !c->shown_ || c->shown_.get() != key) return;
                act(*c, *hub);
            });
        };
    };
    ad->events.failedToShow = [self, key](sl::sdk::AdError e) {
        sl::sdk::onMainThread([self, key, message = e.message] {
            CSRewardedInterestitial* c = self.get();
            if (!c || !c->shown_ || c->shown_.get() != key) return;
            hubLog("Rewarded interstitial ad has failed to present. " + message);
            // Frees the slot; while shown_ is set, showRewardedIntertitial turns new requests
            // away.
            c->shown_ = nullptr;
        });
    };
    ad->events.opened = on([](CSRewardedInterestitial&, CSUtility& hub) {
        hubLog("Rewarded interstitial ad has presented.");
        hub.markAdShown();
        hub.AdShowingAtTheMoment = true;
        CSFirebase::Instance().logSimpleEvent("RewardedInterShown");
    });
    // shown_ stays set here and is released in onUpdate, so a reward queued just after the close
    // still matches its ad. The timer is marked again so that the pause between ads counts from
    // the close and not from the opening.
    ad->events.closed = on([](CSRewardedInterestitial& c, CSUtility& hub) {
        hubLog("Rewarded interstitial ad has dismissed presentation.");
        c.currentRewardedInterID = 1;
        hub.markAdShown();
        if (c.loading_) c.reloadAfterLoad_ = true;
        else c.loadRewardedInterestitial();
        hub.AdShowingAtTheMoment = false;
        c.rewardedInterAdClosed = true;
    });
    ad->events.paid = [](sl::sdk::AdValue) {
        sl::sdk::onMainThread([] { hubLog("Rewarded interstitial ad has received a paid event."); });
    };
    ad->events.clicked = on([](CSRewardedInterestitial&, CSUtility&) {
        CSFirebase::Instance().logSimpleEvent("RewardedInterClicked");
    });
}

bool CSRewardedInterestitial::isRewardedIntertitialAvailable() const {
    return rewardedInterstitialAd && rewardedInterstitialAd->canShowAd();
}

void CSRewardedInterestitial::showRewardedIntertitial(std::function<void()> completed, std::function<void()> notCompleted,
                                                      std::function<void()> failed) {
    CSUtility* hub = CSUtility::Instance();
    if (!hub || !hub->AdsSDKInitialized) {
        hubLog("SDK is not Initialized. Make sure you have called init funtion.");
        return;
    }
    if (shown_) return;  // one showing at a time
    // Stored only after the shown_ test, so a second request cannot replace the call-backs of the
    // showing that is up.
    rewardedInterNotCompletedCallBack = std::move(notCompleted);
    rewardedInterCompletedCallBack = std::move(completed);
    if (!hub->EnableRewardedInterestitial) {
        hubLog("Rewarded Intertitial is disabled or SDK not Initiailized. Returning.");
        return;
    }
    hubLog("Calling Rewarded Intertitial.");
    if (isRewardedIntertitialAvailable()) {
        rewardedInterAdCompleted = false;
        rewardedInterAdClosed = false;
        // Held and shown pointers share the ad. A load that ends during the showing can replace
        // the held one while shown_ keeps the ad on screen alive.
        shown_ = rewardedInterstitialAd;
        sl::Ref<CSRewardedInterestitial> self(this);
        const sl::sdk::FullScreenAd* key = shown_.get();
        shown_->show([self, key](sl::sdk::Reward) {
            sl::sdk::onMainThread([self, key] {
                CSRewardedInterestitial* c = self.get();
                // A reward that arrives after onUpdate has cleared shown_, or during the showing
                // of another ad, changes nothing.
                if (c && c->shown_ && c->shown_.get() == key) c->rewardedInterAdCompleted = true;
            });
        });
        return;
    }
    // No ad, or one that cannot be shown: a failure.
    mrewardedInterFailedCallback = std::move(failed);
    // Only the flag is set here, so the failure call-back runs from onUpdate and not inside the
    // caller's own request. The reload starts again from the first unit.
    AdFailedtoShow = true;
    hubLog("rewardedInterstitialAd is Null");
    currentRewardedInterID = 1;
    loadRewardedInterestitial();
}

void CSRewardedInterestitial::onUpdate() {
    if (rewardedInterAdClosed) {
        rewardedInterAdClosed = false;
        shown_ = nullptr;
        // Both call-backs are moved out and the members emptied before either runs: a call-back
        // may ask for a new showing, which stores its own pair in the same members.
        std::function<void()> completed = std::move(rewardedInterCompletedCallBack);
        std::function<void()> notCompleted = std::move(rewardedInterNotCompletedCallBack);
        rewardedInterCompletedCallBack = nullptr;
        rewardedInterNotCompletedCallBack = nullptr;
        const bool earned = rewardedInterAdCompleted;
        rewardedInterAdCompleted = false;
        // A reward without a completed call-back, or an early close without a not-completed one,
        // ends in the log line and leaves rewardsPaid_ as it was.
        if (earned && completed) {
            ++rewardsPaid_;
            completed();
        } else if (!earned && notCompleted) {
            notCompleted();
        } else {
            hubLog("Rewarded Inter Ad is not completed or callback is Null.");
        }
    }
    if (AdFailedtoShow) {
        AdFailedtoShow = false;
        std::function<void()> callback = std::move(mrewardedInterFailedCallback);
        mrewardedInterFailedCallback = nullptr;
        if (callback) callback();
    }
}
