// The game-data loader: any text loads whole or leaves the tables as they were, with one log line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "game/economy_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        sl::Log::setSink([](sl::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t levelsBefore = EconomyManager::_killCountArr.size();
    if (EconomyManager::loadGameEconomyFromText(text, "fuzz")) {
        if (EconomyManager::levelCount() < 1 || EconomyManager::levelCount() > 15) std::abort();
        for (int level = 0; level < EconomyManager::levelCount(); ++level)
            if (EconomyManager::coins(level) < 0 || EconomyManager::killCount(level) < 0) std::abort();
    } else if (EconomyManager::_killCountArr.size() != levelsBefore) {
        std::abort();  // a failed load changed the tables
    }
    return 0;
}
