/*
 * Loads the game's balance from a JSON document and answers lookups by zero-based weapon or level
 * index. A load reads and checks the whole document into local lists and replaces the shared
 * static tables only at the end, so a refused document leaves the previous data in use. The
 * lookups never index outside a table: they give the caller's fallback, an empty text or null
 * instead.
 */
#include "game/economy_manager.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/checked_json.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

using nlohmann::json;

namespace {

using sl::checked::Field;

// Every scalar is read through its text: a number or a string holding the number.
std::string text(const Field& f) {
    // A numeric id such as 7 becomes the text "7". Arrays, objects and null are refused.
    const json& v = f.json();
    if (v.is_string()) return f.string(4096);
    if (v.is_number_integer()) return v.dump();
    if (v.is_number()) return v.dump();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    f.fail("expected a number or a text, found " + sl::checked::excerpt(v));
}

// Bounds far outside any balance the game would ship, so a typo cannot make a level or a shot endless.
float decimal(const Field& node, const char* key, double lo, double hi) {
    // Accepts 2.5 as well as "2.5" and holds both to the same range. A boolean arrives as the text
    // "true" or "false" and is refused as not a number.
    const Field f = node.member(key);
    if (f.isNumber()) return f.numberAsFloat(static_cast<float>(lo), static_cast<float>(hi));
    std::string s = text(f);
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(s.c_str(), &end);
    // Each test catches something different: no digits at all ("abc"), trailing characters
    // ("12px"), overflow ("1e999"), and the "nan" and "inf" that strtod accepts. A NaN would
    // otherwise slip through the range test below, since both its comparisons would be false.
    if (s.empty() || end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(d))
        f.fail("is not a number: " + sl::checked::excerpt(json(s)));
    if (d < lo || d > hi) f.fail("must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", found " + s);
    return static_cast<float>(d);
}

int integer(const Field& node, const char* key, int lo, int hi) {
    const Field f = node.member(key);
    if (f.isNumber()) return f.integer<int>(lo, hi);
    std::string s = text(f);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // strtoll stops at the first character that isn't a digit, so "2.5" leaves ".5" behind and is
    // refused instead of being cut to 2.
    if (s.empty() || end == s.c_str() || *end != '\0' || errno == ERANGE)
        f.fail("is not a whole number: " + sl::checked::excerpt(json(s)));
    // Compared as long long before narrowing, so "3000000000" is refused and cannot wrap into a
    // valid-looking int.
    if (v < lo || v > hi)
        f.fail("must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", found " + s);
    return static_cast<int>(v);
}

Field list(const Field& node, const char* key, size_t most, size_t least = 0) {
    // The size is checked before the caller reads an entry, which bounds the work a document can
    // cause. An empty array passes unless the caller sets a minimum.
    const Field f = node.member(key);
    if (!f.isArray()) f.fail("is not an array");
    if (f.size() > most || f.size() < least)
        f.fail("must hold " + std::to_string(least) + " to " + std::to_string(most) + " entries, found " +
               std::to_string(f.size()));
    return f;
}

}  // namespace

bool EconomyManager::loadGameEconomy() {
    // A missing resource ends the load before parsing, with the tables untouched.
    auto text = sl::Resources::loadText("GameData");
    if (!text) {
        sl::Log::error("GameData: the game data resource is missing");
        return false;
    }
    return loadGameEconomyFromText(*text, "GameData");
}

bool EconomyManager::loadGameEconomyFromText(const std::string& source, const std::string& name) {
    // These locals collect the new data; an exception anywhere in the try block discards them.
    std::vector<WeaponModel::Weapon> weapons;
    std::vector<std::string> objectives;
    std::vector<int> kills, xps, coinsPerLevel, recommended;
    try {
        const json doc = sl::checked::parseText(source, name);
        const Field root(doc, name);
        const Field weaponList = list(root.member("Shop"), "Weapons", 64);
        // Document order becomes the index that weapon() takes; the id is stored but plays no part
        // in that lookup.
        for (size_t i = 0; i < weaponList.size(); ++i) {
            const Field w = weaponList.at(i);
            WeaponModel::Weapon weapon;
            weapon.id = text(w.member("id"));
            weapon.name = text(w.member("Name"));
            const Field upgrades = list(w, "Upgrades", 64);
            for (size_t j = 0; j < upgrades.size(); ++j) {
                const Field u = upgrades.at(j);
                weapon.weaponAtributes.emplace_back(decimal(u, "Zoom", 0, 1000), decimal(u, "Range", 0, 1e6),
                                                    decimal(u, "FireRate", 0, 3600), decimal(u, "ClipSize", 0, 1000),
                                                    integer(u, "Price", 0, 1'000'000'000));
            }
            weapons.push_back(std::move(weapon));
        }
        const Field levels = root.member("LevelsData");
        const Field objectiveList = list(levels, "Objectives", 15);
        for (size_t i = 0; i < objectiveList.size(); ++i) objectives.push_back(text(objectiveList.at(i)));
        // The game has fifteen level slots; a document without levels would play on made-up values.
        const Field economy = list(levels, "Economy", 15, 1);
        // Each entry adds one value to all four lists, so they stay equally long and one level
        // index fits them all.
        for (size_t i = 0; i < economy.size(); ++i) {
            const Field e = economy.at(i);
            kills.push_back(integer(e, "KillCount", 0, 1000));
            xps.push_back(integer(e, "XP", 0, 1'000'000));
            coinsPerLevel.push_back(integer(e, "Coins", 0, 1'000'000));
            recommended.push_back(integer(e, "RecommendedWeapon", 0, 64));
        }
    } catch (const sl::DocumentError& e) {
        sl::Log::error(std::string(e.what()) + "; the game data was not changed");
        return false;
    }
    // Only reached once every field has passed. Moving these vectors does not throw, so the tables
    // cannot end up half replaced; anything that can fail belongs above this point.
    _weaponsEconomyModels = std::move(weapons);
    _objectiveTxts = std::move(objectives);
    _killCountArr = std::move(kills);
    _xpArr = std::move(xps);
    _coinsArr = std::move(coinsPerLevel);
    _recommendedWeaponArr = std::move(recommended);
    return true;
}

namespace {
int at(const std::vector<int>& v, int i, int fallback) {
    // The sign is tested before the cast to size_t, where -1 would turn into a huge index.
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : fallback;
}
}  // namespace

int EconomyManager::killCount(int level, int fallback) { return at(_killCountArr, level, fallback); }
int EconomyManager::xp(int level, int fallback) { return at(_xpArr, level, fallback); }
int EconomyManager::coins(int level, int fallback) { return at(_coinsArr, level, fallback); }
int EconomyManager::recommendedWeapon(int level, int fallback) { return at(_recommendedWeaponArr, level, fallback); }

std::string EconomyManager::objectiveText(int level) {
    // Objectives are a separate list from the Economy entries and may be shorter, in which case
    // the later levels get an empty text.
    return level >= 0 && level < static_cast<int>(_objectiveTxts.size()) ? _objectiveTxts[static_cast<size_t>(level)]
                                                                          : std::string();
}

// The pointer refers into the table itself, so it must not be kept across another successful load,
// which replaces the weapons.
const WeaponModel::Weapon* EconomyManager::weapon(int index) {
    return index >= 0 && index < static_cast<int>(_weaponsEconomyModels.size())
               ? &_weaponsEconomyModels[static_cast<size_t>(index)]
               : nullptr;
}
