// The preference store's reader: any prefs.json opens (values out of range as defaults, a damaged file
// moved aside), and what the store then saves opens again with the same values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/preferences.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        sl::Log::setSink([](sl::LogLevel, std::string_view) {});
        return fs::temp_directory_path() / ("sl_prefs_fuzz_" + std::to_string(::getpid()));
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                              static_cast<std::streamsize>(size));
    sl::Preferences& store = sl::Preferences::store();
    if (!store.open(dir.string())) std::abort();  // a readable file always opens
    const auto before = store.values();
    for (const auto& [key, value] : before)
        if (const float* f = std::get_if<float>(&value); f && !std::isfinite(*f)) std::abort();
    store.setInt("FuzzCoins", 7);
    if (!store.save()) std::abort();
    store.close();
    if (!store.open(dir.string())) std::abort();
    auto after = store.values();
    after.erase("FuzzCoins");
    auto expected = before;
    expected.erase("FuzzCoins");
    if (after != expected) std::abort();  // a save and a reopen lose nothing
    if (store.getInt("FuzzCoins") != 7) std::abort();
    store.close();
    return 0;
}
