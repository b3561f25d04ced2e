// The hub's cross-promotion: the document, the pictures, the full-screen panel with its countdown.
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "sdk/address_opener.h"
#include "sdk/consent.h"
#include "sdk/service_journal.h"
#include "services/cs_banners.h"
#include "services/cs_firebase.h"
#include "services/cs_interestitials.h"
#include "services/cs_utility.h"

namespace {
// A headless run's player closes the panel this long after its close control appears.
constexpr double kHeadlessCloseSeconds = 1.0;
}  // namespace

// Starts one loading routine per entry of the document and returns before a picture has arrived;
// the two lists fill in later frames, in the order the loads finish. An entry whose picture fails
// to load never joins its list, so an index counts loaded pictures, not positions in the document.
void CSUtility::fetchCPData() {
    interCPFinalData.clear();
    IconCPFinalData.clear();
    if (SDK_CP_Data.size() < crosspromo::kMinimumDocument) {
        log("There is no CP Data to load. Check configurations.");
        return;
    }
    if (CPDataReady || cpFetched_) return;
    const std::optional<CrossPomotoinData> data = crosspromo::parse(SDK_CP_Data);
    if (!data) {
        log("The CP Data does not read; no cross-promotion this run.");
        return;
    }
    // Set only after a successful parse, so a document that does not read can be tried again by a
    // later call.
    cpFetched_ = true;
    sl::Ref<CSUtility> self(this);
    for (const CPData& e : data->iconAdsdata)
        startRoutine(setCPTexture(e.ImageLink, [self, e](CPPicture picture) {
            CSUtility* hub = self.get();
            if (!hub) return;
            hub->IconTexture = CPTexture{picture, e.package, e.id};
            hub->IconCPFinalData.push_back(hub->IconTexture);
        }));
    for (const CPData& e : data->InterstatialAdsdata)
        startRoutine(setCPTexture(e.ImageLink, [self, e](CPPicture picture) {
            CSUtility* hub = self.get();
            if (!hub) return;
            hub->interTexture = CPTexture{picture, e.package, e.id};
            hub->interCPFinalData.push_back(hub->interTexture);
            // Only an interstitial picture sets this. With icons alone, internalShowCPAd still
            // takes its fallback.
            hub->CPDataReady = true;
        }));
}

// Both parameters are taken by value so that the coroutine owns them across its suspension. On
// failure the error is logged and mCallBack is not called.
sl::Routine CSUtility::setCPTexture(std::string url, std::function<void(CPPicture)> mCallBack) {
    co_await sl::nextFrame();  // the download
    std::string error;
    std::optional<CPPicture> picture = crosspromo::loadPicture(url, error);
    if (!picture) {
        log(error);
        co_return;
    }
    if (mCallBack) mCallBack(*picture);
}

void CSUtility::ensureCrossPromoPanel() {
    // The panel is built at the first showing; later showings reuse the stored references.
    if (CPInter) return;
    CrossPromoPanel p = buildCrossPromoPanel(world());
    CPInter = p.CPInter;
    CPImageClickable = p.CPImageClickable;
    crossImage = p.crossImage;
    CrossAdTimer = p.CrossAdTimer;
    CPAdClose = p.CPAdClose;
    CPImage = p.CPImage;
    timerText = p.timerText;
    cpTitle_ = p.title;
}

// Returns true when the panel went up, otherwise the interstitials' own answer, or false when
// there is no CSInterestitials.
bool CSUtility::internalShowCPAd() {
    log("Trying to Show CP Ad.");
    if (!interCPFinalData.empty() && EnableCrossPromo && CPDataReady) {
        // An index outside the list falls back to the first entry: with 2 entries, 5 becomes 0.
        // onAdCPShown indexes the list without a check of its own and relies on this.
        if (CpInterIndex < 0 || CpInterIndex >= static_cast<int>(interCPFinalData.size())) CpInterIndex = 0;
        const CPTexture& entry = interCPFinalData[static_cast<size_t>(CpInterIndex)];
        if (entry.mTexture) {
            if (CSBanners* banners = CSBanners::Instance()) {
                if (banners->bannerBeingShown) {
                    // Remembers that the banner was up, so that onCPAdClosed brings back only what
                    // was hidden here.
                    CpClosedBannerWasBeingShown = true;
                    banners->hideBanner();
                }
                if (banners->BigbannerBeingShown) {
                    CpClosedBigBannerWasBeingShown = true;
                    banners->hideBigBanner();
                }
            }
            ensureCrossPromoPanel();
            if (sl::Image* image = CPImage.get()) image->color = entry.mTexture->color;
            if (sl::Text* title = cpTitle_.get()) title->text = entry.mTexture->title;
            // The close control stays hidden until startAdCloseTimer has counted down to zero.
            if (sl::GameObject* close = crossImage.get()) close->setActive(false);
            if (sl::GameObject* panel = CPInter.get()) panel->setActive(true);
            onAdCPShown();
            return true;
        }
        log("Cannot Show CP. Texture is Null.");
    } else {
        log("There no Data for CP or CP is Disabled. Stoping execution ");
    }
    // Set before the hand-over, so the flag is already true while ShowInterestitial runs.
    cpHasFailed = true;
    CSInterestitials* inter = CSInterestitials::Instance();
    return inter ? inter->ShowInterestitial(nullptr) : false;
}

