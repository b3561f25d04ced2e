#include "game/session_manager.h"

#include "engine/core/preferences.h"

void SessionManager::initialise() {
    isFirstLaunch = true;
    isSlowMotion = false;
    screenNo = 0;
    currentLevelNumber = 0;
    int equipped = sl::Preferences::store().getInt(Constants::KEY_EQUIPED_WEAPON, 0);
    currentSelectedGunIndex = (equipped < 0 ? 0 : equipped) + 1;
    totalLevels = 15;
    loadingSceneIndex = Constants::SceneNameEnum::MenuScene;
    LEVEL_END = false;
}
