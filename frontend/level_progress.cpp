/*
 * Limits the stored unlock count to a valid level index.
 */
#include "frontend/level_progress.h"
#include "game/stored_progress.h"

#include <algorithm>

#include "engine/core/preferences.h"
#include "game/constants.h"
#include "game/session_manager.h"

int LevelProgress::clampToLevels(int stored) {
    // Keeps the upper bound at 0 or more, as std::clamp needs ordered bounds. With 10 levels, a
    // stored 10 becomes 9.
    const int last = std::max(0, SessionManager::totalLevels - 1);
    return std::clamp(stored, 0, last);
}

int LevelProgress::levelsUnlocked() {
    return clampToLevels(StoredProgress::levelsUnlocked());
}
