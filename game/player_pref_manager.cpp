/*
 * Keeps one integer per weapon in the preference store, under a shared prefix followed by the
 * weapon index.
 */
#include "game/player_pref_manager.h"

#include <string>

#include "engine/core/preferences.h"
#include "game/constants.h"

int PlayerPrefManager::getUpdateIndexOfWeapon(int weaponIndex) {
    // A weapon with no entry reads as step 0.
    return sl::Preferences::store().getInt(Constants::KEY_UPGRADE_INDEX_WEAPON + std::to_string(weaponIndex), 0);
}

void PlayerPrefManager::saveUpdateIndexOfWeapon(int weaponIndex) {
    sl::Preferences::store().setInt(Constants::KEY_UPGRADE_INDEX_WEAPON + std::to_string(weaponIndex), 1);
}
