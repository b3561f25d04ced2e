// The scene every scene change passes through: time back to normal, then the target scene (the shared
// state's loadingSceneIndex) loaded in the background and let in after 8 s of the loading screen.
// Depends on: engine/core/component.h, game/session_manager.h.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/world.h"

class LoadingScene : public sl::Component {
    SL_COMPONENT(LoadingScene, sl::Component)
public:
    float waitSeconds = 8.f;

    // The scene loadingSceneIndex names; the menu for a value outside the scenes (never an empty name).
    static std::string targetSceneName();

protected:
    void onStarted() override;

private:
    sl::Routine LoadScene();
    std::shared_ptr<sl::SceneLoad> load_;
};
