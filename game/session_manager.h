// The state of the running game that outlives scene loads. Initialised on first use (the equipped weapon
// comes from the preference store) and reset only when the application starts.
// Depends on: constants.h.
#pragma once

#include "game/constants.h"

class SessionManager {
public:
    static inline bool isFirstLaunch = true;    // the loading scene plays the splash movie while set
    static inline bool isSlowMotion = false;    // a bullet-time sequence is running
    static inline int screenNo = 0;             // menu screen to show: 0 menu, 1 levels, 2 store, 3 about
    static inline int currentLevelNumber = 0;   // zero-based level being played
    static inline int currentSelectedGunIndex = 1;  // one-based number of the equipped weapon
    static inline int totalLevels = 15;
    static constexpr int kWeaponCount = 4;  // the rifles the player rig carries
    static inline Constants::SceneNameEnum loadingSceneIndex = Constants::SceneNameEnum::MenuScene;
    static inline bool LEVEL_END = false;       // a level-end screen was shown in this gameplay scene

    // Puts every field back to its start-up value, reading the equipped weapon from the store.
    // The application calls it once at launch (and tests between cases).
    static void initialise();
};
