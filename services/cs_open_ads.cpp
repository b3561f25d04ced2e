/*
 * Decides when an app-open ad is loaded and shown, and when the splash scene gives way to the main
 * menu. Callbacks and other methods mostly raise flags, which onUpdate takes in a fixed order and
 * turns into work. At start-up the splash ends by whichever comes first: a loaded ad, a failed
 * round of loads, ads being disabled, the wait routine, or a watchdog for a start-up step that
 * never came. leftSplash_ lets that happen once, and shown_ ties events to the ad on screen.
 */
#include "services/cs_open_ads.h"

#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "sdk/main_thread.h"
#include "services/cs_banners.h"
#include "services/cs_utility.h"

SL_DEFINE_COMPONENT(CSOpenAds, sl::Component) {
    t.field("ShowMultipleOpenAds", &CSOpenAds::ShowMultipleOpenAds);
    t.field("maxWaitToShowOpenAd", &CSOpenAds::maxWaitToShowOpenAd);
    t.field("showOpenAds3rdPartyDependancy", &CSOpenAds::showOpenAds3rdPartyDependancy);
}

namespace {
void hubLog(const std::string& msg) {
    if (CSUtility* hub = CSUtility::Instance()) hub->log(msg);
}
std::string text(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
const char* yesNo(bool b) { return b ? "True" : "False"; }
}  // namespace

CSOpenAds* CSOpenAds::Instance() {
    if (CSOpenAds* c = instance_.get()) return c;
    sl::World* world = sl::World::current();
    if (!world) return nullptr;
    CSOpenAds* found = world->findObjectOfType<CSOpenAds>(true);
    if (found) instance_ = found;
    return found;
}

void CSOpenAds::onCreated() {
    if (!instance_) instance_ = this;
    loadTime = world().clock().utcNow();
}

// A negative watchdogFrom_ means not started, so the first time given counts and later calls
// change nothing.
void CSOpenAds::startWatchdog(double realtimeNow) {
    if (watchdogFrom_ < 0) watchdogFrom_ = realtimeNow;
}

// Letting go restarts the full limit instead of resuming it: a watchdog started at 2 s, held at 5
// and released at 40 counts from 40. Releasing one that was not held changes nothing.
void CSOpenAds::holdWatchdog(bool hold) {
    if (watchdogHeld_ && !hold && watchdogFrom_ >= 0) watchdogFrom_ = world().clock().realtime();
    watchdogHeld_ = hold;
}

bool CSOpenAds::inSplash() const {
    CSUtility* hub = CSUtility::Instance();
    return hub && world().activeSceneName() == hub->SplashSceneName;
}

// The wait routine is stopped even when another scene is already active, but leftSplash_ is set
// only when the main menu is requested here.
void CSOpenAds::leaveSplash(const char* why) {
    if (leftSplash_) return;
    if (AdWaitRoutine.valid()) stopRoutine(AdWaitRoutine);
    AdWaitRoutine = {};
    if (!inSplash()) return;
    leftSplash_ = true;
    ++sceneLoads_;
    if (why) hubLog(why);
    // The hub needs no null test at this point, because inSplash is true only when one exists.
    world().loadSceneAsync(CSUtility::Instance()->MainMenuSceneName);
}

// The order lets one update carry a request through: the start-up step may raise flg_LoadOpenAd or
// flg_stopSceneWaitRoutines, and both are handled further down in the same pass. Showing a loaded
// ad is likewise started before the splash is left.
void CSOpenAds::onUpdate() {
    // A component other than the registered one does nothing here, even if its flags are set.
    if (this != instance_.get()) return;
    if (OpenAdDismissed) {
        OpenAdDismissed = false;
        if (CSUtility* hub = CSUtility::Instance())
            if (sl::GameObject* bg = hub->OpenAdBG.get()) bg->setActive(false);
    }
    if (CallFromFirebase_StartOpenAdFuntionality) {
        CallFromFirebase_StartOpenAdFuntionality = false;
        // This switches the watchdog off for good; from here the wait routine limits the time in
        // the splash.
        startUpStepRan_ = true;
        if (!leftSplash_) AdWaitRoutine = startRoutine("startSceneWaitRoutine", startSceneWaitRoutine());
        // Also runs when the watchdog has already left the splash. An ad is then loaded but only
        // kept, since loaded asks for a show only in the splash.
        InternalOpeanAdOnStartup();
    }
    if (flg_LoadOpenAd) {
        flg_LoadOpenAd = false;
        LoadOpenAds();
    }
    if (flg_showOpenAd) {
        flg_showOpenAd = false;
        showOpenAds();
    }
    if (flg_stopSceneWaitRoutines) {
        flg_stopSceneWaitRoutines = false;
        leaveSplash(nullptr);
    }
    // The chain never gave its flag: leave anyway after the limit (not while the player answers a form).
    if (!startUpStepRan_ && !leftSplash_ && watchdogFrom_ >= 0 && !watchdogHeld_ &&
        world().clock().realtime() - watchdogFrom_ >= kStartUpWatchdogSeconds) {
        watchdogFired_ = true;
        leaveSplash("Start-up did not finish in time; leaving the splash.");
    }
}

sl::Routine CSOpenAds::startSceneWaitRoutine() {
    co_await sl::waitSeconds(maxWaitToShowOpenAd);
    // Dropped first, or leaveSplash would find a valid handle and stop the very routine that is
    // calling it.
    AdWaitRoutine = {};
    if (inSplash()) leaveSplash("Scene Switched after Waiting for Ad.");
}

void CSOpenAds::InternalOpeanAdOnStartup() {
    CSUtility* hub = CSUtility::Instance();
    if (hub && hub->EnableOpenAds) {
        // With an ad already held no flag is raised, so ending the splash is left to the wait
        // routine.
        if (IsOpenAdAvailable()) return;
        flg_LoadOpenAd = true;
        hubLog("Call sent to load OpenAds.");
    } else if (inSplash()) {
        flg_stopSceneWaitRoutines = true;
        hubLog("Open Ads are disabled. Cannot Show.");
    }
}

bool CSOpenAds::IsOpenAdAvailable() {
    // The clock values are in seconds, so an ad loaded 7200 s ago gives 7200 / 3600 = 2 hours. The
    // age counts from the last successful load; the time set in onCreated stands only until the
    // first one.
    const double hours = (world().clock().utcNow() - loadTime) / 3600.0;
    hubLog("IsOpenAdAvailable Values: " + text(hours));
    hubLog(Openad ? "OpenAd is not Null." : "OpenAd is Null.");
    return Openad && !Openad->destroyed() && hours < kValidHours;
}

bool CSOpenAds::shouldShowOpenAdOnAppStateChanged() {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return false;
    const double seconds = world().clock().utcNow() - hub->lastAdShownTime;
    hubLog("LastAdShow Time: " + text(seconds));
    return seconds > kReturnSeconds;
}

void CSOpenAds::LoadOpenAds() {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    // onUpdate has already cleared the flag that led here, so a request made during a load is
    // dropped, not queued.
    if (loading_) return;  // one load at a time
    hubLog("Loading Open Ads. ");
    if (CurrentOpenAdID == 1) _OpenAdID = hub->OpenAdIDHigh;
    else if (CurrentOpenAdID == 2) _OpenAdID = hub->OpenAdIDMed;
    else if (CurrentOpenAdID == 3) _OpenAdID = hub->OpenAdIDLow;
    loading_ = true;
    const uint64_t generation = ++generation_;
    sl::Ref<CSOpenAds> self(this);
    sl::sdk::FullScreenAd::load(world(), sl::sdk::AdFormat::AppOpen, _OpenAdID, {},
                                [self, generation](std::shared_ptr<sl::sdk::FullScreenAd> ad,
                                                   std::optional<sl::sdk::LoadAdError> error) {
                                    sl::sdk::onMainThread([self, generation, ad, error] {
                                        if (CSOpenAds* c = self.get()) c->loaded(generation, ad, error ? &error->message : nullptr);
                                    });
                                });
}

void CSOpenAds::loaded(uint64_t generation, std::shared_ptr<sl::sdk::FullScreenAd> ad, const std::string* error) {
    if (generation != generation_) return;
    loading_ = false;
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    if (Openad) Openad->destroy();  // still held until a new one comes, but not showable
    if (!ad) {
        hubLog("Failed to load the open ad. (reason: {0}) " + (error ? *error : std::string()));
        if (hub->UseTrippleIDs || !hub->AdsSDKInitialized) {
            // If the first unit fails, 1 becomes 2 and the flag brings LoadOpenAds back with the
            // medium ID. When the third fails, 4 goes back to 1 and the round ends. Only then is
            // the splash released below, so during the round the wait routine is what limits it.
            ++CurrentOpenAdID;
            if (CurrentOpenAdID < 4) {
                hubLog("Trying OpenAd No: " + std::to_string(CurrentOpenAdID));
                flg_LoadOpenAd = true;
                return;
            }
            CurrentOpenAdID = 1;
            hubLog("Tried 3 Open Ads None Available; Returning.");
        } else {
            hubLog("Tripple IDs are not enabled. Returning.");
        }
        if (inSplash()) flg_stopSceneWaitRoutines = true;
        return;
    }
    hubLog("Open Ad ID: " + std::to_string(CurrentOpenAdID) + " Loaded.");
    Openad = ad;
    loadTime = world().clock().utcNow();
    // An ad that arrives after the splash was left, or after the start-up show was already
    // requested, is kept without being shown.
    if (inSplash() && !openAdIsShownOnceOnStart && !leftSplash_) {
        flg_stopSceneWaitRoutines = true;
        openAdIsShownOnceOnStart = true;
        flg_showOpenAd = true;
    }
}

void CSOpenAds::showOpenAds() {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    if (!IsOpenAdAvailable()) {
        hubLog("Open Ad is not Available at the moment.");
        return;
    }
    hubLog("Open Ad Show call Started.");
    // shown_ is set when show is called, isShowingOpenAd only when the opened event has been
    // handled, so both are tested. Going on with an ad already on screen would let attach replace
    // its handlers.
    if (isShowingOpenAd || shown_) {
        hubLog("Open Ad Not Available, Already Showing. Returning.");
        return;
    }
    attach(Openad);
    if (sl::GameObject* bg = hub->OpenAdBG.get()) bg->setActive(true);
    startRoutine("showAfterDelay", showAfterDelay());
}

sl::Routine CSOpenAds::showAfterDelay() {
    co_await sl::waitRealSeconds(0.2);
    hubLog("Test OpenAdInternal");
    // Tested again after the delay, because meanwhile a finished load may have destroyed the ad or
    // another may have gone on screen.
    if (Openad && Openad->canShowAd() && !shown_) {
        shown_ = Openad;
        ++adsShown_;
        Openad->show();
    } else {
        hubLog("Cannot Show OpenAd, Either its Null of Its Not Loaded.");
        // Lets onUpdate take down the background that showOpenAds put up, since no closed event
        // will come to do it.
        OpenAdDismissed = true;
    }
}

void CSOpenAds::attach(const std::shared_ptr<sl::sdk::FullScreenAd>& ad) {
    sl::Ref<CSOpenAds> self(this);
    const sl::sdk::FullScreenAd* key = ad.get();
    // Set afresh for this ad, so each handler is attached once.
    auto on = [self, key](std::function<void(CSOpenAds&, CSUtility&)> act) {
        return [self, key, act] {
            sl::sdk::onMainThread([self, key, act] {
                CSOpenAds* c = self.get();
                CSUtility* hub = CSUtility::Instance();
                // Compared after the hand-over and not when the event is raised, since the ad on
                // screen may have changed in between.
                if (!c || !hub || !c->shown_ || c->shown_.get() != key) return;
                act(*c, *hub);
            });
        };
    };
    ad->events = {};
    ad->events.opened = on([](CSOpenAds& c, CSUtility& hub) {
        if (CSBanners* banners = CSBanners::Instance()) {
            if (banners->bannerBeingShown) {
                // Remembered on the hub so that restoreBanners brings back only the banners hidden
                // here or otherwise marked there.
                hub.CpClosedBannerWasBeingShown = true;
                banners->hideBanner();
            }
            if (banners->BigbannerBeingShown) {
                hub.CpClosedBigBannerWasBeingShown = true;
                banners->hideBigBanner();
            }
        }
        c.isShowingOpenAd = true;
        hubLog("Displayed app open ad");
    });
    ad->events.closed = on([](CSOpenAds& c, CSUtility& hub) {
        hubLog("Closed app open ad");
        c.Openad = nullptr;
        // From here on, late events of this ad no longer match and are dropped.
        c.shown_ = nullptr;
        c.isShowingOpenAd = false;
        c.CurrentOpenAdID = 1;
        hub.markAdShown();
        if (c.ShowMultipleOpenAds) c.flg_LoadOpenAd = true;
        c.restoreBanners();
        c.OpenAdDismissed = true;
    });
    ad->events.failedToShow = [self, key](sl::sdk::AdError e) {
        sl::sdk::onMainThread([self, key, message = e.message] {
            CSOpenAds* c = self.get();
            if (!c || !c->shown_ || c->shown_.get() != key) return;
            hubLog("Failed to present the ad (reason: {0}) " + message);
            c->Openad = nullptr;
            c->shown_ = nullptr;
            c->isShowingOpenAd = false;
            // Unlike a close, a failure asks for a new ad whatever ShowMultipleOpenAds says, and
            // keeps CurrentOpenAdID, so an ad from unit 2 is replaced from unit 2. It does not
            // call markAdShown either.
            c->flg_LoadOpenAd = true;
            c->restoreBanners();
            c->OpenAdDismissed = true;
        });
    };
    ad->events.impression = on([](CSOpenAds&, CSUtility&) { hubLog("Recorded ad impression"); });
    ad->events.paid = [](sl::sdk::AdValue v) {
        sl::sdk::onMainThread([v] {
            hubLog("Received paid event. (currency: " + v.currencyCode + ", value: " + std::to_string(v.valueMicros) + ")");
        });
    };
}

void CSOpenAds::restoreBanners() {
    CSUtility* hub = CSUtility::Instance();
    CSBanners* banners = CSBanners::Instance();
    if (!hub || !banners) return;
    if (hub->CpClosedBannerWasBeingShown) {
        banners->ShowBanner(banners->CurrentSimpleBannerSize, banners->CurrentSimpleBannerPosition, true);
        // Cleared once used, so a later close does not bring back a banner that has been hidden
        // since.
        hub->CpClosedBannerWasBeingShown = false;
    }
    if (hub->CpClosedBigBannerWasBeingShown) {
        banners->showBigBanner(banners->CurrentBigBannerPosition);
        hub->CpClosedBigBannerWasBeingShown = false;
    }
}

void CSOpenAds::checkForOpenAdsOnStateChanged(bool focus) {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    // Raising the flag is only a request: showOpenAds still checks that an ad is held, recent
    // enough and not already on screen.
    if (focus && showOpenAds3rdPartyDependancy && ShowMultipleOpenAds && shouldShowOpenAdOnAppStateChanged() &&
        !hub->AdShowingAtTheMoment && hub->EnableOpenAds) {
        flg_showOpenAd = true;
        hubLog("Showing OpenAd on State Changed.");
        return;
    }
    // The four values leave out focus and showOpenAds3rdPartyDependancy, so the line can read True
    // four times when one of those two was the reason for the refusal.
    hubLog(std::string("Cannot Show Open Ads on State Changed.") + yesNo(ShowMultipleOpenAds) + " : " +
           yesNo(shouldShowOpenAdOnAppStateChanged()) + " : " + yesNo(!hub->AdShowingAtTheMoment) + " : " +
           yesNo(hub->EnableOpenAds));
}
