/*
 * Acts as the single entry point of the game to ads, consent, remote values and the review prompt.
 * At start it arms the open-ad watchdog and runs the consent steps; when those end, by success or
 * error, a flag makes the next update initialise Firebase. The ads SDK starts separately, on the
 * first initCSUtility call, and its answer starts the first loads. Other calls are mostly
 * forwarded to components on the same object, which share the hub's unit ids, switches and last-ad
 * time. SDK answers pass through the main-thread queue before they touch the hub, and a second hub
 * stays inactive.
 */
#include "services/cs_utility.h"

#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "sdk/ad_formats.h"
#include "sdk/consent.h"
#include "sdk/main_thread.h"
#include "sdk/mobile_ads.h"
#include "sdk/quality_control.h"
#include "sdk/service_dialog.h"
#include "sdk/service_dispatcher.h"
#include "sdk/service_journal.h"
#include "sdk/services_settings.h"
#include "services/cs_banners.h"
#include "services/icon_ads.h"
#include "services/cs_firebase.h"
#include "services/cs_interestitials.h"
#include "services/cs_rewarded_interestitial.h"
#include "services/cs_rewarded_video.h"
#include "services/cs_google_play_review_manager.h"
#include "services/cs_open_ads.h"

// Names are given as hand-written strings, so renaming a member does not change the name it is
// registered under.
SL_DEFINE_COMPONENT(CSUtility, sl::Component) {
    t.field("SplashSceneName", &CSUtility::SplashSceneName);
    t.field("MainMenuSceneName", &CSUtility::MainMenuSceneName);
    t.field("GetValuesFromFirebase", &CSUtility::GetValuesFromFirebase);
    t.field("EnableLogs", &CSUtility::EnableLogs);
    t.field("EnableTestMode", &CSUtility::EnableTestMode);
    t.field("UseTrippleIDs", &CSUtility::UseTrippleIDs);
    t.field("DoubleBannerAds", &CSUtility::DoubleBannerAds);
    t.field("EnableOpenAds", &CSUtility::EnableOpenAds);
    t.field("EnableCrossPromo", &CSUtility::EnableCrossPromo);
    t.field("EnableCrossPromoIcon", &CSUtility::EnableCrossPromoIcon);
    t.field("CrossPromoCount", &CSUtility::CrossPromoCount);
    t.field("EnableBannerOnInit", &CSUtility::EnableBannerOnInit);
    t.field("EnableRewardedInterestitial", &CSUtility::EnableRewardedInterestitial);
    t.field("EnableQualityControl", &CSUtility::EnableQualityControl);
    t.field("adTimerInter", &CSUtility::adTimerInter);
    t.field("UserReviewLevelNo", &CSUtility::UserReviewLevelNo);
    t.field("OpenAdBG", &CSUtility::OpenAdBG);
    t.field("RateUsDialog", &CSUtility::RateUsDialog);
    t.method("ReviewPromptRate", &CSUtility::ReviewPromptRate);
    t.method("ReviewPromptLater", &CSUtility::ReviewPromptLater);
    t.method("ReviewPromptNever", &CSUtility::ReviewPromptNever);
    t.method("openReviewDialogByGoogle", &CSUtility::openReviewDialogByGoogle);
}

namespace {
// Preference key of the review answer: 0, the default, means the prompt may still be shown, and 1
// that the player chose to rate or never to be asked.
constexpr const char* kUserHasReviewed = "userhasreviewed";
// Google's public sample units, one per ad format, which serve test ads. They replace the real ids
// when EnableTestMode is on.
constexpr const char* kTestBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedInterstitial = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kTestRewarded = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestAppOpen = "ca-app-pub-3940256099942544/3419835294";
// How long a headless run's player takes to answer the review prompt.
constexpr double kPromptAnswerSeconds = 1.0;

// Stream formatting drops trailing zeros: 12.5 gives "12.5", where std::to_string would give
// "12.500000".
std::string seconds(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}
}  // namespace

