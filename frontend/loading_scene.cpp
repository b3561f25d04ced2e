/*
 * Carries the game from one scene to the next: it resets time, may play a movie, then loads the
 * target in the background behind a progress bar. LoadScene runs the sequence, and onUpdate draws
 * the bar from loadBeganAt_, the moment LoadScene records when the load starts.
 */
#include "frontend/loading_scene.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "game/session_manager.h"
#include "sdk/full_screen_movie.h"
#include "services/cs_utility.h"

SL_DEFINE_COMPONENT(LoadingScene, sl::Component) {
    t.field("waitSeconds", &LoadingScene::waitSeconds);
    t.field("movieName", &LoadingScene::movieName);
    t.field("progressFill", &LoadingScene::progressFill);
}

std::string LoadingScene::targetSceneName() {
    std::string name = Constants::sceneName(SessionManager::loadingSceneIndex);
    return name.empty() ? Constants::sceneName(Constants::SceneNameEnum::MenuScene) : name;
}

sl::FullScreenMovie* LoadingScene::movie() const { return movie_.get(); }

void LoadingScene::onCreated() {
    if (CSUtility* hub = CSUtility::Instance(); hub && !hub->isSDKInitialized())
        hub->initCSUtility(CSUtility::BannerSize::Banner, CSUtility::BannerPosition::Top, false);
}

void LoadingScene::onStarted() {
    // Pause and bullet time may have left time stopped or slowed; the next scene starts at normal speed.
    world().clock().setTimeScale(1);
    world().clock().setFixedStep(sl::Clock::kDefaultFixedStep);
    // Clearing the flag keeps later passes through this scene from playing the movie again.
    if (SessionManager::isFirstLaunch) {
        movie_ = sl::FullScreenMovie::play(world(), movieName, true);
        SessionManager::isFirstLaunch = false;
    }
    // Started after movie_ is set, because the routine first checks it to know whether to wait.
    startRoutine("LoadScene", LoadScene());
}

sl::Routine LoadingScene::LoadScene() {
    while (movie_) co_await sl::nextFrame();  // the movie holds the loading until it ends or is touched
    load_ = world().loadSceneAsync(targetSceneName());
    // Set before the first wait after the load starts, so that a quick load cannot bring the scene
    // in early.
    load_->allowActivation = false;
    loadBeganAt_ = world().clock().time();
    co_await sl::waitSeconds(waitSeconds);
    load_->allowActivation = true;
    sl::Log::info("Loading complete");
}

void LoadingScene::onUpdate() {
    sl::Image* fill = progressFill.get();
    if (!fill) return;
    // The initial -1 means that loading has not begun, which keeps the bar empty. After 4 of 8
    // seconds it is half full; a wait of 0 or less shows it full and avoids the division.
    const double waited = loadBeganAt_ < 0 ? 0 : world().clock().time() - loadBeganAt_;
    fill->fillAmount = waitSeconds > 0 ? static_cast<float>(std::clamp(waited / waitSeconds, 0.0, 1.0)) : 1.f;
}
