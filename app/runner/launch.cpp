#include "app/runner/launch.h"

#include "engine/core/world.h"
#include "game/session_manager.h"
#include "sdk/analytics_log.h"
#include "services/cs_utility.h"

namespace sl::app {

void startUp(World& world, const std::string& dataDir) {
    AnalyticsLog::setDirectory(dataDir);
    SessionManager::initialise();
    world.createObject("CSUtility").addComponent<CSUtility>();
    world.setApplicationFocus(true);
}

bool openLevel(World& world, int level) {
    SessionManager::currentLevelNumber = level;
    SessionManager::loadingSceneIndex = Constants::SceneNameEnum::GamePlayScene;
    return world.loadSceneNow("GamePlayScene");
}

}  // namespace sl::app
