#include "services/cs_open_ads.h"

#include "engine/core/world.h"
#include "services/cs_utility.h"

SL_DEFINE_COMPONENT(CSOpenAds, sl::Component) {
    t.field("ShowMultipleOpenAds", &CSOpenAds::ShowMultipleOpenAds);
    t.field("maxWaitToShowOpenAd", &CSOpenAds::maxWaitToShowOpenAd);
    t.field("showOpenAds3rdPartyDependancy", &CSOpenAds::showOpenAds3rdPartyDependancy);
}

namespace {
void hubLog(const std::string& msg) {
    if (CSUtility* hub = CSUtility::Instance()) hub->log(msg);
}
}  // namespace

CSOpenAds* CSOpenAds::Instance() {
    if (CSOpenAds* c = instance_.get()) return c;
    sl::World* world = sl::World::current();
    if (!world) return nullptr;
    CSOpenAds* found = world->findObjectOfType<CSOpenAds>(true);
    if (found) instance_ = found;
    return found;
}

void CSOpenAds::onCreated() {
    if (!instance_) instance_ = this;
}

void CSOpenAds::startWatchdog(double realtimeNow) {
    if (watchdogFrom_ < 0) watchdogFrom_ = realtimeNow;
}

bool CSOpenAds::inSplash() const {
    CSUtility* hub = CSUtility::Instance();
    return hub && world().activeSceneName() == hub->SplashSceneName;
}

void CSOpenAds::leaveSplash(const char* why) {
    if (leftSplash_) return;
    if (AdWaitRoutine.valid()) stopRoutine(AdWaitRoutine);
    AdWaitRoutine = {};
    if (!inSplash()) return;
    leftSplash_ = true;
    ++sceneLoads_;
    hubLog(why);
    world().loadSceneAsync(CSUtility::Instance()->MainMenuSceneName);
}

void CSOpenAds::onUpdate() {
    if (this != instance_.get()) return;
    if (CallFromFirebase_StartOpenAdFuntionality) {
        CallFromFirebase_StartOpenAdFuntionality = false;
        startUpStepRan_ = true;
        if (!leftSplash_) AdWaitRoutine = startRoutine("startSceneWaitRoutine", startSceneWaitRoutine());
        InternalOpeanAdOnStartup();
    }
    if (flg_LoadOpenAd) {
        flg_LoadOpenAd = false;
        LoadOpenAds();
    }
    if (flg_showOpenAd) {
        flg_showOpenAd = false;
        showOpenAds();
    }
    if (flg_stopSceneWaitRoutines) {
        flg_stopSceneWaitRoutines = false;
        leaveSplash("Leaving the splash for the main menu.");
    }
    // The chain never gave its flag: leave anyway after the limit (not while the player answers a form).
    if (!startUpStepRan_ && !leftSplash_ && watchdogFrom_ >= 0 && !watchdogHeld_ &&
        world().clock().realtime() - watchdogFrom_ >= kStartUpWatchdogSeconds) {
        watchdogFired_ = true;
        leaveSplash("Start-up did not finish in time; leaving the splash.");
    }
}

sl::Routine CSOpenAds::startSceneWaitRoutine() {
    co_await sl::waitSeconds(maxWaitToShowOpenAd);
    AdWaitRoutine = {};
    if (inSplash()) leaveSplash("Scene Switched after Waiting for Ad.");
}

void CSOpenAds::InternalOpeanAdOnStartup() {
    CSUtility* hub = CSUtility::Instance();
    if (hub && hub->EnableOpenAds) {
        flg_LoadOpenAd = true;
        hubLog("Call sent to load OpenAds.");
    } else if (inSplash()) {
        flg_stopSceneWaitRoutines = true;
        hubLog("Open Ads are disabled. Cannot Show.");
    }
}

void CSOpenAds::LoadOpenAds() {
    hubLog("Loading Open Ads. ");
    // No app-open ad can come in this build: the end of the unit chain, which leaves the splash.
    hubLog("Tried 3 Open Ads None Available; Returning.");
    CurrentOpenAdID = 1;
    if (inSplash()) flg_stopSceneWaitRoutines = true;
}

void CSOpenAds::showOpenAds() { hubLog("Open Ad is not Available at the moment."); }

void CSOpenAds::checkForOpenAdsOnStateChanged(bool focus) {
    (void)focus;
    hubLog("Cannot Show Open Ads on State Changed.");
}
