/*
 * Holds the arithmetic and limits for stored progress.
 */
#include "game/stored_progress.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/preferences.h"
#include "game/constants.h"

int StoredProgress::addToTotal(int total, int amount) {
    // Widened before adding, so INT_MAX + 1 becomes 2147483648 and is clamped, where an int sum
    // would overflow.
    const int64_t sum = static_cast<int64_t>(total) + amount;
    return static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
}

int StoredProgress::clampLevels(int stored) { return std::clamp(stored, 0, kLevelSlots); }

int StoredProgress::levelsUnlocked() {
    return clampLevels(sl::Preferences::store().getInt(Constants::levelsUnlocked, 0));
}

void StoredProgress::unlockAfter(int level) {
    // With 3 stored, winning level 3 stores 4, while replaying level 1 changes nothing. Clamping
    // keeps the count at 15 at most.
    if (level == levelsUnlocked()) sl::Preferences::store().setInt(Constants::levelsUnlocked, clampLevels(level + 1));
}
