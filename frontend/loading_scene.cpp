#include "frontend/loading_scene.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "game/session_manager.h"

SL_DEFINE_COMPONENT(LoadingScene, sl::Component) { t.field("waitSeconds", &LoadingScene::waitSeconds); }

std::string LoadingScene::targetSceneName() {
    std::string name = Constants::sceneName(SessionManager::loadingSceneIndex);
    return name.empty() ? Constants::sceneName(Constants::SceneNameEnum::MenuScene) : name;
}

void LoadingScene::onStarted() {
    // Pause and bullet time may have left time stopped or slowed; the next scene starts at normal speed.
    world().clock().setTimeScale(1);
    world().clock().setFixedStep(sl::Clock::kDefaultFixedStep);
    startRoutine("LoadScene", LoadScene());
}

sl::Routine LoadingScene::LoadScene() {
    load_ = world().loadSceneAsync(targetSceneName());
    load_->allowActivation = false;
    co_await sl::waitSeconds(waitSeconds);
    load_->allowActivation = true;
    sl::Log::info("Loading complete");
}
