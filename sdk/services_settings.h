// How the simulated outside services behave in a run: one settings document (the text resource
// "settings/services", assets/settings/services.json; a services.json in the data folder replaces it, and
// the runner's --services FILE replaces both). Every call of a service answers after its latency in
// seconds of the world's clock, succeeds or fails with its message, and sends its call-back on the main
// thread or on a worker thread; a call with "answers": false never answers.
//   {"callbackThread": "main",                       // default thread of every call-back: main | worker
//    "consent": {"required": false, "formAvailable": false, "answer": "accept",   // accept | decline
//                "update": CALL, "load": CALL, "show": CALL},
//    "adsInit": CALL,
//    "remoteConfig": {"dependencies": CALL + {"status": "Available"}, "setDefaults": CALL,
//                     "fetch": CALL + {"cancelled": false}, "activate": CALL,
//                     "values": {"SDK_adTimerInter": 30, ...}},            // the server's values
//    "review": {"request": CALL, "launch": CALL, "prompt": "later"}}       // rate | later | never
//   CALL = {"latency": 0.1, "fails": false, "message": "", "thread": "main", "answers": true}
// A damaged document, or a field of the wrong kind or out of range, keeps the default of what it names
// and is reported in one log line per problem: a run never stops over it.
// Depends on: engine/core/log.h, resources.h; json_fields.h (in the source).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sl::sdk {

enum class CallbackThread { Main, Worker };

struct CallSettings {
    double latency = 0.1;  // seconds of the world's clock
    bool answers = true;
    bool fails = false;
    std::string message;
    CallbackThread thread = CallbackThread::Main;
};

struct ServicesSettings {
    CallbackThread callbackThread = CallbackThread::Main;

    struct Consent {
        bool required = false;
        bool formAvailable = false;
        bool accept = true;  // the answer given to the form (headless runs)
        CallSettings update, load, show;
    } consent;

    CallSettings adsInit;

    struct RemoteConfig {
        CallSettings dependencies;
        std::string dependencyStatus = "Available";  // any other word is a failure status
        CallSettings setDefaults, fetch, activate;
        bool fetchCancelled = false;
        // The server's values as text, the way remote configuration keeps them.
        std::map<std::string, std::string> values;
    } remoteConfig;

    // The ad formats: how each unit answers a load and behaves when shown. A unit's own entry (by its
    // identifier) wins over its format's, which wins over "default".
    struct AdUnit {
        bool fill = true;                 // false: the load fails with `message`
        std::string message = "No fill.";
        CallSettings call;                // the load's latency, thread, answers
        double expiresAfter = 0;          // seconds after the load when it can no longer be shown; 0 never
        bool canShow = true;              // false: the SDK says it cannot be shown
        bool showFails = false;           // the show fails with `message`
        double showSeconds = 5;           // how long a shown ad stays before the player closes it
        bool watchedToEnd = true;         // false: closed before the reward
        bool rewardAfterClose = false;    // the reward call-back comes after the close
    };
    struct Ads {
        AdUnit base;
        std::map<std::string, AdUnit> formats;  // banner, bigBanner, interstitial, rewarded, rewardedInterstitial, appOpen
        std::map<std::string, AdUnit> units;
        const AdUnit& unit(const std::string& format, const std::string& id) const;
    } ads;

    struct Review {
        CallSettings request, launch;
        enum class Prompt { Rate, Later, Never } prompt = Prompt::Later;
    } review;

    // The built-in defaults: consent not required, every call succeeding after a short delay on the main
    // thread, and the server holding the game's own remote defaults.
    static ServicesSettings defaults();
    // Reads a document over the defaults; `problems` gets one line per field it could not use.
    static ServicesSettings parse(std::string_view text, const std::string& source, std::vector<std::string>& problems);

    // The settings of this run (the defaults until one of these is called).
    static const ServicesSettings& current();
    static void use(ServicesSettings settings);
    // The document of a run: `file` when given, else <dataDir>/services.json when it exists, else the
    // resource "settings/services", else the defaults. False (with a log line) only when `file` was given
    // and cannot be read; problems inside a document are logged and their defaults kept.
    static bool loadForRun(const std::string& dataDir, const std::string& file);
};

}  // namespace sl::sdk
