// Lets the weapon lag behind the view: while the camera turns, the pivot turns the other way by an angle
// that grows with the turn rate (up to maxSway degrees), and settles back to straight ahead once the
// view is still. Zoomed, the sway is scaled by zoomedScale. Shots leave along the weapon, so a still
// view shoots exactly where the crosshair is and a turning one does not.
// Depends on: engine/core/component.h, fps_player.h.
//
// Document fields: "swayAmount" (0.02: degrees of sway per degree per second of turn), "maxSway" (1.5),
// "settleRate" (12 per second), "zoomedScale" (0.35), "player" (the FPSPlayer, optional).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/core/component.h"

class FPSPlayer;

class GunSway : public sl::Component {
    SL_COMPONENT(GunSway, sl::Component)
public:
    float swayAmount = 0.02f;
    float maxSway = 1.5f;
    float settleRate = 12.f;
    float zoomedScale = 0.35f;
    sl::Ref<FPSPlayer> player;

    // The current sway (pitch, yaw) in degrees.
    glm::vec2 sway() const { return sway_; }

protected:
    void onEnabled() override;
    void onLateUpdate() override;

private:
    glm::quat lastParentRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec2 sway_{0.f};
    bool haveLast_ = false;
};