// Finds a hub that has not registered itself yet, caches it and keeps its object across scene
// loads, as onCreated does. The result is null without a world or a hub, so callers test it.
CSUtility* CSUtility::Instance() {
    if (CSUtility* hub = instance_.get()) return hub;
    sl::World* world = sl::World::current();
    if (!world) return nullptr;
    CSUtility* found = world->findObjectOfType<CSUtility>(true);
    if (found) {
        instance_ = found;
        world->keepAcrossLoads(found->gameObject());
    }
    return found;
}

void CSUtility::resetForTests() {
    instance_ = {};
    resetServices();
}

// Steps the world at 60 frames a second until start-up is over. The limit is 15 + 1 = 16 s of the
// world's realtime, one second past the watchdog, so that an unanswered chain can still end
// through the watchdog before this loop gives up.
void CSUtility::finishStartUp(sl::World& world) {
    const double limit = world.clock().realtime() + CSOpenAds::kStartUpWatchdogSeconds + 1.0;
    while (world.clock().realtime() < limit) {
        // Looked up afresh on each pass, since a step can load scenes or remove objects.
        CSUtility* hub = Instance();
        if (!hub || hub->startUpFinished()) return;
        world.step(1.0 / 60.0);
    }
}

// Puts back the static state of the services, which outlives a world. Queued main-thread calls are
// cleared too, so that answers meant for an earlier run do not reach the new one.
void CSUtility::resetServices() {
    CSFirebase::reset();
    sl::sdk::ConsentInformation::reset();
    sl::sdk::MobileAds::reset();
    sl::sdk::RemoteConfig::reset();
    sl::sdk::ReviewManager::reset();
    sl::sdk::QualityControl::reset();
    sl::sdk::ServiceJournal::clear();
    sl::sdk::MainThreadQueue::clear();
    sl::sdk::FullScreenAd::reset();
    IconAds::cpIconIndex = 0;
    IconAds::mList.clear();
}

void CSUtility::onCreated() {
    // The wait between ads counts from the hub's creation, so with an adTimerInter of 30 the time
    // check refuses an interstitial during the first 30 s.
    lastAdShownTime = world().clock().utcNow();
    // A second hub never replaces the first.
    if (instance_) return;
    // A hub of an earlier world (tests, a second launch in one process) counts as none: a new run.
    resetServices();
    instance_ = this;
    world().keepAcrossLoads(gameObject());
    sl::sdk::ServiceDispatcher::of(world());
    // The components the hub forwards to live on its object.
    if (!gameObject().getComponent<CSOpenAds>()) gameObject().addComponent<CSOpenAds>();
    if (!gameObject().getComponent<CSGooglePlayReviewManager>()) gameObject().addComponent<CSGooglePlayReviewManager>();
    if (!gameObject().getComponent<CSBanners>()) gameObject().addComponent<CSBanners>();
    if (!gameObject().getComponent<CSInterestitials>()) gameObject().addComponent<CSInterestitials>();
    if (!gameObject().getComponent<CSRewardedVideo>()) gameObject().addComponent<CSRewardedVideo>();
    if (!gameObject().getComponent<CSRewardedInterestitial>()) gameObject().addComponent<CSRewardedInterestitial>();
}

// subscribed_ pairs the subscription with its removal: enabling twice adds one handler, and
// disabling without a subscription does nothing.
void CSUtility::onEnabled() {
    if (subscribed_) return;
    world().sceneLoaded.subscribe(this, &CSUtility::onSceneLoaded);
    subscribed_ = true;
}

void CSUtility::onDisabled() {
    if (!subscribed_) return;
    world().sceneLoaded.unsubscribe(this, &CSUtility::onSceneLoaded);
    subscribed_ = false;
}

void CSUtility::onSceneLoaded(const std::string& name) {
    // A second hub may be subscribed as well, but only the registered one follows the scene name.
    if (instance_.get() == this) currentActiveSceneName = name;
}

