/*
 * Calls staticType on each front-end component type listed, the counterpart of registerUiTypes for
 * the menu's own components.
 */
#include "frontend/frontend_types.h"

#include "frontend/about_us.h"
#include "frontend/game_manager.h"
#include "frontend/intro.h"
#include "frontend/level_selection.h"
#include "frontend/level_selection_card_placement.h"
#include "frontend/live_menu.h"
#include "frontend/menu_veil.h"
#include "frontend/loading_scene.h"
#include "frontend/main_menu.h"
#include "frontend/my_settings.h"
#include "frontend/store.h"

// A front-end component that is missing here is registered only once other code uses it, which may
// be after a document has named it.
void registerFrontendTypes() {
    AboutUS::staticType();
    GameManager::staticType();
    Intro::staticType();
    LevelSelection::staticType();
    LevelSelectionCardPlacement::staticType();
    Live_menu::staticType();
    MenuVeil::staticType();
    LoadingScene::staticType();
    MainMenu::staticType();
    MySettings::staticType();
    Store::staticType();
}
