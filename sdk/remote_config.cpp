/*
 * Moves configuration values through three maps: defaults set by the program, values fetched but
 * not yet in use, and active values. A fetch fills the second from the settings or from a cache in
 * the preference store, activate copies it to the third, and getValue looks in the active map
 * before the defaults. The changes are handed to the dispatcher as steps, so a caller should wait
 * for the call-back before relying on them.
 */
#include "sdk/remote_config.h"

#include <charconv>
#include <cstdlib>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/checked_json.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "sdk/main_thread.h"
#include "sdk/service_dispatcher.h"
#include "sdk/services_settings.h"

namespace sl::sdk {

namespace {

struct RemoteState {
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    // True between a completed fetch and the activation that uses it up.
    bool hasFetched = false;
    int serverFetches = 0;
};
RemoteState& state() {
    static RemoteState s;
    return s;
}

// Defaults are kept as text like the fetched values, so one set of conversions serves both; asBool
// and tryLong read back what is written here.
std::string textOf(const RemoteConfig::Boxed& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const int32_t* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    return std::get<std::string>(v);
}

// The cached fetch in the preference store: its time (seconds since the epoch, as text) and values.
bool readCache(double& at, std::map<std::string, std::string>& values) {
    // The time is checked first and the values after it. On false the outputs may already be
    // partly written, so use them just when this returns true.
    const Preferences& store = Preferences::store();
    const std::string time = store.getString(RemoteConfig::kFetchTimeKey);
    if (time.empty()) return false;
    char* end = nullptr;
    at = std::strtod(time.c_str(), &end);
    if (end == time.c_str()) return false;
    nlohmann::json doc;
    try {
        doc = checked::parseText(store.getString(RemoteConfig::kFetchedValuesKey), RemoteConfig::kFetchedValuesKey);
    } catch (const DocumentError&) {
        return false;  // a damaged cache is no cache: the next fetch goes to the server
    }
    if (!doc.is_object()) return false;
    values.clear();
    for (const auto& [k, v] : doc.items())
        if (v.is_string()) values[k] = v.get<std::string>();
    return true;
}

void writeCache(double at, const std::map<std::string, std::string>& values) {
    char buf[64];
    // Fixed notation keeps the whole epoch time to the millisecond; a short general format would
    // round a ten-digit number of seconds.
    std::snprintf(buf, sizeof buf, "%.3f", at);
    Preferences::store().setString(RemoteConfig::kFetchTimeKey, buf);
    Preferences::store().setString(RemoteConfig::kFetchedValuesKey, nlohmann::json(values).dump());
}

}  // namespace

// The words are matched exactly, and any other text is false, including "Yes" and an empty value.
bool ConfigValue::asBool() const {
    return text == "true" || text == "1" || text == "yes" || text == "on" || text == "True" || text == "TRUE";
}

bool ConfigValue::tryLong(int64_t& out) const {
    int64_t v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, v);
    // The whole text has to be one number that fits: "12px", an empty text and an overflowing
    // value are all refused, and the output is left alone.
    if (ec != std::errc() || end != last || first == last) return false;
    out = v;
    return true;
}

// A value outside the range is replaced, not clamped: "150" with a range of 0 to 100 and a
// fallback of 10 gives 10.
int64_t ConfigValue::longInRange(int64_t min, int64_t max, int64_t fallback) const {
    int64_t n = 0;
    return tryLong(n) && n >= min && n <= max ? n : fallback;
}

int64_t ConfigValue::asLong() const {
    int64_t v = 0;
    // 0 also stands for unreadable text; call tryLong where the two must be told apart.
    return tryLong(v) ? v : 0;
}

double ConfigValue::asDouble() const {
    if (text.empty()) return 0;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // Trailing characters void the number, so "1.5s" gives 0 and not 1.5.
    return end == text.c_str() + text.size() ? d : 0;
}

void RemoteConfig::checkAndFixDependencies(World& world, std::function<void(std::string)> done) {
    const auto& s = ServicesSettings::current().remoteConfig;
    // A failing check must not report "Available", so that one word is swapped for
    // "UnavailableOther"; other configured words pass through.
    std::string status = s.dependencies.fails ? (s.dependencyStatus == "Available" ? "UnavailableOther" : s.dependencyStatus)
                                              : s.dependencyStatus;
    ServiceDispatcher::of(world).schedule(s.dependencies, nullptr, [done = std::move(done), status] {
        if (done) done(status);
    });
}

