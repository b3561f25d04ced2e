/*
 * Gathers the engine's and the game modules' separate type registrations into one call, engine
 * first, so an entry point need not name each module; a new module's register function has to be
 * added to it.
 */
#include "app/runner/game_modules.h"

#include "app/engine_modules.h"
#include "characters/characters_types.h"
#include "frontend/frontend_types.h"
#include "game/game_types.h"
#include "gameplay/gameplay_types.h"
#include "kit/kit_types.h"
#include "sdk/sdk_types.h"
#include "services/services_types.h"
#include "weapon/weapon_types.h"

namespace sl::app {

void registerGameModules() {
    registerEngineModules();
    registerKitTypes();
    registerWeaponTypes();
    registerSdkTypes();
    registerGameTypes();
    registerCharactersTypes();
    registerServicesTypes();
    registerGameplayTypes();
    registerFrontendTypes();
}

}  // namespace sl::app
