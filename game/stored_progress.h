// The player's progress as the store keeps it, read and changed safely: totals (coins, XP, kills) add
// without overflowing (they stop at the largest int and never go below 0), and the stored level count is
// read clamped to 0 .. 15 (15: every level won), so a damaged store cannot stop the unlock, which compares
// it with the level just won.
// Depends on: engine/core/preferences.h.
#pragma once

class StoredProgress {
public:
    static constexpr int kLevelSlots = 15;

    static int addToTotal(int total, int amount);  // clamped to 0 .. INT_MAX
    static int levelsUnlocked();                   // 0 .. kLevelSlots
    static int clampLevels(int stored);
    // Records that `level` was won: the stored count moves on when it was the last one open.
    static void unlockAfter(int level);
};
