#include "game/economy_manager.h"

#include <cerrno>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/resources.h"

using nlohmann::json;

namespace {

struct BadKey : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& member(const json& node, const char* key, const std::string& where) {
    if (!node.is_object() || !node.contains(key)) throw BadKey(where + "." + key + " is missing");
    return node.at(key);
}

const json& arrayMember(const json& node, const char* key, const std::string& where) {
    const json& a = member(node, key, where);
    if (!a.is_array()) throw BadKey(where + "." + key + " is not an array");
    return a;
}

// Every scalar is read through its text: a number or a string holding the number.
std::string text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return v.dump();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    return v.dump();
}

float decimal(const json& node, const char* key, const std::string& where) {
    std::string s = text(member(node, key, where));
    char* end = nullptr;
    errno = 0;
    float f = std::strtof(s.c_str(), &end);
    if (s.empty() || end == s.c_str() || *end != '\0' || errno == ERANGE)
        throw BadKey(where + "." + key + " is not a number: \"" + s + "\"");
    return f;
}

int integer(const json& node, const char* key, const std::string& where) {
    std::string s = text(member(node, key, where));
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || end == s.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        throw BadKey(where + "." + key + " is not a whole number: \"" + s + "\"");
    return static_cast<int>(v);
}

}  // namespace

bool EconomyManager::loadGameEconomy() {
    auto text = sl::Resources::loadText("GameData");
    if (!text) {
        sl::Log::error("GameData: the game data resource is missing");
        return false;
    }
    return loadGameEconomyFromText(*text, "GameData");
}

bool EconomyManager::loadGameEconomyFromText(const std::string& source, const std::string& name) {
    std::vector<WeaponModel::Weapon> weapons;
    std::vector<std::string> objectives;
    std::vector<int> kills, xps, coinsPerLevel, recommended;
    try {
        json doc = json::parse(source);
        const json& shop = member(doc, "Shop", name);
        const json& list = arrayMember(shop, "Weapons", name + ".Shop");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = name + ".Shop.Weapons[" + std::to_string(i) + "]";
            const json& w = list[i];
            WeaponModel::Weapon weapon;
            weapon.id = text(member(w, "id", where));
            weapon.name = text(member(w, "Name", where));
            const json& upgrades = arrayMember(w, "Upgrades", where);
            for (size_t j = 0; j < upgrades.size(); ++j) {
                const std::string at = where + ".Upgrades[" + std::to_string(j) + "]";
                const json& u = upgrades[j];
                weapon.weaponAtributes.emplace_back(decimal(u, "Zoom", at), decimal(u, "Range", at),
                                                    decimal(u, "FireRate", at), decimal(u, "ClipSize", at),
                                                    integer(u, "Price", at));
            }
            weapons.push_back(std::move(weapon));
        }
        const json& levels = member(doc, "LevelsData", name);
        for (const json& o : arrayMember(levels, "Objectives", name + ".LevelsData")) objectives.push_back(text(o));
        const json& economy = arrayMember(levels, "Economy", name + ".LevelsData");
        for (size_t i = 0; i < economy.size(); ++i) {
            const std::string where = name + ".LevelsData.Economy[" + std::to_string(i) + "]";
            kills.push_back(integer(economy[i], "KillCount", where));
            xps.push_back(integer(economy[i], "XP", where));
            coinsPerLevel.push_back(integer(economy[i], "Coins", where));
            recommended.push_back(integer(economy[i], "RecommendedWeapon", where));
        }
    } catch (const json::exception& e) {
        sl::Log::error(name + ": not valid JSON (" + e.what() + "); the game data was not changed");
        return false;
    } catch (const BadKey& e) {
        sl::Log::error(std::string(e.what()) + "; the game data was not changed");
        return false;
    }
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
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : fallback;
}
}  // namespace

int EconomyManager::killCount(int level, int fallback) { return at(_killCountArr, level, fallback); }
int EconomyManager::xp(int level, int fallback) { return at(_xpArr, level, fallback); }
int EconomyManager::coins(int level, int fallback) { return at(_coinsArr, level, fallback); }
int EconomyManager::recommendedWeapon(int level, int fallback) { return at(_recommendedWeaponArr, level, fallback); }

std::string EconomyManager::objectiveText(int level) {
    return level >= 0 && level < static_cast<int>(_objectiveTxts.size()) ? _objectiveTxts[static_cast<size_t>(level)]
                                                                          : std::string();
}

const WeaponModel::Weapon* EconomyManager::weapon(int index) {
    return index >= 0 && index < static_cast<int>(_weaponsEconomyModels.size())
               ? &_weaponsEconomyModels[static_cast<size_t>(index)]
               : nullptr;
}
