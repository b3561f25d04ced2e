#include "services/cs_utility.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "sdk/analytics_log.h"

SL_DEFINE_COMPONENT(CSUtility, sl::Component) {
    t.field("EnableLogs", &CSUtility::EnableLogs);
    t.field("MainMenuSceneName", &CSUtility::MainMenuSceneName);
    t.field("SplashSceneName", &CSUtility::SplashSceneName);
}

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

void CSUtility::onCreated() {
    // A second hub never replaces the first.
    if (!instance_) {
        instance_ = this;
        world().keepAcrossLoads(gameObject());
    }
}

void CSUtility::onStarted() {
    if (instance_.get() != this) return;  // a second hub stays quiet: the registered one runs the start-up
    log("Start Method Called.");
    // The stand-in has no consent, remote values or app-open advertisement to wait for: the start-up is
    // done at once, and the splash is left as the app-open step leaves it when no advertisement loads.
    if (world().activeSceneName() != SplashSceneName) return;
    leftSplash_ = true;
    log("No start-up advertisement: leaving the splash for " + MainMenuSceneName);
    world().loadSceneAsync(MainMenuSceneName);
}

void CSUtility::initCSUtility(BannerSize size, BannerPosition position, bool adaptive) {
    sl::Log::info("SDK VERSION: 5.5");
    ++initRequests_;
    defaultBannerSize_ = size;
    defaultBannerPosition_ = position;
    defaultBannerAdaptive_ = adaptive;
    if (isSDKInitialized()) return;
    log("ads SDK initialisation requested: no advertising network in this build");
}

void CSUtility::log(const std::string& msg) {
    if (EnableLogs) {
        sl::Log::info("CustomUtilitiesSettings: " + msg);
    } else if (logOnce_) {
        logOnce_ = false;
        sl::Log::info("CustomUtilitiesSettings: All Logs are Disabled");
    }
}

void CSUtility::logSimpleEvent(const std::string& eventName) {
    AnalyticsLog::record(eventName);
    log("event " + eventName);
}

bool CSUtility::ShowInterestitial(std::function<void()>) {
    ++interstitialRequests_;
    log("interstitial requested: none ready");
    return false;
}

void CSUtility::showRewardedVideoAds(std::function<void()>, std::function<void()>) {
    ++rewardedRequests_;
    // With no rewarded video held, neither callback runs (the rewards stay as they were).
    log("rewarded video requested: none ready");
}

void CSUtility::ShowBanner(BannerSize, BannerPosition, bool) { bannerShown_ = true; }
void CSUtility::hideBanner() { bannerShown_ = false; }
void CSUtility::showBigBanner(BannerPosition) { bigBannerShown_ = true; }
void CSUtility::hideBigBanner() { bigBannerShown_ = false; }