void CSUtility::onAdCPShown() {
    timer = 3;
    if (sl::Text* t = timerText.get()) t->text = "3";
    if (sl::GameObject* countdown = CrossAdTimer.get()) countdown->setActive(true);
    // An earlier countdown must end first, or two routines would both decrement timer and the
    // close control would appear too soon.
    stopRoutine("startAdCloseTimer");
    startRoutine("startAdCloseTimer", startAdCloseTimer());
    CPisBeingShown = true;
    const CPTexture& entry = interCPFinalData[static_cast<size_t>(CpInterIndex)];
    logSimpleEvent("CP_Inter_" + crosspromo::cleanId(entry.id) + "_Shown");
    sl::sdk::ServiceJournal::record(world().clock().realtime(), "crossPromo shown " + crosspromo::cleanId(entry.id));
    if (auto* audio = world().findSystem<sl::AudioSystem>()) audio->pauseAll();
    markAdShown();
}

sl::Routine CSUtility::startAdCloseTimer() {
    // From 3, the loop waits one second before each of 2, 1 and 0, then swaps the countdown for
    // the close control, about three seconds after the showing.
    for (;;) {
        if (timer <= 0) {
            if (sl::GameObject* countdown = CrossAdTimer.get()) countdown->setActive(false);
            if (sl::GameObject* close = crossImage.get()) close->setActive(true);
            break;
        }
        co_await sl::waitRealSeconds(1.0);
        --timer;
        if (sl::Text* t = timerText.get()) t->text = std::to_string(timer);
    }
    // In an interactive run the routine ends here and the closing is left to the player.
    if (sl::sdk::ServiceDialogs::interactive()) co_return;
    co_await sl::waitRealSeconds(kHeadlessCloseSeconds);  // headless: the player closes it
    if (CPisBeingShown) onCPAdClosed();
}

void CSUtility::onCPAdClosed() {
    if (!CPisBeingShown) return;  // a second close of the same showing does nothing
    if (sl::GameObject* panel = CPInter.get()) panel->setActive(false);
    stopRoutine("startAdCloseTimer");
    // Moves to the next entry for the next showing, wrapping round: with 2 entries, 0, 1, 0. The
    // empty check prevents a modulo by zero.
    if (!interCPFinalData.empty()) CpInterIndex = (CpInterIndex + 1) % static_cast<int>(interCPFinalData.size());
    CPisBeingShown = false;
    sl::sdk::ServiceJournal::record(world().clock().realtime(), "crossPromo closed");
    if (CSBanners* banners = CSBanners::Instance()) {
        // Each flag is cleared once its banner is restored, so a later close does not bring up a
        // banner that was not showing.
        if (CpClosedBannerWasBeingShown) {
            banners->ShowBanner(banners->CurrentSimpleBannerSize, banners->CurrentSimpleBannerPosition, true);
            CpClosedBannerWasBeingShown = false;
        }
        if (CpClosedBigBannerWasBeingShown) {
            banners->showBigBanner(banners->CurrentBigBannerPosition);
            CpClosedBigBannerWasBeingShown = false;
        }
    }
    if (CSInterestitials* inter = CSInterestitials::Instance()) inter->closedByCrossPromotion();
    if (auto* audio = world().findSystem<sl::AudioSystem>()) audio->resumeAll();
}

void CSUtility::onAdCPClicked() {
    if (!CPisBeingShown || interCPFinalData.empty()) return;
    if (sl::GameObject* panel = CPInter.get()) panel->setActive(false);
    // The entry must be used before onCPAdClosed, which advances CpInterIndex to the next one.
    const CPTexture& entry = interCPFinalData[static_cast<size_t>(CpInterIndex)];
    logSimpleEvent("CP_Inter_" + crosspromo::cleanId(entry.id) + "_Clicked");
    sl::AddressOpener::open(entry.getLink());
    onCPAdClosed();
}
