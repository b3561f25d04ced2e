// The game data (text resource "GameData"): weapons with their upgrade steps and prices, and per level the
// objective text, kill target, rewards and recommended weapon, in static tables indexed by weapon index and
// by level index.
// A load parses into fresh tables and replaces the old ones only when the whole document reads well; a
// missing resource or a malformed document (bad JSON, a missing key, a number that does not parse) returns
// false, logs which key failed, and leaves the previous tables in place.
// Depends on: weapon_model.h.
#pragma once

#include <string>
#include <vector>

#include "game/weapon_model.h"

class EconomyManager {
public:
    static bool loadGameEconomy();
    // The same from a given text (tests, tools); `source` names it in log lines.
    static bool loadGameEconomyFromText(const std::string& text, const std::string& source = "GameData");

    static inline std::vector<WeaponModel::Weapon> _weaponsEconomyModels;
    static inline std::vector<std::string> _objectiveTxts;
    static inline std::vector<int> _killCountArr;
    static inline std::vector<int> _xpArr;
    static inline std::vector<int> _coinsArr;
    static inline std::vector<int> _recommendedWeaponArr;

    static inline int Reward_coins_2x = 300;  // the double-reward offer's extra coins
    static inline int Xp_2x = 10;             // and extra experience points

    // Checked readers: out of range reads as the fallback instead of indexing past the table.
    static int killCount(int level, int fallback = 0);
    static int xp(int level, int fallback = 0);
    static int coins(int level, int fallback = 0);
    static int recommendedWeapon(int level, int fallback = 1);
    static std::string objectiveText(int level);
    static const WeaponModel::Weapon* weapon(int index);
    static int levelCount() { return static_cast<int>(_killCountArr.size()); }
};
