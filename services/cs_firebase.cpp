/*
 * Brings up Firebase, applies the remote settings to the hub, the open ads and the review manager,
 * and sends analytics events. Start-up is a chain of callbacks: dependency check, defaults, fetch,
 * activation, FetchComplete. Each callback moves to the main thread and looks the instance up
 * again. A failed check, a skipped fetch, a failed activation and a completed one all lead to
 * startUpStep, which releases the open ads. _FirebaseOkToUse is raised once the defaults are set
 * and gates both the events and the typed getters.
 */
#include "services/cs_firebase.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "sdk/analytics.h"
#include "sdk/main_thread.h"
#include "services/cs_google_play_review_manager.h"
#include "services/cs_open_ads.h"
#include "services/cs_utility.h"

using sl::sdk::RemoteConfig;

namespace {

// 43200 seconds, passed to the fetch as the age up to which cached values will do.
constexpr double kFetchCacheSeconds = 12 * 3600.0;
// This and the next constant serve twice: as the default handed to Remote Config and as the
// fallback when the fetched number is out of range.
constexpr int32_t kOpenAdWaitDefault = 7;
constexpr int32_t kReviewLevelDefault = 5;

// A pointer instead of a static object, so that reset can delete the instance and the next
// Instance() call can make a new one.
CSFirebase*& instancePtr() {
    static CSFirebase* p = nullptr;
    return p;
}

std::string yesNo(bool b) { return b ? "true" : "false"; }

template <class T>
std::string text(const T& v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

// Created on first use without a lock, so call it on the main thread; the SDK callbacks below
// switch threads before they do.
CSFirebase& CSFirebase::Instance() {
    if (!instancePtr()) instancePtr() = new CSFirebase();
    return *instancePtr();
}

// References obtained from Instance() dangle after this. The start-up callbacks hold none, as they
// ask for the instance when they run.
void CSFirebase::reset() {
    delete instancePtr();
    instancePtr() = nullptr;
}

void CSFirebase::log(const std::string& msg) {
    if (CSUtility* hub = CSUtility::Instance()) hub->log(msg);
}

// Takes the components' current values as defaults, so a key that the server does not set gives
// back what the game already had. The keys must match those read in FetchComplete.
CSFirebase::Defaults CSFirebase::buildDefaults() {
    CSUtility* hub = CSUtility::Instance();
    CSOpenAds* openAds = CSOpenAds::Instance();
    CSGooglePlayReviewManager* review = CSGooglePlayReviewManager::Instance();
    CSUtility fallbackHub;  // the initial values, when a component is missing
    const CSUtility& h = hub ? *hub : fallbackHub;
    Defaults d;
    d.emplace_back("SDKEnableLogs", h.EnableLogs);
    d.emplace_back("SDKTestMode", h.EnableTestMode);
    d.emplace_back("SDKUseTrippleIDs", h.UseTrippleIDs);
    d.emplace_back("SDKDoubleBannerAds", h.DoubleBannerAds);
    d.emplace_back("SDKEnableOpenAds", h.EnableOpenAds);
    d.emplace_back("SDKMultipleOpenAds", openAds ? openAds->ShowMultipleOpenAds : true);
    d.emplace_back("SDKEnableCrossPromo", h.EnableCrossPromo);
    d.emplace_back("SDKEnableCrossPromoIcon", h.EnableCrossPromoIcon);
    // Stored as int32_t because defaultOf in FetchComplete looks for exactly that type.
    d.emplace_back("SDKCrossPromoCount", static_cast<int32_t>(h.CrossPromoCount));
    d.emplace_back("SDK_CP_Data", h.SDK_CP_Data);
    d.emplace_back("SDKEnableQualityControl", h.EnableQualityControl);
    d.emplace_back("SDK_adTimerInter", static_cast<int32_t>(h.adTimerInter));
    d.emplace_back("SDKEnableInAppReview", review ? review->EnableInAppReview : false);
    d.emplace_back("SDKisBannerAdaptive", h.isBannerAdaptive);
    d.emplace_back("SDKEnableFirebaseLogs", h.enableFirebaseLogs);
    d.emplace_back("SDKmaxWaitToShowOpenAd", kOpenAdWaitDefault);
    d.emplace_back("UserReviewLevelNo", kReviewLevelDefault);
    return d;
}

void CSFirebase::InitializeFirebase(sl::World& world) {
    if (started_) return;  // the chain runs once per process
    // Set before the check is started, so a second call while it is still running does not begin
    // another chain.
    started_ = true;
    world_ = &world;
    // The dependency check answers on a worker thread: only the status crosses to the main thread.
    RemoteConfig::checkAndFixDependencies(world, [](std::string status) {
        sl::sdk::onMainThread([status] { CSFirebase::Instance().dependenciesChecked(status); });
    });
}

void CSFirebase::dependenciesChecked(const std::string& status) {
    if (status != "Available") {
        sl::Log::error("Could not resolve all Firebase dependencies: " + status);
        // _FirebaseOkToUse is not raised on this path, so the getters go on returning their
        // caller's default.
        if (CSUtility* hub = CSUtility::Instance()) hub->GetValuesFromFirebase = false;
        startUpStep();
        return;
    }
    // Kept as a member because FetchComplete reads its fallbacks from it and
    // addCustomRemoteValuesToDefaults extends it.
    defaults_ = buildDefaults();
    RemoteConfig::setDefaults(*world_, *defaults_, [] {
        sl::sdk::onMainThread([] { CSFirebase::Instance().defaultsSet(); });
    });
}

void CSFirebase::defaultsSet() {
    // Raised before the fetch: from here on the defaults can answer, whether or not remote values
    // arrive.
    _FirebaseOkToUse = true;
    log("Firebase is ready");
    CSUtility* hub = CSUtility::Instance();
    if (!hub || !hub->GetValuesFromFirebase) {
        // No fetch: the defaults stay in force, and start-up goes on.
        startUpStep();
        return;
    }
    // Fetched values take effect only when activated, hence the second request. Activation is
    // tried whatever the fetch status; the status is passed along, but FetchComplete does not use
    // it.
    RemoteConfig::fetch(*world_, kFetchCacheSeconds, [](sl::sdk::FetchStatus fetched) {
        sl::sdk::onMainThread([fetched] {
            CSFirebase& self = CSFirebase::Instance();
            // After a reset, the instance found here is a new one without a world, and the chain
            // stops.
            if (!self.world_) return;
            RemoteConfig::activate(*self.world_, [fetched](bool activated) {
                sl::sdk::onMainThread([fetched, activated] {
                    CSFirebase& me = CSFirebase::Instance();
                    if (activated) {
                        me.FetchComplete(fetched);
                    } else {
                        // Nothing new is applied; the settings keep their values and start-up goes on.
                        me.log("Firebase activation failed; the current settings stay");
                        me.startUpStep();
                    }
                });
            });
        });
    });
}

// The test here decides only whether to log; the result comes from longInRange. Both limits are
// allowed values. A cross-promotion count of 0, for example, lies below its minimum of 1, so it is
// logged and the default is used.
int64_t CSFirebase::checkedLong(const char* key, int64_t min, int64_t max, int64_t fallback) {
    const sl::sdk::ConfigValue v = RemoteConfig::getValue(key);
    int64_t n = 0;
    if (!v.tryLong(n) || n < min || n > max) log(std::string("Remote value out of range for ") + key + "; its default is used");
    return v.longInRange(min, max, fallback);
}

// Copies the active remote values into the components. Without a hub no setting is applied, not
// even to the open ads or the review manager, but start-up still goes on.
void CSFirebase::FetchComplete(sl::sdk::FetchStatus) {
    CSUtility* hub = CSUtility::Instance();
    CSOpenAds* openAds = CSOpenAds::Instance();
    CSGooglePlayReviewManager* review = CSGooglePlayReviewManager::Instance();
    if (hub) {
        // The defaults handed over at start, for numbers that come back out of range.
        auto defaultOf = [this](const char* key, int64_t fallback) -> int64_t {
            if (!defaults_) return fallback;
            for (const auto& [k, v] : *defaults_)
                if (k == key)
                    if (const int32_t* i = std::get_if<int32_t>(&v)) return *i;
            return fallback;
        };
        auto b = [](const char* key) { return RemoteConfig::getValue(key).asBool(); };
        hub->EnableLogs = b("SDKEnableLogs");
        hub->EnableTestMode = b("SDKTestMode");
        hub->UseTrippleIDs = b("SDKUseTrippleIDs");
        hub->DoubleBannerAds = b("SDKDoubleBannerAds");
        hub->EnableOpenAds = b("SDKEnableOpenAds");
        // The open ads and the review manager may be absent; their settings are then skipped and
        // the hub's are still applied.
        if (openAds) openAds->ShowMultipleOpenAds = b("SDKMultipleOpenAds");
        hub->EnableCrossPromo = b("SDKEnableCrossPromo");
        hub->EnableCrossPromoIcon = b("SDKEnableCrossPromoIcon");
        hub->CrossPromoCount = static_cast<int>(
            checkedLong("SDKCrossPromoCount", 1, kMaxCrossPromoCount, defaultOf("SDKCrossPromoCount", 2)));
        hub->SDK_CP_Data = RemoteConfig::getValue("SDK_CP_Data").asString();
        hub->EnableQualityControl = b("SDKEnableQualityControl");
        hub->adTimerInter = static_cast<int>(
            checkedLong("SDK_adTimerInter", 0, kMaxAdTimerSeconds, defaultOf("SDK_adTimerInter", 30)));
        if (review) review->EnableInAppReview = b("SDKEnableInAppReview");
        hub->isBannerAdaptive = b("SDKisBannerAdaptive");
        hub->enableFirebaseLogs = b("SDKEnableFirebaseLogs");
        if (openAds)
            openAds->maxWaitToShowOpenAd = static_cast<float>(
                checkedLong("SDKmaxWaitToShowOpenAd", 0, kMaxOpenAdWaitSeconds, kOpenAdWaitDefault));
        hub->UserReviewLevelNo =
            static_cast<int>(checkedLong("UserReviewLevelNo", 0, kMaxReviewLevel, kReviewLevelDefault));

        // Written after the assignments, so it shows the values in force after range checks. Of
        // the cross-promotion document only the length is logged.
        log("FirebaseFetchData:Complete: EnableLogs:" + yesNo(hub->EnableLogs) +
            " TestMode:" + yesNo(hub->EnableTestMode) + " UseTrippleIDs:" + yesNo(hub->UseTrippleIDs) +
            " DoubleBannerAds:" + yesNo(hub->DoubleBannerAds) + " EnableOpenAds:" + yesNo(hub->EnableOpenAds) +
            " MultipleOpenAds:" + yesNo(openAds && openAds->ShowMultipleOpenAds) +
            " EnableCrossPromo:" + yesNo(hub->EnableCrossPromo) +
            " EnableCrossPromoIcon:" + yesNo(hub->EnableCrossPromoIcon) +
            " CrossPromoCount:" + text(hub->CrossPromoCount) + " CP_Data length:" + text(hub->SDK_CP_Data.size()) +
            " EnableQualityControl:" + yesNo(hub->EnableQualityControl) + " adTimerInter:" + text(hub->adTimerInter) +
            " EnableInAppReview:" + yesNo(review && review->EnableInAppReview) +
            " isBannerAdaptive:" + yesNo(hub->isBannerAdaptive) +
            " EnableFirebaseLogs:" + yesNo(hub->enableFirebaseLogs) +
            " maxWaitToShowOpenAd:" + text(openAds ? openAds->maxWaitToShowOpenAd : 7.f) +
            " UserReviewLevelNo:" + text(hub->UserReviewLevelNo));
        // The first interstitial after the fetch passes the timer at once.
        hub->lastAdShownTime -= hub->adTimerInter;
    }
    // Outside the hub check, so the open ads are released even when there is no hub.
    startUpStep();
}

// Raises a flag and nothing more, so a repeated call changes nothing. Without a CSOpenAds at this
// moment, the signal is not kept for later.
void CSFirebase::startUpStep() {
    if (CSOpenAds* openAds = CSOpenAds::Instance()) openAds->CallFromFirebase_StartOpenAdFuntionality = true;
}

// The setting is tested before readiness, so when both stand in the way the log names the setting.
// A missing hub does not block events.
bool CSFirebase::mayLogEvent() {
    CSUtility* hub = CSUtility::Instance();
    if (hub && !hub->enableFirebaseLogs) {
        log("Firebase Custom Logs are Disabled. No Custom event will be logged.");
        return false;
    }
    if (!_FirebaseOkToUse) {
        log("Firebase is not Ready to use for Analytics.");
        return false;
    }
    return true;
}

void CSFirebase::logSimpleEvent(const std::string& eventName) {
    if (!mayLogEvent()) return;
    sl::sdk::Analytics::logEvent(eventName);
    log("FBEvent Loged: " + eventName);
}

void CSFirebase::logParameterizedEvent(const std::string& eventName, const std::string& parameterName,
                                       const std::string& parameterValue) {
    if (!mayLogEvent()) return;
    // With an empty parameter name or value the event is still sent, just without the parameter.
    if (parameterName.empty() || parameterValue.empty()) {
        sl::sdk::Analytics::logEvent(eventName);
        return;
    }
    sl::sdk::Analytics::logEvent(eventName, parameterName, parameterValue);
    log("FBEvent Loged Parameterized: " + eventName + " " + parameterName + " " + parameterValue);
}

// DefaultValue counts only until Firebase is ready. After that the result is whatever Remote
// Config converts the key's value to, even for a key with no value. The three getters below follow
// the same rule.
int64_t CSFirebase::getRemoteLong(const std::string& key, int64_t DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    const int64_t v = RemoteConfig::getValue(key).asLong();
    log("Getting Remote Value for Key: " + key + " Value:" + text(v));
    return v;
}

bool CSFirebase::getRemoteValuebool(const std::string& key, bool DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    const bool v = RemoteConfig::getValue(key).asBool();
    log("Getting Remote Value for Key: " + key + " Value:" + yesNo(v));
    return v;
}

double CSFirebase::getValueDouble(const std::string& key, double DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    const double v = RemoteConfig::getValue(key).asDouble();
    log("Getting Remote Value for Key: " + key + " Value:" + text(v));
    return v;
}

std::string CSFirebase::getValueString(const std::string& key, const std::string& DefaultValue) {
    if (!_FirebaseOkToUse) return DefaultValue;
    std::string v = RemoteConfig::getValue(key).asString();
    log("Getting Remote Value for Key: " + key + " Value:" + v);
    return v;
}

// Works only after defaultsSet has run; an earlier call logs, returns without calling `f`, and is
// not repeated later.
void CSFirebase::addCustomRemoteValuesToDefaults(const std::function<void(Defaults&)>& f) {
    if (!defaults_ || !_FirebaseOkToUse) {
        log("CustomRemote Funtion is Null, is this intentional?");
        return;
    }
    if (!f) return;
    // `f` edits the stored list itself, so its changes are also seen by a FetchComplete that runs
    // afterwards.
    f(*defaults_);
    log("CustomRemoteValuesAdded");
    // The map handed over earlier was a copy: hand the extended one over, so the new entries take effect.
    if (world_) RemoteConfig::setDefaults(*world_, *defaults_, nullptr);
}
