/*
 * Runs the two ad banners: creates a view, loads it, listens for its answers and tries the next ad
 * unit after a failure. The show methods replace the view they hold and attach wires its
 * callbacks, which cross to the main thread before they reach the loaded and failed handlers. A
 * failed handler raises the unit number and calls its show method again, up to the third unit. The
 * simple and the big banner follow the same steps on separate state, while the hub supplies the
 * settings and unit ids.
 */
#include "services/cs_banners.h"

#include "engine/core/world.h"
#include "sdk/main_thread.h"
#include "services/cs_firebase.h"
#include "services/cs_utility.h"

using sl::sdk::AdPosition;
using sl::sdk::AdSize;
using sl::sdk::BannerView;

SL_DEFINE_COMPONENT(CSBanners, sl::Component) {}

namespace {
void hubLog(const std::string& msg) {
    if (CSUtility* hub = CSUtility::Instance()) hub->log(msg);
}
// Returns a reference to one of the arguments, so the result lasts only as long as the hub's own
// strings. An id outside 1 to 3 gives the empty string, which is static so that the reference
// stays valid.
const std::string& unitOf(int id, const std::string& high, const std::string& med, const std::string& low) {
    static const std::string none;
    return id == 1 ? high : id == 2 ? med : id == 3 ? low : none;
}
}  // namespace

CSBanners* CSBanners::Instance() {
    // The world is searched only while no instance is recorded, and a find is recorded for the
    // next call.
    if (CSBanners* c = instance_.get()) return c;
    sl::World* world = sl::World::current();
    if (!world) return nullptr;
    CSBanners* found = world->findObjectOfType<CSBanners>(true);
    if (found) instance_ = found;
    return found;
}

void CSBanners::onCreated() {
    // The first component created keeps the place; a later one does not take over while the
    // reference is set.
    if (!instance_) instance_ = this;
}

// The callbacks hold a Ref and a bare pointer, not the shared pointer: a view that owned callbacks
// owning the view would not be freed. `key` is only compared, not dereferenced, so it may outlive
// its view. The Ref is asked again on the main thread, because the component can be gone by then.
void CSBanners::attach(const std::shared_ptr<BannerView>& view, bool big) {
    sl::Ref<CSBanners> self(this);
    const BannerView* key = view.get();
    // The view's answers come on the SDK's thread: handed over, then matched against the view now held.
    view->onLoaded = [self, key, big] {
        sl::sdk::onMainThread([self, key, big] {
            if (CSBanners* b = self.get()) big ? b->bigLoaded(key) : b->simpleLoaded(key);
        });
    };
    view->onFailedToLoad = [self, key, big](sl::sdk::LoadAdError e) {
        // Only the message text is carried over to the main thread, as its own copy.
        sl::sdk::onMainThread([self, key, big, message = e.message] {
            if (CSBanners* b = self.get()) big ? b->bigFailed(key, message) : b->simpleFailed(key, message);
        });
    };
    // Opening and closing are just logged, so these two callbacks need neither the component nor
    // the key.
    view->onOpened = [big] {
        sl::sdk::onMainThread([big] { hubLog(big ? "BigBannerHandleAdOpened event received" : "BannerHandleAdOpened event received"); });
    };
    view->onClosed = [big] {
        sl::sdk::onMainThread([big] { hubLog(big ? "BigBannerHandleAdClosed event received" : "BannerHandleAdClosed event received"); });
    };
}

void CSBanners::ShowBanner(AdSize size, AdPosition position, bool overRide) {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    // A new request cancels an earlier hide; if the flag stayed up, simpleLoaded would take the
    // banner down as soon as it loaded.
    bannerHideCallSent = false;
    hubLog(std::string("Banner Size is Adaptive:") + (hub->isBannerAdaptive ? "True" : "False") +
           " Unless it is Overridden: Override Value is " + (overRide ? "True" : "False"));
    if (!hub->AdsSDKInitialized) {
        bannerCalledBeforeInit = true;
        hubLog("SDK is not Initialized. Make sure you have called init funtion.");
        return;
    }
    // Recorded before the cross-promotion check, so the wish for a banner is kept even when no
    // view is made now. simpleFailed repeats the request from these fields.
    CurrentSimpleBannerSize = size;
    bannerBeingShown = true;
    CurrentSimpleBannerPosition = position;
    if (hub->CPisBeingShown) {
        hubLog("CP Being shown cannot show Banner.");
        return;
    }
    if (!hub->isBannerAdaptive || overRide) {
        hubLog("Showing Custom Size Banner");
    } else {
        CurrentSimpleBannerSize = AdSize::adaptiveFullWidth();
        hubLog("Showing Adaptive Banner");
    }
    // Clearing the pointer also makes late answers from the old view fail the comparison in the
    // handlers.
    if (SimplebannerView) {
        SimplebannerView->destroy();
        SimplebannerView = nullptr;
    }
    // With a single unit per banner, 3 selects the low id.
    if (!hub->UseTrippleIDs) currentBannerID = 3;
    const std::string& unit =
        unitOf(currentBannerID, hub->SimpleBannerIdHigh, hub->SimpleBannerIdMed, hub->SimpleBannerIdLow);
    SimplebannerView = BannerView::create(world(), unit, CurrentSimpleBannerSize, CurrentSimpleBannerPosition, false);
    // Attached before load, so that no answer can arrive without a listener.
    attach(SimplebannerView, false);
    SimplebannerView->load({});
}

