// The services hub: the one component through which the game reaches advertising, remote configuration,
// analytics and review prompts. It lives on a persistent object (made in the splash scene, or by the
// runner before it), is found through Instance(), holds the settings of the whole services layer and runs
// the start-up chain: consent, then remote configuration (CSFirebase), whose end gives the app-open step
// (CSOpenAds) its start-up flag; the app-open step leaves the splash. Ads initialisation is a separate
// road that the loading scene starts with initCSUtility.
// The services answer through the simulated SDKs (sdk/); an answer that may come on a worker thread is
// handed to the main thread (MainThreadQueue) and acted on there, in a fixed frame.
// Diagnostics go through log(): "CustomUtilitiesSettings: " + text while EnableLogs is on, else one
// notice, once.
// Depends on: engine/core, sdk/ (consent, ads start, dispatcher), cs_firebase.h, cs_open_ads.h,
// cs_google_play_review_manager.h (in the source).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "sdk/ad_formats.h"
#include "services/cross_promo_panel.h"
#include "services/cross_promotion.h"
#include "sdk/remote_config.h"

namespace sl {
class World;
class Image;
class Text;
}
namespace sl::sdk {
class ConsentForm;
}

class CSUtility : public sl::Component {
    SL_COMPONENT(CSUtility, sl::Component)
public:
    enum class BannerPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
    enum class BannerSize { Banner = 0, MediumRectangle = 1, Adaptive = 2 };
    using RemoteDefaults = sl::sdk::RemoteConfig::Defaults;

    // --- settings (editor values; the remote ones are overwritten by the fetch) ------------------------
    std::string sdkVersion = "5.5";
    std::string SplashSceneName = "SplashScene";
    std::string MainMenuSceneName = "LoadingScene";
    bool GetValuesFromFirebase = true;
    bool EnableLogs = false;
    bool EnableTestMode = false;
    bool UseTrippleIDs = false;
    bool DoubleBannerAds = false;
    bool EnableOpenAds = true;
    bool EnableCrossPromo = false;
    bool EnableCrossPromoIcon = false;
    int CrossPromoCount = 2;
    bool EnableBannerOnInit = false;
    bool EnableRewardedInterestitial = false;
    std::string OpenAdIDHigh = "ca-app-pub-5811348402671730/1175480001";
    std::string OpenAdIDMed = "ca-app-pub-5811348402671730/1175480002";
    std::string OpenAdIDLow = "ca-app-pub-5811348402671730/1175480003";
    std::string SimpleBannerIdHigh = "ca-app-pub-5811348402671730/2175480001";
    std::string SimpleBannerIdMed = "ca-app-pub-5811348402671730/2175480002";
    std::string SimpleBannerIdLow = "ca-app-pub-5811348402671730/2175480003";
    std::string BigBannerIdHigh = "ca-app-pub-5811348402671730/3175480001";
    std::string BigBannerIdMed = "ca-app-pub-5811348402671730/3175480002";
    std::string BigBannerIdLow = "ca-app-pub-5811348402671730/3175480003";
    std::string InterestitialIdHigh = "ca-app-pub-5811348402671730/4175480001";
    std::string InterestitialIdMed = "ca-app-pub-5811348402671730/4175480002";
    std::string InterestitialIdLow = "ca-app-pub-5811348402671730/4175480003";
    std::string RewardedVideoIdHigh = "ca-app-pub-5811348402671730/5175480001";
    std::string RewardedVideoIdMed = "ca-app-pub-5811348402671730/5175480002";
    std::string RewardedVideoIdLow = "ca-app-pub-5811348402671730/5175480003";
    std::string RewardedInterestitialIdHigh = "ca-app-pub-5811348402671730/6175480001";
    std::string RewardedInterestitialIdMed = "ca-app-pub-5811348402671730/6175480002";
    std::string RewardedInterestitialIdLow = "ca-app-pub-5811348402671730/6175480003";
    int CpInterIndex = 0;
    sl::ObjectRef OpenAdBG;
    sl::ObjectRef RateUsDialog;
    bool AdShowingAtTheMoment = false;
    bool EnableQualityControl = false;
    std::string SDK_CP_Data;
    std::string currentActiveSceneName;
    double lastAdShownTime = 0;  // seconds since the epoch, on the world's clock
    int adTimerInter = 30;
    bool enableFirebaseLogs = true;
    bool AdsSDKInitialized = false;
    bool cpHasFailed = false;
    bool CpClosedBannerWasBeingShown = false;
    bool CPisBeingShown = false;
    bool CpClosedBigBannerWasBeingShown = false;
    int UserReviewLevelNo = 5;
    // Banner settings the fetch writes ("SDKisBannerAdaptive").
    bool isBannerAdaptive = true;

