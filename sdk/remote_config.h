// The simulated remote-configuration service, answering as the "remoteConfig" section of the services
// settings says:
//   checkAndFixDependencies -> a dependency status ("Available" or a failure word);
//   setDefaults(map)        -> done (may be called from the dependency check's worker thread);
//   fetch(cacheExpiration)  -> succeeded, faulted or cancelled. The cache is real: within the expiry of
//                              the last successful fetch (its time and values kept in the preference
//                              store) the fetch answers from the cache without reaching the server;
//   activate                -> whether the fetched values became the active ones;
//   getValue(key)           -> the active value, else the default, else the static value (false, 0, "").
// Values are kept as text and read as bool, 64-bit integer, double or string, as the service does.
// Depends on: service_dispatcher.h, services_settings.h, main_thread.h, engine/core/preferences.h.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sl {
class World;
}

namespace sl::sdk {

enum class ValueSource { Static, Default, Remote };

struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Static;
    bool asBool() const;
    int64_t asLong() const;  // 0 when the text is not a whole number in range
    bool tryLong(int64_t& out) const;  // false when it is not
    // The whole number when it is one from `min` to `max`, else `fallback`.
    int64_t longInRange(int64_t min, int64_t max, int64_t fallback) const;
    double asDouble() const;
    const std::string& asString() const { return text; }
};

enum class FetchStatus { Succeeded, Faulted, Cancelled };

class RemoteConfig {
public:
    using Boxed = std::variant<bool, int32_t, std::string>;
    using Defaults = std::vector<std::pair<std::string, Boxed>>;

    static constexpr const char* kFetchTimeKey = "RemoteConfigFetchTime";
    static constexpr const char* kFetchedValuesKey = "RemoteConfigFetchedValues";

    static void checkAndFixDependencies(World& world, std::function<void(std::string status)> done);
    static void setDefaults(World& world, Defaults defaults, std::function<void()> done);
    static void fetch(World& world, double cacheExpirationSeconds, std::function<void(FetchStatus)> done);
    static void activate(World& world, std::function<void(bool activated)> done);
    static ConfigValue getValue(const std::string& key);

    // Fetches that reached the server in this process (tests of the cache).
    static int serverFetches();
    static void reset();
};

}  // namespace sl::sdk
