// The aiming hand: one frame at a time it drags the look area so that the camera's centre ray closes on a
// world point, leading a moving target by the look's lag, and says when the crosshair is on it. Shared by
// scripted `aim` steps and the autoplay player; it reads the view only to decide the next drag.
// Depends on: player_hands.h, target_finder.h.
#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "app/runner/player_hands.h"
#include "app/runner/target_finder.h"

class SmoothMouseLook;
class TouchScriptNavy;

namespace sl {
class World;
}

namespace sl::app {

class AimController {
public:
    enum class State { NoView, OutOfLimits, Turning, OnTarget };

    AimController(World& world, PlayerHands& hands) : world_(world), hands_(hands) {}

    // One frame of the loop towards `aim` at time `now` (virtual seconds). OnTarget once the crosshair has
    // stayed on the point for three frames.
    State track(const AimPoint& aim, double now);
    // Why the last aim that was out of the view limits could not be reached (made when asked: a target
    // may stay out of reach for many frames).
    std::string limitsMessage() const;
    // Lets go of the view.
    void release();

private:
    World& world_;
    PlayerHands& hands_;
    int goodFrames_ = 0;
    glm::vec3 lastPoint_{0.f};
    double lastAt_ = -1;
    ObjectRef lastObject_;
    struct LimitsMiss {
        bool happened = false;
        std::string label;
        float yaw = 0, minimumX = 0, maximumX = 0, pitch = 0, minimumY = 0, maximumY = 0;
    };
    LimitsMiss limits_;
    Ref<SmoothMouseLook> look_;
    Ref<TouchScriptNavy> navy_;
};

}  // namespace sl::app
