// What the browser page's scripted test reads between the frames it runs (web/smoke_test.py): the scene,
// where each button a tap would press and each slider lies on the screen, the zoom slider and the fire
// button, the drag that would put the crosshair on a named character, how the level ended, whether the
// kill camera's bullet time ran, and every stored preference. The test plays only through real touches on
// the page; this says where to put them, as a player's eyes would. One JSON text, pixels from the top
// left of a screen of `screen` size.
// Depends on: app/runner/target_finder.h, engine/core.
#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/ref.h"

namespace sl {
class World;
}

namespace sl::app {

class WebTestProbe {
public:
    explicit WebTestProbe(World& world);
    ~WebTestProbe();
    WebTestProbe(const WebTestProbe&) = delete;
    WebTestProbe& operator=(const WebTestProbe&) = delete;

    // The state as JSON. With `aimName` (a level object's name) and `aimPart` ("Head" or "Body"), also the
    // look drag in pixels that brings the crosshair onto it, leading it by the look's lag when it moves.
    std::string state(const std::string& aimName = {}, const std::string& aimPart = "Body");

private:
    World& world_;
    int levelEnds_ = 0;
    std::string lastOutcome_ = "none";
    int bulletTimes_ = 0;
    int shots_ = 0;
    std::string lastHit_;
    // The aimed point when last asked, to lead a walking target.
    ObjectRef lastObject_;
    glm::vec3 lastPoint_{0.f};
    glm::vec3 lastVelocity_{0.f};
    double lastAt_ = -1;
    size_t tokens_[4] = {};
};

}  // namespace sl::app
