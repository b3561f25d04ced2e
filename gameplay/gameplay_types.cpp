/*
 * Gathers the registration of the gameplay components in one function by calling staticType() on
 * each class. It also gives the scene builder a callback that names the level to build. The
 * callback reads SessionManager::currentLevelNumber when it is called, not when it is handed over,
 * so a level chosen after registration is still the one that gets built.
 */
#include "gameplay/gameplay_types.h"

#include "gameplay/burst_tire.h"
#include "gameplay/chopper_script.h"
#include "gameplay/chopper_wings_rotator.h"
#include "gameplay/drone.h"
#include "gameplay/explosive_object.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/game_play_ui_manager.h"
#include "gameplay/left_handed_layout.h"
#include "gameplay/desktop_controls.h"
#include "gameplay/hit_feedback.h"
#include "gameplay/hostage_mechanism.h"
#include "gameplay/level1_tutorial.h"
#include "gameplay/level_complete_fail.h"
#include "gameplay/level_script.h"
#include "gameplay/prison_escape_level.h"
#include "gameplay/breifcase_exchange.h"
#include "gameplay/objective_screen.h"
#include "gameplay/pause_screne.h"
#include "gameplay/rotate.h"
#include "gameplay/simple_vehicle.h"
#include "engine/core/scene_builder.h"
#include "game/session_manager.h"

// A component added to the gameplay folder should get its line here too, next to its include
// above; defining the class elsewhere does not add it to this list.
void registerGameplayTypes() {
    GamePlayManager::staticType();
    GamePlayUIManager::staticType();
    LeftHandedLayout::staticType();
    DesktopControls::staticType();
    ObjectiveScreen::staticType();
    PauseScrene::staticType();
    LevelCompleteFail::staticType();
    Level1Tutorial::staticType();
    LevelScript::staticType();
    HostageMechanism::staticType();
    PrisonEscapeLevel::staticType();
    BreifcaseExchange::staticType();
    SimpleVehicle::staticType();
    BurstTire::staticType();
    Drone::staticType();
    ExplosiveObject::staticType();
    // The gameplay scene builds only the document of the level being played; the others stay empty slots.
    sl::SceneBuilder::selectLevel([] { return SessionManager::currentLevelNumber; });
    HitFeedback::staticType();
    Rotate::staticType();
    ChopperWingsRotator::staticType();
    chopperScript::staticType();
}
