/*
 * Turns a settings document into the ServicesSettings that the simulated services read through
 * current(). loadForRun picks one source and hands its text to parse, which starts from defaults()
 * and overwrites what the document names. use then replaces the single process-wide copy, so a
 * reference taken earlier from current() shows the new values. Field problems are gathered while
 * parsing and logged after the settings are in force.
 */
#include "sdk/services_settings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "sdk/json_fields.h"

namespace sl::sdk {

namespace {

// Built from the defaults on first use, so current() works before a document has been loaded.
ServicesSettings& active() {
    static ServicesSettings s = ServicesSettings::defaults();
    return s;
}

// Reads over what call already holds, so a default such as the 0.5 second consent show latency
// survives when the field is absent. The thread is the exception: it is first set to
// defaultThread, which is how the document's callbackThread reaches calls that name no thread of
// their own.
void readCall(JsonFields parent, const char* key, CallSettings& call, CallbackThread defaultThread) {
    call.thread = defaultThread;
    JsonFields f = parent.child(key);
    // The lower bound matters: the dispatcher takes a negative latency as a call that never
    // answers, and a document asks for that with "answers": false instead.
    f.read("latency", call.latency, 0.0, 24 * 3600.0);
    f.read("answers", call.answers);
    f.read("fails", call.fails);
    f.read("message", call.message, 1000);
    int thread = defaultThread == CallbackThread::Worker ? 1 : 0;
    f.readChoice("thread", thread, {"main", "worker"});
    call.thread = thread == 1 ? CallbackThread::Worker : CallbackThread::Main;
}

// A server value as remote configuration keeps it: text. Objects, arrays and null are not values.
bool valueText(const nlohmann::json& v, std::string& out) {
    // A string is taken without its quotes, while dump gives a number's JSON text: 30 becomes "30"
    // and 7.5 becomes "7.5".
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_boolean()) out = v.get<bool>() ? "true" : "false";
    else if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float()) out = v.dump();
    else return false;
    return true;
}

// The unit arrives already filled, with the built-in values or a copy of the base unit, and fields
// the document leaves out keep what it holds.
void readAdUnit(JsonFields f, ServicesSettings::AdUnit& u, CallbackThread defaultThread) {
    f.read("fill", u.fill);
    f.read("message", u.message, 1000);
    f.read("latency", u.call.latency, 0.0, 24 * 3600.0);
    f.read("answers", u.call.answers);
    int thread = u.call.thread == CallbackThread::Worker ? 1 : (defaultThread == CallbackThread::Worker ? 1 : 0);
    f.readChoice("thread", thread, {"main", "worker"});
    u.call.thread = thread == 1 ? CallbackThread::Worker : CallbackThread::Main;
    f.read("expiresAfter", u.expiresAfter, 0.0, 1e7);
    f.read("canShow", u.canShow);
    f.read("showFails", u.showFails);
    f.read("showSeconds", u.showSeconds, 0.0, 3600.0);
    f.read("watchedToEnd", u.watchedToEnd);
    f.read("rewardAfterClose", u.rewardAfterClose);
}

}  // namespace

// The first entry found is used whole; fields are not merged between unit, format and base at this
// point. The result refers into this object, so it must not outlive it.
const ServicesSettings::AdUnit& ServicesSettings::Ads::unit(const std::string& format, const std::string& id) const {
    if (auto it = units.find(id); it != units.end()) return it->second;
    if (auto it = formats.find(format); it != formats.end()) return it->second;
    return base;
}

ServicesSettings ServicesSettings::defaults() {
    // Calls given no latency below, such as the consent update, keep the 0.1 seconds of
    // CallSettings.
    ServicesSettings s;
    s.consent.show.latency = 0.5;
    s.adsInit.latency = 0.3;
    s.remoteConfig.setDefaults.latency = 0.05;
    s.remoteConfig.fetch.latency = 0.2;
    s.remoteConfig.activate.latency = 0.05;
    s.review.launch.latency = 0.3;
    s.ads.base.call.latency = 0.5;
    s.remoteConfig.values = {
        {"SDKEnableLogs", "false"},         {"SDKTestMode", "false"},
        {"SDKUseTrippleIDs", "false"},      {"SDKDoubleBannerAds", "false"},
        {"SDKEnableOpenAds", "true"},       {"SDKMultipleOpenAds", "true"},
        {"SDKEnableCrossPromo", "false"},   {"SDKEnableCrossPromoIcon", "false"},
        {"SDKCrossPromoCount", "2"},        {"SDK_CP_Data", ""},
        {"SDKEnableQualityControl", "false"}, {"SDK_adTimerInter", "30"},
        {"SDKEnableInAppReview", "false"},  {"SDKisBannerAdaptive", "true"},
        {"SDKEnableFirebaseLogs", "true"},  {"SDKmaxWaitToShowOpenAd", "7"},
        {"UserReviewLevelNo", "5"},
    };
    return s;
}

