// The services hub: the one component through which the game reaches analytics and advertising. It lives
// on a persistent object (made in the splash scene, or by the runner at start-up) and is found through
// Instance(). This build has no advertising network: no advertisement is ever ready, so show requests do
// nothing and their callbacks never run; analytics events go to AnalyticsLog.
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

    // What the screens asked of the banners, for tests and the report.
    bool bannerShown() const { return bannerShown_; }
    bool bigBannerShown() const { return bigBannerShown_; }
    int interstitialRequests() const { return interstitialRequests_; }

protected:
    void onCreated() override;

private:
    static inline sl::Ref<CSUtility> instance_;
    bool logOnce_ = true;
    bool bannerShown_ = false;
    bool bigBannerShown_ = false;
    int interstitialRequests_ = 0;
};