void CSUtility::onStarted() {
    if (instance_.get() != this) return;  // a second hub stays quiet: the registered one runs the start-up
    log("Start Method Called.");
    // Taken as the splash until the first sceneLoaded event names another scene.
    currentActiveSceneName = SplashSceneName;
    screenNeverSleeps_ = true;
    // Armed before consent is asked for, because the consent service may never answer and the
    // watchdog is then what leaves the splash.
    if (CSOpenAds* openAds = CSOpenAds::Instance()) openAds->startWatchdog(world().clock().realtime());
    startConsent();
}

// --- consent ------------------------------------------------------------------------------------------

void CSUtility::startConsent() {
    // The chain runs once per hub; further calls return here.
    if (startedChain_) return;
    startedChain_ = true;
    sl::Ref<CSUtility> self(this);
    sl::sdk::ConsentInformation::update(world(), {false}, [self](std::optional<sl::sdk::FormError> error) {
        sl::sdk::onMainThread([self, error] {
            // The pointer refers to the error copied into this lambda and is valid just for the
            // call. The Ref is tested because the hub may have gone before the answer came.
            if (CSUtility* hub = self.get()) hub->consentUpdated(error ? &error->message : nullptr);
        });
    });
}

// Each way out leads to consentEnded or to loading the form. An error is logged and start-up goes
// on, so a failed consent request does not stop Firebase from being initialised.
void CSUtility::consentUpdated(const std::string* error) {
    if (error) {
        log("Error in OnConsentInfoUpdated " + *error);
        consentEnded();
        return;
    }
    if (!sl::sdk::ConsentInformation::isConsentFormAvailable()) {
        consentEnded();
        return;
    }
    sl::Ref<CSUtility> self(this);
    sl::sdk::ConsentForm::load(world(), [self](std::shared_ptr<sl::sdk::ConsentForm> form,
                                               std::optional<sl::sdk::FormError> err) {
        sl::sdk::onMainThread([self, form, err] {
            if (CSUtility* hub = self.get()) hub->consentFormLoaded(form, err ? &err->message : nullptr);
        });
    });
}

void CSUtility::consentFormLoaded(std::shared_ptr<sl::sdk::ConsentForm> form, const std::string* error) {
    if (error || !form) {
        log("Error in OnLoadConsentForm " + (error ? *error : std::string()));
        consentEnded();
        return;
    }
    // The form is kept even when it is not shown. It is presented only while the status is
    // Required; a player who has already answered, or need not, goes straight on.
    _consentForm = form;
    if (sl::sdk::ConsentInformation::consentStatus() != sl::sdk::ConsentStatus::Required) {
        consentEnded();
        return;
    }
    // A player may read the form for longer than the watchdog allows: 40 s against 15 would leave
    // the splash with the form still open. Without interactive dialogs nobody is reading, so the
    // watchdog keeps counting.
    if (CSOpenAds* openAds = CSOpenAds::Instance(); openAds && sl::sdk::ServiceDialogs::interactive())
        openAds->holdWatchdog(true);
    sl::Ref<CSUtility> self(this);
    form->show(world(), [self](std::optional<sl::sdk::FormError> err) {
        sl::sdk::onMainThread([self, err] {
            CSUtility* hub = self.get();
            if (!hub) return;
            // Released before consentEnded, on success and on error alike, so the remaining
            // start-up is watched again. The call is made even when no hold was placed.
            if (CSOpenAds* openAds = CSOpenAds::Instance()) openAds->holdWatchdog(false);
            if (err) hub->log("Error in OnShowForm " + err->message);
            else hub->log("No Error in OnShowForm ");
            hub->consentEnded();
        });
    });
}

// Raises the flag and nothing more; onUpdate clears it and initialises Firebase on the next frame.
void CSUtility::consentEnded() { StartFirebaseInitialization = true; }

// --- ads initialisation ---------------------------------------------------------------------------------

