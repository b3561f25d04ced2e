// The services settings document: any text gives settings inside their ranges, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "sdk/services_settings.h"

// Feeds one input to ServicesSettings::parse and aborts if a duration comes out negative or, for
// the calls checked in the first loop, longer than a day (86400 seconds).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        sl::Log::setSink([](sl::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    const sl::sdk::ServicesSettings s = sl::sdk::ServicesSettings::parse(text, "fuzz", problems);
    // The range test is a negated conjunction so that a NaN latency, which fails both comparisons,
    // aborts too; testing for below 0 or above the limit would let it pass.
    for (const sl::sdk::CallSettings* c : {&s.consent.update, &s.consent.load, &s.consent.show, &s.adsInit,
                                           &s.remoteConfig.dependencies, &s.remoteConfig.fetch, &s.review.launch})
        if (!(c->latency >= 0 && c->latency <= 24 * 3600.0)) std::abort();
    for (const auto& [format, u] : s.ads.formats)
        if (!(u.call.latency >= 0 && u.showSeconds >= 0 && u.expiresAfter >= 0)) std::abort();
    return 0;
}
