// Remote configuration and analytics for the services layer (one per process). The chain, once per run:
// dependency check -> defaults (built from the hub's and the components' current settings) -> fetch with a
// 12-hour cache -> activation -> the values written back into the settings -> the app-open step's start-up
// flag. Every end of the chain gives that flag (dependencies missing, fetch switched off, activation
// failed, values applied), so start-up always goes on. Answers that may come on a worker thread are handed
// to the main thread before anything is read or written.
// Events and getters are gated: the hub's event switch, then readiness (the defaults accepted).
// Remote numbers are checked: a value outside its range (negative or huge timers and counts, a 64-bit
// value that does not fit) keeps the key's default.
// Depends on: sdk/remote_config.h, sdk/analytics.h, cs_utility.h, cs_open_ads.h,
// cs_google_play_review_manager.h (in the source).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sdk/remote_config.h"

namespace sl {
class World;
}

class CSFirebase {
public:
    using Defaults = sl::sdk::RemoteConfig::Defaults;

    static CSFirebase& Instance();
    // Forgets everything (a new run in the same process: tests).
    static void reset();

    void InitializeFirebase(sl::World& world);
    void FetchComplete(sl::sdk::FetchStatus status);
    bool canUseFirebase() const { return _FirebaseOkToUse; }
    void log(const std::string& msg);

    void logSimpleEvent(const std::string& eventName);
    void logParameterizedEvent(const std::string& eventName, const std::string& parameterName,
                               const std::string& parameterValue);
    int64_t getRemoteLong(const std::string& key, int64_t DefaultValue);
    bool getRemoteValuebool(const std::string& key, bool DefaultValue);
    double getValueDouble(const std::string& key, double DefaultValue);
    std::string getValueString(const std::string& key, const std::string& DefaultValue);

    // Adds the caller's entries to the defaults and hands the defaults over again, so they take effect.
    void addCustomRemoteValuesToDefaults(const std::function<void(Defaults&)>& customRemoteValuesFuntion);

    // The defaults of the seventeen keys from the current settings, in the order of the keys.
    static Defaults buildDefaults();

    const std::optional<Defaults>& defaults() const { return defaults_; }
    bool initializationStarted() const { return started_; }

    // Ranges a remote number must fall in to be used.
    static constexpr int64_t kMaxCrossPromoCount = 1000;
    static constexpr int64_t kMaxAdTimerSeconds = 24 * 3600;
    static constexpr int64_t kMaxReviewLevel = 1000;
    static constexpr int64_t kMaxOpenAdWaitSeconds = 30;

private:
    void dependenciesChecked(const std::string& status);
    void defaultsSet();
    void startUpStep();
    // Whether a custom event may be logged now (the hub allows it and Firebase is ready); logs why not.
    bool mayLogEvent();
    int64_t checkedLong(const char* key, int64_t min, int64_t max, int64_t fallback);

    sl::World* world_ = nullptr;
    std::optional<Defaults> defaults_;
    bool _FirebaseOkToUse = false;
    bool started_ = false;
};
