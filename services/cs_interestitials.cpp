/*
 * Loads one interstitial at a time, shows it when asked and follows it through the events the ad
 * raises. With UseTrippleIDs on, a failed load moves to the next unit until one answers or three
 * have failed; a close starts again from the first unit. The ad held for showing and the ad on
 * screen are separate pointers, and the second decides which events may change state. Answers and
 * events are handled on the main thread, where a close only flags the caller's call-back for
 * onUpdate to run.
 */
#include "services/cs_interestitials.h"

#include "engine/core/world.h"
#include "sdk/main_thread.h"
#include "services/cs_firebase.h"
#include "services/cs_utility.h"

SL_DEFINE_COMPONENT(CSInterestitials, sl::Component) {}

namespace {
void hubLog(const std::string& msg) {
    if (CSUtility* hub = CSUtility::Instance()) hub->log(msg);
}
}  // namespace

CSInterestitials* CSInterestitials::Instance() {
    if (CSInterestitials* c = instance_.get()) return c;
    sl::World* world = sl::World::current();
    if (!world) return nullptr;
    CSInterestitials* found = world->findObjectOfType<CSInterestitials>(true);
    if (found) instance_ = found;
    return found;
}

void CSInterestitials::onCreated() {
    if (!instance_) instance_ = this;
}

void CSInterestitials::loadInterestitials() {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    if (loading_) return;  // one load at a time: its answer decides what comes next
    // The destroyed ad stays in the pointer until a new one replaces it, so a request made
    // meanwhile finds a non-null ad that canShowAd refuses.
    if (interstitial) interstitial->destroy();
    std::string unit;
    if (hub->UseTrippleIDs) {
        unit = currrentInterID == 1   ? hub->InterestitialIdHigh
               : currrentInterID == 2 ? hub->InterestitialIdMed
               : currrentInterID == 3 ? hub->InterestitialIdLow
                                      : std::string();
    } else {
        currrentInterID = 3;
        unit = hub->InterestitialIdLow;
    }
    loading_ = true;
    const uint64_t generation = ++generation_;
    unitsRequested_.push_back(unit);
    sl::Ref<CSInterestitials> self(this);
    sl::sdk::FullScreenAd::load(world(), sl::sdk::AdFormat::Interstitial, unit, {},
                                [self, generation](std::shared_ptr<sl::sdk::FullScreenAd> ad,
                                                   std::optional<sl::sdk::LoadAdError> error) {
                                    sl::sdk::runOnMainThread([self, generation, ad, error] {
                                        // The component may be gone when the answer arrives, so
                                        // the reference is looked up here and not earlier. The
                                        // message pointer points into the captured error and is
                                        // valid only during this call, so loaded must not keep it.
                                        if (CSInterestitials* c = self.get())
                                            c->loaded(generation, ad, error ? &error->message : nullptr);
                                    });
                                });
}

void CSInterestitials::loaded(uint64_t generation, std::shared_ptr<sl::sdk::FullScreenAd> ad, const std::string* error) {
    if (generation != generation_) return;  // a superseded load
    loading_ = false;
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    if (!ad) {
        hubLog(error ? "InterHandleFailedToReceiveAd event received with message: " + *error
                     : std::string("InterHandleFailedToReceiveAd event received"));
        if (!hub->UseTrippleIDs) {
            hubLog("Tripple IDs not enabled. Cannot Move Forward.");
        } else {
            hubLog("Starting Tripple Ads Configuration.");
            // A start at 1 asks for the high unit; failures move on to 2 (medium) and 3 (low). The
            // third failure gives 4, which goes back to 1, logs the event and asks for nothing
            // more, unless a reload was put off.
            ++currrentInterID;
            if (currrentInterID < 4) {
                loadInterestitials();
                hubLog("Loading Inter No." + std::to_string(currrentInterID));
            } else {
                currrentInterID = 1;
                hubLog("Tried 3 Inters, None Available.");
                hubLog("Not Loading Inters Any More.");
                CSFirebase::Instance().logSimpleEvent("SDK_3_InterFailtoLoad");
            }
        }
    } else {
        interstitial = ad;
        hubLog("InterHandleAdLoaded event received");
        attach(ad);
    }
    // A close during a load put its reload off until now. It also waits for the fallback: if a
    // failure has just started the next unit, loading_ is true again and the flag is kept for a
    // later answer.
    if (reloadAfterLoad_ && !loading_) {
        reloadAfterLoad_ = false;
        currrentInterID = 1;
        loadInterestitials();
    }
}