void RemoteConfig::setDefaults(World& world, Defaults defaults, std::function<void()> done) {
    // May be called from the dependency check's worker thread: the service's state changes on the main one.
    World* w = &world;
    // The work may run after this function has returned, so it holds the world by pointer, and the
    // world has to live until then. It is mutable so that the captured call-back can be moved on.
    onMainThread([w, defaults = std::move(defaults), done = std::move(done)]() mutable {
        std::map<std::string, std::string> text;
        for (const auto& [k, v] : defaults) text[k] = textOf(v);
        ServiceDispatcher::of(*w).schedule(
            ServicesSettings::current().remoteConfig.setDefaults,
            [text = std::move(text)] { state().defaults = text; },
            [done = std::move(done)] {
                if (done) done();
            });
    });
}

void RemoteConfig::fetch(World& world, double cacheExpirationSeconds, std::function<void(FetchStatus)> done) {
    const auto& s = ServicesSettings::current().remoteConfig;
    const double now = world.clock().utcNow();
    double cachedAt = 0;
    std::map<std::string, std::string> cached;
    const bool haveCache = readCache(cachedAt, cached);
    // A fetch time far in the future (a damaged store, a clock set back a long way) does not count.
    const double age = now - cachedAt;
    // With an expiration of 3600, a cache 100 seconds old is used. One dated 30 minutes ahead has
    // age -1800 and still counts, while two hours ahead gives -7200 and goes to the server. An
    // expiration of 0 refuses a cache of age 0.
    if (haveCache && age < cacheExpirationSeconds && age > -3600.0) {
        // Answered from the cache: no server, no failure.
        CallSettings call = s.fetch;
        // Changed on a copy, which keeps the configured latency and leaves the shared settings
        // alone.
        call.fails = false;
        ServiceDispatcher::of(world).schedule(
            call,
            [cached] {
                state().fetched = cached;
                // Cached values need activating like fresh ones; this also refills the in-memory
                // state from the store after a restart.
                state().hasFetched = true;
            },
            [done = std::move(done)] {
                if (done) done(FetchStatus::Succeeded);
            });
        return;
    }
    // Cancellation wins when the settings ask for both. The outcome is fixed here, so the state
    // step and the call-back agree even if the settings change meanwhile.
    const FetchStatus outcome = s.fetchCancelled ? FetchStatus::Cancelled
                                : s.fetch.fails  ? FetchStatus::Faulted
                                                 : FetchStatus::Succeeded;
    World* w = &world;
    ServiceDispatcher::of(world).schedule(
        s.fetch,
        [w, outcome] {
            // Counts attempts, before the outcome is looked at; an unsuccessful one leaves the
            // earlier fetched values and the cache as they were.
            ++state().serverFetches;
            if (outcome != FetchStatus::Succeeded) return;
            state().fetched = ServicesSettings::current().remoteConfig.values;
            state().hasFetched = true;
            // Stamped with the time of the answer, not of the request, so the latency does not
            // count towards the cache's age.
            writeCache(w->clock().utcNow(), state().fetched);
        },
        [done = std::move(done), outcome] {
            if (done) done(outcome);
        });
}

void RemoteConfig::activate(World& world, std::function<void(bool)> done) {
    const CallSettings& call = ServicesSettings::current().remoteConfig.activate;
    const bool ok = !call.fails;
    ServiceDispatcher::of(world).schedule(
        call,
        [ok] {
            // With nothing new fetched the active values stay, and the call-back still receives
            // true: it tells that the call succeeded, not that values changed.
            if (ok && state().hasFetched) {
                state().active = state().fetched;
                state().hasFetched = false;
            }
        },
        [done = std::move(done), ok] {
            if (done) done(ok);
        });
}

ConfigValue RemoteConfig::getValue(const std::string& key) {
    const RemoteState& st = state();
    // A key that is present remotely wins even if its text is empty; a key in neither map gives a
    // default-constructed value.
    if (auto it = st.active.find(key); it != st.active.end()) return {it->second, ValueSource::Remote};
    if (auto it = st.defaults.find(key); it != st.defaults.end()) return {it->second, ValueSource::Default};
    return {};
}

int RemoteConfig::serverFetches() { return state().serverFetches; }
// Clears the memory alone. The cache in the preference store remains, so the next fetch may still
// be answered from it.
void RemoteConfig::reset() { state() = RemoteState{}; }

}  // namespace sl::sdk
