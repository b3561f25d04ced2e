#include "app/runner/launch.h"

#include "engine/core/world.h"
#include "game/session_manager.h"
#include "sdk/analytics_log.h"
#include "sdk/services_settings.h"
#include "services/cs_utility.h"

namespace sl::app {

void startUp(World& world, const std::string& dataDir) {
    AnalyticsLog::setDirectory(dataDir);
    SessionManager::initialise();
    world.createObject("CSUtility").addComponent<CSUtility>();
    world.setApplicationFocus(true);
}

bool useServicesSettings(const std::string& dataDir, const std::string& servicesFile) {
    return sdk::ServicesSettings::loadForRun(dataDir, servicesFile);
}

bool openLevel(World& world, int level) {
    // As after a launch: the services' start-up chain has run before the player reaches a level.
    CSUtility::finishStartUp(world);
    SessionManager::currentLevelNumber = level;
    SessionManager::loadingSceneIndex = Constants::SceneNameEnum::GamePlayScene;
    return world.loadSceneNow("GamePlayScene");
}

}  // namespace sl::app