void CSUtility::replaceUnitsWithTestUnits() {
    // High, medium and low get the same test unit, so the fallback from one to the next still runs
    // its usual steps, against a single id.
    for (std::string* id : {&SimpleBannerIdHigh, &SimpleBannerIdMed, &SimpleBannerIdLow, &BigBannerIdHigh,
                            &BigBannerIdMed, &BigBannerIdLow})
        *id = kTestBanner;
    for (std::string* id : {&InterestitialIdHigh, &InterestitialIdMed, &InterestitialIdLow}) *id = kTestInterstitial;
    for (std::string* id : {&RewardedInterestitialIdHigh, &RewardedInterestitialIdMed, &RewardedInterestitialIdLow})
        *id = kTestRewardedInterstitial;
    for (std::string* id : {&RewardedVideoIdHigh, &RewardedVideoIdMed, &RewardedVideoIdLow}) *id = kTestRewarded;
    for (std::string* id : {&OpenAdIDHigh, &OpenAdIDMed, &OpenAdIDLow}) *id = kTestAppOpen;
}

void CSUtility::initCSUtility(BannerSize size, BannerPosition position, bool adaptive) {
    sl::Log::info("SDK VERSION: " + sdkVersion);
    ++initRequests_;
    // The banner defaults are stored on each call, ahead of the early returns below. A repeated
    // call can therefore still change size and position, while the SDK itself is started once.
    defaultBannerAdaptive_ = adaptive;
    defaultBannerSize_ = size;
    defaultBannerPosition_ = position;
    if (CSBanners* banners = CSBanners::Instance()) {
        banners->CurrentBannerTypeIsAdaptive = adaptive;
        banners->CurrentSimpleBannerSize = sdkSize(size);
        banners->CurrentSimpleBannerPosition = sdkPosition(position);
    }
    if (AdsSDKInitialized) return;
    // Started once: the loading scene asks on every pass until the SDK has answered.
    if (adsInitStarted_) return;
    adsInitStarted_ = true;
    // Has to happen before initialize, because the loads started by its answer read these ids.
    if (EnableTestMode) replaceUnitsWithTestUnits();
    if (EnableQualityControl) {
        sl::sdk::QualityControl::create();
        sl::sdk::QualityControl::start();
        log("QC Started");
    }
    sl::Ref<CSUtility> self(this);
    if (EnableCrossPromo) fetchCPData();
    sl::sdk::MobileAds::initialize(world(), [self](sl::sdk::InitializationStatus) {
        sl::sdk::onMainThread([self] {
            // This answer alone sets AdsSDKInitialized. Until then the show methods of both
            // rewarded components turn requests away.
            if (CSUtility* hub = self.get()) hub->adsInitialized();
        });
    });
    if (CSGooglePlayReviewManager* review = CSGooglePlayReviewManager::Instance()) review->loadData();
    if (customRemoteValuesFuntion) CSFirebase::Instance().addCustomRemoteValuesToDefaults(customRemoteValuesFuntion);
}

void CSUtility::adsInitialized() {
    // A repeated answer must not show the banner or start the first loads again.
    if (AdsSDKInitialized) return;
    AdsSDKInitialized = true;
    log("Ads SDK Initialized");
    CSBanners* banners = CSBanners::Instance();
    // A banner is due for one of three reasons: the switch is on, the hub was asked for one before
    // the SDK was ready, or the banners component noted such a request itself. Both notes are
    // cleared below, so the early request is served once.
    if (EnableBannerOnInit || bannerRequestedBeforeInit_ || (banners && banners->bannerCalledBeforeInit)) {
        if (banners) {
            banners->ShowBanner(banners->CurrentSimpleBannerSize, banners->CurrentSimpleBannerPosition, true);
            banners->bannerCalledBeforeInit = false;
        }
        bannerRequestedBeforeInit_ = false;
        if (SDKInitSuccessCallback) SDKInitSuccessCallback();
    }
    if (CSInterestitials* inter = CSInterestitials::Instance()) inter->loadInterestitials();
    if (CSRewardedVideo* rewarded = CSRewardedVideo::Instance()) rewarded->loadRewardedVideoAds();
    // Unlike interstitials and rewarded videos, this format is loaded only when switched on; its
    // show method tests the same switch.
    if (EnableRewardedInterestitial)
        if (CSRewardedInterestitial* ri = CSRewardedInterestitial::Instance()) ri->loadRewardedInterestitial();
}