ServicesSettings ServicesSettings::parse(std::string_view text, const std::string& source,
                                         std::vector<std::string>& problems) {
    ServicesSettings s = defaults();
    JsonFields doc(text, source);
    int thread = 0;
    doc.readChoice("callbackThread", thread, {"main", "worker"});
    s.callbackThread = thread == 1 ? CallbackThread::Worker : CallbackThread::Main;
    // Read before the sections because each of them passes it on as the starting thread of its
    // calls.
    const CallbackThread t = s.callbackThread;

    JsonFields consent = doc.child("consent");
    consent.read("required", s.consent.required);
    consent.read("formAvailable", s.consent.formAvailable);
    int answer = s.consent.accept ? 0 : 1;
    consent.readChoice("answer", answer, {"accept", "decline"});
    s.consent.accept = answer == 0;
    readCall(consent, "update", s.consent.update, t);
    readCall(consent, "load", s.consent.load, t);
    readCall(consent, "show", s.consent.show, t);

    readCall(doc, "adsInit", s.adsInit, t);

    JsonFields remote = doc.child("remoteConfig");
    readCall(remote, "dependencies", s.remoteConfig.dependencies, t);
    // The status sits in the same object as the call's own fields, so that object is opened a
    // second time.
    remote.child("dependencies").read("status", s.remoteConfig.dependencyStatus, 64);
    readCall(remote, "setDefaults", s.remoteConfig.setDefaults, t);
    readCall(remote, "fetch", s.remoteConfig.fetch, t);
    remote.child("fetch").read("cancelled", s.remoteConfig.fetchCancelled);
    readCall(remote, "activate", s.remoteConfig.activate, t);
    JsonFields values = remote.child("values");
    // Laid over the built-in values key by key, so keys the document does not name stay. A key
    // over 256 bytes, an object, array or null, or text over 1048576 bytes is reported and
    // skipped, which leaves any built-in value of that key in place.
    for (const auto& [key, value] : values.object().items()) {
        std::string textValue;
        if (key.size() > 256 || !valueText(value, textValue) || textValue.size() > (1u << 20))
            values.problem(values.pathOf(key.c_str()) + ": not a value");
        else
            s.remoteConfig.values[key] = textValue;
    }

    JsonFields ads = doc.child("ads");
    s.ads.base.call.latency = 0.5;
    s.ads.base.call.thread = t;
    // Must be complete before the loops below, since formats and units start as copies of it.
    readAdUnit(ads.child("default"), s.ads.base, t);
    for (const char* format : {"banner", "bigBanner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen"}) {
        if (!ads.has(format)) continue;
        ServicesSettings::AdUnit u = s.ads.base;
        readAdUnit(ads.child(format), u, t);
        s.ads.formats[format] = u;
    }
    JsonFields units = ads.child("units");
    for (const auto& [id, value] : units.object().items()) {
        if (id.size() > 256) continue;
        // Copied from the base and not from the unit's format: if "interstitial" sets fill to
        // false and a unit entry sets only showSeconds, that unit still has the base's fill.
        ServicesSettings::AdUnit u = s.ads.base;
        readAdUnit(units.child(id.c_str()), u, t);
        s.ads.units[id] = u;
    }

    JsonFields review = doc.child("review");
    readCall(review, "request", s.review.request, t);
    readCall(review, "launch", s.review.launch, t);
    // The cast back to Prompt relies on the words standing in the enum's order: rate 0, later 1,
    // never 2.
    int prompt = static_cast<int>(s.review.prompt);
    review.readChoice("prompt", prompt, {"rate", "later", "never"});
    s.review.prompt = static_cast<Review::Prompt>(prompt);

    // Taken after the last section is read; it replaces whatever the caller's list held.
    problems = doc.problems();
    return s;
}

const ServicesSettings& ServicesSettings::current() { return active(); }
void ServicesSettings::use(ServicesSettings settings) { active() = std::move(settings); }

bool ServicesSettings::loadForRun(const std::string& dataDir, const std::string& file) {
    std::optional<std::string> text;
    std::string source;
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        // A file that was asked for by name has no fallback: this returns before use, so the
        // settings in force stay as they were.
        if (!in) {
            Log::error("services settings: cannot read " + file);
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
        source = file;
    } else if (std::ifstream in(dataDir + "/services.json", std::ios::binary); !dataDir.empty() && in) {
        // Not reached with an empty dataDir, even if /services.json exists, because the condition
        // tests the folder name as well as the stream.
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
        source = dataDir + "/services.json";
    } else {
        text = Resources::loadText("settings/services");
        source = "settings/services";
    }
    // No source gave any text, which counts as success. The defaults are put in force explicitly,
    // so settings from an earlier load do not linger.
    if (!text) {
        use(defaults());
        return true;
    }
    std::vector<std::string> problems;
    use(parse(*text, source, problems));
    for (const std::string& p : problems) Log::warning("services settings: " + p + " (its default is used)");
    return true;
}

}  // namespace sl::sdk
