/*
 * Measures how fast the parent turned since the last frame, converts that to a clamped opposite
 * angle and eases this object's local rotation towards it.
 */
#include "kit/gun_sway.h"

#include <cmath>
#include <glm/common.hpp>

#include "engine/core/world.h"
#include "kit/fps_player.h"

SL_DEFINE_COMPONENT(GunSway, sl::Component) {
    t.field("swayAmount", &GunSway::swayAmount);
    t.field("maxSway", &GunSway::maxSway);
    t.field("settleRate", &GunSway::settleRate);
    t.field("zoomedScale", &GunSway::zoomedScale);
    t.field("player", &GunSway::player);
}

// Forgets the stored rotation, so a turn made while disabled does not show up as one huge jump.
void GunSway::onEnabled() { haveLast_ = false; }

void GunSway::onLateUpdate() {
    const sl::Transform* parent = transform().parent();
    const double dt = world().clock().deltaTime();
    if (!parent || dt <= 0) return;  // nothing turns at time scale 0
    const glm::quat now = parent->rotation();
    if (!haveLast_) {
        lastParentRotation_ = now;
        haveLast_ = true;
    }
    // The turn since the last frame, in the parent's own frame: small angles about its right and up axes.
    glm::quat turn = glm::inverse(lastParentRotation_) * now;
    // A quaternion and its negative are the same rotation; a positive w gives the short way round,
    // which the small-angle step needs.
    if (turn.w < 0) turn = -turn;
    lastParentRotation_ = now;
    const float pitchRate = glm::degrees(2.f * turn.x) / static_cast<float>(dt);
    const float yawRate = glm::degrees(2.f * turn.y) / static_cast<float>(dt);

    float scale = swayAmount;
    if (FPSPlayer* p = player.get(); p && p->zoomed) scale *= zoomedScale;
    // A turn of 90 degrees per second times 0.02 asks for 1.8, held to 1.5.
    const glm::vec2 target = glm::clamp(glm::vec2(-pitchRate, -yawRate) * scale, glm::vec2(-maxSway), glm::vec2(maxSway));
    // The exponential keeps settling independent of frame rate.
    const float follow = 1.f - std::exp(-settleRate * static_cast<float>(dt));
    sway_ += (target - sway_) * follow;
    if (std::fabs(sway_.x) < 1e-5f && std::fabs(sway_.y) < 1e-5f) sway_ = glm::vec2(0.f);
    transform().setLocalEulerAngles(glm::vec3(sway_.x, sway_.y, 0.f));
}