void CSUtility::setCustomRemoteValues(std::function<void(RemoteDefaults&)> f) { customRemoteValuesFuntion = std::move(f); }

// --- timer rule ------------------------------------------------------------------------------------------

bool CSUtility::canShowInterBecauseOfTimeCheck() {
    const double elapsed = world().clock().utcNow() - lastAdShownTime;
    log("LastAdShow Time: " + seconds(elapsed) + "/" + std::to_string(adTimerInter));
    // The comparison is strict: with adTimerInter at 30, exactly 30 s gives false and 30.1 s gives
    // true.
    return elapsed > static_cast<double>(adTimerInter);
}

// The rewarded components call this both when an ad opens and when it closes. The later call wins,
// so the time spent watching does not count towards the pause.
void CSUtility::markAdShown() { lastAdShownTime = world().clock().utcNow(); }

// --- per frame and focus ----------------------------------------------------------------------------------

void CSUtility::onUpdate() {
    if (instance_.get() != this) return;
    // Set by consentEnded and cleared before the call, so one end of the consent chain gives one
    // initialisation.
    if (StartFirebaseInitialization) {
        StartFirebaseInitialization = false;
        CSFirebase::Instance().InitializeFirebase(world());
    }
    // The same pattern for the store review: the request is a flag, and the review manager is
    // called from the update, once per request.
    if (flg_openGoogleReviewDialog) {
        flg_openGoogleReviewDialog = false;
        if (CSGooglePlayReviewManager* review = CSGooglePlayReviewManager::Instance()) review->ShowRateUsDialog();
    }
}

void CSUtility::onApplicationFocus(bool focused) {
    if (instance_.get() != this) return;
    // Losing focus is just logged. Gaining it lets the open-ads component decide whether a held ad
    // is shown.
    if (!focused) {
        log("The App is in Bckground");
        return;
    }
    log("The App is No Longer in Bckground");
    if (CSOpenAds* openAds = CSOpenAds::Instance()) openAds->checkForOpenAdsOnStateChanged(true);
}

bool CSUtility::leftSplash() const {
    // Asks the component on this hub's own object and not the shared instance, so the answer
    // concerns this hub. Without the component it is false.
    CSOpenAds* openAds = gameObject().getComponent<CSOpenAds>();
    return openAds && openAds->leftSplash();
}

bool CSUtility::startUpFinished() const {
    CSOpenAds* openAds = gameObject().getComponent<CSOpenAds>();
    // With no open-ads component there is nothing to wait for, and true keeps finishStartUp from
    // stepping to its limit.
    if (!openAds) return true;
    // Either end counts: the start-up step has run, or the watchdog has fired because it did not
    // come in time.
    return openAds->startUpStepRan() || openAds->watchdogFired();
}

// --- log --------------------------------------------------------------------------------------------------

void CSUtility::log(const std::string& msg) {
    // With logging off, the first message is replaced by one notice that logs are disabled;
    // logOnce then silences the rest.
    if (EnableLogs) {
        sl::Log::info("CustomUtilitiesSettings: " + msg);
    } else if (logOnce) {
        logOnce = false;
        sl::Log::info("CustomUtilitiesSettings: All Logs are Disabled");
    }
}

// --- forwarders ------------------------------------------------------------------------------------------

void CSUtility::logSimpleEvent(const std::string& eventName) { CSFirebase::Instance().logSimpleEvent(eventName); }

void CSUtility::logParameterizedEvent(const std::string& eventName, const std::string& parameterName,
                                      const std::string& parameterValue) {
    CSFirebase::Instance().logParameterizedEvent(eventName, parameterName, parameterValue);
}

int64_t CSUtility::getRemoteLong(const std::string& key, int64_t d) { return CSFirebase::Instance().getRemoteLong(key, d); }
bool CSUtility::getRemoteValuebool(const std::string& key, bool d) { return CSFirebase::Instance().getRemoteValuebool(key, d); }
double CSUtility::getValueDouble(const std::string& key, double d) { return CSFirebase::Instance().getValueDouble(key, d); }
std::string CSUtility::getValueString(const std::string& key, const std::string& d) {
    return CSFirebase::Instance().getValueString(key, d);
}

