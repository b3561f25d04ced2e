// Remote values as text: every read answers, and a checked number is inside its range or the default.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const sl::sdk::ConfigValue v{std::string(reinterpret_cast<const char*>(data), size), sl::sdk::ValueSource::Remote};
    (void)v.asBool();
    (void)v.asDouble();
    const int64_t n = v.asLong();
    int64_t parsed = 0;
    if (v.tryLong(parsed) ? parsed != n : n != 0) std::abort();  // asLong is tryLong's number, else 0
    const int64_t timer = v.longInRange(0, 24 * 3600, 30);
    if (timer < 0 || timer > 24 * 3600) std::abort();
    const int64_t count = v.longInRange(1, 1000, 2);
    if (count < 1 || count > 1000) std::abort();
    return 0;
}
