// The services hub: the one component through which the game reaches analytics and advertising. It lives
// on a persistent object (made in the splash scene, or by the runner at start-up) and is found through
// Instance(). This build has no advertising network: no advertisement is ever ready, so show requests do
// nothing and their callbacks never run, and the ads SDK never reports its initialisation; analytics
// events go to AnalyticsLog.
// Start-up: when the hub starts while the splash scene is the active scene, it leaves the splash for its
// MainMenuSceneName at once (a background load), as the app-open step does when no advertisement loads.
// Only the registered hub does this, so a second hub in the splash scene never loads a second time.
// Depends on: engine/core/component.h, analytics_log.h.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"

class CSUtility : public sl::Component {
    SL_COMPONENT(CSUtility, sl::Component)
public:
    enum class BannerPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
    enum class BannerSize { Banner = 0, MediumRectangle = 1, Adaptive = 2 };

    bool EnableLogs = false;
    std::string MainMenuSceneName = "LoadingScene";
    std::string SplashSceneName = "SplashScene";

    // The hub, or none. Finds one among the loaded objects the first time and keeps it across loads.
    static CSUtility* Instance();

    // "CustomUtilitiesSettings: " + msg while logs are on; otherwise one notice, once.
    void log(const std::string& msg);
    void logSimpleEvent(const std::string& eventName);

    // Advertising: none is ever ready here. Returns whether something was shown.
    bool ShowInterestitial(std::function<void()> onClosed = nullptr);
    void showRewardedVideoAds(std::function<void()> completed, std::function<void()> failed);
    void ShowBanner(BannerSize size, BannerPosition position, bool overRideFirebaseSize);
    void hideBanner();
    void showBigBanner(BannerPosition position);
    void hideBigBanner();
    bool isSDKInitialized() const { return false; }
    // Ads initialisation (the loading scene asks for it while the SDK is not initialised): writes the
    // version line and records the default banner; the SDK never answers here.
    void initCSUtility(BannerSize defaultBannerSize, BannerPosition defaultBannerPosition, bool isDefaultBannerAdaptive);

    // What the screens asked of the banners, for tests and the report.
    bool bannerShown() const { return bannerShown_; }
    bool bigBannerShown() const { return bigBannerShown_; }
    int interstitialRequests() const { return interstitialRequests_; }
    int rewardedRequests() const { return rewardedRequests_; }
    int initRequests() const { return initRequests_; }
    BannerSize defaultBannerSize() const { return defaultBannerSize_; }
    BannerPosition defaultBannerPosition() const { return defaultBannerPosition_; }
    bool defaultBannerAdaptive() const { return defaultBannerAdaptive_; }
    // True once this hub asked for the main-menu scene from the splash scene.
    bool leftSplash() const { return leftSplash_; }

protected:
    void onCreated() override;
    void onStarted() override;

private:
    static inline sl::Ref<CSUtility> instance_;
    bool logOnce_ = true;
    bool bannerShown_ = false;
    bool bigBannerShown_ = false;
    int interstitialRequests_ = 0;
    int rewardedRequests_ = 0;
    int initRequests_ = 0;
    BannerSize defaultBannerSize_ = BannerSize::Banner;
    BannerPosition defaultBannerPosition_ = BannerPosition::Top;
    bool defaultBannerAdaptive_ = false;
    bool leftSplash_ = false;
};