void CSInterestitials::attach(const std::shared_ptr<sl::sdk::FullScreenAd>& ad) {
    sl::Ref<CSInterestitials> self(this);
    // Used only for comparison, never dereferenced. Capturing the shared pointer instead would let
    // the ad's own handlers keep the ad alive.
    const sl::sdk::FullScreenAd* key = ad.get();
    // Each event is handed to the main thread and acted on only for the ad that is being shown.
    // The actions capture nothing: plain function pointers, copied for free into each hand-over.
    using Act = void (*)(CSInterestitials&, CSUtility&);
    auto on = [self, key](Act act) {
        return [self, key, act] {
            sl::sdk::runOnMainThread([self, key, act] {
                CSInterestitials* c = self.get();
                CSUtility* hub = CSUtility::Instance();
                if (!c || !hub || !c->shown_ || c->shown_.get() != key) return;
                act(*c, *hub);
            });
        };
    };
    ad->events.opened = on([](CSInterestitials&, CSUtility& hub) {
        hubLog("InterHandleAdOpening event received");
        hub.markAdShown();
        // While this is set, CSOpenAds does not answer a return to the game with an app-open ad.
        hub.AdShowingAtTheMoment = true;
        CSFirebase::Instance().logSimpleEvent("InterestitialShown");
    });
    ad->events.closed = on([](CSInterestitials& c, CSUtility& hub) {
        hubLog("InterHandleAdClosed event received");
        hub.markAdShown();
        c.shown_ = nullptr;
        c.currrentInterID = 1;
        // loadInterestitials ignores calls while a load runs, so the wish is remembered here and
        // loaded acts on it.
        if (c.loading_) c.reloadAfterLoad_ = true;
        else c.loadInterestitials();
        hub.AdShowingAtTheMoment = false;
        if (c.InterAdClosedCallBack) c.CallInterAdClosedEvent = true;
    });
    ad->events.impression = on([](CSInterestitials&, CSUtility&) { hubLog("InterHandleAdRecorded event received"); });
    ad->events.clicked = on([](CSInterestitials&, CSUtility&) {
        hubLog("InterHandleAdClicked event received");
        CSFirebase::Instance().logSimpleEvent("InterestitialClicked");
    });
    ad->events.failedToShow = [self, key](sl::sdk::AdError e) {
        sl::sdk::runOnMainThread([self, key, message = e.message] {
            CSInterestitials* c = self.get();
            if (!c || !c->shown_ || c->shown_.get() != key) return;
            hubLog("InterHandleAdFailedToShowAd event received with error: " + message);
            c->shown_ = nullptr;  // nothing is on screen; the stored call-back waits for the next close
        });
    };
    ad->events.paid = [self, key](sl::sdk::AdValue v) {
        sl::sdk::runOnMainThread([v] {
            hubLog("InterHandleAdOnAdPaid event received (currency: " + v.currencyCode +
                   ", value: " + std::to_string(v.valueMicros));
        });
    };
}

bool CSInterestitials::showCrossPromotion() {
    CSUtility* hub = CSUtility::Instance();
    return hub ? hub->internalShowCPAd() : false;
}

// Returns true after calling show on the held ad; otherwise the result is false or whatever the
// cross-promotion answered.
bool CSInterestitials::ShowInterestitial(std::function<void()> callback) {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return false;
    // Stored before the checks, because a cross-promotion close needs it too, through
    // closedByCrossPromotion. A refused request also leaves it waiting, and an empty argument
    // keeps the earlier one.
    if (callback) InterAdClosedCallBack = std::move(callback);
    if (!hub->AdsSDKInitialized) {
        hubLog("SDK is not Initialized. Make sure you have called init funtion.");
        return false;
    }
    if (!hub->canShowInterBecauseOfTimeCheck()) {
        hubLog("Cannot Show Ads because of time.");
        return false;
    }
    bool showHeld = false;
    // The flag is used up by this request. A showable held ad goes straight to show, past the turn
    // count; without one the method starts a load and returns false, so it does not hand back to
    // the cross-promotion that has just failed.
    if (hub->cpHasFailed) {
        hub->cpHasFailed = false;
        hubLog("CP has Failed trying to show other Ad");
        if (interstitial && interstitial->canShowAd()) {
            showHeld = true;
        } else {
            hubLog("Inter Ad Failed to Show.");
            currrentInterID = 1;
            loadInterestitials();
            return false;
        }
    }
    if (!showHeld) {
        if (!interstitial) {
            hubLog("InterAd is Null or No InterAd availebl at the moment.");
            return showCrossPromotion();
        }
        // With CrossPromoCount 3, three shown ads bring adCounter to 3, so the fourth request
        // finds 3 % 3 == 0, resets the counter and gives the turn away. Testing for a count above
        // zero first also keeps the remainder from dividing by zero.
        if (hub->EnableCrossPromo && hub->CrossPromoCount > 0 && adCounter >= 1 && adCounter % hub->CrossPromoCount == 0) {
            adCounter = 0;
            return showCrossPromotion();
        }
        if (!interstitial->canShowAd()) {
            loadInterestitials();
            currrentInterID = 1;
            return showCrossPromotion();
        }
    }
    // Set before show, because the handlers drop events of an ad that is not in shown_, the
    // opening included.
    shown_ = interstitial;
    interstitial->show();
    ++adCounter;
    return true;
}

// Running the call-back from here keeps it out of the closed handler, which by then has finished
// its own bookkeeping.
void CSInterestitials::onUpdate() {
    if (!CallInterAdClosedEvent) return;
    hubLog("Calling Inter Ad Closed Custom Event.");
    CallInterAdClosedEvent = false;
    // Taken out before it runs, so it runs at most once even if it asks for another interstitial.
    std::function<void()> callback = std::move(InterAdClosedCallBack);
    InterAdClosedCallBack = nullptr;
    if (callback) callback();
}
