// App-open ads. At start-up this component owns the switch from the splash scene to the hub's main-menu
// scene: when remote configuration gives its start-up flag it starts the wait (maxWaitToShowOpenAd
// seconds) and asks for an ad; the splash is left when an ad loads in time (shown at once, the menu
// loading behind it), when every unit has failed, or when the wait ends. One latch (leaveSplash) lets
// exactly one of those paths load the next scene, and a watchdog leaves the splash after
// kStartUpWatchdogSeconds from the hub's start when the chain never gives its flag (a consent or
// initialisation that never answers). On return to the app an ad already held is shown when more than
// 30 s have passed since the last full-screen ad. While one is up the banners are hidden and the backdrop
// shown; both are restored when it ends. The SDK's answers are handed to the main thread and only set
// flags and fields; loads, shows and scene loads happen in the update.
// Depends on: engine/core, sdk/ad_formats.h, cs_utility.h, cs_banners.h.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "sdk/ad_formats.h"

class CSOpenAds : public sl::Component {
    SL_COMPONENT(CSOpenAds, sl::Component)
public:
    static constexpr double kStartUpWatchdogSeconds = 15.0;
    static constexpr double kValidHours = 4.0;
    static constexpr double kReturnSeconds = 30.0;

    static CSOpenAds* Instance();

    bool isShowingOpenAd = false;
    bool OpenAdDismissed = false;
    int CurrentOpenAdID = 1;
    std::string _OpenAdID;
    bool ShowMultipleOpenAds = true;
    double loadTime = 0;  // seconds since the epoch on the world's clock
    bool openAdIsShownOnceOnStart = false;
    float maxWaitToShowOpenAd = 7.f;
    bool showOpenAds3rdPartyDependancy = true;
    bool CallFromFirebase_StartOpenAdFuntionality = false;
    bool flg_LoadOpenAd = false;
    bool flg_showOpenAd = false;
    bool flg_stopSceneWaitRoutines = false;

    // Called by the hub when it starts: the watchdog counts from here.
    void startWatchdog(double realtimeNow);
    // The watchdog holds while a dialog the player must answer is on screen, and counts afresh from the
    // answer.
    void holdWatchdog(bool hold);
    void checkForOpenAdsOnStateChanged(bool focus);
    bool IsOpenAdAvailable();
    bool shouldShowOpenAdOnAppStateChanged();
    void LoadOpenAds();
    void showOpenAds();
    void InternalOpeanAdOnStartup();

    bool leftSplash() const { return leftSplash_; }
    bool startUpStepRan() const { return startUpStepRan_; }
    bool watchdogFired() const { return watchdogFired_; }
    // How many times this component asked for the next scene (never more than once).
    int sceneLoadsRequested() const { return sceneLoads_; }
    int adsShown() const { return adsShown_; }
    const std::shared_ptr<sl::sdk::FullScreenAd>& held() const { return Openad; }

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    sl::Routine startSceneWaitRoutine();
    sl::Routine showAfterDelay();
    void leaveSplash(const char* why);
    bool inSplash() const;
    void loaded(uint64_t generation, std::shared_ptr<sl::sdk::FullScreenAd> ad, const std::string* error);
    void attach(const std::shared_ptr<sl::sdk::FullScreenAd>& ad);
    void restoreBanners();

    static inline sl::Ref<CSOpenAds> instance_;
    std::shared_ptr<sl::sdk::FullScreenAd> Openad;
    std::shared_ptr<sl::sdk::FullScreenAd> shown_;
    sl::RoutineHandle AdWaitRoutine;
    uint64_t generation_ = 0;
    bool loading_ = false;
    double watchdogFrom_ = -1;
    bool watchdogHeld_ = false;
    bool watchdogFired_ = false;
    bool leftSplash_ = false;
    bool startUpStepRan_ = false;
    int sceneLoads_ = 0;
    int adsShown_ = 0;
};