    // The hub, or none. Finds one among the loaded objects the first time and keeps it across loads.
    static CSUtility* Instance();

    // --- own operations ----------------------------------------------------------------------------
    void log(const std::string& msg);
    // Ads initialisation, once per run; a later call only writes the version line and records the default
    // banner (the loading scene calls it on every pass until the SDK has answered).
    void initCSUtility(BannerSize defaultBannerSize, BannerPosition defaultBannerPosition, bool isDefaultBannerAdaptive);
    bool isSDKInitialized() const { return AdsSDKInitialized; }
    bool getTestMode() const { return EnableTestMode; }
    bool canShowDoubleBanners() const { return DoubleBannerAds; }
    // More than adTimerInter seconds since the last full-screen ad.
    bool canShowInterBecauseOfTimeCheck();
    void setCustomRemoteValues(std::function<void(RemoteDefaults&)> f);
    void setSDKInitCallback(std::function<void()> f) { SDKInitSuccessCallback = std::move(f); }
    // Moves the interstitial clock to now (a full-screen ad opened or closed).
    void markAdShown();

    // --- forwarders ---------------------------------------------------------------------------------
    void logSimpleEvent(const std::string& eventName);
    void logParameterizedEvent(const std::string& eventName, const std::string& parameterName, const std::string& parameterValue);
    int64_t getRemoteLong(const std::string& key, int64_t DefaultValue);
    bool getRemoteValuebool(const std::string& key, bool DefaultValue);
    double getValueDouble(const std::string& key, double DefaultValue);
    std::string getValueString(const std::string& key, const std::string& DefaultValue);

    // Advertising formats (CSInterestitials, CSRewardedVideo, CSRewardedInterestitial, CSBanners).
    bool ShowInterestitial(std::function<void()> onClosed = nullptr);
    void showRewardedVideoAds(std::function<void()> completed, std::function<void()> failed);
    bool isRewardedVideoAvailable() const;
    void showRewardedIntertitial(std::function<void()> completed, std::function<void()> notCompleted,
                                 std::function<void()> failed);
    bool isRewardedInterestitialAvailble() const;
    // --- cross-promotion (cs_utility_cross_promo.cpp) -------------------------------------------------
    // Reads SDK_CP_Data (untrusted) and loads the pictures; once per run, at ads initialisation.
    void fetchCPData();
    // The cross-promotion interstitial's turn: shown when it can be, else marked as failed and handed back
    // to the interstitials.
    bool internalShowCPAd();
    void onAdCPShown();
    void onCPAdClosed();
    void onAdCPClicked();
    // The icon entries, or none when there are none.
    const std::vector<CPTexture>* getIconCPData() const { return IconCPFinalData.empty() ? nullptr : &IconCPFinalData; }
    std::vector<CPTexture> interCPFinalData, IconCPFinalData;
    CPTexture interTexture, IconTexture;
    bool CPDataReady = false;
    int timer = 0;
    sl::ObjectRef CPInter, CPImageClickable, crossImage, CrossAdTimer, CPAdClose;
    sl::Ref<sl::Image> CPImage;
    sl::Ref<sl::Text> timerText;
    void ShowBanner(BannerSize size, BannerPosition position, bool overRideFirebaseSize);
    void hideBanner();
    void showBigBanner(BannerPosition position);
    void hideBigBanner();

