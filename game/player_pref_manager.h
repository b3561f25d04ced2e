// The per-weapon upgrade step in the preference store ("KEY_UPGRADE_INDEX_WEAPON" + the weapon index).
// Depends on: constants.h.
#pragma once

class PlayerPrefManager {
public:
    static int getUpdateIndexOfWeapon(int weaponIndex);
    static void saveUpdateIndexOfWeapon(int weaponIndex);  // writes 1
};
