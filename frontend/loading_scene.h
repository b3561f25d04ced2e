// The scene every scene change passes through: the caller stores the target in the shared state's
// loadingSceneIndex and loads "LoadingScene". When created it asks the services hub to initialise
// advertising if the SDK is not initialised yet. When it starts it puts time back to normal (pause and
// bullet time may have left it stopped or slowed, and the fixed step with it), plays the splash movie on
// the first pass of a launch (full screen, a touch cancels it; the movie holds the loading until it ends),
// then loads the target scene in the background with its activation held back for `waitSeconds` of
// scaled time, so the loading screen stays up, and lets it in ("Loading complete").
// Depends on: engine/core (component, world, clock), engine/ui/image.h, game/session_manager.h,
// services/cs_utility.h, sdk/full_screen_movie.h.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace sl {
class FullScreenMovie;
class Image;
}  // namespace sl

class LoadingScene : public sl::Component {
    SL_COMPONENT(LoadingScene, sl::Component)
public:
    float waitSeconds = 8.f;
    std::string movieName = "StudioSplash.mp4";
    // Optional: a bar filled over the wait.
    sl::Ref<sl::Image> progressFill;

    // The scene loadingSceneIndex names; the menu for a value outside the scenes (never an empty name).
    static std::string targetSceneName();

    // The movie playing now, or none.
    sl::FullScreenMovie* movie() const;
    // The background load once it has begun, or none.
    const std::shared_ptr<sl::SceneLoad>& sceneLoad() const { return load_; }

protected:
    void onCreated() override;
    void onStarted() override;
    void onUpdate() override;

private:
    sl::Routine LoadScene();
    std::shared_ptr<sl::SceneLoad> load_;
    sl::Ref<sl::FullScreenMovie> movie_;
    double loadBeganAt_ = -1;
};