    // --- review prompts -----------------------------------------------------------------------------
    // Shows the hub's review prompt at level UserReviewLevelNo for a player who has not reviewed.
    void ShowRateUsDialog(int currentGameLevel);
    // Asks for the store's review flow in the next frame.
    void openReviewDialogByGoogle() { flg_openGoogleReviewDialog = true; }
    void setUserReviewValue(int value);
    int getUserReviewValue() const;
    // The prompt's buttons: rate (recorded as reviewed, the store's flow), later, never (recorded).
    void ReviewPromptRate();
    void ReviewPromptLater();
    void ReviewPromptNever();

    // --- what tests and the report read ------------------------------------------------------------------
    bool bannerShown() const { return bannerShown_; }
    bool bigBannerShown() const { return bigBannerShown_; }
    int interstitialRequests() const { return interstitialRequests_; }
    int rewardedRequests() const { return rewardedRequests_; }
    int initRequests() const { return initRequests_; }
    BannerSize defaultBannerSize() const { return defaultBannerSize_; }
    BannerPosition defaultBannerPosition() const { return defaultBannerPosition_; }
    bool defaultBannerAdaptive() const { return defaultBannerAdaptive_; }
    bool bannerRequestedBeforeInit() const { return bannerRequestedBeforeInit_; }
    // True once the app-open step asked for the main-menu scene from the splash scene.
    bool leftSplash() const;
    // The start-up chain has run to its end: the app-open step has had its start-up flag, or the
    // watchdog gave up waiting for it.
    bool startUpFinished() const;
    bool screenNeverSleeps() const { return screenNeverSleeps_; }
    bool reviewPromptShown() const { return reviewPromptShown_; }
    static void resetForTests();
    // Runs frames of 1/60 s until the hub's start-up chain has finished (or its watchdog has given up):
    // what a launch does before a level is opened directly (runner, tests).
    static void finishStartUp(sl::World& world);

    std::function<void(RemoteDefaults&)> customRemoteValuesFuntion;
    std::function<void()> SDKInitSuccessCallback;
    bool StartFirebaseInitialization = false;
    bool flg_openGoogleReviewDialog = false;

protected:
    void onCreated() override;
    void onStarted() override;
    void onEnabled() override;
    void onDisabled() override;
    void onUpdate() override;
    void onApplicationFocus(bool focused) override;

private:
    void startConsent();
    void consentUpdated(const std::string* error);
    void consentFormLoaded(std::shared_ptr<sl::sdk::ConsentForm> form, const std::string* error);
    void consentEnded();
    void adsInitialized();
    void onSceneLoaded(const std::string& name);
    void hideReviewPrompt();
    void replaceUnitsWithTestUnits();
    sl::Routine setCPTexture(std::string url, std::function<void(CPPicture)> mCallBack);
    sl::Routine startAdCloseTimer();
    void ensureCrossPromoPanel();
    sl::Ref<sl::Text> cpTitle_;
    bool cpFetched_ = false;
    static void resetServices();
    static sl::sdk::AdSize sdkSize(BannerSize size);
    static sl::sdk::AdPosition sdkPosition(BannerPosition position);

    static inline sl::Ref<CSUtility> instance_;
    bool logOnce = true;
    std::shared_ptr<sl::sdk::ConsentForm> _consentForm;
    bool bannerShown_ = false;
    bool bigBannerShown_ = false;
    bool bannerRequestedBeforeInit_ = false;
    int interstitialRequests_ = 0;
    int rewardedRequests_ = 0;
    int initRequests_ = 0;
    bool adsInitStarted_ = false;
    BannerSize defaultBannerSize_ = BannerSize::Banner;
    BannerPosition defaultBannerPosition_ = BannerPosition::Top;
    bool defaultBannerAdaptive_ = false;
    bool screenNeverSleeps_ = false;
    bool startedChain_ = false;
    bool reviewPromptShown_ = false;
    uint64_t sceneToken_ = 0;
    bool subscribed_ = false;
};