bool CSUtility::ShowInterestitial(std::function<void()> onClosed) {
    // Counts requests, whether or not an ad appears. With no interstitial component the result is
    // false and onClosed is dropped without being run.
    ++interstitialRequests_;
    CSInterestitials* inter = CSInterestitials::Instance();
    return inter ? inter->ShowInterestitial(std::move(onClosed)) : false;
}

void CSUtility::showRewardedVideoAds(std::function<void()> completed, std::function<void()> failed) {
    // Also counts requests and not showings: a press with no ad held adds one.
    ++rewardedRequests_;
    if (CSRewardedVideo* rewarded = CSRewardedVideo::Instance())
        rewarded->showRewardedVideoAds(std::move(completed), std::move(failed));
}

bool CSUtility::isRewardedVideoAvailable() const {
    CSRewardedVideo* rewarded = CSRewardedVideo::Instance();
    return rewarded && rewarded->isRewardedVideoAdAvailable();
}

void CSUtility::showRewardedIntertitial(std::function<void()> completed, std::function<void()> notCompleted,
                                        std::function<void()> failed) {
    if (CSRewardedInterestitial* ri = CSRewardedInterestitial::Instance())
        ri->showRewardedIntertitial(std::move(completed), std::move(notCompleted), std::move(failed));
}

bool CSUtility::isRewardedInterestitialAvailble() const {
    CSRewardedInterestitial* ri = CSRewardedInterestitial::Instance();
    return ri && ri->isRewardedIntertitialAvailable();
}

sl::sdk::AdSize CSUtility::sdkSize(BannerSize size) {
    switch (size) {
        case BannerSize::MediumRectangle: return sl::sdk::AdSize::mediumRectangle();
        case BannerSize::Adaptive: return sl::sdk::AdSize::adaptiveFullWidth();
        // Banner leaves the switch for the return below, which also covers a number outside the
        // enumeration. Leaving out a default lets the compiler warn when a new size is added
        // without a case.
        case BannerSize::Banner: break;
    }
    return sl::sdk::AdSize::banner();
}

sl::sdk::AdPosition CSUtility::sdkPosition(BannerPosition position) {
    // Converts by number, so BannerPosition and the SDK's AdPosition must give the same position
    // the same value. Reordering either one would move banners without a compile error.
    return static_cast<sl::sdk::AdPosition>(static_cast<int>(position));
}

void CSUtility::ShowBanner(BannerSize size, BannerPosition position, bool overRideFirebaseSize) {
    bannerShown_ = true;
    if (!AdsSDKInitialized) bannerRequestedBeforeInit_ = true;  // served when the SDK answers
    if (CSBanners* banners = CSBanners::Instance()) banners->ShowBanner(sdkSize(size), sdkPosition(position), overRideFirebaseSize);
}
void CSUtility::hideBanner() {
    bannerShown_ = false;
    // Withdraws a request made before the SDK was ready; otherwise adsInitialized could bring up a
    // banner that has since been hidden.
    bannerRequestedBeforeInit_ = false;
    if (CSBanners* banners = CSBanners::Instance()) banners->hideBanner();
}
void CSUtility::showBigBanner(BannerPosition position) {
    bigBannerShown_ = true;
    if (CSBanners* banners = CSBanners::Instance()) banners->showBigBanner(sdkPosition(position));
}
void CSUtility::hideBigBanner() {
    bigBannerShown_ = false;
    if (CSBanners* banners = CSBanners::Instance()) banners->hideBigBanner();
}

// --- review prompt ---------------------------------------------------------------------------------------

void CSUtility::setUserReviewValue(int value) { sl::Preferences::store().setInt(kUserHasReviewed, value); }
// A missing entry reads as 0, so a new player counts as not yet asked.
int CSUtility::getUserReviewValue() const { return sl::Preferences::store().getInt(kUserHasReviewed, 0); }

