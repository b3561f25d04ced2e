#include "game/session_manager.h"

#include "engine/core/preferences.h"

void SessionManager::initialise() {
    isFirstLaunch = true;
    isSlowMotion = false;
    screenNo = 0;
    currentLevelNumber = 0;
    // A damaged stored value (outside the game's weapons) reads as the first weapon.
    int equipped = sl::Preferences::store().getInt(Constants::KEY_EQUIPED_WEAPON, 0);
    if (equipped < 0 || equipped >= kWeaponCount) equipped = 0;
    currentSelectedGunIndex = equipped + 1;
    totalLevels = 15;
    loadingSceneIndex = Constants::SceneNameEnum::MenuScene;
    LEVEL_END = false;
}
