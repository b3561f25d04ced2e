#include "app/runner/aim_controller.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <sstream>

#include "app/runner/found_in_play.h"
#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "weapon/smooth_mouse_look.h"
#include "weapon/touch_script_navy.h"

namespace sl::app {

namespace {

float wrap180(float degrees) {
    float d = std::fmod(degrees + 180.f, 360.f);
    if (d < 0) d += 360.f;
    return d - 180.f;
}

std::string number(double v) {
    std::ostringstream s;
    s.precision(3);
    s << std::fixed << v;
    return s.str();
}

}  // namespace

std::string AimController::limitsMessage() const {
    const LimitsMiss& l = limits_;
    if (!l.happened) return "";
    return l.label + " is outside the view limits (yaw " + number(l.yaw) + " in [" + number(l.minimumX) + ", " +
           number(l.maximumX) + "], pitch " + number(l.pitch) + " in [" + number(l.minimumY) + ", " +
           number(l.maximumY) + "])";
}

void AimController::release() {
    hands_.release(kLookFinger);
    goodFrames_ = 0;
    lastAt_ = -1;
}

AimController::State AimController::track(const AimPoint& aim, double now) {
    auto* look = foundInPlay(world_, look_);
    auto* navy = foundInPlay(world_, navy_);
    Camera* camera = Camera::main(world_);
    if (!look || !navy || !camera) return State::NoView;
    const glm::vec3 eye = camera->transform().position();

    // A moving target is led: the view closes a fixed share of its gap each frame, so it trails a steady turn
    // by (1 - share) / share frames.
    glm::vec3 velocity(0.f);
    if (lastAt_ >= 0 && aim.object == lastObject_ && now > lastAt_)
        velocity = (aim.point - lastPoint_) / static_cast<float>(now - lastAt_);
    lastPoint_ = aim.point;
    lastAt_ = now;
    lastObject_ = aim.object;
    const float speed = glm::length(velocity);
    const float share = std::clamp(look->smoothSpeed, 0.01f, 1.f);
    const float lead = (1.f - share) / share / 60.f;
    const glm::vec3 toLed = glm::normalize(aim.point + velocity * lead - eye);
    const glm::vec3 toPoint = glm::normalize(aim.point - eye);

    const glm::vec3 local = glm::inverse(look->originalRotation) * toLed;
    const float yaw = glm::degrees(std::atan2(local.x, local.z));
    const float pitch = glm::degrees(std::atan2(-local.y, std::sqrt(local.x * local.x + local.z * local.z)));
    if (yaw < look->minimumX - 0.01f || yaw > look->maximumX + 0.01f || pitch < look->minimumY - 0.01f ||
        pitch > look->maximumY + 0.01f) {
        limits_ = LimitsMiss{true, aim.label, yaw, look->minimumX, look->maximumX, pitch, look->minimumY, look->maximumY};
        return State::OutOfLimits;
    }

    const float divisor = std::max(navy->currentDivisor(), 0.01f);
    // Drag right turns right; drag up looks up (the pitch counts positive downwards).
    glm::vec2 move(wrap180(yaw - look->rotationX) * divisor, -(pitch - look->rotationY) * divisor);
    move = glm::clamp(move, glm::vec2(-80.f), glm::vec2(80.f));
    if (!hands_.isDown(kLookFinger)) {
        hands_.press(kLookFinger, kLookAreaPoint);
    } else if (glm::length(move) > 0.01f) {
        const glm::vec2 next = hands_.position(kLookFinger) + move;
        // Out of room on the screen: lift the finger; it goes down again in the middle next frame.
        if (next.x < 40.f || next.x > 900.f || next.y < 40.f || next.y > 600.f) hands_.release(kLookFinger);
        else hands_.moveTo(kLookFinger, next);
    }

    // On target when the centre ray passes within 3 cm of a still point (6 cm of a moving one).
    const float distance = glm::length(aim.point - eye);
    const float reach = speed > 0.2f ? 0.06f : 0.03f;
    const float tolerance = std::max(0.0003f, std::atan(reach / std::max(distance, 0.1f)));
    const float offBy = std::acos(std::clamp(glm::dot(camera->transform().forward(), toPoint), -1.f, 1.f));
    goodFrames_ = offBy < tolerance ? goodFrames_ + 1 : 0;
    return goodFrames_ >= 3 ? State::OnTarget : State::Turning;
}

}  // namespace sl::app