// The size is fixed to the medium rectangle, so there is no adaptive choice. Unlike ShowBanner, a
// call before initialisation leaves no pending request: it stores the position and returns before
// BigbannerBeingShown is set.
void CSBanners::showBigBanner(AdPosition position) {
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    bigBannerHideCallSent = false;
    CurrentBigBannerPosition = position;
    if (!hub->AdsSDKInitialized) {
        hubLog("SDK is not Initialized. Make sure you have called init function.");
        return;
    }
    BigbannerBeingShown = true;
    if (hub->CPisBeingShown) {
        hubLog("CP Being shown cannot show BigBanner.");
        return;
    }
    if (BigBannerView) {
        BigBannerView->destroy();
        BigBannerView = nullptr;
    }
    if (!hub->UseTrippleIDs) currentBigBannerID = 3;
    const std::string& unit = unitOf(currentBigBannerID, hub->BigBannerIdHigh, hub->BigBannerIdMed, hub->BigBannerIdLow);
    BigBannerView = BannerView::create(world(), unit, AdSize::mediumRectangle(), CurrentBigBannerPosition, true);
    attach(BigBannerView, true);
    BigBannerView->load({});
}

void CSBanners::hideBanner() {
    bannerHideCallSent = true;
    bannerBeingShown = false;
    bannerCalledBeforeInit = false;  // the game no longer wants it, also not at initialisation
    if (SimplebannerView) {
        SimplebannerView->destroy();
        // The next show begins again with the high unit. Without a held view the number stays as
        // it is.
        currentBannerID = 1;
        SimplebannerView = nullptr;
        hubLog("Hiding BannerAds");
    }
}

// There is no early request to withdraw here, since showBigBanner does not record one.
void CSBanners::hideBigBanner() {
    bigBannerHideCallSent = true;
    BigbannerBeingShown = false;
    if (BigBannerView) {
        BigBannerView->destroy();
        currentBigBannerID = 1;
        BigBannerView = nullptr;
        hubLog("Hiding BigBannerAds: ");
    }
}

void CSBanners::simpleLoaded(const BannerView* view) {
    if (!SimplebannerView || SimplebannerView.get() != view) return;  // an old view's answer
    hubLog("BannerHandleAdLoaded event received");
    if (bannerHideCallSent) {
        hideBanner();
        // hideBanner raises this flag itself, so it is lowered after the call, not before.
        bannerHideCallSent = false;
    }
}

void CSBanners::bigLoaded(const BannerView* view) {
    if (!BigBannerView || BigBannerView.get() != view) return;
    hubLog("BigBannerHandleAdLoaded event received");
    if (bigBannerHideCallSent) {
        hideBigBanner();
        bigBannerHideCallSent = false;
    }
}

void CSBanners::simpleFailed(const BannerView* view, const std::string& message) {
    if (!SimplebannerView || SimplebannerView.get() != view) return;  // hidden or replaced since: stay so
    hubLog("BannerHandleFailedToReceiveAd event received with message: " + message);
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    if (hub->UseTrippleIDs) {
        hubLog("Starting Tripple Ads Configuration.    ");
        // Raised before ShowBanner, which picks the unit by this number. Starting at 1, the first
        // failure loads unit 2, the second unit 3, and the third makes it 4, which resets it to 1
        // and ends the walk. Each new view reports its own failure here, so the walk goes on from
        // callback to callback, not in a loop. If the cross-promotion panel is up, ShowBanner
        // makes no view and the raised number waits for the next call.
        ++currentBannerID;
        if (currentBannerID < 4) {
            ShowBanner(CurrentSimpleBannerSize, CurrentSimpleBannerPosition, false);
            hubLog("Showing Banner No." + std::to_string(currentBannerID));
        } else {
            currentBannerID = 1;
            hubLog("Tried 3 Banners, None Available.");
            CSFirebase::Instance().logSimpleEvent("SDK_3_BannerFailtoLoad");
        }
    } else {
        hubLog("Tripple Ads Not Enabled. Discontinuing Banner Ads");
        CSFirebase::Instance().logSimpleEvent("SDK_BannerFailedtoLoad");
    }
}

void CSBanners::bigFailed(const BannerView* view, const std::string& message) {
    if (!BigBannerView || BigBannerView.get() != view) return;
    hubLog("BigBannerHandleFailedToReceiveAd event received with message: " + message);
    CSUtility* hub = CSUtility::Instance();
    if (!hub) return;
    if (hub->UseTrippleIDs) {
        hubLog("Starting Tripple Ads Configuration.    ");
        // The same walk on the big banner's own counter, so its failures do not shift the simple
        // banner's unit.
        ++currentBigBannerID;
        if (currentBigBannerID < 4) {
            showBigBanner(CurrentBigBannerPosition);
            hubLog("Showing BigBanner No." + std::to_string(currentBigBannerID));
        } else {
            currentBigBannerID = 1;
            hubLog("Tried 3 BigBanners, None Available.");
            CSFirebase::Instance().logSimpleEvent("SDK_3_B_BanerFailtoLoad");
        }
    } else {
        hubLog("Tripple Ads Not Enabled. Discontinuing BigBanner Ads");
        CSFirebase::Instance().logSimpleEvent("BigBanerFailedtoLoad");
    }
}
