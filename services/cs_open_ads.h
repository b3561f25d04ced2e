// The app-open step. At start-up it owns the switch from the splash scene to the hub's main-menu scene:
// when remote configuration gives its start-up flag it starts the wait (maxWaitToShowOpenAd seconds) and
// asks for an app-open ad; the splash is left when the wait ends, when no ad can come, or when an ad is
// shown. This build holds no app-open ad yet, so the ask ends at once as "none available".
// Exactly one path loads the next scene (leaveSplash latches), and a watchdog leaves the splash after
// kStartUpWatchdogSeconds from the hub's start when the chain never gives its flag (a consent or
// initialisation that never answers). The flags are set on the main thread and handled in the update.
// Depends on: engine/core, cs_utility.h.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

class CSOpenAds : public sl::Component {
    SL_COMPONENT(CSOpenAds, sl::Component)
public:
    static constexpr double kStartUpWatchdogSeconds = 15.0;

    static CSOpenAds* Instance();

    int CurrentOpenAdID = 1;
    bool ShowMultipleOpenAds = true;
    bool openAdIsShownOnceOnStart = false;
    float maxWaitToShowOpenAd = 7.f;
    bool showOpenAds3rdPartyDependancy = true;
    bool CallFromFirebase_StartOpenAdFuntionality = false;
    bool flg_LoadOpenAd = false;
    bool flg_showOpenAd = false;
    bool flg_stopSceneWaitRoutines = false;

    // Called by the hub when it starts: the watchdog counts from here.
    void startWatchdog(double realtimeNow);
    // The watchdog holds while a dialog the player must answer is on screen.
    void holdWatchdog(bool hold) { watchdogHeld_ = hold; }
    void checkForOpenAdsOnStateChanged(bool focus);
    void LoadOpenAds();
    void showOpenAds();
    void InternalOpeanAdOnStartup();

    bool leftSplash() const { return leftSplash_; }
    bool startUpStepRan() const { return startUpStepRan_; }
    bool watchdogFired() const { return watchdogFired_; }
    // How many times this component asked for the next scene (never more than once).
    int sceneLoadsRequested() const { return sceneLoads_; }

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    sl::Routine startSceneWaitRoutine();
    void leaveSplash(const char* why);
    bool inSplash() const;

    static inline sl::Ref<CSOpenAds> instance_;
    sl::RoutineHandle AdWaitRoutine;
    double watchdogFrom_ = -1;
    bool watchdogHeld_ = false;
    bool watchdogFired_ = false;
    bool leftSplash_ = false;
    bool startUpStepRan_ = false;
    int sceneLoads_ = 0;
};
