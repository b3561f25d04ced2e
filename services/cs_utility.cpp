#include "services/cs_utility.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "services/analytics_log.h"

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
    // With no rewarded video held, neither callback runs (the rewards stay as they were).
    log("rewarded video requested: none ready");
}

void CSUtility::ShowBanner(BannerSize, BannerPosition, bool) { bannerShown_ = true; }
void CSUtility::hideBanner() { bannerShown_ = false; }
void CSUtility::showBigBanner(BannerPosition) { bigBannerShown_ = true; }
void CSUtility::hideBigBanner() { bigBannerShown_ = false; }