// Shows the prompt when in-app review is enabled, no final answer is stored and the level equals
// UserReviewLevelNo exactly. With that at 5, finishing level 6 does not prompt, even if level 5
// never did.
void CSUtility::ShowRateUsDialog(int currentGameLevel) {
    CSGooglePlayReviewManager* review = CSGooglePlayReviewManager::Instance();
    if (!review || !review->EnableInAppReview) {
        log("Review System is Disabled.");
        return;
    }
    log("Review System is Enabled. Starting Review Logic.");
    if (getUserReviewValue() != 0) {
        log("Cannot Show Review, Already done by User.");
        return;
    }
    if (currentGameLevel != UserReviewLevelNo) {
        log("Level Not Matched.Rating Dialog will not be shown.");
        return;
    }
    log("Level Matched.Trying to Show Rating Dialog");
    reviewPromptShown_ = true;
    sl::sdk::ServiceJournal::record(world().clock().realtime(), "reviewPrompt shown");
    // The dialog object set on the hub comes first. The service's own dialog is the substitute
    // when there is none and someone can answer it.
    if (sl::GameObject* dialog = RateUsDialog.get()) {
        dialog->setActive(true);
    } else if (sl::sdk::ServiceDialogs::interactive()) {
        sl::Ref<CSUtility> self(this);
        sl::sdk::ServiceDialog::open(world(), "Enjoying the game?", "Would you rate it on the store?",
                                     {"Rate", "Later", "Never"}, [self](int choice) {
                                         CSUtility* hub = self.get();
                                         if (!hub) return;
                                         // The choice is the index in the button list above: 0 is
                                         // Rate, 1 is Later, and everything else is taken as
                                         // Never. Reordering the buttons means changing these
                                         // tests too.
                                         if (choice == 0) hub->ReviewPromptRate();
                                         else if (choice == 1) hub->ReviewPromptLater();
                                         else hub->ReviewPromptNever();
                                     });
    }
    // With a player present, the answer comes from the dialog. Going on would schedule a second,
    // automatic one.
    if (sl::sdk::ServiceDialogs::interactive()) return;
    // Headless: the player answers as the services settings say.
    sl::Ref<CSUtility> self(this);
    // The answer is delayed by one second and runs on the main thread, through the same methods as
    // a real choice, so the stored value and the journal come out alike.
    sl::sdk::ServiceDispatcher::of(world()).schedule(kPromptAnswerSeconds, sl::sdk::CallbackThread::Main, nullptr, [self] {
        CSUtility* hub = self.get();
        if (!hub) return;
        switch (sl::sdk::ServicesSettings::current().review.prompt) {
            case sl::sdk::ServicesSettings::Review::Prompt::Rate: hub->ReviewPromptRate(); break;
            case sl::sdk::ServicesSettings::Review::Prompt::Later: hub->ReviewPromptLater(); break;
            case sl::sdk::ServicesSettings::Review::Prompt::Never: hub->ReviewPromptNever(); break;
        }
    });
}

void CSUtility::hideReviewPrompt() {
    // Closes the dialog object set on the hub; without one this does nothing.
    if (sl::GameObject* dialog = RateUsDialog.get()) dialog->setActive(false);
}

void CSUtility::ReviewPromptRate() {
    sl::sdk::ServiceJournal::record(world().clock().realtime(), "reviewPrompt rate");
    // Stored before the store dialog is requested, so the prompt does not return whatever comes of
    // that request.
    setUserReviewValue(1);
    openReviewDialogByGoogle();
    hideReviewPrompt();
}

// Writes no preference, so the value stays 0 and the prompt can appear again the next time the
// matching level is reported.
void CSUtility::ReviewPromptLater() {
    sl::sdk::ServiceJournal::record(world().clock().realtime(), "reviewPrompt later");
    hideReviewPrompt();
}

void CSUtility::ReviewPromptNever() {
    sl::sdk::ServiceJournal::record(world().clock().realtime(), "reviewPrompt never");
    // The same 1 as for rating: the preference says that the question is settled, not how. The
    // journal entry tells the two apart.
    setUserReviewValue(1);
    hideReviewPrompt();
}
