// The highest playable level as the front end reads it. The stored "LevelsUnlocked" becomes totalLevels
// (one past the last level) once the last level is won, and a damaged store may hold anything: every
// front-end reader (cards, the chosen level, the strip's scroll stop) goes through here, which clamps the
// value to the levels that exist and reads a negative value (or one of another type) as 0.
// Depends on: engine/core/preferences.h, game/constants.h, game/session_manager.h.
#pragma once

class LevelProgress {
public:
    // 0 .. totalLevels - 1.
    static int levelsUnlocked();
    // The same clamp for any stored value.
    static int clampToLevels(int stored);
};
